// brisquell-content preview runs the reader itself on an issue as it stands
// on disk, in a terminal: opened at an address, following the files as they
// are edited (the same place afterwards), a fault shown on the last row over
// the reader until it is mended. The issue's facts come from its manifest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/place_keys.h"
#include "support/content_tool.h"
#include "support/issue_copy.h"
#include "support/reader_pane.h"
#include "tools/checks/checked_issue.h"
#include "tools/commands/preview_notice.h"
#include "tools/issue/loaded_issue.h"

namespace {

const std::string SmallIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small";

IssuePlan loaded(const std::string& manifest)
{
    IssuePlan plan;
    Faults faults;
    EXPECT_TRUE(loadCheckedIssue(manifest, plan, faults)) << (faults.empty() ? "" : formatFault(faults[0]));
    return plan;
}

struct Picked {
    std::string menuKey;  // a menu section
    const PlannedSection* menu = nullptr;
    std::string articlePath;  // "K/B": an article of two pages or more in it
    const PlannedArticle* article = nullptr;
    std::string pageDir;  // its folder, relative to the issue
};

Picked pick(const IssuePlan& plan)
{
    Picked p;
    for (const PlannedSection& s : plan.sections)
        for (const PlannedItem& it : s.items)
            if (!p.article && it.kind == PlannedItemKind::Article && it.article.pages.size() >= 2) {
                p.menuKey = s.key;
                p.menu = &s;
                p.articlePath = s.key + "/" + it.key;
                p.article = &it.article;
                p.pageDir = it.article.dir;
            }
    return p;
}

std::vector<std::string> texts(const PlannedArticle& a)
{
    std::vector<std::string> out;
    for (const PlannedText& t : a.pages)
        out.push_back(t.text);
    return out;
}

ReaderPane::Options previewAt(const std::string& manifest, const std::string& at)
{
    ReaderPane::Options o;
    o.args = {"preview", "--manifest", manifest, "--at", at, "--watch"};
    o.program = BRISQUELL_CONTENT_TOOL;
    return o;
}

std::string pageFile(const PlannedArticle& a, std::size_t i)
{
    return a.dir + "/" + std::filesystem::path(a.pages.at(i).path).filename().string();
}

TEST(Preview, OpensAtAPageAMenuAndAsFarAsAPathGoes)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    const std::string manifest = SmallIssue + "/issue.manifest";
    const IssuePlan plan = loaded(manifest);
    const Picked p = pick(plan);
    ASSERT_TRUE(p.article) << "no article of two pages in a section menu";
    const Screen second = readerPages(texts(*p.article), true).at(1);
    const Screen menu = readerScreen(p.menu->menuPicture.text);
    // a key no section of the issue has
    std::string missing;
    for (char c = 'Z'; c > 'A' && missing.empty(); --c)
        if (c != 'Q' && c != 'I' &&
            std::none_of(plan.sections.begin(), plan.sections.end(),
                         [&](const PlannedSection& s) { return s.key[0] == c; }))
            missing = std::string(1, c);
    const auto issue = loadedIssueOf(plan);
    const std::string lacking = p.menuKey + "/" + missing + "/2";
    const std::string reached = placeKeys(issue->issue, lacking).place;
    ASSERT_EQ(reached, p.menuKey);
    const struct {
        std::string at;
        Screen want;
    } cases[] = {
        {p.articlePath + "/2", second},
        {p.menuKey, menu},
        {lacking, screenWithNotice(menu, addressNotice(lacking, reached))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        ReaderPane r(previewAt(manifest, c.at));
        ASSERT_EQ(r.error(), "");
        ASSERT_TRUE(r.waitForScreen(c.want));
        // the reader's own keys go on from there; a key that opens nothing
        // takes the notice on the lacking path away
        if (c.at == lacking) {
            r.pane.sendKeys({"-l", missing});
            ASSERT_TRUE(r.waitForScreen(menu));
        }
        r.pane.sendKeys({"Escape"});
        ASSERT_TRUE(r.waitForScreen(c.at == p.articlePath + "/2" ? menu : readerScreen(plan.mainMenu.text)));
        r.pane.sendKeys({"-l", "i"});
        ASSERT_TRUE(r.waitForEnd());
    }
}

TEST(Preview, AnEditShowsAtTheSamePlaceAndAFaultOnTheLastRowUntilMended)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    IssueCopy copy(SmallIssue);
    const IssuePlan plan = loaded(copy.manifest());
    const Picked p = pick(plan);
    ASSERT_TRUE(p.article);
    ReaderPane r(previewAt(copy.manifest(), p.articlePath + "/2"));
    ASSERT_EQ(r.error(), "");
    ASSERT_TRUE(r.waitForScreen(readerPages(texts(*p.article), true).at(1)));

    // the second page rewritten: the reader shows the new one, still at page 2
    std::vector<std::string> pages = texts(*p.article);
    pages[1] = "\x1b[2JThe second page, as the editor has it now.\n";
    copy.write(pageFile(*p.article, 1), pages[1]);
    const Screen edited = readerPages(pages, true).at(1);
    ASSERT_TRUE(r.waitForScreen(edited));

    // a TAB on it: the reader goes on showing the page as it was, the
    // checker's first fault over its last row
    copy.write(pageFile(*p.article, 1), "\x1b[2JA\tTAB.\n");
    IssuePlan spoilt;
    Faults faults;
    ASSERT_FALSE(loadCheckedIssue(copy.manifest(), spoilt, faults));
    const std::string notice = faultNotice(faults);
    EXPECT_NE(notice.find(":1:6: a TAB"), std::string::npos) << notice;
    ASSERT_TRUE(r.waitForScreen(screenWithNotice(edited, notice)));
    // the reader still answers its keys under the notice: page 1 and back
    r.pane.sendKeys({"-l", "b"});
    ASSERT_TRUE(r.waitForScreen(screenWithNotice(readerPages(pages, true).at(0), notice)));

    // mended: the page as now written, at the place the reader is (page 1)
    pages[1] = "\x1b[2JMended.\n";
    copy.write(pageFile(*p.article, 1), pages[1]);
    ASSERT_TRUE(r.waitForScreen(readerPages(pages, true).at(0)));
    r.pane.sendKeys({"-l", "d"});
    ASSERT_TRUE(r.waitForScreen(readerPages(pages, true).at(1)));
    r.pane.sendKeys({"Escape"});
    ASSERT_TRUE(r.waitForScreen(readerScreen(p.menu->menuPicture.text)));
    r.pane.sendKeys({"-l", "i"});
    ASSERT_TRUE(r.waitForEnd());
}

TEST(Preview, WatchingAnIssueWithAFaultWaitsUntilItIsMended)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    IssueCopy copy(SmallIssue);
    const IssuePlan plan = loaded(copy.manifest());
    const Picked p = pick(plan);
    ASSERT_TRUE(p.article);
    const std::string good = readFile(copy.path(pageFile(*p.article, 1)));
    copy.write(pageFile(*p.article, 1), "\x1b[2JA\tTAB.\n");
    IssuePlan spoilt;
    Faults faults;
    ASSERT_FALSE(loadCheckedIssue(copy.manifest(), spoilt, faults));
    ReaderPane r(previewAt(copy.manifest(), p.articlePath + "/2"));
    ASSERT_EQ(r.error(), "");
    ASSERT_TRUE(r.waitForScreen(screenWithNotice(Screen{}, faultNotice(faults))));
    copy.write(pageFile(*p.article, 1), good);
    ASSERT_TRUE(r.waitForScreen(readerPages(texts(*p.article), true).at(1)));
    r.pane.sendKeys({"Escape"});
    ASSERT_TRUE(r.waitForScreen(readerScreen(p.menu->menuPicture.text)));
    r.pane.sendKeys({"-l", "i"});
    ASSERT_TRUE(r.waitForEnd());
}

}  // namespace

namespace {

// The word on an address: none where the reader reached the place the
// address names, however it is written; else what it reached.
TEST(AddressNotice, NoneForThePlaceNamedElseWhereTheReaderOpened)
{
    const struct {
        std::string address, reached;
        bool told;
    } cases[] = {
        {"", "", false},
        {"K/B/2", "K/B/2", false},
        {"#/k/b/2", "K/B/2", false},
        {"K/B/1", "K/B", false},
        {"K//B/", "K/B", false},
        {"intro", "intro/1", false},
        {"closing/2", "closing/2", false},
        {"K/help", "K/help", false},
        {"K/Z/2", "K", true},
        {"K/B/9", "K/B/4", true},
        {"Z", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const std::string notice = addressNotice(c.address, c.reached);
        EXPECT_EQ(notice.empty(), !c.told) << notice;
        if (c.told) {
            EXPECT_NE(notice.find("opened at " + (c.reached.empty() ? std::string("the main menu") : c.reached)),
                      std::string::npos)
                << notice;
        }
    }
}

}  // namespace
