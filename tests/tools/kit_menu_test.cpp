// brisquell-content menu draws a menu picture from the manifest's items in
// the house style, and replaces a picture only when asked; the checker reads
// the keys a picture highlights: one that opens nothing is a fault, a live
// item left out of the picture a note.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/content_tool.h"
#include "support/issue_copy.h"
#include "tools/checks/menu_keys.h"
#include "tools/checks/text_rules.h"
#include "tools/issue/manifest.h"
#include "tools/issue/text_fields.h"

namespace fs = std::filesystem;

namespace {

const std::string SmallIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small";

std::string keysShown(const std::string& picture)
{
    std::string keys;
    for (const PictureKey& k : highlightedKeys(picture))
        keys += k.letter;
    return keys;
}

void append(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "ab");
    std::fputs(bytes.c_str(), f);
    std::fclose(f);
}

// The glyphs of a screen shown in the key colour (bright yellow) that are not
// one of these keys, with where they stand: what passes for a key and is none.
std::string falseKeys(const Screen& s, const std::string& keys)
{
    std::string out;
    for (int r = 0; r < ScreenRows; ++r)
        for (int c = 0; c < ScreenCols; ++c) {
            const Cell& cell = s.cells[r][c];
            if (cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF || (cell.attr & 0x0F) != 0x0E)
                continue;
            if (keys.find(static_cast<char>(std::toupper(cell.ch))) == std::string::npos)
                out += std::to_string(cell.ch) + " at " + std::to_string(r + 1) + "," + std::to_string(c + 1) + "; ";
        }
    return out;
}

// The line of the byte at offset of text, as the checker counts it.
std::string lineOf(const std::string& text, std::size_t offset)
{
    return std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

TEST(MenuCommand, DrawsEveryItemInTheHouseStyle)
{
    const ToolRun r = runTool({"menu", "--manifest", SmallIssue + "/issue.manifest", "K"});
    ASSERT_EQ(r.status, 0) << r.err;
    // a screen the checker takes, ending as every menu picture does
    Faults faults;
    checkScreen(r.out, {"menu K", "a menu picture"}, faults);
    EXPECT_TRUE(faults.empty()) << formatFault(faults.at(0));
    EXPECT_EQ(r.out.substr(r.out.size() - 11), "\x1b[23;1H\x1b[0m");
    // the foot is the manifest's masthead, a field filled when the issue is built
    EXPECT_NE(r.out.find("{{masthead:^78}}"), std::string::npos);
    IssuePlan plan;
    ASSERT_TRUE(parseManifest(SmallIssue + "/issue.manifest", plan, faults));
    const std::string built = fillFields(r.out, plan.masthead, true, "menu K", faults);
    EXPECT_TRUE(faults.empty()) << formatFault(faults.at(0));
    // every item of the manifest, the one the hand-drawn picture leaves out too
    const std::string rows = utf8Rows(readerScreen(built));
    for (const char* line : {"♦ ▐A▌ The Pantry", "♦ ▐B▌ A Long Letter", "♦ ▐C▌ A Short Note", "♦ ▐D▌ The Corner Board",
                             "R Return to the main menu    Q Quit the magazine",
                             "The Small Courier  ·  Volume 1, Number 2  ·  March 1994"})
        EXPECT_NE(rows.find(line), std::string::npos) << line << " in\n" << rows;
    EXPECT_NE(rows.find("Kitchen Table"), std::string::npos);
    // the keys and nothing else in the key colour, in key order
    EXPECT_EQ(keysShown(r.out), "ABCDRQ");
}

// What the kit draws keeps bright yellow for the keys: the band across the
// top of a menu and of a new issue's main menu is in another colour.
TEST(MenuCommand, OnlyTheKeysAreDrawnInTheKeyColour)
{
    const ToolRun r = runTool({"menu", "--manifest", SmallIssue + "/issue.manifest", "K"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(falseKeys(readerScreen(r.out), "ABCDRQ"), "");
    TempDir dir;
    ASSERT_EQ(
        runTool({"new", dir.file("n"), "--title", "T", "--volume", "1", "--number", "2", "--date", "May 1994"}).status,
        0);
    EXPECT_EQ(falseKeys(readerScreen(readFile(dir.file("n/issue/main-menu.ans"))), "EQ"), "");
    EXPECT_EQ(falseKeys(readerScreen(readFile(dir.file("n/e-editors-desk/menu.ans"))), "ABRQ"), "");
}

TEST(MenuCommand, SubmenuReturnsToItsSectionAndTheFootCanBeGiven)
{
    const ToolRun r =
        runTool({"menu", "--manifest", SmallIssue + "/issue.manifest", "--foot", "Spring, small and late", "K/A"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string rows = utf8Rows(readerScreen(r.out));
    EXPECT_NE(rows.find("♦ ▐B▌ Tea"), std::string::npos) << rows;
    EXPECT_NE(rows.find("R Return to Kitchen Table"), std::string::npos) << rows;
    EXPECT_NE(rows.find("Spring, small and late"), std::string::npos) << rows;
    EXPECT_EQ(keysShown(r.out), "ABRQ");
}

TEST(MenuCommand, HandDrawnPictureIsReplacedOnlyWithForce)
{
    IssueCopy issue(SmallIssue);
    const std::string picture = issue.path("k-kitchen-table/menu.ans");
    const std::string handDrawn = readFile(picture);
    const ToolRun refused = runTool({"menu", "--manifest", issue.manifest(), "--write", "K"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("--force replaces it"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(picture), handDrawn);
    // printed, nothing is written either
    EXPECT_EQ(runTool({"menu", "--manifest", issue.manifest(), "K"}).status, 0);
    EXPECT_EQ(readFile(picture), handDrawn);

    const ToolRun forced = runTool({"menu", "--manifest", issue.manifest(), "--write", "--force", "K"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(readFile(picture), runTool({"menu", "--manifest", issue.manifest(), "K"}).out);
    // the issue still passes, and item C is no longer left out
    const ToolRun check = runTool({"check", issue.manifest()});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.err.find("item C"), std::string::npos) << check.err;

    // a picture not drawn yet is written with --write alone
    fs::remove(issue.path("r-reading-room/menu.ans"));
    EXPECT_EQ(runTool({"menu", "--manifest", issue.manifest(), "--write", "R"}).status, 0);
    EXPECT_EQ(keysShown(readFile(issue.path("r-reading-room/menu.ans"))), "ABRQ");
}

TEST(MenuCommand, WrongSectionsAndWordsAreTold)
{
    const std::string m = SmallIssue + "/issue.manifest";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* told;
    };
    const Case cases[] = {
        {{"menu", "--manifest", m, "N"}, 1, "is a single article and has no menu"},
        {{"menu", "--manifest", m, "Z"}, 1, "no section has the key Z"},
        {{"menu", "--manifest", m, "K/B"}, 1, "section K has no submenu B"},
        {{"menu", "--manifest", m}, 2, "name one section"},
        {{"menu", "--manifest", m, "--force", "K"}, 2, "--force goes with --write"},
        {{"menu", "--manifest", m + ".missing", "K"}, 1, "no menu is drawn"},
    };
    for (const Case& c : cases) {
        const ToolRun r = runTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.told;
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

// The checker's reading of the key colour: a letter in bright yellow on any
// background is a key; the same letter in plain yellow is not.
TEST(MenuKeys, HighlightIsReadFromTheDrawnColour)
{
    const std::string picture = "\x1b[2J\x1b[3;5H\x1b[1;33mA\x1b[0;33mB\x1b[1;33;44mc\n\x1b[0mD\x1b[1;33m*";
    const std::vector<PictureKey> keys = highlightedKeys(picture);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].letter, 'A');
    EXPECT_EQ(keys[0].row * 100 + keys[0].col, 305);
    EXPECT_EQ(keys[1].letter, 'C');
    EXPECT_EQ(keys[1].row * 100 + keys[1].col, 307);
}

TEST(MenuKeys, HighlightedKeyThatOpensNothingIsAFault)
{
    struct Case {
        const char* name;
        const char* file;
        const char* added;  // drawn at the end of the picture
        const char* fault;  // empty: none
    };
    const Case cases[] = {
        {"LetterOfNoItem", "k-kitchen-table/menu.ans", "\x1b[20;5H\x1b[1;33mZ",
         "the letter Z at row 20, column 5 is drawn in the key colour"},
        {"LetterOfNoSection", "issue/main-menu.ans", "\x1b[24;70H\x1b[1;33;41mx",
         "the letter X at row 24, column 70 is drawn in the key colour"},
        {"SubmenuItemOfTheSection", "k-kitchen-table/a-pantry/menu.ans", "\x1b[20;5H\x1b[1;33mD",
         "the letter D at row 20, column 5"},
        {"ReturnKeyInASectionMenu", "r-reading-room/menu.ans", "\x1b[20;5H\x1b[1;33mR", ""},
        {"ItemKeyLeftOutOfThePicture", "k-kitchen-table/menu.ans", "\x1b[20;5H\x1b[1;33mC", ""},
        {"PlainYellowIsNoKey", "k-kitchen-table/menu.ans", "\x1b[20;5H\x1b[0;33mZ", ""},
        // anything else that shows in the key colour is one fault a run
        {"AWordIsOneFault", "k-kitchen-table/menu.ans", "\x1b[20;5H\x1b[1;33mQUIT",
         "\"QUIT\" at row 20, column 5 is drawn in the key colour"},
        {"ABandOfBlocks", "issue/main-menu.ans", "\x1b[24;1H\x1b[1;33m\xDC\xDC\xDC",
         "\"\u2584\u2584\u2584\" at row 24, column 1 is drawn in the key colour"},
        {"ANumber", "r-reading-room/menu.ans", "\x1b[20;5H\x1b[1;33m7", "\"7\" at row 20, column 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IssueCopy issue(SmallIssue);
        const std::string text = readFile(issue.path(c.file)) + c.added;
        append(issue.path(c.file), c.added);
        const ToolRun r = runTool({"check", issue.manifest()});
        if (*c.fault) {
            EXPECT_EQ(r.status, 1);
            // told at the line and column of the text that draws it
            const std::size_t found = r.err.find(c.fault);
            ASSERT_NE(found, std::string::npos) << r.err;
            const std::string lineOfIt = r.err.substr(0, found);
            const std::string at = issue.path(c.file) + ":" + lineOf(text, text.find_last_of("\x1bm") + 1) + ":";
            EXPECT_NE(lineOfIt.rfind(at), std::string::npos) << at << "\n" << r.err;
            EXPECT_NE(lineOfIt.find_first_of("0123456789", lineOfIt.rfind(at) + at.size()), std::string::npos);
            EXPECT_NE(r.err.find("1 fault;"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
        }
    }
}

TEST(MenuKeys, LiveItemsThePictureLeavesOutAreNotes)
{
    const ToolRun r = runTool({"check", SmallIssue + "/issue.manifest"});
    EXPECT_EQ(r.status, 0) << r.err;
    // item C of the Kitchen Table is not drawn; every other item is
    // told at the manifest's line and the column of its key, naming the picture
    EXPECT_NE(r.err.find(SmallIssue +
                         "/issue.manifest:27:11: note: item C \"A Short Note\" is live, but the menu of "
                         "section K \"Kitchen Table\" (" +
                         SmallIssue + "/k-kitchen-table/menu.ans) does not show its key"),
              std::string::npos)
        << r.err;
    std::size_t notes = 0;
    for (std::size_t at = r.err.find("note:"); at != std::string::npos; at = r.err.find("note:", at + 1))
        ++notes;
    EXPECT_EQ(notes, 1u) << r.err;
}

}  // namespace
