// proof --since OLD: the screens whose cells differ from an older form of
// the issue (another manifest, or a git revision of its folder) are framed
// on the sheet, or with --changed-only are the only ones on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/content_tool.h"
#include "support/issue_copy.h"
#include "support/png_read.h"
#include "tools/checks/checked_issue.h"
#include "tools/draw/proof_sheet.h"
#include "tools/export/proof_changes.h"

namespace {

// The tests read this folder and copy it, while their edits go to an IssueCopy.
const std::string SmallIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small";

// Uses EXPECT because ASSERT returns void and cannot stand in a function with a result. After a
// failed load the test goes on with whatever the plan holds.
IssuePlan loaded(const std::string& manifest)
{
    IssuePlan plan;
    Faults faults;
    EXPECT_TRUE(loadCheckedIssue(manifest, plan, faults));
    return plan;
}

// The second page of the first article of two pages or more, relative to the issue's folder.
std::string secondPage(const IssuePlan& plan)
{
    // The size test makes pages[1] valid. The page's file name is joined to the article's folder,
    // so the result suits both copy.write and copy.path. It is empty when no article has two
    // pages.
    for (const PlannedSection& s : plan.sections)
        for (const PlannedItem& it : s.items)
            if (it.kind == PlannedItemKind::Article && it.article.pages.size() >= 2)
                return it.article.dir + "/" + std::filesystem::path(it.article.pages[1].path).filename().string();
    return {};
}

// The index among issueScreens' pages of the page showing that file.
int indexOf(const std::vector<IssueScreen>& pages, const std::string& path)
{
    // A screen may have no source file, so the pointer is tested before its path is compared.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].source && pages[i].source->path == path)
            return static_cast<int>(i);
    // Callers must rule out -1 before using the result as an index.
    return -1;
}

TEST(ProofSince, TheScreensWhoseCellsDifferAndThoseGone)
{
    IssueCopy copy(SmallIssue);
    const IssuePlan before = loaded(SmallIssue + "/issue.manifest");
    const std::string page = secondPage(before);
    ASSERT_FALSE(page.empty());
    copy.write(page, "\x1b[2JA page written again.\n");
    // a colour alone changes a screen too
    std::string menu = readFile(before.sections[0].menuPicture.path);
    // 44 is the blue background and 42 the green one. Both codes are three bytes with the m, so
    // the letters and their places stay the same and just the colour differs.
    const std::size_t blue = menu.find("44m");
    ASSERT_NE(blue, std::string::npos);
    menu.replace(blue, 3, "42m");
    copy.write(before.sections[0].menuPicture.file, menu);
    // Loaded after both writes, so the edited files must pass the checker too.
    const IssuePlan now = loaded(copy.manifest());
    const std::vector<IssueScreen> pagesNow = issueScreens(now), pagesBefore = issueScreens(before);
    const std::vector<bool> changed = changedScreens(pagesNow, pagesBefore);
    // One flag per screen of the newer issue; the loop below indexes both lists together.
    ASSERT_EQ(changed.size(), pagesNow.size());
    const int pageAt = indexOf(pagesNow, copy.path(page));
    const int menuAt = indexOf(pagesNow, copy.path(before.sections[0].menuPicture.file));
    ASSERT_GE(pageAt, 0);
    ASSERT_GE(menuAt, 0);
    // Going through the whole list catches a screen flagged wrongly as well as one missed.
    for (std::size_t i = 0; i < changed.size(); ++i)
        EXPECT_EQ(changed[i], static_cast<int>(i) == pageAt || static_cast<int>(i) == menuAt) << pagesNow[i].stem;
    EXPECT_TRUE(goneScreens(pagesNow, pagesBefore).empty());
    // seen from the other side, a screen more is new and one less gone
    EXPECT_TRUE(goneScreens(std::vector<IssueScreen>(pagesNow.begin(), pagesNow.end() - 1), pagesBefore) ==
                std::vector<std::string>{pagesBefore.back().stem});
}

TEST(ProofSince, TheSheetFramesTheChangedOrShowsOnlyThem)
{
    IssueCopy copy(SmallIssue);
    const IssuePlan before = loaded(SmallIssue + "/issue.manifest");
    const std::string page = secondPage(before);
    copy.write(page, "\x1b[2JA page written again.\n");
    const IssuePlan now = loaded(copy.manifest());
    // The same index is handed to thumbnailPlace below, so the test relies on the sheet keeping
    // the order of issueScreens.
    const int at = indexOf(issueScreens(now), copy.path(page));
    ASSERT_GE(at, 0);
    TempDir out;
    const ToolRun r =
        runTool({"proof", "--manifest", copy.manifest(), "--since", SmallIssue + "/issue.manifest", out.file("p.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(": changed since"), std::string::npos) << r.err;
    const PngRead png = readPng(readFile(out.file("p.png")));
    ASSERT_EQ(png.error, "");
    // Samples a point 4 pixels above the thumbnail's y, where a frame would lie, not the picture
    // itself. Red means above 192 of 255, with green and blue below 64.
    const auto red = [&](int index) {
        const ProofPlace p = thumbnailPlace(index);
        const Rgb c = pixelAt(png.image, p.x + 100, p.y - 4);
        return c.r > 0xC0 && c.g < 0x40 && c.b < 0x40;
    };
    EXPECT_TRUE(red(at));
    // Takes an unchanged screen: the first, or the second if the first is the changed one.
    EXPECT_FALSE(red(at == 0 ? 1 : 0));

    const ToolRun only = runTool({"proof", "--manifest", copy.manifest(), "--since", SmallIssue + "/issue.manifest",
                                  "--changed-only", out.file("only.png")});
    ASSERT_EQ(only.status, 0) << only.err;
    // One page was rewritten, so one screen is left on the sheet.
    EXPECT_NE(only.err.find(": 1 screens on the proof sheet"), std::string::npos) << only.err;
}

TEST(ProofSince, AGitRevisionOfTheIssue)
{
    if (std::system("git --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no git";
    IssueCopy copy(SmallIssue);
    const std::string git = "git -C '" + copy.dir.file("") + "' ";
    // The && chain gives 0 if all three commands succeed. The identity is passed with -c, so the
    // commit works on a machine without git settings.
    ASSERT_EQ(
        std::system((git + "init -q && " + git + "add . && " + git + "-c user.name=E -c user.email=e@x commit -qm one")
                        .c_str()),
        0);
    const IssuePlan before = loaded(copy.manifest());
    const std::string page = secondPage(before);
    // Written after the commit, so HEAD keeps the old page and the folder holds the new one.
    copy.write(page, "\x1b[2JA page written again.\n");
    const IssuePlan now = loaded(copy.manifest());
    const std::vector<IssueScreen> pages = issueScreens(now);
    // If the page were not found, -1 would become a huge index and at() would throw, failing the
    // test.
    const std::string name = pages.at(static_cast<std::size_t>(indexOf(pages, copy.path(page)))).stem + ".html";
    TempDir out;
    const ToolRun r = runTool({"proof", "--manifest", copy.manifest(), "--since", "HEAD", out.file("p.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(name + ": changed since HEAD"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 of " + std::to_string(pages.size()) + " screens changed since HEAD"), std::string::npos)
        << r.err;

    const ToolRun bad =
        runTool({"proof", "--manifest", copy.manifest(), "--since", "no-such-revision", out.file("q.png")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("neither a manifest nor a revision"), std::string::npos) << bad.err;
    // A revision that cannot be resolved must leave no sheet behind.
    EXPECT_FALSE(std::filesystem::exists(out.file("q.png")));
}

}  // namespace
