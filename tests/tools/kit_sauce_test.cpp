// SAUCE records: written and read back field for field, read from a real
// picture, printed by show, used by export --html for titles and credits,
// and written by export --ans after every picture with its title from the
// manifest and its artist and group from its own record, or from the
// signature it shows when it has none.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/content_tool.h"
#include "tools/base/sauce.h"
#include "tools/base/text_file.h"

namespace fs = std::filesystem;

namespace {

const std::string GoodIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/content/good";

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

SauceRecord sampleRecord()
{
    SauceRecord r;
    r.title = "Kettle Song";
    r.author = "Somebody";
    r.group = "Crew";
    r.date = "19930701";
    r.fileSize = 1234;
    r.width = 80;
    r.height = 25;
    r.flags = SauceNinePixelLetters;
    r.font = "IBM VGA";
    r.comments = {"first line of comment", "second"};
    return r;
}

void expectSame(const SauceRecord& a, const SauceRecord& b, const std::string& what)
{
    EXPECT_EQ(a.title, b.title) << what;
    EXPECT_EQ(a.author, b.author) << what;
    EXPECT_EQ(a.group, b.group) << what;
    EXPECT_EQ(a.date, b.date) << what;
    EXPECT_EQ(a.fileSize, b.fileSize) << what;
    EXPECT_EQ(a.dataType, b.dataType) << what;
    EXPECT_EQ(a.fileType, b.fileType) << what;
    EXPECT_EQ(a.width, b.width) << what;
    EXPECT_EQ(a.height, b.height) << what;
    EXPECT_EQ(a.flags, b.flags) << what;
    EXPECT_EQ(a.font, b.font) << what;
    EXPECT_EQ(a.comments, b.comments) << what;
}

// A copy of the small issue whose advertisement carries a record of its own
// and a signature, with style rules naming the artist and the group.
struct SignedIssue {
    TempDir dir;
    std::string ad = "\x1b[2J\x1b[44m\x1b[2J  Call us!\x1b[20;60HPica/hfs\x1b[23;1H\x1b[0m";
    SignedIssue()
    {
        fs::copy(GoodIssue, dir.path, fs::copy_options::recursive);
        writeBytes(dir.file("m/ad.ans"), ad + sauceTrailer(sampleRecord()));
        writeBytes(dir.file("style-rules.txt"), "artist Ochre\nartist Pica\ngroup KILN KILN\ngroup Halfshade hfs\n");
    }
};

}  // namespace

TEST(Sauce, RecordsWrittenAreReadBackFieldForField)
{
    struct Case {
        const char* what;
        SauceRecord record;
    };
    SauceRecord bare;
    bare.fileSize = 7;
    SauceRecord full = sampleRecord();
    full.title = std::string(35, 'T');
    full.author = std::string(20, 'A');
    full.group = std::string(20, 'G');
    full.font = std::string(22, 'F');
    full.comments = {std::string(64, 'c')};
    const Case cases[] = {{"sample", sampleRecord()}, {"nothing set", bare}, {"every field full", full}};
    for (const Case& c : cases) {
        const std::string text = "\x1b[2JHello\n";
        const std::string file = text + sauceTrailer(c.record);
        SauceRecord back;
        ASSERT_TRUE(readSauce(file, back)) << c.what;
        expectSame(back, c.record, c.what);
        // The text the checker and the reader see is the picture alone.
        EXPECT_EQ(stripEditorTrailer(file), text) << c.what;
        EXPECT_EQ(file.size(), text.size() + 1 + (c.record.comments.empty() ? 0 : 5 + 64 * c.record.comments.size()) +
                                   SauceRecordSize)
            << c.what;
    }
    SauceRecord none;
    EXPECT_FALSE(readSauce("\x1b[2JNo record here\n", none));
}

TEST(Sauce, FieldsLieWhereTheFormatPutsThem)
{
    SauceRecord r = sampleRecord();
    r.comments.clear();
    r.title = "A title that is longer than the thirty-five bytes of its field";
    const std::string t = sauceTrailer(r);
    ASSERT_EQ(t.size(), 1 + SauceRecordSize);
    EXPECT_EQ(t[0], '\x1a');
    const std::string rec = t.substr(1);
    EXPECT_EQ(rec.substr(0, 7), "SAUCE00");
    EXPECT_EQ(rec.substr(7, 35), r.title.substr(0, 35));
    EXPECT_EQ(rec.substr(42, 20), "Somebody" + std::string(12, ' '));
    EXPECT_EQ(rec.substr(62, 20), "Crew" + std::string(16, ' '));
    EXPECT_EQ(rec.substr(82, 8), "19930701");
    EXPECT_EQ(rec.substr(90, 4), std::string("\xd2\x04\0\0", 4));  // 1234, little-endian
    EXPECT_EQ(rec.substr(94, 2), "\x01\x01");                      // character data, ANSI
    EXPECT_EQ(rec.substr(96, 4), std::string("\x50\0\x19\0", 4));  // 80 x 25
    EXPECT_EQ(rec[104], '\0');                                     // no comment lines
    EXPECT_EQ(rec[105], '\x04');                                   // nine-pixel letters
    EXPECT_EQ(rec.substr(106, 22), "IBM VGA" + std::string(15, '\0'));
}

TEST(Sauce, RecordOfARealPictureIsRead)
{
    SauceRecord r;
    ASSERT_TRUE(readSauceFile(BRISQUELL_CORPUS_DIR "/bs-alove.ans", r));
    EXPECT_EQ(r.title, "ansilove");
    EXPECT_EQ(r.author, "burps");
    EXPECT_EQ(r.group, "fuel");
    EXPECT_EQ(r.date, "20171019");
    EXPECT_EQ(r.width, 80);
    EXPECT_EQ(r.font, "IBM VGA");
    EXPECT_EQ(stripEditorTrailer(readFile(BRISQUELL_CORPUS_DIR "/bs-alove.ans")).size(), r.fileSize);
}

TEST(Sauce, ShowPrintsThePicturesRecord)
{
    SignedIssue issue;
    const ToolRun r = runTool({"show", "--text", "m/ad.ans"}, issue.dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("m/ad.ans: SAUCE record: \"Kettle Song\" by Somebody of Crew, 1993-07-01, 1234 bytes, "
                         "80 x 25, font IBM VGA; first line of comment; second"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, utf8Rows(readerScreen(issue.ad)));
}

TEST(Sauce, ExportHtmlTitlesAndCreditsThePicture)
{
    SignedIssue issue;
    const ToolRun r = runTool({"export", "--html", "site", "--manifest", "issue.manifest"}, issue.dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = readFile(issue.dir.file("site/m-c.html"));
    EXPECT_NE(page.find("<title>Brisquell Magazine: Miscellany: An Advertisement, &quot;Kettle Song&quot;</title>"),
              std::string::npos);
    EXPECT_NE(page.find("<p class=\"credits\">&quot;Kettle Song&quot; by Somebody of Crew, 1993-07-01</p>"),
              std::string::npos);
    // A picture without a record has no credits.
    EXPECT_EQ(readFile(issue.dir.file("site/m-a-a.html")).find("class=\"credits\""), std::string::npos);
}

TEST(Sauce, ExportAnsWritesEveryPictureWithItsRecord)
{
    SignedIssue issue;
    const ToolRun r = runTool({"export", "--ans", "ans", "--manifest", "issue.manifest"}, issue.dir.path);
    ASSERT_EQ(r.status, 0) << r.err;

    // The advertisement: its bytes, then a record with the manifest's title,
    // and the artist, group, date and comments of its own record.
    const std::string file = readFile(issue.dir.file("ans/m-c.ans"));
    EXPECT_EQ(stripEditorTrailer(file), issue.ad);
    SauceRecord rec;
    ASSERT_TRUE(readSauce(file, rec));
    EXPECT_EQ(rec.title, "An Advertisement");
    EXPECT_EQ(rec.author, "Somebody");
    EXPECT_EQ(rec.group, "Crew");
    EXPECT_EQ(rec.date, "19930701");
    EXPECT_EQ(rec.comments, sampleRecord().comments);
    EXPECT_EQ(rec.fileSize, issue.ad.size());
    EXPECT_EQ(rec.width, 80);
    EXPECT_EQ(rec.height, 25);
    EXPECT_EQ(rec.font, "IBM VGA");
    EXPECT_EQ(rec.flags, SauceNinePixelLetters);

    // Every picture is written, each with a record of its manifest title; the
    // plain pages of the savable article and the help texts are not.
    struct Expected {
        const char* name;
        const char* title;
        const char* source;
    };
    const Expected pictures[] = {{"intro-1.ans", "Intro screen 1", "issue/intro-1.ans"},
                                 {"main-menu.ans", "Main menu", "issue/main-menu.ans"},
                                 {"a-01.ans", "Notices, page 1 of 2", "notices/page-1.ans"},
                                 {"m.ans", "Miscellany", "m/menu.ans"},
                                 {"m-a-b.ans", "Bread", "m/kitchen/b.ans"},
                                 {"closing-3.ans", "Closing screen 3", "issue/closing-3.ans"}};
    for (const Expected& e : pictures) {
        const std::string bytes = readFile(issue.dir.file(std::string("ans/") + e.name));
        SauceRecord p;
        ASSERT_TRUE(readSauce(bytes, p)) << e.name;
        EXPECT_EQ(p.title, e.title) << e.name;
        EXPECT_EQ(p.author, "") << e.name;
        EXPECT_EQ(stripEditorTrailer(bytes), readFile(issue.dir.file(e.source))) << e.name;
    }
    EXPECT_FALSE(fs::exists(issue.dir.file("ans/m-b-01.ans")));
    EXPECT_FALSE(fs::exists(issue.dir.file("ans/help-menu.ans")));
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(issue.dir.file("ans")))
        count += entry.path().extension() == ".ans" ? 1 : 0;
    EXPECT_NE(r.err.find(std::to_string(count) + " files written"), std::string::npos) << r.err;
}

// A picture's own record names its artist whatever else the picture shows
// (its text may name another); the signature on screen credits only a
// picture without a record. The HTML export agrees.
TEST(Sauce, ExportAnsCreditsThePicturesOwnRecordFirst)
{
    SignedIssue issue;
    const ToolRun withRecord = runTool({"export", "--ans", "ans", "--manifest", "issue.manifest"}, issue.dir.path);
    ASSERT_EQ(withRecord.status, 0) << withRecord.err;
    SauceRecord rec;
    ASSERT_TRUE(readSauce(readFile(issue.dir.file("ans/m-c.ans")), rec));
    EXPECT_EQ(rec.author + "/" + rec.group, "Somebody/Crew");
    ASSERT_EQ(runTool({"export", "--html", "site", "--manifest", "issue.manifest"}, issue.dir.path).status, 0);
    EXPECT_NE(readFile(issue.dir.file("site/m-c.html")).find("by Somebody of Crew"), std::string::npos);

    writeBytes(issue.dir.file("m/ad.ans"), issue.ad);
    const ToolRun signedOnly = runTool({"export", "--ans", "ans2", "--manifest", "issue.manifest"}, issue.dir.path);
    ASSERT_EQ(signedOnly.status, 0) << signedOnly.err;
    ASSERT_TRUE(readSauce(readFile(issue.dir.file("ans2/m-c.ans")), rec));
    EXPECT_EQ(rec.author + "/" + rec.group, "Pica/Halfshade");
}
