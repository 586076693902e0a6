// paginate and the texts editors hand in: a text that is neither UTF-8 nor
// CP437 is refused with its place, or read as Latin-1 when asked; a heading
// never stays alone at the foot of a page; a vulgar fraction glued to a
// number is written apart from it.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/content_tool.h"
#include "tools/authoring/paginate.h"
#include "tools/base/text_encoding.h"

namespace fs = std::filesystem;

namespace {

constexpr int PageLines = 22;

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The lines of a page file, without its clear and its line feeds.
std::vector<std::string> linesOf(const std::string& page)
{
    std::vector<std::string> out;
    std::size_t from = page.rfind("\x1b[2J", 0) == 0 ? 4 : 0;
    while (from < page.size()) {
        const std::size_t end = page.find('\n', from);
        out.push_back(page.substr(from, end - from));
        from = end + 1;
    }
    return out;
}

std::string repeated(const std::string& line, int n)
{
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += "- " + line + " " + std::to_string(i) + "\n";
    return out;
}

}  // namespace

TEST(TextEncoding, Latin1AndWindows1252AreToldFromCp437)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool latin1;
        int line, column;
    };
    const Case cases[] = {
        {"Latin-1 letter inside a word", "Coffee\nat the caf\xe9 today\n", true, 2, 11},
        {"Latin-1 capital", "\xc4rger und M\xfcll\n", true, 1, 1},
        {"Windows-1252 apostrophe", "don\x92t go\n", true, 1, 4},
        {"Windows-1252 quotes", "he said \x93hello\x94 twice\n", true, 1, 9},
        {"CP437 accented letters", "caf\x82 and na\x8bve\n", false, 0, 0},
        {"CP437 sharp s",
         "Stra\xe1"
         "e\n",
         false, 0, 0},
        {"CP437 box around a word", "\xda\xc4\xc4\xc4\xbf\n\xb3Menu\xb3\n\xc0\xc4\xc4\xc4\xd9\n", false, 0, 0},
        {"CP437 fraction sign", "1\xab cups\n", false, 0, 0},
    };
    for (const Case& c : cases) {
        const EncodingGuess g = guessEncoding(c.bytes);
        EXPECT_EQ(g.latin1, c.latin1) << c.what;
        if (c.latin1) {
            EXPECT_EQ(g.line, c.line) << c.what;
            EXPECT_EQ(g.column, c.column) << c.what;
        }
    }
    EXPECT_EQ(latin1ToUtf8("caf\xe9 \x93"
                           "a\x94 \x80"),
              "caf\xc3\xa9 \xe2\x80\x9c"
              "a\xe2\x80\x9d \xe2\x82\xac");
}

TEST(PaginateInput, Latin1IsRefusedWithItsPlaceOrReadWhenAsked)
{
    TempDir dir;
    writeBytes(dir.file("menu.txt"), "Tonight\n\nAt the caf\xe9 we serve \x93good\x94 coffee.\n");
    const ToolRun refused = runTool({"paginate", "--key", "G", "menu.txt", "pages"}, dir.path);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("menu.txt:3:11: the byte 0xE9 is not UTF-8; as Latin-1 it is \"\xc3\xa9\", as CP437 "
                               "\"\xce\x98\""),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--from latin1"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("pages")));

    const ToolRun read = runTool({"paginate", "--key", "G", "--from", "latin1", "menu.txt", "pages"}, dir.path);
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_NE(read.err.find("(read as Latin-1)"), std::string::npos) << read.err;
    EXPECT_EQ(linesOf(readFile(dir.file("pages/page-01.txt"))),
              (std::vector<std::string>{"Tonight", "", "At the cafe we serve \"good\" coffee."}));

    // The editor may say it is CP437 after all; a CP437 text is never refused.
    EXPECT_EQ(runTool({"paginate", "--from", "cp437", "--replace", "menu.txt", "pages"}, dir.path).status, 0);
    writeBytes(dir.file("dos.txt"), "At the caf\x82 on Stra\xe1"
                                    "e 5\n");
    const ToolRun dos = runTool({"paginate", "dos.txt", "dos"}, dir.path);
    EXPECT_EQ(dos.status, 0) << dos.err;
    EXPECT_EQ(linesOf(readFile(dir.file("dos/page-01.txt"))), (std::vector<std::string>{"At the cafe on Strasse 5"}));
    EXPECT_EQ(runTool({"paginate", "--from", "latin2", "dos.txt", "x"}, dir.path).status, 2);
}

// Each encoding is called by its name, and no message prints a control
// character: a Windows-1252 quote is shown as the quote it is; UTF-16 is
// refused whatever --from says (one byte a character it is garbage); a
// UTF-8 byte-order mark is read and left out.
TEST(PaginateInput, EveryEncodingIsCalledByItsName)
{
    TempDir dir;
    writeBytes(dir.file("quote.txt"), "We don\x92t close tonight.\n");
    const ToolRun quote = runTool({"paginate", "quote.txt", "q"}, dir.path);
    EXPECT_EQ(quote.status, 1);
    EXPECT_NE(quote.err.find("quote.txt:1:7: the byte 0x92 is not UTF-8; as Latin-1 it is \"\xe2\x80\x99\""),
              std::string::npos)
        << quote.err;
    for (std::size_t i = 0; i + 1 < quote.err.size(); ++i)
        EXPECT_FALSE(quote.err[i] == '\xc2' && static_cast<unsigned char>(quote.err[i + 1]) < 0xA0)
            << "a C1 control character in: " << quote.err;

    const std::string text = "Tonight at the cafe\n";
    std::string le = "\xFF\xFE", be = "\xFE\xFF", bare;
    for (char c : text) {
        le += std::string(1, c) + '\0';
        be += std::string(1, '\0') + c;
        bare += std::string(1, c) + '\0';
    }
    const struct {
        const char* name;
        std::string bytes;
        const char* told;
    } wide[] = {{"le.txt", le, "UTF-16, little-endian"},
                {"be.txt", be, "UTF-16, big-endian"},
                {"bare.txt", bare, "UTF-16 (a NUL every other byte)"}};
    for (const auto& w : wide) {
        SCOPED_TRACE(w.name);
        writeBytes(dir.file(w.name), w.bytes);
        for (const std::vector<std::string>& from : {std::vector<std::string>{}, {"--from", "latin1"}}) {
            std::vector<std::string> args = {"paginate"};
            args.insert(args.end(), from.begin(), from.end());
            args.insert(args.end(), {w.name, "wide"});
            const ToolRun r = runTool(args, dir.path);
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(std::string(w.name) + ": the text is saved as " + w.told), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(dir.file("wide")));
        }
    }

    writeBytes(dir.file("bom.txt"), "\xEF\xBB\xBF" + text);
    const ToolRun bom = runTool({"paginate", "bom.txt", "bom"}, dir.path);
    EXPECT_EQ(bom.status, 0) << bom.err;
    EXPECT_NE(bom.err.find("(read as UTF-8, its byte-order mark left out)"), std::string::npos) << bom.err;
    EXPECT_EQ(linesOf(readFile(dir.file("bom/page-01.txt"))), (std::vector<std::string>{"Tonight at the cafe"}));
}

TEST(PaginateInput, AHeadingGoesOverToThePageOfItsText)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> secondPageStarts;  // the first lines of page 2
    };
    const std::string body = "This paragraph follows the heading and goes on for a while.\n";
    const Case cases[] = {
        // 20 items, a blank, the heading on line 22, the text on page 2.
        {"heading on the last line",
         repeated("item", 20) + "\nTHE NEXT PART\n" + body,
         {"THE NEXT PART", "This paragraph follows the heading and goes on for a while."}},
        // 19 items, a blank, the heading on line 21, a blank on line 22.
        {"heading above a blank last line",
         repeated("item", 19) + "\nTHE NEXT PART\n\n" + body,
         {"THE NEXT PART", "", "This paragraph follows the heading and goes on for a while."}},
        // A paragraph's last line at the foot is no heading: it stays.
        {"end of a paragraph", repeated("item", 22) + body, {body.substr(0, body.size() - 1)}},
    };
    for (const Case& c : cases) {
        const Pagination p = paginateText(c.text);
        ASSERT_EQ(p.pages.size(), 2u) << c.what;
        const std::vector<std::string> first = linesOf(p.pages[0]), second = linesOf(p.pages[1]);
        EXPECT_EQ(first.size(), static_cast<std::size_t>(PageLines)) << c.what;  // every page but the last is full
        EXPECT_EQ(std::vector<std::string>(second.begin(),
                                           second.begin() +
                                               static_cast<long>(std::min(second.size(), c.secondPageStarts.size()))),
                  c.secondPageStarts)
            << c.what;
        // Nothing is lost: every item is on the first page.
        EXPECT_NE(p.pages[0].find("- item 19"), std::string::npos) << c.what;
    }
}

TEST(PaginateInput, AFractionGluedToANumberIsWrittenApart)
{
    struct Case {
        const char* what;
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"UTF-8", "Add 5\xc2\xbc cups, \xc2\xbd cup and 2\xe2\x85\x94 more\n",
         "Add 5 1/4 cups, 1/2 cup and 2 2/3 more"},
        {"CP437", "Add 5\xac cups and 1\xab\n", "Add 5 1/4 cups and 1 1/2"},
        {"already apart", "Add 5 1/4 cups\n", "Add 5 1/4 cups"},
    };
    for (const Case& c : cases) {
        const Pagination p = paginateText(c.text);
        ASSERT_EQ(p.pages.size(), 1u) << c.what;
        EXPECT_EQ(linesOf(p.pages[0]), std::vector<std::string>{c.line}) << c.what;
    }
}
