// The reader end to end, in a real terminal: the built program runs in a
// tmux pane, keys go in as the terminal sends them, and after every key the
// pane must show what the emulated console holds at that moment, cell by
// cell with its colours; every way out leaves the shell's terminal as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "content/issue.h"
#include "dos/ansi.h"
#include "support/issue_views.h"
#include "support/process_watch.h"
#include "support/reader_pane.h"
#include "support/run_reader.h"
#include "support/screen_on_terminal.h"

namespace {

const TerminalCaps Basic{};
// 24-bit colour announced: inside tmux, which takes OSC 4, the reader sets
// the VGA palette and draws in sixteen colours; where TERM names a terminal
// known not to take OSC 4 it draws in 24-bit colour.
const TerminalCaps TrueColour{true, ColourDepth::TrueColour};
const TerminalCaps Palette{true, ColourDepth::VgaPalette};
const std::vector<std::string> TrueColourEnv{"COLORTERM=truecolor", "TERM=linux"};
const std::vector<std::string> PaletteEnv{"COLORTERM=truecolor"};

// Runs the presses against the pane and the emulated console together: after
// each press the reader must sit in its key wait and the pane show the
// screen the reader waits on next, both as tmux reports its cells and as a
// client attached to it draws them. Returns what the pane showed: at the
// start, then after each press.
std::vector<TermGrid> walk(const ReaderPane& r, const std::vector<Press>& presses, const TerminalCaps& caps = Basic)
{
    std::vector<TermGrid> seen;
    const std::vector<Screen> want = emulatedWaits(r.args, presses);
    EXPECT_GE(want.size(), presses.size()) << "the emulated run ended early";
    if (want.empty())
        return seen;
    TermGrid g;
    const auto first = r.waitForScreen(want[0], caps, &g);
    seen.push_back(g);
    EXPECT_TRUE(first) << "at the start";
    if (!first)
        return seen;
    const auto firstClient = r.clientShows(want[0], caps);
    EXPECT_TRUE(firstClient) << "at the start, as a client draws it";
    if (!firstClient)
        return seen;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        if (i + 1 >= want.size()) {
            r.pane.sendKeys(presses[i].sendKeys);  // the reader ends with this press
            break;
        }
        const auto shown = r.press(presses[i], want[i + 1], caps, &g);
        seen.push_back(g);
        EXPECT_TRUE(shown) << "after press " << i + 1 << " (" << presses[i].label << ")";
        if (!shown)
            break;
        const auto client = r.clientShows(want[i + 1], caps);
        EXPECT_TRUE(client) << "after press " << i + 1 << " (" << presses[i].label << "), as a client draws it";
        if (!client)
            break;
    }
    return seen;
}

// The reader has ended with this status, the shell has its screen and its
// terminal settings back, and nothing typed is left over for it.
void expectShellBack(const ReaderPane& r, int status, bool shellNotices = false)
{
    ASSERT_TRUE(r.waitForEnd());
    const auto back = waitFor("the shell's screen with the reader's status",
                              [&] { return shellScreenProblems(r.pane.capture(), status, shellNotices); });
    EXPECT_TRUE(back);
    EXPECT_FALSE(r.sttyBefore().empty());
    EXPECT_EQ(r.sttyAfter(), r.sttyBefore()) << "the terminal settings differ after the reader";
    EXPECT_EQ(r.pane.unreadInput(), 0) << "keys typed to the reader are left for the shell";
}

// Letters alternate between upper and lower case: both must act the same.
char either(char key, std::size_t i) { return i % 2 ? static_cast<char>(key - 'A' + 'a') : key; }

ReaderPane::Options normal() { return {}; }
ReaderPane::Options plain()
{
    ReaderPane::Options o;
    o.args = {"/0"};
    return o;
}

const std::vector<Press> PastTheIntro = {letter('x'), named("Space")};

// From the main menu into a menu item, and the section key alone.
std::vector<Press> into(const Place& p) { return {letter(p.section->key), letter(p.item->key)}; }
Press sectionKey(const Place& p) { return letter(p.section->key); }

// The reader in a pane of its own, walked through the presses, which end
// it; the shell is back afterwards, the reader's status 0.
void walkToTheShell(const ReaderPane::Options& o, const std::vector<Press>& presses, const TerminalCaps& caps = Basic)
{
    ReaderPane r(o);
    ASSERT_EQ(r.error(), "");
    walk(r, presses, caps);
    if (::testing::Test::HasFailure())
        return;
    expectShellBack(r, 0);
}

TEST(EndToEnd, IntroScreensMainMenuAndInstantQuit)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    walkToTheShell(normal(), PastTheIntro + std::vector<Press>{letter('I')});
}

TEST(EndToEnd, EverySectionThenQuitThroughTheClosingScreens)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    std::vector<Press> presses = PastTheIntro;
    for (int i = 0; i < issue().sectionCount; ++i) {
        const Section& s = issue().sections[i];
        presses.push_back(letter(either(s.key, static_cast<std::size_t>(i))));
        if (s.kind == MenuSection) {
            presses.push_back(i % 2 ? named("Escape") : letter('r'));
        } else {
            for (int p = 0; p < s.article->pageCount; ++p)
                presses.push_back(letter(either('D', static_cast<std::size_t>(p))));  // the last one leaves
        }
    }
    presses = presses + std::vector<Press>{letter('q'), named("Enter"), letter('z'), named("Space")};
    walkToTheShell(normal(), presses);
}

TEST(EndToEnd, AdvertisementsAndTheFillersSubmenuDismissedByAnyKey)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    // the single screens of the first menu that has them, then the first submenu
    const Place screen = firstItem(ScreenItem);
    const Place submenu = firstItem(SubmenuItem);
    std::vector<Press> presses = PastTheIntro + std::vector<Press>{sectionKey(screen)};
    // Every key dismisses a single screen, those that mean something elsewhere too.
    const std::vector<Press> dismiss = {named("Space"), named("Escape"), letter('Q'),    letter('I'),
                                        named("F1"),    letter('r'),     named("NPage"), named("Enter")};
    const Menu& ads = screen.menu();
    for (int i = 0, n = 0; i < ads.itemCount; ++i) {
        if (ads.items[i].kind != ScreenItem)
            continue;
        presses.push_back(letter(either(ads.items[i].key, static_cast<std::size_t>(n))));
        presses.push_back(dismiss[static_cast<std::size_t>(n++) % dismiss.size()]);
    }
    const std::string idle = idleLetters(ads);
    ASSERT_FALSE(idle.empty());
    presses.push_back(letter(idle.back()));  // not an item: nothing changes
    presses.push_back(named("Escape"));
    presses = presses + into(submenu);
    const Menu& cooking = *submenu.item->submenu;
    for (int i = 0; i < cooking.itemCount; ++i) {
        presses.push_back(letter(either(cooking.items[i].key, static_cast<std::size_t>(i + 1))));
        presses.push_back(dismiss[static_cast<std::size_t>(i + 3) % dismiss.size()]);
    }
    presses = presses + std::vector<Press>{letter('R'), named("Escape"), letter('i')};
    walkToTheShell(normal(), presses);
}

TEST(EndToEnd, PagingWithLettersAndWithTheTerminalsPagingKeys)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    const Place paged = firstItem(ArticleItem, 4);
    std::vector<Press> presses = PastTheIntro + into(paged);
    presses = presses + std::vector<Press>{letter('D'), letter('d'), letter('U'), letter('L'), letter('b'),
                                           letter('u'),  // on the first page: shown again
                                           named("NPage"), named("NPage"), named("PPage"), named("End"),
                                           named("End"),  // on the last page: shown again
                                           named("Home"),
                                           // the same keys as other terminals send them
                                           bytes({"1b", "4f", "46"}, {0, 0x4F}, "End as ESC O F"),
                                           bytes({"1b", "5b", "48"}, {0, 0x47}, "Home as ESC [ H"),
                                           bytes({"1b", "5b", "34", "7e"}, {0, 0x4F}, "End as ESC [ 4 ~"),
                                           bytes({"1b", "5b", "31", "7e"}, {0, 0x47}, "Home as ESC [ 1 ~"),
                                           bytes({"1b", "5b", "37", "7e"}, {0, 0x47}, "Home as ESC [ 7 ~"),
                                           // keys the pager does not know: nothing changes
                                           named("Up"), named("Down"), named("Enter"), named("Space"), named("F3"),
                                           letter('z'), letter('L'),
                                           letter('D'),  // past the last page: back to the section menu
                                           letter(paged.item->key), named("Escape"),  // and out with Esc
                                           letter('I')};
    walkToTheShell(normal(), presses);
}

// The help popup over what was there: the help text in black on cyan at
// columns 17-65, rows 4-20, and every other cell (row 21 included) as before.
std::string popupProblems(const TermGrid& before, const TermGrid& with, const char* text)
{
    std::string problems;
    int shown = 0;
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x) {
            const TermCell& c = with.at(y, x);
            const std::string where = "row " + std::to_string(y + 1) + " col " + std::to_string(x + 1) + ": ";
            if (y >= 3 && y <= 19 && x >= 16 && x <= 64) {
                const char32_t g = expectedGlyph(static_cast<std::uint8_t>(text[(y - 3) * 49 + (x - 16)]));
                if (c.ch != g)
                    problems += where + "does not show the help text\n";
                else if (c.drawn && c.bg != expectedColour(3, true, ColourDepth::Basic))
                    problems += where + "not on cyan\n";
                else if (g != U' ' && c.fg != expectedColour(0, false, ColourDepth::Basic))
                    problems += where + "not in black\n";
                ++shown;
                continue;
            }
            const TermCell& b = before.at(y, x);
            if (c.ch != b.ch || (c.drawn && b.drawn && c.bg != b.bg))
                problems += where + "changed under the popup's neighbours\n";
            if (problems.size() > 2000)
                return problems;
        }
    if (shown != 17 * 49)
        problems += "the popup covers " + std::to_string(shown) + " cells\n";
    return problems;
}

TEST(EndToEnd, HelpPopupInEveryContextAndTheScreenBackAfterOneKey)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    struct Popup {
        std::size_t press;  // index of the F1 press
        const char* text;
    };
    const char* menuHelp = issue().menuHelpText;
    const char* articleHelp = issue().articleHelpText;
    std::vector<Press> presses = PastTheIntro;
    std::vector<Popup> popups;
    auto help = [&](const char* text, const Press& close) {
        popups.push_back({presses.size(), text});
        presses.push_back(named("F1"));
        presses.push_back(close);
    };
    // the first submenu, and an article of two pages or more: beside it in
    // its section menu if there is one there, else the first in the issue
    const Place submenu = firstItem(SubmenuItem);
    Place article;
    for (int i = 0; i < submenu.menu().itemCount && !article.item; ++i) {
        const MenuItem& it = submenu.menu().items[i];
        if (it.kind == ArticleItem && it.article->pageCount >= 2)
            article = Place{submenu.section, &it};
    }
    help(menuHelp, letter('q'));  // main menu; Q only closes the popup
    presses.push_back(sectionKey(submenu));
    help(articleHelp, named("Escape"));  // a section menu; Esc only closes it
    presses.push_back(letter(submenu.item->key));
    help(articleHelp, named("F1"));  // the submenu; F1 closes it, its second code is dropped
    presses.push_back(named("Escape"));
    if (!article.item) {
        article = firstItem(ArticleItem, 2);
        presses.push_back(named("Escape"));
        presses.push_back(sectionKey(article));
    }
    presses.push_back(letter(article.item->key));
    presses.push_back(letter('D'));
    help(articleHelp, letter('D'));     // the pager; D only closes it
    presses.push_back(named("NPage"));  // the pager goes on from the same page
    presses.push_back(named("Escape"));
    presses.push_back(letter('I'));

    ReaderPane r(normal());
    ASSERT_EQ(r.error(), "");
    const std::vector<TermGrid> seen = walk(r, presses);
    if (HasFailure())
        return;
    ASSERT_GE(seen.size(), presses.size());
    for (const Popup& p : popups) {
        // seen[i] is the pane before press i, seen[i + 1] after it.
        const TermGrid& before = seen[p.press];
        const TermGrid& with = seen[p.press + 1];
        const TermGrid& after = seen[p.press + 2];
        EXPECT_EQ(popupProblems(before, with, p.text), "") << "F1 at press " << p.press + 1;
        // Every cell as before. The cursor is not: the console puts it at the
        // top-left when the popup's window gives way to the whole screen, and
        // the walk has checked it against the emulated console already.
        EXPECT_EQ(gridDifferences(after, before, false), "") << "after the popup closed (press " << p.press + 2 << ")";
    }
    expectShellBack(r, 0);
}

TEST(EndToEnd, SaveAnArticleUnderATypedNameAndTheCannotSaveMessage)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    const Place savable = savableArticle(2);
    const Article& lists = *savable.item->article;
    const Section& single = firstArticleSection();
    // The form every savable page has, which the expected file relies on.
    for (int i = 0; i < lists.pageCount; ++i) {
        const std::string page = lists.pages[i];
        ASSERT_EQ(page.rfind("\x1b[2J", 0), 0u) << "page " << i + 1;
        ASSERT_EQ(page.find('\x1b', 1), std::string::npos) << "page " << i + 1;
    }
    std::vector<Press> presses = PastTheIntro + into(savable) + std::vector<Press>{letter('D'), named("F2")};
    presses = presses + typed("saveX") + std::vector<Press>{named("BSpace")} + typed("d.txt") +
              std::vector<Press>{named("Enter")};
    const std::size_t saved = presses.size();  // the pane after this press: page 1 again, the file written
    presses = presses + std::vector<Press>{named("Escape"), named("Escape"),
                                           // a single-article section cannot be saved: on its second page, if any
                                           letter(single.key)};
    if (single.article->pageCount >= 2)
        presses.push_back(letter('D'));
    presses = presses + std::vector<Press>{named("F2"), named("Space"), named("Escape")} +
              // a save left with Esc goes back to the menu and writes nothing
              into(savable) + std::vector<Press>{named("F2")} + typed("never.txt") +
              std::vector<Press>{named("Escape"), letter('I')};
    ReaderPane r(normal());
    ASSERT_EQ(r.error(), "");
    const std::vector<TermGrid> seen = walk(r, presses);
    if (HasFailure())
        return;
    ASSERT_GT(seen.size(), saved);
    const std::string file = readFile(r.pane.file("saved.txt"));
    const std::string want = savedArticle(lists);
    EXPECT_EQ(file.size(), want.size());
    EXPECT_TRUE(file == want) << "the saved file differs from the article's pages";
    EXPECT_FALSE(fileExists(r.pane.file("never.txt")));
    EXPECT_FALSE(fileExists(r.pane.file("saveX"))) << "the name was taken before Backspace";
    expectShellBack(r, 0);
}

TEST(EndToEnd, PlainModeIgnoresEveryExtendedKeyAndSkipsTheIntroAndTwoClosingScreens)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    const Place paged = firstItem(ArticleItem, 3);
    const std::vector<Press> presses = {named("F1"),  // main menu: nothing
                                        sectionKey(paged),
                                        named("F1"),  // section menu: nothing
                                        letter(paged.item->key),
                                        named("NPage"),
                                        named("F1"),
                                        named("F2"),
                                        named("End"),  // pager: nothing
                                        letter('D'),
                                        letter('L'),
                                        letter('B'),  // the letters still page
                                        named("Escape"),
                                        letter('Q'),  // only the last closing screen
                                        named("Space")};
    ReaderPane r(plain());
    ASSERT_EQ(r.error(), "");
    const std::vector<TermGrid> seen = walk(r, presses);
    if (HasFailure())
        return;
    // The main menu is the first thing shown, and the extended keys left the pane alone.
    const std::vector<Screen> want = emulatedWaits({"/0"}, {});
    ASSERT_EQ(want.size(), 1u);
    EXPECT_EQ(screenDifferences(seen[0], want[0]), "");
    for (std::size_t i : {0u, 2u, 4u, 5u, 6u, 7u})
        EXPECT_EQ(gridDifferences(seen[i + 1], seen[i]), "") << presses[i].label << " changed the pane";
    expectShellBack(r, 0);
}

// Walks in 24-bit colour: every colour as its VGA value.
struct ColourWalk {
    const char* name;
    ReaderPane::Options options;
    std::vector<Press> presses;
};

std::vector<ColourWalk> colourWalks()
{
    ReaderPane::Options p = plain();
    p.env = PaletteEnv;
    ReaderPane::Options n = normal();
    n.env = PaletteEnv;
    std::vector<Press> menus = PastTheIntro;
    for (int i = 0; i < issue().sectionCount; ++i)
        if (issue().sections[i].kind == MenuSection)
            menus = menus + std::vector<Press>{letter(static_cast<char>(issue().sections[i].key)), named("Escape")};
    menus.push_back(letter('I'));
    // Without the intro (/0), where F1 and F2 do nothing: a section menu and
    // F1, a single-article section's first page, a menu of single screens
    // and F2, and a page of an article.
    const Place paged = firstItem(ArticleItem);
    const Place screen = firstItem(ScreenItem);
    const Press single = letter(firstArticleSection().key);
    return {
        {"a menu, a single article's page, a menu of screens and a text page, F1 and F2 doing nothing",
         p,
         {sectionKey(firstItem(SubmenuItem)), named("F1"), named("Escape"), single, letter('B'), named("Space"),
          named("Escape"), sectionKey(screen), named("F2"), named("Escape"), sectionKey(paged),
          letter(static_cast<char>(paged.item->key - 'A' + 'a')), named("Escape"), named("Escape"), letter('i')}},
        {"the intro screens and every section menu", n, menus},
    };
}

TEST(EndToEnd, TwentyFourBitColourShowsTheVgaPalette)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    for (const ColourWalk& w : colourWalks()) {
        SCOPED_TRACE(w.name);
        walkToTheShell(w.options, w.presses, Palette);
        if (HasFailure())
            return;
        // the same where the terminal takes no palette: 24-bit sequences
        ReaderPane::Options o = w.options;
        o.env = TrueColourEnv;
        SCOPED_TRACE("24-bit colour sequences (TERM=linux)");
        walkToTheShell(o, w.presses, TrueColour);
        if (HasFailure())
            return;
    }
}

TEST(EndToEnd, ALargerTerminalShowsTheScreenAtItsTopLeftAndTheRestBlank)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    struct Case {
        int cols, rows;
        TerminalCaps caps;
        std::vector<Press> presses;
    };
    const Place article = firstItem(ArticleItem);
    const Press menu = letter(firstMenuSection().key);
    const Case cases[] = {
        {100, 32, Basic,
         into(article) + std::vector<Press>{named("F1"), letter('x'), named("Escape"), named("Escape"), letter('I')}},
        {120, 40, TrueColour, {menu, named("Escape"), letter('I')}},
        {120, 40, Palette, {menu, named("Escape"), letter('I')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        ReaderPane::Options o = plain();
        o.cols = c.cols;
        o.rows = c.rows;
        if (c.caps.depth == ColourDepth::TrueColour)
            o.env = TrueColourEnv;
        else if (c.caps.depth == ColourDepth::VgaPalette)
            o.env = PaletteEnv;
        walkToTheShell(o, c.presses, c.caps);
        if (HasFailure())
            return;
    }
}

// The reader waiting with its notice of the size it needs, naming the size it has.
std::string noticeProblems(const ReaderPane& r, int cols, int rows)
{
    const ProcessView p = lookAt(r.readerPid());
    if (keyWait(p) == KeyWait::No)
        return "the reader is not in its key wait (" + describe(p) + ")";
    const std::string text = r.pane.capture().allText();
    const std::string size = std::to_string(cols) + " x " + std::to_string(rows);
    if (text.find("80 x 25") == std::string::npos || text.find(size) == std::string::npos)
        return "the pane shows:\n" + text;
    return "";
}

TEST(EndToEnd, TooSmallWindowShowsANoticeUntilItIsLargeEnough)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    ReaderPane::Options o = plain();
    o.cols = 60;
    o.rows = 20;
    ReaderPane r(o);
    ASSERT_EQ(r.error(), "");
    const std::vector<Screen> want = emulatedWaits(r.args, {letter('I')});
    ASSERT_EQ(want.size(), 1u);
    EXPECT_TRUE(waitFor("the notice for 60 x 20", [&] { return noticeProblems(r, 60, 20); }));
    // every resize redraws: smaller still, then large enough, then larger
    r.pane.resize(70, 24);
    EXPECT_TRUE(waitFor("the notice for 70 x 24", [&] { return noticeProblems(r, 70, 24); }));
    r.pane.resize(80, 25);
    EXPECT_TRUE(r.waitForScreen(want[0])) << "80 x 25";
    EXPECT_TRUE(r.clientShows(want[0])) << "80 x 25";
    r.pane.resize(100, 30);
    EXPECT_TRUE(r.waitForScreen(want[0])) << "100 x 30";
    EXPECT_TRUE(r.clientShows(want[0])) << "100 x 30";
    r.pane.sendKeys({"I"});
    expectShellBack(r, 0);
}

// ANSI art from elsewhere, shown through the console's terminal side by the
// art viewer, one picture after the other on the same screen, as a viewer
// shows them: the pane shows what the emulated screen holds.
TEST(EndToEnd, AnsiArtMatchesTheEmulatedScreen)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(BRISQUELL_CORPUS_DIR))
        if (e.path().extension() == ".ans")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 2u);
    struct Run {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> env;
        TerminalCaps caps;
    };
    const Run runs[] = {
        {"whole files, 16 colours", {}, {}, Basic},
        {"in pieces of 97 bytes, 24-bit colour", {"-c", "97"}, TrueColourEnv, TrueColour},
        {"24-bit colour announced, the VGA palette set", {}, PaletteEnv, Palette},
        {"a locale that is not UTF-8: ASCII stand-ins", {}, {"LANG=C"}, TerminalCaps{false, ColourDepth::Basic}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        ReaderPane::Options o;
        o.program = TMUX_SHOW_BINARY;
        o.args = run.options;
        o.args.insert(o.args.end(), files.begin(), files.end());
        o.env = run.env;
        ReaderPane r(o);
        ASSERT_EQ(r.error(), "");
        Screen s;
        AnsiState st;
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i]);
            std::string art = readFile(files[i]);
            art = art.substr(0, art.find('\x1a'));
            ansiFeed(st, s, reinterpret_cast<const std::uint8_t*>(art.data()), art.size());
            ASSERT_TRUE(i == 0 ? r.waitForScreen(s, run.caps) : r.press(letter('z'), s, run.caps));
            ASSERT_TRUE(r.clientShows(s, run.caps));
        }
        r.pane.sendKeys({"z"});
        expectShellBack(r, 0);
    }
}

// Ways out of the reader, each from some state of it; afterwards the shell
// has its screen and its terminal settings back, and nothing typed is left
// for it.
struct WayOut {
    const char* name;
    std::vector<std::string> args;
    // walked: brings the reader to the state to leave from (found in the
    // issue when the test runs, so that one the issue cannot reach is skipped)
    std::vector<Press> (*before)();
    std::vector<Press> keys;     // then these are sent...
    int signal;                  // ...or this signal goes to the reader
    int status;                  // what the shell sees
    std::string (*recording)();  // standard input from a file with these bytes instead of the terminal
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

class WaysOut : public ::testing::TestWithParam<WayOut> {};

// A recording past the intro to an article's second page, then PgDn as its
// extended code, and no more.
std::string recordingToThePager()
{
    const Place p = firstItem(ArticleItem, 3);
    return std::string("xy") + p.section->key + p.item->key + "D" + std::string("\0\x51", 2);
}

TEST_P(WaysOut, LeaveTheShellItsScreenAndTerminalSettings)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    const WayOut& w = GetParam();
    ReaderPane::Options o = normal();
    o.args = w.args;
    const std::string recording = w.recording ? w.recording() : std::string();
    const std::vector<Press> before = w.before ? w.before() : std::vector<Press>();
    if (!recording.empty())
        o.stdinFrom = "recording";
    ReaderPane r(o, recording);
    ASSERT_EQ(r.error(), "");
    if (recording.empty()) {
        walk(r, before);
        if (HasFailure())
            return;
        for (const Press& p : w.keys)
            r.pane.sendKeys(p.sendKeys);
        if (w.signal) {
            ASSERT_GT(r.readerPid(), 0);
            ASSERT_EQ(::kill(r.readerPid(), w.signal), 0);
        }
    }
    expectShellBack(r, w.status);
}

const Press CtrlC = signalKey("C-c");
const Press CtrlBackslash = signalKey("C-\\");
// I, and keys typed after it that must not reach the shell.
const Press IAndMore{{"-l", "I" + std::string(150, 'x')}, {'I'}, "I and 150 x"};

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, WaysOut,
    ::testing::Values(
        WayOut{"InstantQuitFromASectionMenu",
               {},
               [] { return PastTheIntro + std::vector<Press>{letter(firstMenuSection().key)}; },
               {letter('i')},
               0,
               0,
               nullptr},
        WayOut{"InstantQuitWithKeysTypedAfterIt", {"/0"}, nullptr, {IAndMore}, 0, 0, nullptr},
        WayOut{"QuitFromTheSubmenuThroughTheClosingScreens",
               {"/0"},
               [] { return into(firstItem(SubmenuItem)) + std::vector<Press>{letter('Q')}; },
               {letter('x')},
               0,
               0,
               nullptr},
        WayOut{"EndOfInputFromARecording", {}, nullptr, {}, 0, 0, recordingToThePager},
        WayOut{"CtrlCAtTheMainMenu", {}, [] { return PastTheIntro; }, {CtrlC}, 0, 128 + SIGINT, nullptr},
        WayOut{"CtrlCInTheHelpPopup",
               {},
               [] {
                   return PastTheIntro + std::vector<Press>{letter(firstMenuSection().key), named("F1")};
               },
               {CtrlC},
               0,
               128 + SIGINT,
               nullptr},
        WayOut{"CtrlCAtTheFirstIntroScreen", {}, nullptr, {CtrlC}, 0, 128 + SIGINT, nullptr},
        WayOut{"CtrlBackslashInThePager",
               {"/0"},
               [] { return into(firstItem(ArticleItem, 2)) + std::vector<Press>{letter('D')}; },
               {CtrlBackslash},
               0,
               128 + SIGQUIT,
               nullptr},
        WayOut{"SigtermInTheSaveDialog",
               {},
               [] {
                   return PastTheIntro + into(savableArticle()) + std::vector<Press>{named("F2"), letter('n')};
               },
               {},
               SIGTERM,
               128 + SIGTERM,
               nullptr},
        WayOut{"SighupAtTheMainMenu", {"/0"}, nullptr, {}, SIGHUP, 128 + SIGHUP, nullptr},
        WayOut{"SigtermAtTheClosingScreen",
               {},
               [] { return PastTheIntro + std::vector<Press>{letter('Q')}; },
               {},
               SIGTERM,
               128 + SIGTERM,
               nullptr},
        WayOut{"SigsegvInThePager",
               {"/0"},
               [] { return into(firstItem(ArticleItem)); },
               {},
               SIGSEGV,
               128 + SIGSEGV,
               nullptr},
        WayOut{"SigabrtAtTheMainMenu", {"/0"}, nullptr, {}, SIGABRT, 128 + SIGABRT, nullptr}),
    [](const ::testing::TestParamInfo<WayOut>& i) { return std::string(i.param.name); });

// The first four fields of stty -g: input, output, control and local modes, in hex.
std::vector<unsigned long> sttyModes(const std::string& g)
{
    std::vector<unsigned long> v;
    std::size_t start = 0;
    for (int i = 0; i < 4 && start < g.size(); ++i) {
        const std::size_t colon = g.find(':', start);
        v.push_back(std::stoul(g.substr(start, colon - start), nullptr, 16));
        start = colon == std::string::npos ? g.size() : colon + 1;
    }
    return v;
}

// Ctrl-Z: while the reader is stopped the shell has its screen and its
// terminal settings; once it goes on, the picture is drawn again in full and
// keys work as before.
TEST(EndToEnd, StopAndContinueGiveTheShellItsTerminalAndThenTheScreenBack)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    ReaderPane::Options o = plain();
    o.jobControl = true;
    ReaderPane r(o);
    ASSERT_EQ(r.error(), "");
    const std::vector<Press> after = {letter('F'), letter('I')};
    const std::vector<Screen> want = emulatedWaits(r.args, after);
    ASSERT_GE(want.size(), 2u);
    ASSERT_TRUE(r.waitForScreen(want[0]));

    r.pane.sendKeys({"C-z"});
    ASSERT_TRUE(r.waitForStop()) << "Ctrl-Z did not stop the reader";
    const auto shellScreen = waitFor("the shell's screen while the reader is stopped", [&]() -> std::string {
        const TermGrid g = r.pane.capture();
        if (g.alternateScreen || g.allText().find(ReaderPane::Marker) == std::string::npos)
            return (g.alternateScreen ? "on the alternate screen:\n" : "") + g.allText();
        return "";
    });
    EXPECT_TRUE(shellScreen);
    {
        const int fd = ::open(r.pane.tty().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(::tcgetattr(fd, &t), 0);
        ::close(fd);
        const std::vector<unsigned long> before = sttyModes(r.sttyBefore());
        ASSERT_EQ(before.size(), 4u);
        EXPECT_EQ(t.c_iflag, before[0]);
        EXPECT_EQ(t.c_oflag, before[1]);
        EXPECT_EQ(t.c_cflag, before[2]);
        EXPECT_EQ(t.c_lflag, before[3]) << "the terminal is still in the reader's modes while it is stopped";
    }

    r.continueReader();
    EXPECT_TRUE(r.waitForScreen(want[0])) << "the picture is not drawn again";
    EXPECT_TRUE(r.clientShows(want[0]));
    EXPECT_TRUE(r.press(after[0], want[1])) << "keys after the stop";
    r.pane.sendKeys(after[1].sendKeys);
    expectShellBack(r, 0, true);  // the shell has told of the stopped job
}

}  // namespace
