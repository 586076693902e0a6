// Section menus, submenus and every item of the issue, through key
// recordings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/issue.h"
#include "reader/section_menu.h"
#include "support/issue_manifest.h"
#include "support/issue_views.h"
#include "support/run_reader.h"
#include "support/scripted_keys.h"

namespace {

// What opening an item and leaving it at once writes (Esc for an article or a
// submenu, any key for a screen).
std::string openedAndLeft(const MenuItem& item)
{
    // This covers only what the item itself writes; the caller adds the menu that is drawn again
    // afterwards. An article opened from a menu is preceded by a clear, unlike one opened straight
    // from the main menu.
    switch (item.kind) {
    case ArticleItem: return dos("\x1b[2J") + shown(item.article->pages[0]) + Prompt;
    case ScreenItem: return shown(item.screen);
    case SubmenuItem: return shown(item.submenu->menuScreen);
    }
    // Reached only by a kind outside the three cases, which then adds nothing to the expected
    // output.
    return {};
}

TEST(SectionMenus, EveryItemOpensAndTheMenuIsWrittenAgain)
{
    // Counted over all menu sections and compared with the plan at the end, so an item the loops
    // never reach fails the test.
    int items = 0;
    for (int i = 0; i < issue().sectionCount; ++i) {
        const Section& s = issue().sections[i];
        if (s.kind != MenuSection)
            continue;
        std::string keys(1, s.key), expect = mainMenu() + shown(s.menu->menuScreen);
        for (int j = 0; j < s.menu->itemCount; ++j) {
            const MenuItem& item = s.menu->items[j];
            // With an article on A and a screen on B, the recording grows by A, Esc, B, k. Every
            // item is left before the next is opened, so each item key is read by the section
            // menu.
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
    EXPECT_EQ(items, menuItemCount(issuePlan()));
}

TEST(SectionMenus, SubmenuScreensOpenAndEscOrRGoBackOneLevel)
{
    const Place at = firstItem(SubmenuItem);
    const Menu& sub = *at.item->submenu;
    const std::string menu = shown(at.menu().menuScreen);
    // Adding 0x20 makes an ASCII capital lower case, as 0x41 for A becomes 0x61 for a. It holds
    // only for letters, so the keys of the submenu and of its items must be capitals.
    const std::string lower(1, static_cast<char>(at.item->key + 0x20));
    std::string keys = at.keys(), expect = mainMenu() + menu + shown(sub.menuScreen);
    // Every item of the submenu is taken to be a single screen: x dismisses it and the submenu is
    // drawn again.
    for (int j = 0; j < sub.itemCount; ++j) {
        keys += std::string(1, static_cast<char>(sub.items[j].key + 0x20)) + "x";
        expect += shown(sub.items[j].screen) + shown(sub.menuScreen);
    }
    // Esc back to the section menu, the submenu's key in lower case back to
    // the submenu, R back to the section menu, r to the main menu
    keys += "\x1b" + lower + "Rr" + "I";
    expect += menu + shown(sub.menuScreen) + menu + mainMenu();
    EXPECT_EQ(runReader({"/0"}, keys).out, expect);
}

TEST(SectionMenus, ArticleSectionsOpenTheirArticleWithoutAnExtraClear)
{
    int sections = 0;
    for (int i = 0; i < issue().sectionCount; ++i) {
        const Section& s = issue().sections[i];
        if (s.kind != ArticleSection)
            continue;
        ++sections;
        const Article& a = *s.article;
        // An article that is a section of its own must not be marked savable.
        EXPECT_FALSE(a.savable);
        const RunResult r = runReader({"/0"}, std::string(1, s.key) + "\x1bI");
        // There is no section menu between the main menu and such an article, so Esc goes straight
        // back to the main menu.
        EXPECT_EQ(r.out, mainMenu() + shown(a.pages[0]) + Prompt + mainMenu()) << s.key;
    }
    // The plan gives the expected number, so the loop cannot pass by finding too few article
    // sections.
    const IssuePlan plan = issuePlan();
    EXPECT_EQ(sections, static_cast<int>(std::count_if(plan.sections.begin(), plan.sections.end(),
                                                       [](const PlannedSection& s) { return s.isArticle; })));
}

TEST(SectionMenus, UnknownKeysWriteNothing)
{
    // The last four characters are the ASCII neighbours of the letters: @ and [ stand just outside
    // A to Z, the backquote and { just outside a to z. Z and z are pressed too, so no menu tested
    // here may have an item on Z.
    std::string keys = "Zz0123456789 \r\t\x08@[`{";
    for (int c = 0x80; c <= 0xFF; ++c)
        keys += static_cast<char>(c);
    // 0x3C and the four paging codes mean something to the pager in normal mode, but a menu has to
    // pass over them.
    for (int scan : {0x48, 0x50, 0x4B, 0x4D, 0x3C, 0x49, 0x51, 0x47, 0x4F, 0x3D, 0x44})
        keys += ext(scan);
    // and the letters that open nothing in that menu
    for (const ItemKind kind : {ArticleItem, ScreenItem}) {
        // The idle letters are worked out for each menu, since a letter that opens nothing in one
        // may open an item in another.
        const Section& s = *firstItem(kind).section;
        EXPECT_EQ(runReader({"/0"}, s.key + keys + bothCases(idleLetters(*s.menu)) + "\x1bI").out,
                  mainMenu() + menuOf(s.key) + mainMenu())
            << s.key;
    }
    const Place sub = firstItem(SubmenuItem);
    EXPECT_EQ(runReader({"/0"}, sub.keys() + keys + bothCases(idleLetters(*sub.item->submenu)) + "\x1bI").out,
              mainMenu() + menuOf(sub.section->key) + shown(sub.item->submenu->menuScreen) + menuOf(sub.section->key));
}

TEST(SectionMenus, RReturnsFromASectionMenu)
{
    const char key = firstMenuSection().key, lower = static_cast<char>(key + 0x20);
    EXPECT_EQ(runReader({"/0"}, std::string{key, 'r', lower, 'R', 'I'}).out,
              mainMenu() + menuOf(key) + mainMenu() + menuOf(key) + mainMenu());
}

TEST(SectionMenus, InstantQuitAndQuitWorkFromEveryLevel)
{
    // What Q writes last in both modes. Plain mode writes this alone, while normal mode writes the
    // first two closing screens before it.
    const std::string closing = shown(issue().closingScreens[2]) + shown("\x1b[0;m");
    const Place at = firstItem(SubmenuItem);
    const std::string sub = shown(at.item->submenu->menuScreen), menu = menuOf(at.section->key);
    const std::string key(1, firstMenuSection().key);
    EXPECT_EQ(runReader({"/0"}, key + "i").out, mainMenu() + menuOf(key[0]));
    EXPECT_EQ(runReader({"/0"}, at.keys() + "I").out, mainMenu() + menu + sub);
    // Q from a menu: the closing screens and one reset text only
    const RunResult q = runReader({"/0"}, key + "qk");
    EXPECT_EQ(q.status, 0);
    EXPECT_EQ(q.out, mainMenu() + menuOf(key[0]) + closing);
    EXPECT_EQ(runReader({"/0"}, at.keys() + "Qk").out, mainMenu() + menu + sub + closing);
    // x and y answer the intro screens, and a, b, c supply one key for each of the three closing
    // screens.
    const RunResult normal = runReader({}, "xy" + key + "Qabc");
    EXPECT_EQ(normal.out, shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + mainMenu() +
                              menuOf(key[0]) + shown(issue().closingScreens[0]) + shown(issue().closingScreens[1]) +
                              closing);
}

TEST(SectionMenus, SingleScreenTakesExactlyOneCode)
{
    // F1 on a single screen only dismisses it: its second code is dropped by the menu's wait
    const Place at = firstItem(ScreenItem);
    const MenuItem& ad = *at.item;
    const std::string menu = menuOf(at.section->key), key(1, ad.key);
    EXPECT_EQ(runReader({}, "xy" + at.keys() + ext(0x3B) + "\x1bI").out,
              shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + mainMenu() + menu + shown(ad.screen) +
                  menu + mainMenu());
    // Esc, I and Q dismiss a screen and do nothing else
    EXPECT_EQ(runReader({"/0"}, at.keys() + "\x1b" + key + "I" + key + "Q" + "\x1bI").out,
              mainMenu() + menu + (shown(ad.screen) + menu) + (shown(ad.screen) + menu) + (shown(ad.screen) + menu) +
                  mainMenu());
}

// Items whose texts are byte for byte the same are still items of their own.
TEST(SectionMenus, ArticlesOfTheSameTextAreArticlesOfTheirOwn)
{
    std::vector<Place> articles;
    forEachItem([&](const Place& p) {
        if (p.item->kind == ArticleItem)
            articles.push_back(p);
    });
    // Starting j after i compares each pair once and never an article with itself.
    for (std::size_t i = 0; i < articles.size(); ++i)
        for (std::size_t j = i + 1; j < articles.size(); ++j) {
            const Article& a = *articles[i].item->article;
            const Article& b = *articles[j].item->article;
            SCOPED_TRACE(articles[i].keys() + " and " + articles[j].keys());
            EXPECT_NE(&a, &b);
            EXPECT_NE(a.pages, b.pages);
            // The left side is a std::string, so this compares the texts. The check inside
            // compares the pointers, which must differ even when the texts are equal.
            if (std::string(a.pages[0]) == b.pages[0]) {
                EXPECT_NE(a.pages[0], b.pages[0]);
            }
        }
}

// Keys typed while a picture is still being written.
TEST(SectionMenusTypedAhead, MenuDropsKeysTypedWhileItsPictureIsWritten)
{
    ScriptedKeys keys;
    // A arrives while the menu is being written and is dropped, so Esc is the first key the menu
    // reads. The section is run directly, so no main menu follows.
    keys.key('A', true).key(27);
    const Section& s = *firstItem(ArticleItem).section;
    const RunResult r = runInChild(keys, [&] { runSection(s); });
    EXPECT_EQ(r.out, menuOf(s.key));
}

TEST(SectionMenusTypedAhead, SingleScreenIsDismissedByAKeyTypedDuringIt)
{
    ScriptedKeys keys;
    const Place at = firstItem(ScreenItem);
    // Here the key typed during the writing counts: x dismisses the screen, the menu is drawn
    // again, and Esc is left to leave the section.
    keys.key(at.item->key).key('x', true).key(27);
    const RunResult r = runInChild(keys, [&] { runSection(*at.section); });
    EXPECT_EQ(r.out, menuOf(at.section->key) + shown(at.item->screen) + menuOf(at.section->key));
}

}  // namespace
