// The extended-key filter and the help popup over the screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/issue.h"
#include "content/screen_stream.h"
#include "dos/console.h"
#include "reader/extended_keys.h"
#include "reader/main_menu.h"
#include "reader/pager.h"
#include "reader/run_mode.h"
#include "reader/section_menu.h"
#include "support/issue_views.h"
#include "support/run_reader.h"
#include "support/snapshot_keys.h"

namespace {

// The help text of this kind: 833 characters, 17 rows of 49 that the popup
// window lays out one after the other.
std::string helpText(HelpKind kind) { return kind == MenuHelp ? issue().menuHelpText : issue().articleHelpText; }

class Popup : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetConsole({.keys = &keys});
        plainMode = false;
        showScreen(issue().mainMenuScreen);
    }
    void TearDown() override { plainMode = false; }
    SnapshotKeys keys;
};

void expectPopup(const Screen& during, const Screen& before, const std::string& layout)
{
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x) {
            const bool inside = x >= 16 && x <= 64 && y >= 3 && y <= 19;
            if (inside) {
                ASSERT_EQ(during.cells[y][x].ch, static_cast<std::uint8_t>(layout[(y - 3) * 49 + (x - 16)]))
                    << "row " << y + 1 << " column " << x + 1;
                ASSERT_EQ(during.cells[y][x].attr, 0x30);  // black on cyan
            } else {
                // the popup's 18th row (screen row 21) keeps what was there
                ASSERT_EQ(during.cells[y][x], before.cells[y][x]) << "row " << y + 1 << " column " << x + 1;
            }
        }
}

TEST_F(Popup, ShowsTheHelpTextAndRestoresTheScreenExactly)
{
    for (const HelpKind kind : {MenuHelp, ArticleHelp}) {
        const Screen before = consoleScreen();
        keys.key('x');
        showHelp(kind);
        ASSERT_EQ(keys.seen.size(), 1u);
        ASSERT_EQ(helpText(kind).size(), 833u);
        expectPopup(keys.seen.back(), before, helpText(kind));
        keys.seen.clear();
        const Screen& after = consoleScreen();
        for (int y = 0; y < ScreenRows; ++y)
            for (int x = 0; x < ScreenCols; ++x)
                ASSERT_EQ(after.cells[y][x], before.cells[y][x]) << "row " << y + 1 << " column " << x + 1;
        EXPECT_EQ(after.window, FullScreen);
        EXPECT_EQ(after.row, 0);
        EXPECT_EQ(after.col, 0);
        EXPECT_EQ(after.windowAttr, 0x30);  // colours stay black on cyan
    }
}

TEST_F(Popup, ExtendedKeyFilterTable)
{
    struct Case {
        int second;
        std::uint8_t result;
        bool popup;
    };
    const Case cases[] = {{0x3B, 0x3B, true},  {0x3C, 0x3C, false}, {0x47, 0x47, false}, {0x49, 0x49, false},
                          {0x4F, 0x4F, false}, {0x51, 0x51, false}, {0x48, 0, false},    {0x50, 0, false},
                          {0x3D, 0, false},    {0x44, 0, false},    {0x52, 0, false},    {0x53, 0, false},
                          {0x85, 0, false},    {0x00, 0, false},    {'A', 0, false},     {0xFF, 0, false}};
    for (const Case& c : cases) {
        keys.key(c.second, true);
        if (c.popup)
            keys.key(27);
        EXPECT_EQ(readExtendedKey(ArticleHelp), c.result) << c.second;
        EXPECT_EQ(keys.seen.size(), c.popup ? 2u : 1u) << c.second;
        keys.seen.clear();
    }
}

TEST_F(Popup, PlainModeTurnsEveryExtendedKeyIntoASpaceAndShowsNothing)
{
    plainMode = true;
    const Screen before = consoleScreen();
    for (int second : {0x3B, 0x3C, 0x47, 0x49, 0x4F, 0x51, 0x48, 0x00}) {
        keys.key(second, true);
        EXPECT_EQ(readExtendedKey(MenuHelp), 0x20);
    }
    EXPECT_EQ(keys.seen.size(), 8u);
    EXPECT_EQ(screenRows(consoleScreen()), screenRows(before));
}

TEST_F(Popup, KeyAlreadyWaitingClosesThePopupAtOnce)
{
    keys.key(0x3B, true).key('q', true);
    EXPECT_EQ(readExtendedKey(MenuHelp), 0x3B);
    EXPECT_EQ(keys.left(), 0u);
}

bool sameCells(const Screen& a, const Screen& b)
{
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x)
            if (!(a.cells[y][x] == b.cells[y][x]))
                return false;
    return true;
}

// The popup of this kind is up: screen row 5 shows its text's second row.
bool showsHelp(const Screen& s, HelpKind kind) { return row(s, 5).substr(16, 49) == helpText(kind).substr(49, 49); }

// F1 in a section menu, in the submenu and in the pager: the article help,
// and afterwards the screen exactly as before, the prompt row included.
TEST_F(Popup, SectionMenusSubmenuAndPagerShowTheArticleHelp)
{
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string before;  // keys up to the screen that F1 is pressed on
        std::string after;   // keys that leave again
    };
    const Case cases[] = {
        {"SectionMenu", [] { runSection(firstMenuSection()); }, "", "\x1b"},
        {"Submenu", [] { runSection(*firstItem(SubmenuItem).section); },
         std::string(1, firstItem(SubmenuItem).item->key), "\x1b\x1b"},
        {"Pager", [] { pageArticle(*longestArticle().item->article); }, "d", "\x1b"},
        {"ArticleSection", [] { runSection(firstArticleSection()); }, "", "\x1b"},
    };
    for (const Case& c : cases) {
        keys.seen.clear();
        keys.keys(c.before).key(0).key(0x3B).key('k').keys(c.after);
        c.run();
        const std::size_t at = c.before.size();  // waiting for F1's first code
        ASSERT_EQ(keys.seen.size(), at + 3 + c.after.size()) << c.name;
        EXPECT_TRUE(showsHelp(keys.seen[at + 2], ArticleHelp)) << c.name;
        EXPECT_TRUE(sameCells(keys.seen[at + 3], keys.seen[at])) << c.name;
    }
}

TEST(PopupInTheReader, MainMenuShowsTheMenuHelp)
{
    // The main menu never returns, so the child reports what it saw in its exit status.
    class Probe : public SnapshotKeys {
    public:
        int next() override
        {
            sawMenuHelp |= showsHelp(consoleScreen(), MenuHelp);
            sawArticleHelp |= showsHelp(consoleScreen(), ArticleHelp);
            if (left() == 0)
                std::_Exit(sawMenuHelp && !sawArticleHelp ? 0 : 1);
            return SnapshotKeys::next();
        }
        bool sawMenuHelp = false, sawArticleHelp = false;
    } keys;
    keys.keys("xy").key(0).key(0x3B).key('k');
    char* argv[] = {const_cast<char*>("brisquell"), nullptr};
    plainMode = false;
    const RunResult r = runInChild(keys, [&] { runMainMenu(1, argv); });
    EXPECT_EQ(r.status, 0);
}

TEST(PopupInTheReader, ExtendedKeyThatClosesThePopupLeavesItsSecondCodeToBeDropped)
{
    // PgDn's second code is 0x51, the letter Q: were it not dropped, the menu would quit
    const Section& s = firstMenuSection();
    const RunResult r = runReader({}, "xy" + std::string(1, s.key) + ext(0x3B) + ext(0x51) + "\x1bI");
    EXPECT_EQ(r.out, shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + shown(issue().mainMenuScreen) +
                         shown(s.menu->menuScreen) + shown(issue().mainMenuScreen));
}

TEST(PopupInTheReader, PlainModeF1DoesNothingInMenus)
{
    const std::string mm = shown(issue().mainMenuScreen);
    const Place at = firstItem(SubmenuItem);
    const std::string fillers = shown(at.menu().menuScreen);
    const std::string cooking = shown(at.item->submenu->menuScreen);
    EXPECT_EQ(
        runReader({"/0"}, std::string(1, at.section->key) + ext(0x3B) + at.item->key + ext(0x3B) + "\x1b\x1bI").out,
        mm + fillers + cooking + fillers + mm);
}

TEST(ExtendedKeysElsewhere, SecondCodeAtAnIntroScreenIsDropped)
{
    // F1 ends the first intro wait; its second code is dropped, so a section's key ends the second
    const RunResult r = runReader({}, ext(0x3B) + issue().sections[0].key + "\x1bI");
    EXPECT_EQ(r.out, shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + shown(issue().mainMenuScreen));
}

TEST(ExtendedKeysElsewhere, SecondCodeAtTheLastClosingScreenIsLeftUnread)
{
    const RunResult r = runReader({"/0"}, "Q" + ext(0x3B));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              shown(issue().mainMenuScreen) + shown(issue().closingScreens[2]) + shown("\x1b[0;m") + shown("\x1b[0;m"));
}

TEST(PopupInTheReader, MenuRedrawsNothingAfterThePopup)
{
    // F1 then a key at the main menu, in a section menu and in the pager: the
    // popup draws on the console, not on standard output
    const std::string f1 = std::string(1, '\0') + "\x3b" + "k";
    const RunResult plainRun = runReader({"/0"}, "I");
    const Place at = firstItem(ArticleItem);
    const RunResult r = runReader({}, "xy" + f1 + at.section->key + f1 + at.item->key + f1 + "\x1b\x1bI");
    const Section& e = *at.section;
    EXPECT_EQ(r.out, shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + plainRun.out +
                         shown(e.menu->menuScreen) + dos("\x1b[2J") + shown(at.item->article->pages[0]) + Prompt +
                         shown(e.menu->menuScreen) + plainRun.out);
}

}  // namespace
