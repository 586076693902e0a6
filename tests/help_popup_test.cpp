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

// The help text's 17 rows as the popup lays them out.
struct Row {
    // Blanks before the text; {45, ""} fills the whole inside and so makes an empty row.
    int spaces;
    const char* text;
};

// Pads the row to 45 columns inside and adds a border and an outer blank on each side, 49 in all.
// Indent and text together must not exceed 45: the padding length is unsigned, so a longer row
// would wrap it to a huge count and make the string constructor throw.
std::string frameRow(int spaces, const std::string& text)
{
    std::string inner = std::string(spaces, ' ') + text;
    inner += std::string(45 - inner.size(), ' ');
    return " \xBA" + inner + "\xBA ";
}

// Blank row, top border, the given rows, bottom border, blank row, run together with no line ends;
// 13 given rows make 17. The title and its two bars must fill 45 columns: the menu title has 31
// characters and 7 + 7 bars, the article title 17 and 14 + 14.
std::string helpLayout(const std::string& title, int bar, const std::vector<Row>& rows)
{
    std::string t = std::string(49, ' ');
    t += " \xC9" + std::string(bar, '\xCD') + title + std::string(bar, '\xCD') + "\xBB ";
    for (const Row& r : rows)
        t += frameRow(r.spaces, r.text);
    t += " \xC8" + std::string(45, '\xCD') + "\xBC ";
    t += std::string(49, ' ');
    return t;
}

const std::string MenuHelpLayout = helpLayout(" Welcome To Brisquell Magazine ", 7,
                                              {{45, ""},
                                               {3, "From Page One just hit any key that is"},
                                               {4, "highlighted and you will be taken to"},
                                               {4, "that area of our magazine.  Simple !"},
                                               {3, "You will then be presented with another"},
                                               {4, "menu and several more choices.  F1 will"},
                                               {4, "bring you a help screen from there and"},
                                               {14, "from any article."},
                                               {45, ""},
                                               {5, "While on this page you may press"},
                                               {15, "[Q] to QUIT"},
                                               {11, "[I] for INSTANT QUIT"},
                                               {45, ""}});

const std::string ArticleHelpLayout = helpLayout(" Brisquell Help! ", 14,
                                                 {{45, ""},
                                                  {1, "While reading an article;"},
                                                  {10, "PgUp, [U] = Page Up"},
                                                  {10, "PgDn, [D] = Page Down"},
                                                  {10, "HOME, [B] = First Page"},
                                                  {11, "END, [L] = Last Page"},
                                                  {15, "[ESC]= Quit Article"},
                                                  {15, "[F2] = Save the present"},
                                                  {22, "article being viewed:"},
                                                  {22, "Press F2 from any page"},
                                                  {1, "From Any Menu; [R] = Go to PageOne"},
                                                  {11, "ESC, [Q] = Quit"},
                                                  {16, "[I] = Instant Quit"}});

TEST(HelpTexts, AreLaidOutForTheFortyNineColumnPopup)
{
    // 17 rows of 49 characters. A row left out of a layout above, or a title whose bars don't fit,
    // shows up here as a wrong size before the long texts are compared.
    ASSERT_EQ(MenuHelpLayout.size(), 833u);
    ASSERT_EQ(ArticleHelpLayout.size(), 833u);
    EXPECT_EQ(std::string(issue().menuHelpText), MenuHelpLayout);
    EXPECT_EQ(std::string(issue().articleHelpText), ArticleHelpLayout);
}

class Popup : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetConsole({.keys = &keys});
        // plainMode is global and a test below sets it, so it is cleared before and after each
        // test; none starts in another's mode.
        plainMode = 0;
        showScreen(issue().mainMenuScreen);
    }
    void TearDown() override { plainMode = 0; }
    SnapshotKeys keys;
};

// Checks each cell in the popup's rectangle against the layout and each one outside it against the
// earlier screen. A failing ASSERT leaves only this helper, so the calling test goes on.
void expectPopup(const Screen& during, const Screen& before, const std::string& layout)
{
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x) {
            // Counted from 0: columns 16 to 64 are the layout's 49 columns, rows 3 to 19 its 17
            // rows.
            const bool inside = x >= 16 && x <= 64 && y >= 3 && y <= 19;
            if (inside) {
                // The cell at x 17, y 4 takes index 1 * 49 + 1 = 50, the top left corner of the
                // frame. The cast keeps box characters such as 0xC9 from turning negative where
                // char is signed.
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
    // The second round starts on the screen and colours the first one left, so it also shows that
    // one popup does not upset the next.
    for (const HelpKind kind : {MenuHelp, ArticleHelp}) {
        // A copy, since the console's own screen changes when the popup is drawn.
        const Screen before = consoleScreen();
        keys.key('x');
        showHelp(kind);
        // The popup read just one key, and the snapshot taken at that read shows the screen while
        // it waited.
        ASSERT_EQ(keys.seen.size(), 1u);
        expectPopup(keys.seen.back(), before, kind == MenuHelp ? MenuHelpLayout : ArticleHelpLayout);
        keys.seen.clear();
        const Screen& after = consoleScreen();
        for (int y = 0; y < ScreenRows; ++y)
            for (int x = 0; x < ScreenCols; ++x)
                ASSERT_EQ(after.cells[y][x], before.cells[y][x]) << "row " << y + 1 << " column " << x + 1;
        // Unlike the cells, these are held to fixed values and not to those in before: the popup
        // leaves the full-screen window with the cursor at its top left corner.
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
    // F1 gives its own code once the popup is closed; F2, Home, PgUp, End and PgDn pass as they
    // are. The others come out as 0, among them Up and Down and the extreme values 0x00 and 0xFF.
    const Case cases[] = {{0x3B, 0x3B, true},  {0x3C, 0x3C, false}, {0x47, 0x47, false}, {0x49, 0x49, false},
                          {0x4F, 0x4F, false}, {0x51, 0x51, false}, {0x48, 0, false},    {0x50, 0, false},
                          {0x3D, 0, false},    {0x44, 0, false},    {0x52, 0, false},    {0x53, 0, false},
                          {0x85, 0, false},    {0x00, 0, false},    {'A', 0, false},     {0xFF, 0, false}};
    for (const Case& c : cases) {
        keys.key(c.second, true);
        // The popup needs a further key to close it. That key is used up there: the result is
        // still 0x3B, not 27.
        if (c.popup)
            keys.key(27);
        EXPECT_EQ(readExtendedKey(ArticleHelp), c.result) << c.second;
        // One wait for the second code and, for F1, one more in the popup.
        EXPECT_EQ(keys.seen.size(), c.popup ? 2u : 1u) << c.second;
        keys.seen.clear();
    }
}

TEST_F(Popup, PlainModeTurnsEveryExtendedKeyIntoASpaceAndShowsNothing)
{
    plainMode = 1;
    const Screen before = consoleScreen();
    // 0x3B stands here without a closing key behind it, and 0x48 and 0x00, which the filter
    // otherwise turns into 0, must give a space too.
    for (int second : {0x3B, 0x3C, 0x47, 0x49, 0x4F, 0x51, 0x48, 0x00}) {
        keys.key(second, true);
        EXPECT_EQ(readExtendedKey(MenuHelp), 0x20);
    }
    // One read for each of the eight codes, so nothing waited for a further key.
    EXPECT_EQ(keys.seen.size(), 8u);
    EXPECT_EQ(screenRows(consoleScreen()), screenRows(before));
}

TEST_F(Popup, KeyAlreadyWaitingClosesThePopupAtOnce)
{
    // The popup takes the waiting q as its closing key: the queue ends up empty, and the result is
    // F1's code rather than q.
    keys.key(0x3B, true).key('q', true);
    EXPECT_EQ(readExtendedKey(MenuHelp), 0x3B);
    EXPECT_EQ(keys.left(), 0u);
}

// Compares the cells alone. Cursor, window and window colours are left out, because the popup does
// not put those back as they were.
bool sameCells(const Screen& a, const Screen& b)
{
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x)
            if (!(a.cells[y][x] == b.cells[y][x]))
                return false;
    return true;
}

// The title stands in the frame's top border, the popup's second row: y 4 counted from 0, row 5
// counted from 1.
bool showsTitle(const Screen& s, const char* title) { return row(s, 5).find(title) != std::string::npos; }

// F1 in a section menu, in the submenu and in the pager: the article help,
// and afterwards the screen exactly as before, the prompt row included.
TEST_F(Popup, SectionMenusSubmenuAndPagerShowTheArticleHelp)
{
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string before;  // keys up to the screen that F1 is pressed on
        // Must hold at least one key, as the wait for it gives the snapshot of the screen after
        // the popup. The submenu takes two Escs, one to leave it and one to leave the section
        // menu.
        std::string after;   // keys that leave again
    };
    const Case cases[] = {
        {"SectionMenu", [] { runSection(section('E')); }, "", "\x1b"},
        {"Submenu", [] { runSection(section('F')); }, "A", "\x1b\x1b"},
        {"Pager", [] { pageArticle(*findItem(*section('H').menu, 'A')->article); }, "d", "\x1b"},
        {"ArticleSection", [] { runSection(section('N')); }, "", "\x1b"},
    };
    for (const Case& c : cases) {
        keys.seen.clear();
        keys.keys(c.before).key(0).key(0x3B).key('k').keys(c.after);
        c.run();
        // Snapshot i shows the screen while key i was awaited. From at on these are F1's 0, its
        // 0x3B, the popup waiting for k, and the first key of after. In the Submenu case at is 1:
        // the popup is in snapshot 3, snapshot 4 must match snapshot 1, and 1 + 3 + 2 = 6 are
        // taken.
        const std::size_t at = c.before.size();  // waiting for F1's first code
        ASSERT_EQ(keys.seen.size(), at + 3 + c.after.size()) << c.name;
        EXPECT_TRUE(showsTitle(keys.seen[at + 2], " Brisquell Help! ")) << c.name;
        EXPECT_TRUE(sameCells(keys.seen[at + 3], keys.seen[at])) << c.name;
    }
}

TEST(PopupInTheReader, MainMenuShowsTheMenuHelp)
{
    // The main menu never returns, so the child reports what it saw in its exit status.
    class Probe : public SnapshotKeys {
    public:
        // Looks at the screen before a key is handed out, so the popup is caught during the wait
        // for k. The next read finds the queue empty and ends the child, with 0 only if the menu
        // help was seen at some wait and the article help at none.
        int next() override
        {
            sawMenuHelp |= showsTitle(consoleScreen(), " Welcome To Brisquell Magazine ");
            sawArticleHelp |= showsTitle(consoleScreen(), " Brisquell Help! ");
            if (left() == 0)
                std::_Exit(sawMenuHelp && !sawArticleHelp ? 0 : 1);
            return SnapshotKeys::next();
        }
        bool sawMenuHelp = false, sawArticleHelp = false;
    } keys;
    keys.keys("xy").key(0).key(0x3B).key('k');
    char* argv[] = {const_cast<char*>("brisquell"), nullptr};
    // This test has no fixture to clear the mode for it.
    plainMode = 0;
    const RunResult r = runInChild(keys, [&] { runMainMenu(1, argv); });
    EXPECT_EQ(r.status, 0);
}

TEST(PopupInTheReader, ExtendedKeyThatClosesThePopupLeavesItsSecondCodeToBeDropped)
{
    // PgDn's second code is 0x51, the letter Q: were it not dropped, the menu would quit
    const RunResult r = runReader({}, "xyE" + ext(0x3B) + ext(0x51) + "\x1bI");
    EXPECT_EQ(r.out, shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + shown(issue().mainMenuScreen) +
                         shown(section('E').menu->menuScreen) + shown(issue().mainMenuScreen));
}

TEST(PopupInTheReader, PlainModeF1DoesNothingInMenus)
{
    const std::string mm = shown(issue().mainMenuScreen);
    const std::string fillers = shown(section('F').menu->menuScreen);
    const std::string cooking = shown(findItem(*section('F').menu, 'A')->submenu->menuScreen);
    // A popup would have swallowed the A as its closing key, and the submenu's screen would be
    // missing from the output.
    EXPECT_EQ(runReader({"/0"}, "F" + ext(0x3B) + "A" + ext(0x3B) + "\x1b\x1bI").out,
              mm + fillers + cooking + fillers + mm);
}

// Were 0x3B kept, it would end the second wait itself and W would go to the main menu.
TEST(ExtendedKeysElsewhere, SecondCodeAtAnIntroScreenIsDropped)
{
    // F1 ends the first intro wait; its second code is dropped, so W ends the second
    const RunResult r = runReader({}, ext(0x3B) + "W\x1bI");
    EXPECT_EQ(r.out, shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + shown(issue().mainMenuScreen));
}

TEST(ExtendedKeysElsewhere, SecondCodeAtTheLastClosingScreenIsLeftUnread)
{
    // F1's 0 ends the wait at the closing screen. Its 0x3B then has no reader, and the run must
    // still end normally with nothing more written.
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
    const RunResult r = runReader({}, "xy" + f1 + "E" + f1 + "A" + f1 + "\x1b\x1bI");
    const Section& e = *findSection(issue(), 'E');
    EXPECT_EQ(r.out, shown(issue().introScreens[0]) + shown(issue().introScreens[1]) + plainRun.out +
                         shown(e.menu->menuScreen) + dos("\x1b[2J") + shown(e.menu->items[0].article->pages[0]) +
                         Prompt + shown(e.menu->menuScreen) + plainRun.out);
}

}  // namespace
