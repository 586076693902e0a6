// brisquell-content preview runs the reader itself on an issue as it stands
// on disk, in a terminal: opened at an address, following the files as they
// are edited (the same place afterwards), a fault shown on the last row over
// the reader until it is mended. The issue's facts come from its manifest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/content_tool.h"
#include "support/issue_copy.h"
#include "support/reader_pane.h"
#include "tools/address_keys.h"
#include "tools/issue_check.h"
#include "tools/loaded_issue.h"
#include "tools/preview_notice.h"

namespace {

const std::string SmallIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small";

IssuePlan loaded(const std::string& manifest)
{
    IssuePlan plan;
    Faults faults;
    EXPECT_TRUE(loadIssue(manifest, plan, faults)) << (faults.empty() ? "" : formatFault(faults[0]));
    return plan;
}

struct Picked {
    std::string menuKey;  // a menu section
    const SectionSpec* menu = nullptr;
    std::string articlePath;  // "K/B": an article of two pages or more in it
    const ArticleSpec* article = nullptr;
    std::string pageDir;  // its folder, relative to the issue
};

Picked pick(const IssuePlan& plan)
{
    Picked p;
    for (const SectionSpec& s : plan.sections)
        for (const ItemSpec& it : s.items)
            if (!p.article && it.kind == ItemSpecKind::Article && it.article.pages.size() >= 2) {
                p.menuKey = s.key;
                p.menu = &s;
                p.articlePath = s.key + "/" + it.key;
                p.article = &it.article;
                p.pageDir = it.article.dir;
            }
    return p;
}

std::vector<std::string> texts(const ArticleSpec& a)
{
    std::vector<std::string> out;
    for (const TextSpec& t : a.pages)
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

std::string pageFile(const ArticleSpec& a, std::size_t i)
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
        if (c != 'Q' && c != 'I' && std::none_of(plan.sections.begin(), plan.sections.end(), [&](const SectionSpec& s) {
                return s.key[0] == c;
            }))
            missing = std::string(1, c);
    const auto issue = loadedIssueOf(plan);
    const std::string lacking = p.menuKey + "/" + missing + "/2";
    const AddressWalk walk = walkToAddress(issue->issue, lacking);
    ASSERT_EQ(walk.reached, p.menuKey);
    const struct {
        std::string at;
        Screen want;
    } cases[] = {
        {p.articlePath + "/2", second},
        {p.menuKey, menu},
        {lacking, screenWithNotice(menu, "--at: " + walk.lacking)},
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
    ASSERT_FALSE(loadIssue(copy.manifest(), spoilt, faults));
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

}  // namespace

namespace {

// The keys of an address, followed on the issue's model: the page count,
// the help key and the closing screens, and where a path stops.
TEST(AddressWalk, KeysOfEachKindOfStepAndWhereAPathStops)
{
    const IssuePlan plan = loaded(SmallIssue + "/issue.manifest");
    const Picked p = pick(plan);
    ASSERT_TRUE(p.article);
    const auto issue = loadedIssueOf(plan);
    const int pages = static_cast<int>(p.article->pages.size());
    const int item = p.articlePath.back();
    std::vector<int> toLast = {p.menuKey[0], item};
    for (int i = 1; i < pages; ++i)
        toLast.insert(toLast.end(), {0, 0x51});
    const struct {
        std::string address;
        int intros;
        std::vector<int> keys;
        std::string reached;
        bool whole;
    } cases[] = {
        {"", 2, {}, "", true},
        {"intro/2", 1, {}, "intro/2", true},
        {"closing/2", 2, {'Q', ' '}, "closing/2", true},
        {"closing/4", 2, {}, "", false},
        {p.menuKey + "/help", 2, {p.menuKey[0], 0, 0x3B}, p.menuKey + "/help", true},
        {p.articlePath + "/" + std::to_string(pages), 2, toLast, p.articlePath + "/" + std::to_string(pages), true},
        {p.articlePath + "/" + std::to_string(pages + 1), 2, {p.menuKey[0], item}, p.articlePath, false},
        {p.menuKey + "/Q", 2, {p.menuKey[0]}, p.menuKey, false},
        {"Q", 2, {}, "", false},
        {p.menuKey + "/x-y", 2, {p.menuKey[0]}, p.menuKey, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const AddressWalk w = walkToAddress(issue->issue, c.address);
        EXPECT_EQ(w.introsToPass, c.intros);
        EXPECT_EQ(w.keys, c.keys);
        EXPECT_EQ(w.reached, c.reached);
        EXPECT_EQ(w.lacking.empty(), c.whole) << w.lacking;
    }
}

}  // namespace
