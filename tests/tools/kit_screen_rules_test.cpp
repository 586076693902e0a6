// The checker's rules about where a screen lands on the console: a screen
// that scrolls when shown (a fault, or a warning for an issue made before
// the rule), a word written past column 80, the bottom-right cell drawn, a
// picture saved as UTF-8; each with its line and column in the file and its
// byte offset and screen row and column in the message.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/content_tool.h"
#include "tools/checks/checked_issue.h"

namespace fs = std::filesystem;

namespace {

const std::string GoodIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/content/good";

// A copy of the small issue whose advertisement (m/ad.ans, a screen) or first
// news page (notices/page-1.ans, a picture page) a case replaces.
struct Copy {
    TempDir dir;
    Copy() { fs::copy(GoodIssue, dir.path, fs::copy_options::recursive); }
    std::string path(const std::string& rel) const { return dir.file(rel); }
    void write(const std::string& rel, const std::string& bytes) const
    {
        std::FILE* f = std::fopen(path(rel).c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    void legacy() const { write("issue.manifest", "legacy scrolling-screens\n" + readFile(path("issue.manifest"))); }
};

struct Checked {
    bool fine;
    Faults faults;
};

Checked check(const Copy& c)
{
    IssuePlan plan;
    Checked r;
    r.fine = loadCheckedIssue(c.path("issue.manifest"), plan, r.faults);
    return r;
}

std::string listed(const Faults& faults)
{
    std::string s;
    for (const Fault& f : faults)
        s += formatFault(f) + "\n";
    return s;
}

}  // namespace

TEST(ScreenRules, EachMistakeIsToldAtItsPlaceInTheFileAndOnTheScreen)
{
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        int line, column;
        std::string message;  // a part of the one fault's message
    };
    const Case cases[] = {
        {"a screen that ends on row 25", "m/ad.ans", "\x1b[2J\x1b[3;5HHello\n\x1b[25;1H", 2, 8,
         "the screen scrolls when it is shown: the text ends on row 25 and the line feed the reader adds after it "
         "scrolls the screen up, and its top row is lost; end the screen on row 24 or higher (after the end of the "
         "text, screen row 25, column 1; screen C of section M \"Miscellany\")"},
        {"a line feed on row 25", "m/ad.ans", "\x1b[2J\x1b[25;1HLow\n\x1b[1;1H", 1, 15,
         "the screen scrolls when it is shown: a line feed on row 25 scrolls the screen up, and its top row is lost; "
         "end the screen on row 24 or higher (byte offset 14, screen row 25, column 4"},
        {"a picture page low enough for the prompt to scroll it", "notices/page-1.ans", "\x1b[2J\x1b[24;1HLow", 1, 15,
         "the pager prompt under the page scrolls the screen up, and its top row is lost; end the page on row 23"},
        {"a word cut at column 80", "m/ad.ans", "\x1b[2J\x1b[5;77HHello there\x1b[23;1H", 1, 15,
         "the text runs on past column 80: the console wraps it to the next row; break the line before column 80, or "
         "place what follows with a cursor sequence (byte offset 14, screen row 5, column 80"},
        {"a UTF-8 picture", "m/ad.ans", "\x1b[2J\x1b[5;5H\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90\x1b[23;1H", 1, 11,
         "the picture is saved as UTF-8: \"\xe2\x94\x8c\" at byte offset 10 is written as 3 bytes, and the console "
         "draws every byte as a CP437 glyph of its own; convert the file to CP437, for example with: iconv -f UTF-8 "
         "-t CP437 FILE > NEW-FILE"},
    };
    for (const Case& c : cases) {
        Copy copy;
        copy.write(c.file, c.text);
        const Checked r = check(copy);
        EXPECT_FALSE(r.fine) << c.what;
        ASSERT_EQ(r.faults.size(), 1u) << c.what << "\n" << listed(r.faults);
        const Fault& f = r.faults[0];
        EXPECT_EQ(f.file, copy.path(c.file)) << c.what;
        EXPECT_EQ(f.line, c.line) << c.what;
        EXPECT_EQ(f.column, c.column) << c.what;
        EXPECT_NE(f.message.find(c.message), std::string::npos) << c.what << "\n" << f.message;
        EXPECT_FALSE(f.warning) << c.what;
    }
}

// A line that fills all 80 columns and then ends with a line feed: the
// console wraps after column 80 and the line feed moves down once more, so a
// row stays blank that the author did not leave blank: a warning at the
// line feed. A row the text then draws on, and a line of 79, pass.
TEST(ScreenRules, AFullRowThenALineFeedIsWarnedOfAtThatLine)
{
    const std::string full = std::string(80, '\xdb');
    struct Case {
        const char* what;
        std::string text;
        int line, column;  // 0: no warning
        int blankRow;
    };
    const Case cases[] = {
        {"a full row, a line feed", "\x1b[2J\x1b[44m\x1b[2J\nTop\n" + full + "\nNext\n\x1b[23;1H", 3, 81, 4},
        {"in a picture page", "\x1b[2J" + full + "\n\x1b[5;1HOn row 5\x1b[22;1H", 1, 85, 2},
        {"the row drawn on afterwards", "\x1b[2J" + full + "\n\x1b[2;1HRow 2\x1b[23;1H", 0, 0, 0},
        {"a line of 79", "\x1b[2J" + full.substr(1) + "\nNext\x1b[23;1H", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Copy copy;
        copy.write(c.line == 1 ? "notices/page-1.ans" : "m/ad.ans", c.text);
        const Checked r = check(copy);
        EXPECT_TRUE(r.fine) << listed(r.faults);
        if (c.line == 0) {
            EXPECT_EQ(listed(r.faults), "");
            continue;
        }
        ASSERT_EQ(r.faults.size(), 1u) << listed(r.faults);
        EXPECT_TRUE(r.faults[0].warning);
        EXPECT_EQ(r.faults[0].line, c.line);
        EXPECT_EQ(r.faults[0].column, c.column);
        EXPECT_NE(r.faults[0].message.find("the line fills all 80 columns and then ends with a line feed"),
                  std::string::npos);
        EXPECT_NE(r.faults[0].message.find("leaving screen row " + std::to_string(c.blankRow) + " blank"),
                  std::string::npos)
            << r.faults[0].message;
    }
}

// A page or screen that is nothing but the clear-screen sequence shows the
// reader a blank screen: a fault.
TEST(ScreenRules, ATextOfNothingButTheClearIsAFault)
{
    const struct {
        const char* file;
        const char* text;
        const char* message;
    } cases[] = {
        {"m/story/page-02.txt", "\x1b[2J", "the page shows nothing"},
        {"m/story/page-02.txt", "\x1b[2J\n\n  \n", "the page shows nothing"},
        {"notices/page-1.ans", "\x1b[2J", "the screen shows nothing"},
        {"m/ad.ans", "\x1b[2J\n", "the screen shows nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Copy copy;
        copy.write(c.file, c.text);
        const Checked r = check(copy);
        EXPECT_FALSE(r.fine);
        bool found = false;
        for (const Fault& f : r.faults)
            found = found || (f.file == copy.path(c.file) && f.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << listed(r.faults);
    }
}

TEST(ScreenRules, TheBottomRightCellIsAFaultOfItsOwn)
{
    Copy copy;
    copy.write("m/ad.ans", "\x1b[2J\x1b[25;79HOK\x1b[1;1H");
    const Checked r = check(copy);
    EXPECT_FALSE(r.fine);
    ASSERT_EQ(r.faults.size(), 2u) << listed(r.faults);
    EXPECT_NE(r.faults[0].message.find("a glyph drawn in row 25, column 80 scrolls the screen up"), std::string::npos);
    EXPECT_NE(r.faults[1].message.find("a glyph is drawn in the bottom-right cell (row 25, column 80)"),
              std::string::npos);
    for (const Fault& f : r.faults) {
        EXPECT_EQ(f.column, 14);  // the K at byte offset 13
        EXPECT_NE(f.message.find("byte offset 13, screen row 25, column 80"), std::string::npos) << f.message;
    }
}

// What pictures do on purpose passes: art that fills whole rows and runs on
// into the next, a glyph in column 80 followed by a cursor move, a screen
// that ends on row 24, CP437 box lines that happen to be well-formed UTF-8.
TEST(ScreenRules, PicturesThatLandWhereTheyShouldPass)
{
    const std::string fullRows = "\x1b[2J\x1b[44m\x1b[2J" + std::string(160, '\xdb') + "\x1b[23;1H";
    const std::string cursorAfter80 = "\x1b[2J\x1b[5;78HEnd\x1b[5CNext\x1b[24;1H";
    const std::string cp437 = "\x1b[2J\x1b[5;5H\xc4\xbf\x1b[23;1H";  // "─┐": valid UTF-8 bytes, no CP437 graphic
    for (const std::string& text : {fullRows, cursorAfter80, cp437}) {
        Copy copy;
        copy.write("m/ad.ans", text);
        const Checked r = check(copy);
        EXPECT_TRUE(r.fine) << listed(r.faults);
        EXPECT_EQ(listed(r.faults), "");
    }
}

TEST(ScreenRules, AnIssueMadeBeforeTheRuleIsWarnedOfScrollingOnly)
{
    Copy copy;
    copy.legacy();
    copy.write("m/ad.ans", "\x1b[2J\x1b[3;5HHello\n\x1b[25;1H");
    copy.write("m/kitchen/a.ans", "\x1b[2J\x1b[5;77HHello there\x1b[23;1H");
    const Checked r = check(copy);
    EXPECT_FALSE(r.fine);  // the word past column 80 is still a fault
    ASSERT_EQ(r.faults.size(), 2u) << listed(r.faults);
    const std::string all = listed(r.faults);
    EXPECT_NE(all.find(copy.path("m/ad.ans") + ":2:8: warning: the screen scrolls when it is shown"), std::string::npos)
        << all;
    EXPECT_NE(all.find(copy.path("m/kitchen/a.ans") + ":1:15: the text runs on past column 80"), std::string::npos)
        << all;

    // With the word fixed only the warning is left: the issue is fine, check says so and builds it.
    copy.write("m/kitchen/a.ans", "\x1b[2J\x1b[5;70HHello there\x1b[23;1H");
    const ToolRun checked = runTool({"check", "issue.manifest"}, copy.dir.path);
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_NE(checked.err.find("m/ad.ans:2:8: warning: the screen scrolls"), std::string::npos) << checked.err;
    EXPECT_NE(checked.out.find("no faults"), std::string::npos) << checked.out;
}

TEST(ScreenRules, LegacyTakesOnlyScrollingScreens)
{
    Copy copy;
    copy.write("issue.manifest", "legacy wrapping\n" + readFile(copy.path("issue.manifest")));
    const Checked r = check(copy);
    EXPECT_FALSE(r.fine);
    EXPECT_NE(listed(r.faults).find("issue.manifest:1: \"legacy\" takes one word: scrolling-screens"),
              std::string::npos)
        << listed(r.faults);
}

TEST(ScreenRules, ShowTellsANewScreenThatScrolls)
{
    TempDir dir;
    std::FILE* f = std::fopen(dir.file("new-ad.ans").c_str(), "wb");
    ASSERT_TRUE(f);
    const std::string ad = "\x1b[2J\x1b[3;5HCall now\x1b[25;1H";
    std::fwrite(ad.data(), 1, ad.size(), f);
    std::fclose(f);
    const ToolRun r = runTool({"show", "--text", "new-ad.ans"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("new-ad.ans:1:26: the screen scrolls when it is shown"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, utf8Rows(readerScreen(ad)));
}
