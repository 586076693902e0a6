// paginate: plain texts (long, with a paragraph longer than a page, with words
// longer than a line, in CP437 and in UTF-8) become page files that the
// checker passes under the manifest line the tool prints, and every word
// comes through whole, in order, each paragraph on lines of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>
#include <sstream>

#include "support/content_tool.h"
#include "tools/authoring/paginate.h"
#include "tools/checks/checked_issue.h"
#include "tools/checks/text_rules.h"

namespace fs = std::filesystem;

namespace {

const std::string Fixtures = BRISQUELL_SOURCE_DIR "/tests/fixtures/paginate/";
const std::string GoodIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/content/good";
constexpr std::size_t LineLength = 78;

std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The input's paragraphs (runs of lines between blank lines), each as its words.
std::vector<std::vector<std::string>> paragraphs(const std::string& text)
{
    std::vector<std::vector<std::string>> out(1);
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> w = words(line);
        if (w.empty()) {
            if (!out.back().empty())
                out.emplace_back();
            continue;
        }
        out.back().insert(out.back().end(), w.begin(), w.end());
    }
    if (out.back().empty())
        out.pop_back();
    return out;
}

// A copy of the good fixture issue, with a folder for the new article.
struct Issue {
    TempDir dir;
    std::string root = dir.file("issue");
    Issue() { fs::copy(GoodIssue, root, fs::copy_options::recursive); }
    std::string manifest() const { return root + "/issue.manifest"; }
};

struct Paginated {
    ToolRun run;
    std::vector<std::string> pages;  // bytes of page-01.txt, page-02.txt, ...
    std::vector<std::string> lines;  // every line of every page, the clears left out
};

Paginated paginate(const Issue& issue, const std::string& fixture, const std::vector<std::string>& extra = {})
{
    Paginated p;
    std::vector<std::string> args = {"paginate", "--key", "D"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(Fixtures + fixture);
    args.push_back(issue.root + "/m/new");
    p.run = runTool(args);
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/m/new/page-%02d.txt", n);
        if (!fileExists(issue.root + name))
            break;
        p.pages.push_back(readFile(issue.root + name));
        std::istringstream in(p.pages.back().substr(p.pages.back().rfind("\x1b[2J", 0) == 0 ? 4 : 0));
        for (std::string line; std::getline(in, line);)
            p.lines.push_back(line);
    }
    return p;
}

// The printed manifest line under the good issue's menu section: the checker
// passes the pages and counts them.
void expectCheckerPasses(const Issue& issue, const Paginated& p)
{
    const std::regex line("  article D \"[^\"]*\" m/new ([0-9]+)\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(p.run.out, m, line)) << p.run.out;
    EXPECT_EQ(std::stoul(m[1]), p.pages.size());
    std::string text = readFile(issue.manifest());
    const std::string after = "  article B \"A Story\" m/story 2\n";
    ASSERT_NE(text.find(after), std::string::npos);
    text.insert(text.find(after) + after.size(), p.run.out);
    std::FILE* f = std::fopen(issue.manifest().c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);

    IssuePlan plan;
    Faults faults;
    EXPECT_TRUE(loadCheckedIssue(issue.manifest(), plan, faults));
    for (const Fault& fault : faults)
        ADD_FAILURE() << formatFault(fault);
    // full pages but the last
    for (std::size_t i = 0; i + 1 < p.pages.size(); ++i)
        EXPECT_EQ(std::count(p.pages[i].begin(), p.pages[i].end(), '\n'), 22) << "page " << i + 1;
}

// The words come through in order: each whole, or, when longer than a line,
// cut into pieces that fill lines and join up again.
void expectWordsSurvive(const std::vector<std::string>& want, const Paginated& p)
{
    std::vector<std::string> got;
    for (const std::string& l : p.lines)
        for (const std::string& w : words(l))
            got.push_back(w);
    std::size_t g = 0;
    for (const std::string& w : want) {
        if (w.size() <= LineLength) {
            ASSERT_LT(g, got.size()) << "missing from " << w;
            ASSERT_EQ(got[g], w) << "word " << g;
            ++g;
            continue;
        }
        std::string joined;
        while (joined.size() < w.size() && g < got.size()) {
            EXPECT_LE(got[g].size(), LineLength);
            joined += got[g++];
        }
        EXPECT_EQ(joined, w);
    }
    EXPECT_EQ(g, got.size()) << "words after the text's end";
}

std::string letters(const std::vector<std::string>& words)
{
    std::string s;
    for (const std::string& w : words)
        s += w;
    return s;
}

// Each paragraph of the input is a run of whole lines of the output (words
// longer than a line cut where the lines end).
void expectParagraphsKept(const std::string& input, const Paginated& p)
{
    std::vector<std::string> lines;
    for (const std::string& l : p.lines)
        if (!words(l).empty())
            lines.push_back(letters(words(l)));
    std::size_t at = 0;
    for (const std::vector<std::string>& para : paragraphs(input)) {
        const std::string want = letters(para);
        std::string got;
        while (got.size() < want.size() && at < lines.size())
            got += lines[at++];
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(at, lines.size());
}

TEST(Paginate, PlainTextsBecomePagesThatPassTheCheckerWithEveryWord)
{
    for (const char* fixture : {"long-article.txt", "long-paragraph.txt", "long-word.txt"}) {
        SCOPED_TRACE(fixture);
        Issue issue;
        const Paginated p = paginate(issue, fixture);
        ASSERT_EQ(p.run.status, 0) << p.run.err;
        const std::string input = readFile(Fixtures + fixture);
        expectCheckerPasses(issue, p);
        expectWordsSurvive(words(input), p);
        expectParagraphsKept(input, p);
        for (const std::string& l : p.lines)
            EXPECT_LE(l.size(), LineLength) << l;
    }
}

TEST(Paginate, LongTextsFillSeveralPages)
{
    Issue issue;
    const Paginated article = paginate(issue, "long-article.txt");
    EXPECT_GE(article.pages.size(), 5u);
    Issue other;
    const Paginated paragraph = paginate(other, "long-paragraph.txt");
    // one paragraph of about 2,400 characters: more than the 22 lines of a page
    EXPECT_EQ(paragraph.pages.size(), 2u);
    EXPECT_EQ(std::count(paragraph.pages[0].begin(), paragraph.pages[0].end(), '\n'), 22);
}

TEST(Paginate, HandWrappedLinesJoinAndDeliberateOnesStay)
{
    Issue issue;
    const Paginated p = paginate(issue, "long-article.txt");
    auto has = [&](const std::string& line) {
        return std::find(p.lines.begin(), p.lines.end(), line) != p.lines.end();
    };
    // a list keeps its items, a long one hanging under its text
    EXPECT_TRUE(has("- Put the number where people look for numbers, not beside the cornbread."));
    EXPECT_TRUE(has("  something before the month is out."));
    // a verse keeps its indent and its lines; an address its lines
    EXPECT_TRUE(has("    one of them forgotten,"));
    EXPECT_TRUE(has("Node 412/7"));
    // the text's 72-column wrap is gone: lines run on to 78
    std::size_t longest = 0;
    for (const std::string& l : p.lines)
        longest = std::max(longest, l.size());
    EXPECT_GT(longest, 72u);
}

// A line that ended short (under 50 characters) is kept as it is: a byline
// under its heading, a stanza of short lines, an address. Only a long line
// followed by a word that would not have fitted on it was a wrap.
TEST(Paginate, ShortLinesAreKeptAsTheyStand)
{
    struct Case {
        const char* name;
        std::vector<std::string> text, reflowed;
    };
    const std::string para1 = "The board was quiet that winter, and the callers who came in the evening";
    const std::string para2 = "for hours, as they did every year.";
    const Case cases[] = {
        {"ByLineUnderAHeading",
         {"A Word from the Editor", "By the Editor", "Sysop of Brisquell"},
         {"A Word from the Editor", "By the Editor", "Sysop of Brisquell"}},
        {"StanzaOfShortLines",
         {"The modem sang at midnight,", "the line was clear and long,", "and every caller listening",
          "could hum along."},
         {"The modem sang at midnight,", "the line was clear and long,", "and every caller listening",
          "could hum along."}},
        {"AWrappedParagraphIsStillJoined", {para1, para2}, {para1 + " for", "hours, as they did every year."}},
        {"IndentedLinesStay",
         {para1, "    one of them forgotten,", "    one remembered."},
         {para1, "    one of them forgotten,", "    one remembered."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reflowLines(c.text, 78), c.reflowed);
    }
}

// --key names a letter the menu may already use: the tool warns, and still
// prints the line for the editor to mend.
TEST(Paginate, AKeyTheMenuUsesIsWarnedOf)
{
    struct Case {
        const char* key;
        const char* warning;  // empty: none
    };
    const Case cases[] = {
        {"B", "warning: the key B is taken in section M \"Miscellany\" by item B \"A Story\""},
        {"c", "warning: the key C is taken in section M \"Miscellany\" by item C \"An Advertisement\""},
        {"R", "warning: the key R is the reader's own"},
        {"D", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Issue issue;
        const ToolRun r = runTool({"paginate", "--key", c.key, Fixtures + "long-word.txt", "m/new"}, issue.root);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string("  article ") + c.key + " \"" + r.out.substr(r.out.find('"') + 1));
        if (*c.warning)
            EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
    }
}

TEST(Paginate, Cp437AndUtf8TextsBecomePlainAscii)
{
    struct Case {
        const char* fixture;
        const char* readAs;
        std::vector<std::string> words;
        const char* note;  // told on standard error, or empty
    };
    const Case cases[] = {
        {"cp437.txt",
         "CP437",
         {"Cafe",  "au",        "lait", "at",    "the", "Strasse", "Cafe,", "1/2",    "price",
          "on",    "Tuesdays.", "+==+", "boxed", "|",   "notes",   "|",     "Naive",  "callers",
          "pay",   "GBP5",      "for",  "the",   "cc",  "fee;",    "?Why?", "Second", "paragraph:",
          "senor", "Munoz",     "logs", "on",    "at",  "9",       "deg",   "below",  "zero."},
         ""},
        {"utf8.txt",
         "UTF-8, its byte-order mark left out",
         {"\"Quoted,\"", "she",      "said", "--",     "it's", "the",   "cafe's",   "naive",
          "menu...",     "Strasse,", "1/2",  "price,", "(c)",  "1993,", "-",        "and",
          "?.",          "Tab",      "here", "and",    "a",    "non",   "breaking", "space."},
         "utf8.txt:2:32: note: U+4E2D has no ASCII form; written as ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        Issue issue;
        const Paginated p = paginate(issue, c.fixture);
        ASSERT_EQ(p.run.status, 0) << p.run.err;
        EXPECT_NE(p.run.err.find(std::string("(read as ") + c.readAs + ")"), std::string::npos) << p.run.err;
        if (*c.note) {
            EXPECT_NE(p.run.err.find(c.note), std::string::npos) << p.run.err;
        }
        expectCheckerPasses(issue, p);
        expectWordsSurvive(c.words, p);
    }
}

TEST(Paginate, TitleKeyAndFolderForTheManifest)
{
    Issue issue;
    const ToolRun r = runTool({"paginate", Fixtures + "long-paragraph.txt", "m/new"}, issue.root);
    ASSERT_EQ(r.status, 0) << r.err;
    // the first line as the title, the folder as the manifest beside it names it, no key chosen yet
    EXPECT_EQ(r.out, "  article ? \"A PARAGRAPH LONGER THAN A PAGE\" m/new 2\n");
    EXPECT_NE(r.err.find("give the item a key in place of ?"), std::string::npos);

    const ToolRun titled = runTool(
        {"paginate", "--replace", "--key", "E", "--title", "Said \"hello\"", Fixtures + "long-word.txt", "m/new"},
        issue.root);
    EXPECT_EQ(titled.out, "  article E \"Said 'hello'\" m/new 1\n");
}

TEST(Paginate, FolderWithPagesIsLeftAloneUnlessReplaced)
{
    Issue issue;
    const std::string dir = issue.root + "/m/story";  // two pages already
    const std::string before = readFile(dir + "/page-02.txt");
    const ToolRun refused = runTool({"paginate", "--key", "B", Fixtures + "long-article.txt", dir});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("already holds page files (page-01.txt, ...)"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(dir + "/page-02.txt"), before);

    const ToolRun replaced = runTool({"paginate", "--replace", "--key", "B", Fixtures + "long-word.txt", dir});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_TRUE(fileExists(dir + "/page-01.txt"));
    EXPECT_FALSE(fileExists(dir + "/page-02.txt"));
}

TEST(Paginate, FormFeedBeginsAPageAndEmptyTextIsRefused)
{
    TempDir dir;
    {
        std::FILE* f = std::fopen(dir.file("two.txt").c_str(), "wb");
        std::fputs("First page.\n\fSecond page.\n", f);
        std::fclose(f);
        f = std::fopen(dir.file("empty.txt").c_str(), "wb");
        std::fputs("\n   \n\n", f);
        std::fclose(f);
    }
    const ToolRun two = runTool({"paginate", "--key", "A", "two.txt", "out"}, dir.path);
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(readFile(dir.file("out/page-01.txt")), "\x1b[2JFirst page.\n");
    EXPECT_EQ(readFile(dir.file("out/page-02.txt")), "\x1b[2JSecond page.\n");

    const ToolRun empty = runTool({"paginate", "empty.txt", "none"}, dir.path);
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("empty.txt: holds no text to paginate"), std::string::npos);
    EXPECT_FALSE(fileExists(dir.file("none")));
}

// Texts made of every kind of line the reflow tells apart - wrapped and
// unwrapped paragraphs, short lines, indents, list items, words longer than a
// line, TABs, CR LF, form feeds, blank runs, high bytes - always give pages
// the checker passes, and the letters of an ASCII text all come through.
TEST(Paginate, AnyTextGivesPagesThatPassTheChecker)
{
    std::mt19937 random(20260720);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 300; ++round) {
        const bool ascii = round % 2 == 0;
        std::string text;
        const int lines = 1 + pick(120);
        for (int l = 0; l < lines; ++l) {
            switch (pick(10)) {
            case 0: text += "\n"; continue;
            case 1: text += std::string(static_cast<std::size_t>(pick(12)), ' '); break;
            case 2: text += "- "; break;
            case 3: text += "\t"; break;
            case 4: text += "\f"; break;
            default: break;
            }
            const int words = 1 + pick(pick(4) == 0 ? 60 : 12);
            for (int w = 0; w < words; ++w) {
                const int length = pick(20) == 0 ? 60 + pick(200) : 1 + pick(10);
                for (int c = 0; c < length; ++c)
                    text +=
                        ascii || pick(8) != 0 ? static_cast<char>('a' + pick(26)) : static_cast<char>(0x80 + pick(128));
                text += pick(6) == 0 ? "  " : " ";
            }
            text += pick(5) == 0 ? "\r\n" : "\n";
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const Pagination p = paginateText(text);
        ASSERT_FALSE(p.pages.empty());
        Faults faults;
        std::string letters;
        for (std::size_t i = 0; i < p.pages.size(); ++i) {
            checkSavablePage(p.pages[i], {"page", "page " + std::to_string(i + 1)}, faults);
            for (char c : p.pages[i].substr(4))
                if (c >= 'a' && c <= 'z')
                    letters += c;
        }
        for (const Fault& f : faults)
            ADD_FAILURE() << formatFault(f);
        if (ascii) {
            std::string want;
            for (char c : text)
                if (c >= 'a' && c <= 'z')
                    want += c;
            EXPECT_TRUE(letters == want) << "letters lost or moved";
        }
    }
}

}  // namespace
