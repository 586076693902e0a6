// brisquell-content menu main draws the main menu's grid of boxes from the
// manifest's sections in the house style; check compares the boxes of the
// main menu with the sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/content_tool.h"
#include "support/issue_copy.h"
#include "tools/authoring/main_menu_boxes.h"
#include "tools/checks/checked_issue.h"
#include "tools/issue/text_fields.h"

namespace {

// These tests check that the drawn main menu and the manifest agree, from both sides. Pictures
// printed by menu main go through built(), which fills their fields from the manifest's masthead
// and renders them, and layoutOf() turns the screen into text that can be compared. The other
// tests edit the manifest of a copied issue and then run menu main or check on it, because a
// section changed there no longer matches the hand-drawn boxes.
const std::string SmallIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small";

// What a screen shows: every row's glyphs, and the colours of every cell
// that is not blank (a blank's foreground shows nothing).
std::string layoutOf(const Screen& s)
{
    std::string out = utf8Rows(s);
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x) {
            const Cell& c = s.cells[y][x];
            // The shift leaves only the upper half of the attribute for a blank, so 0x1E and 0x17
            // both give 1 and count as the same.
            out += c.ch == ' ' ? std::to_string(c.attr >> 4) : std::to_string(c.attr);
            out += ' ';
        }
    return out;
}

Screen built(const std::string& picture, const std::string& manifest)
{
    IssuePlan plan;
    Faults faults;
    EXPECT_TRUE(parseManifest(manifest, plan, faults));
    const std::string text = fillFields(picture, plan.masthead, true, "main menu", faults);
    EXPECT_TRUE(faults.empty()) << formatFault(faults.at(0));
    return readerScreen(text);
}

TEST(MenuMain, OnTheSmallIssueIsItsMainMenusLayout)
{
    const std::string manifest = SmallIssue + "/issue.manifest";
    const ToolRun r = runTool({"menu", "main", "--manifest", manifest});
    ASSERT_EQ(r.status, 0) << r.err;
    IssuePlan plan;
    Faults faults;
    ASSERT_TRUE(loadCheckedIssue(manifest, plan, faults));
    // Screens are compared, not bytes, so the drawn picture may use other escape sequences as long
    // as it ends in the same cells.
    EXPECT_EQ(layoutOf(built(r.out, manifest)), layoutOf(readerScreen(plan.mainMenu.text)));
}

TEST(MenuMain, ASectionAddedIsAManifestLineAndACommand)
{
    IssueCopy copy(SmallIssue);
    std::filesystem::create_directories(copy.path("w-weather"));
    copy.write("w-weather/page-1.ans", "\x1b[2JFair and mild.\n");
    copy.editManifest("section R", "section W \"Weather Desk\" article w-weather 1\nsection R");
    // the hand-drawn picture is left alone unless --force
    const ToolRun kept = runTool({"menu", "main", "--write", "--manifest", copy.manifest()});
    EXPECT_EQ(kept.status, 1);
    EXPECT_NE(kept.err.find("left as it is"), std::string::npos) << kept.err;
    const ToolRun before = runTool({"check", copy.manifest()});
    EXPECT_NE(before.err.find("section W \"Weather Desk\" is live, but the main menu"), std::string::npos)
        << before.err;
    EXPECT_NE(before.err.find("does not show its key"), std::string::npos) << before.err;

    const ToolRun drawn = runTool({"menu", "main", "--write", "--force", "--manifest", copy.manifest()});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const ToolRun after = runTool({"check", copy.manifest()});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(after.err.find("main menu"), std::string::npos) << after.err;
    IssuePlan plan;
    Faults faults;
    ASSERT_TRUE(loadCheckedIssue(copy.manifest(), plan, faults));
    std::string keys;
    // The parentheses make the right side a std::string first, so that even a key of type char is
    // joined to text and not added to a pointer.
    for (const MenuBox& b : mainMenuBoxes(plan.mainMenu.text))
        keys += b.key + (":" + b.title + ";");
    // The boxes are expected in the order of their keys with Quit last, although the line for W
    // was put before that of R in the manifest.
    EXPECT_EQ(keys, "K:Kitchen Table;N:Notices;R:Reading Room;W:Weather Desk;Q:Quit;");
}

TEST(MenuMain, CheckTellsABoxThatNamesItsSectionOtherwise)
{
    IssueCopy copy(SmallIssue);
    copy.editManifest("\"Notices\"", "\"Notice Board\"");
    const ToolRun r = runTool({"check", copy.manifest()});
    // A box with another name is only a warning, so check still succeeds.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("main-menu.ans: warning: the main menu's box of section N says \"Notices\""),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the manifest calls the section \"Notice Board\""), std::string::npos) << r.err;
}

TEST(MenuMain, MoreSectionsThanTheGridHoldsAreRefused)
{
    IssueCopy copy(SmallIssue);
    std::string more;
    // Nine letters join the sections K, N and R, which makes 12, one more than the grid takes.
    // Their lines are gathered in more so that a single edit puts them all before section R.
    for (char k : std::string("ABCDEFGHJ")) {
        std::filesystem::create_directories(copy.path(std::string("x-") + k));
        copy.write(std::string("x-") + k + "/page-1.ans", "\x1b[2JX\n");
        more += std::string("section ") + k + " \"" + k + " Section\" article x-" + k + " 1\n";
    }
    copy.editManifest("section R", more + "section R");
    const ToolRun r = runTool({"menu", "main", "--manifest", copy.manifest()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("at most 11 sections; the issue has 12"), std::string::npos) << r.err;
}

}  // namespace
