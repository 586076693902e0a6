// Section menus, the Fillers submenu and every item of the issue, through key
// recordings.
#include <gtest/gtest.h>

#include <string>

#include "content/issue.h"
#include "reader/section_menu.h"
#include "support/issue_views.h"
#include "support/run_reader.h"
#include "support/scripted_keys.h"

namespace {

// What opening an item and leaving it at once writes (Esc for an article or a
// submenu, any key for a screen).
std::string openedAndLeft(const MenuItem& item)
{
    // Only an article is preceded by a clear of the screen; a single screen or a submenu picture
    // is expected as its own text and nothing before it.
    switch (item.kind) {
    case ArticleItem: return dos("\x1b[2J") + shown(item.article->pages[0]) + Prompt;
    case ScreenItem: return shown(item.screen);
    case SubmenuItem: return shown(item.submenu->menuScreen);
    }
    return {};
}

TEST(SectionMenus, EveryItemOpensAndTheMenuIsWrittenAgain)
{
    // Counts the items over all menu sections, for the check of the total after the loop.
    int items = 0;
    for (int i = 0; i < issue().sectionCount; ++i) {
        const Section& s = issue().sections[i];
        if (s.kind != MenuSection)
            continue;
        // With /0 the output starts at the main menu, with no intro screens to pass, so the
        // section's key can come first.
        std::string keys(1, s.key), expect = mainMenu() + shown(s.menu->menuScreen);
        for (int j = 0; j < s.menu->itemCount; ++j) {
            const MenuItem& item = s.menu->items[j];
            // The second key leaves what the first opened. A screen item A followed by an article
            // item B gives the keys A, k, B, Esc.
            keys += std::string(1, item.key) + (item.kind == ScreenItem ? "k" : "\x1b");
            expect += openedAndLeft(item) + shown(s.menu->menuScreen);
            ++items;
        }
        keys += "\x1bI";
        expect += mainMenu();
        const RunResult r = runReader({"/0"}, keys);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, expect) << "section " << s.key;
    }
    // The loop alone would pass with an item gone from a menu, so the total of 36 is fixed here. A
    // submenu counts as one item.
    EXPECT_EQ(items, 2 + 3 + 5 + 6 + 10 + 3 + 4 + 3);
}

TEST(SectionMenus, SubmenuScreensOpenAndEscOrRGoBackOneLevel)
{
    // The results of findItem are used unchecked here: section F must have an item A, and that
    // item must be a submenu.
    const MenuItem& cooking = *findItem(*section('F').menu, 'A');
    const Menu& sub = *cooking.submenu;
    std::string keys = "FA", expect = mainMenu() + menuOf('F') + shown(sub.menuScreen);
    for (int j = 0; j < sub.itemCount; ++j) {
        // Adding 0x20 makes a capital letter small ('A' 0x41 becomes 'a' 0x61), so the submenu is
        // shown to take small letters too. It holds only while the item keys are capitals.
        keys += std::string(1, static_cast<char>(sub.items[j].key + 0x20)) + "x";
        expect += shown(sub.items[j].screen) + shown(sub.menuScreen);
    }
    // Esc back to Fillers, a back to the submenu, R back to Fillers, r to the main menu
    keys += "\x1b"
            "a"
            "R"
            "r"
            "I";
    expect += menuOf('F') + shown(sub.menuScreen) + menuOf('F') + mainMenu();
    EXPECT_EQ(runReader({"/0"}, keys).out, expect);
}

TEST(SectionMenus, ArticleSectionsOpenTheirArticleWithoutAnExtraClear)
{
    for (char key : {'A', 'N'}) {
        const Article& a = *section(key).article;
        EXPECT_FALSE(a.savable);
        const RunResult r = runReader({"/0"}, std::string(1, key) + "\x1bI");
        // The page follows the main menu directly, without the clear that openedAndLeft expects
        // before an article opened from a menu.
        EXPECT_EQ(r.out, mainMenu() + shown(a.pages[0]) + Prompt + mainMenu()) << key;
    }
}

TEST(SectionMenus, UnknownKeysWriteNothing)
{
    // The characters @, [, ` and { stand just outside A-Z and a-z in ASCII, so a letter range that
    // is one too wide would show up here.
    std::string keys = "Zz0123456789 \r\t\x08@[`{";
    // The counter is an int because an 8-bit one could never exceed 0xFF and the loop would not
    // end.
    for (int c = 0x80; c <= 0xFF; ++c)
        keys += static_cast<char>(c);
    for (int scan : {0x48, 0x50, 0x4B, 0x4D, 0x3C, 0x49, 0x51, 0x47, 0x4F, 0x3D, 0x44})
        keys += ext(scan);
    // letters that open nothing in that menu
    EXPECT_EQ(runReader({"/0"}, "E" + keys + "GgCc" + "\x1bI").out, mainMenu() + menuOf('E') + mainMenu());
    EXPECT_EQ(runReader({"/0"}, "B" + keys + "Ll" + "\x1bI").out, mainMenu() + menuOf('B') + mainMenu());
    EXPECT_EQ(runReader({"/0"}, "FA" + keys + "Ff" + "\x1bI").out,
              mainMenu() + menuOf('F') + shown(findItem(*section('F').menu, 'A')->submenu->menuScreen) + menuOf('F'));
}

TEST(SectionMenus, RReturnsFromASectionMenu)
{
    // The same letter opens section R from the main menu and returns from inside it, so the four
    // keys open, leave, open and leave.
    EXPECT_EQ(runReader({"/0"}, "RrRRI").out, mainMenu() + menuOf('R') + mainMenu() + menuOf('R') + mainMenu());
}

TEST(SectionMenus, InstantQuitAndQuitWorkFromEveryLevel)
{
    // With /0 a normal quit shows only the last closing screen and then the reset text, and takes
    // one key for it.
    const std::string closing = shown(issue().closingScreens[2]) + shown("\x1b[0;m");
    const std::string sub = shown(findItem(*section('F').menu, 'A')->submenu->menuScreen);
    EXPECT_EQ(runReader({"/0"}, "Wi").out, mainMenu() + menuOf('W'));
    EXPECT_EQ(runReader({"/0"}, "FAI").out, mainMenu() + menuOf('F') + sub);
    // Q from a menu: the closing screens and one reset text only
    const RunResult q = runReader({"/0"}, "Sqk");
    EXPECT_EQ(q.status, 0);
    EXPECT_EQ(q.out, mainMenu() + menuOf('S') + closing);
    // Q in the submenu goes straight to the closing screen; the Fillers menu is not written on the
    // way out.
    EXPECT_EQ(runReader({"/0"}, "FAQk").out, mainMenu() + menuOf('F') + sub + closing);
    // Without /0, x and y pass the two intro screens, H opens a section, Q quits, and a, b and c
    // pass the three closing screens.
    const RunResult normal = runReader({}, "xyHQabc");
    EXPECT_EQ(normal.out, shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + mainMenu() + menuOf('H') +
                              shown(issue().closingScreens[0]) + shown(issue().closingScreens[1]) + closing);
}

TEST(SectionMenus, SingleScreenTakesExactlyOneCode)
{
    // F1 on an advertisement only dismisses it: its second code is dropped by the menu's wait
    const MenuItem& ad = *findItem(*section('B').menu, 'A');
    EXPECT_EQ(runReader({}, "xyBA" + ext(0x3B) + "\x1bI").out,
              shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + mainMenu() + menuOf('B') +
                  shown(ad.screen) + menuOf('B') + mainMenu());
    // Esc, I and Q dismiss a screen and do nothing else
    EXPECT_EQ(runReader({"/0"}, "BA\x1b"
                                "AI"
                                "AQ"
                                "\x1bI")
                  .out,
              mainMenu() + menuOf('B') + (shown(ad.screen) + menuOf('B')) + (shown(ad.screen) + menuOf('B')) +
                  (shown(ad.screen) + menuOf('B')) + mainMenu());
}

TEST(SectionMenus, SomeReviewsPlaceholdersAreFourArticlesOfTheSameText)
{
    const Menu& reviews = *section('S').menu;
    const Article* seen[4];
    for (int i = 0; i < 4; ++i) {
        // The keys run from B to E as i goes from 0 to 3.
        const MenuItem* item = findItem(reviews, 'B' + i);
        // These must be ASSERTs: the lines below follow the pointer and use its article.
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->kind, ArticleItem);
        seen[i] = item->article;
        // Compared as strings, since comparing the pointers would test where the text lies and not
        // what it says.
        EXPECT_EQ(std::string(item->article->pages[0]), std::string(findItem(reviews, 'B')->article->pages[0]));
    }
    for (int i = 1; i < 4; ++i) {
        // Equal text is not enough: the other three must be objects apart from the first, each
        // with a page array that is not the first one's.
        EXPECT_NE(seen[i], seen[0]);
        EXPECT_NE(seen[i]->pages, seen[0]->pages);
    }
}

// Keys typed while a picture is still being written.
TEST(SectionMenusTypedAhead, MenuDropsKeysTypedWhileItsPictureIsWritten)
{
    ScriptedKeys keys;
    // The true marks A as typed during the writing. The menu drops it, so Esc is the first key it
    // acts on and the picture is written just once.
    keys.key('A', true).key(27);
    // Calling runSection directly leaves the main menu out of the output, both before the section
    // and after it.
    const RunResult r = runInChild(keys, [] { runSection(section('E')); });
    EXPECT_EQ(r.out, menuOf('E'));
}

TEST(SectionMenusTypedAhead, SingleScreenIsDismissedByAKeyTypedDuringIt)
{
    ScriptedKeys keys;
    // Unlike a menu, a single screen accepts the early x. Were x dropped, Esc would be spent on
    // the screen and no key would be left to leave the menu.
    keys.key('C').key('x', true).key(27);
    const RunResult r = runInChild(keys, [] { runSection(section('B')); });
    EXPECT_EQ(r.out, menuOf('B') + shown(findItem(*section('B').menu, 'C')->screen) + menuOf('B'));
}

}  // namespace
