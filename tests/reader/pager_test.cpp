// The article pager: its prompt, its keys, page bounds and the way out.
#include <gtest/gtest.h>

#include <string>

#include "content/issue.h"
#include "reader/pager.h"
#include "support/issue_views.h"
#include "support/run_reader.h"
#include "support/scripted_keys.h"

namespace {

// Written once when an article is opened from a menu, before its page 0. Moving between pages does
// not write it again, so the expected outputs have it once per opened article.
const std::string Clear = "\x1b[2J";

// The longest article of the issue, its keys from the main menu and its menu.
// The longest article, which the test needs to have at least minPages.
const Article& longest(int minPages = 1) { return *longestArticle(minPages).item->article; }
std::string menu() { return shown(longestArticle().menu().menuScreen); }
// The prompt is written after every page, so a page shown a second time adds both its text and the
// prompt to the output.
std::string page(const Article& a, int i) { return shown(a.pages[i]) + Prompt; }

TEST(Pager, EveryArticleReadsThroughWithDAndReturnsToItsMenu)
{
    forEachArticleItem([](const Section& s, const MenuItem& item) {
        const Article& a = *item.article;
        std::string expect = mainMenu() + shown(s.menu->menuScreen) + Clear;
        for (int p = 0; p < a.pageCount; ++p)
            expect += page(a, p);
        expect += shown(s.menu->menuScreen) + mainMenu();
        const RunResult r =
            runReader({"/0"}, std::string(1, s.key) + item.key + std::string(a.pageCount, 'd') + "\x1bI");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, expect) << s.key << item.key;
    });
}

TEST(Pager, MovesStopAtTheEdgesAndWriteThePageAgain)
{
    // Dd has to reach page 2 and stay inside the article, which takes at least three pages.
    const Article& a = longest(3);
    const int last = a.pageCount - 1;
    struct Case {
        const char* name;
        std::string keys;
        std::vector<int> pages;  // shown after page 0
    };
    // Each key adds one entry to pages, even when it cannot move: from page 0, DdUB gives 1, 2, 1,
    // 0, and Uu gives 0, 0.
    const Case cases[] = {
        {"UpAtTheFirstPage", "Uu", {0, 0}},        {"BeginAtTheFirstPage", "Bb", {0, 0}},
        {"LastThenLastAgain", "Ll", {last, last}}, {"DownDownUpBegin", "DdUB", {1, 2, 1, 0}},
        {"LastThenUp", "LU", {last, last - 1}},
    };
    for (const Case& c : cases) {
        std::string expect = mainMenu() + menu() + Clear + page(a, 0);
        for (int p : c.pages)
            expect += page(a, p);
        // Esc leads back to the section menu and the recording ends there, so no main menu
        // follows.
        expect += menu();
        EXPECT_EQ(runReader({"/0"}, longestArticle().keys() + c.keys + "\x1b").out, expect) << c.name;
    }
}

TEST(Pager, ExtendedKeysPageInNormalMode)
{
    const Article& a = longest(3);
    const int last = a.pageCount - 1;
    // Without /0 the two intro screens come before the main menu, and the x and y at the head of
    // the recording answer them.
    const std::string start =
        shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + mainMenu() + menu() + Clear + page(a, 0);
    // 0x51 moves down, 0x49 up, 0x4F to the last page and 0x47 to the first. The seven codes
    // therefore show pages 1, 2, 1, last, last, 0, 0.
    const std::string keys = ext(0x51) + ext(0x51) + ext(0x49) + ext(0x4F) + ext(0x4F) + ext(0x47) + ext(0x49);
    EXPECT_EQ(runReader({}, "xy" + longestArticle().keys() + keys + "\x1b").out,
              start + page(a, 1) + page(a, 2) + page(a, 1) + page(a, last) + page(a, last) + page(a, 0) + page(a, 0) +
                  menu());
}

TEST(Pager, DownPastTheLastPageLeavesAsEscDoes)
{
    const Article& a = longest();
    // L shows the last page and D leaves from it, so the Esc that follows acts on the section menu
    // and brings back the main menu.
    const std::string viaD = runReader({"/0"}, longestArticle().keys() + "LD\x1b").out;
    const std::string viaPgDn = runReader({}, "xy" + longestArticle().keys() + "L" + ext(0x51) + "\x1b").out;
    EXPECT_EQ(viaD, mainMenu() + menu() + Clear + page(a, 0) + page(a, a.pageCount - 1) + menu() + mainMenu());
    // Only the end is compared, since a normal mode run begins with the intro screens, which the
    // plain run does not have.
    EXPECT_EQ(viaPgDn.substr(viaPgDn.size() - (menu() + mainMenu()).size()), menu() + mainMenu());
}

TEST(Pager, OnePageArticleLeavesOnDownAndShowsItselfAgainOtherwise)
{
    const Place one = onePageArticle();
    const Article& a = *one.item->article;
    ASSERT_EQ(a.pageCount, 1);
    const std::string oneMenu = shown(one.menu().menuScreen);
    // The six keys before D cannot move within a single page, but each writes it again. D then
    // goes past the end and leaves.
    const std::string keys = "UBL" + ext(0x49) + ext(0x47) + ext(0x4F) + "D";
    std::string expect = shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + mainMenu() + oneMenu + Clear;
    // One showing on opening and one for each of the six keys make seven.
    for (int i = 0; i < 7; ++i)
        expect += page(a, 0);
    EXPECT_EQ(runReader({}, "xy" + one.keys() + keys + "I").out, expect + oneMenu);
}

TEST(Pager, UnknownKeysWriteNothing)
{
    const Article& a = longest();
    std::string keys = "\r \tZzXx0123456789RrIiQqFf";
    // The counter is an int because an unsigned byte could never exceed 0xFF and the loop would
    // not end.
    for (int c = 0x80; c <= 0xFF; ++c)
        keys += static_cast<char>(c);
    for (int scan : {0x48, 0x50, 0x4B, 0x4D, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x52, 0x53, 0x85})
        keys += ext(scan);
    EXPECT_EQ(runReader({}, "xy" + longestArticle().keys() + keys + "\x1b").out,
              shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + mainMenu() + menu() + Clear +
                  page(a, 0) + menu());
}

TEST(Pager, PlainModeIgnoresEveryExtendedKey)
{
    // With two pages the closing d lands on page 1, which shows that the extended keys before it
    // moved nothing.
    const Article& a = longest(2);
    const std::string keys = ext(0x51) + ext(0x49) + ext(0x47) + ext(0x4F) + ext(0x3B) + ext(0x3C);
    EXPECT_EQ(runReader({"/0"}, longestArticle().keys() + keys + "d\x1b").out,
              mainMenu() + menu() + Clear + page(a, 0) + page(a, 1) + menu());
}

TEST(Pager, AskPageResultsAreSixteenBitPageIndexes)
{
    struct Case {
        std::string keys;
        std::int16_t page, count, result;
    };
    // Going down from page 9 of 10 gives 10, the count itself, which is one past the last page.
    // The 32767 rows hold the same rule at the top of the 16-bit range: 32766 plus one still fits.
    // In the last row the unknown keys are read and passed over, then D turns 2 into 3.
    const Case cases[] = {
        {"\x1b", 3, 10, PagerQuit},
        {"b", 7, 10, 0},
        {"d", 9, 10, 10},
        {"l", 0, 10, 9},
        {"u", 0, 10, 0},
        {"U", 5, 10, 4},
        {ext(0x3C), 4, 10, PagerSave},
        {ext(0x51), 32766, 32767, 32767},
        {"L", 0, 32767, 32766},
        {ext(0x4F), 5, 32767, 32766},
        {"?" + ext(0x48) + "D", 2, 10, 3},
    };
    for (const Case& c : cases) {
        ScriptedKeys keys;
        keys.keys(c.keys);
        // the result comes back as the child's exit status
        const RunResult r = runInChild(keys, [&] { std::_Exit(askPage(c.page, c.count) == c.result ? 0 : 1); });
        EXPECT_EQ(r.status, 0) << c.keys << " from page " << c.page;
    }
}

TEST(PagerTypedAhead, KeysTypedWhileAPageIsWrittenAreDropped)
{
    const Article& a = longest(2);
    ScriptedKeys keys;
    // D and L arrive while page 0 is being written and must be lost. Had they been kept, they
    // would have shown further pages before d was read; as it is, d shows page 1 and Esc leaves.
    keys.key('D', true).key('L', true).key('d').key(27);
    const RunResult r = runInChild(keys, [&] { pageArticle(a); });
    EXPECT_EQ(r.out, Clear + page(a, 0) + page(a, 1));
}

}  // namespace
