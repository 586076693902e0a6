// The reader end to end, in a real terminal: the built program runs in a
// tmux pane, keys go in as the terminal sends them, and after every key the
// pane must show what the emulated console holds at that moment, cell by
// cell with its colours; every way out leaves the shell's terminal as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "content/issue.h"
#include "support/e2e_client.h"
#include "support/e2e_reader.h"
#include "support/run_reader.h"

using namespace e2e;

namespace {

const Issue& issue() { return theIssue(); }

// The pane as an attached client draws it, every blank with its colour,
// against the emulated screen.
std::string clientVersusScreen(const ReaderPane& r, const Screen& s, ColourDepth depth)
{
    PaneGrid view;
    std::string error;
    if (!clientView(r.pane, view, &error))
        return error;
    view.alternateScreen = true;  // the client shows the pane's current screen, whichever it is
    return paneVersusScreen(view, s, depth);
}

// Runs the presses against the pane and the emulated console together: after
// each press the pane must show the screen the reader waits on next, both as
// tmux reports its cells and as a client attached to it draws them.
// Returns what the pane showed: at the start, then after each press.
std::vector<PaneGrid> walk(const ReaderPane& r, const std::vector<Press>& presses,
                           ColourDepth depth = ColourDepth::Basic)
{
    // With the VGA palette set the pane's cells hold the sixteen colours, and
    // a client is drawn the VGA values.
    const ColourDepth client = depth == ColourDepth::VgaPalette ? ColourDepth::TrueColour : depth;
    if (depth == ColourDepth::VgaPalette)
        depth = ColourDepth::Basic;
    std::vector<PaneGrid> seen;
    const std::vector<Screen> want = emulatedWaits(r.args, presses);
    EXPECT_GE(want.size(), presses.size()) << "the emulated run ended early";
    if (want.empty())
        return seen;
    seen.push_back(r.waitFor(want[0], depth));
    std::string d = paneVersusScreen(seen.back(), want[0], depth);
    EXPECT_TRUE(d.empty()) << "at the start:\n" << d;
    if (!d.empty())
        return seen;
    d = clientVersusScreen(r, want[0], client);
    EXPECT_TRUE(d.empty()) << "at the start, as a client draws it:\n" << d;
    if (!d.empty())
        return seen;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        if (i + 1 >= want.size()) {
            r.pane.sendKeys(presses[i].sendKeys);  // the reader ends with this press
            break;
        }
        seen.push_back(r.press(presses[i], want[i + 1], depth));
        d = paneVersusScreen(seen.back(), want[i + 1], depth);
        EXPECT_TRUE(d.empty()) << "after press " << i + 1 << " (" << presses[i].label << "):\n" << d;
        if (!d.empty())
            break;
        d = clientVersusScreen(r, want[i + 1], client);
        EXPECT_TRUE(d.empty()) << "after press " << i + 1 << " (" << presses[i].label << "), as a client draws it:\n"
                               << d;
        if (!d.empty())
            break;
    }
    return seen;
}

// The reader has ended with this status, and the shell has its terminal back.
void expectShellBack(const ReaderPane& r, int status, bool shellNotices = false)
{
    ASSERT_TRUE(r.waitForEnd()) << "the reader did not end; the pane shows:\n" << r.pane.capture().allText();
    const PaneGrid g = r.pane.settle();
    EXPECT_EQ(shellScreenProblems(g, status, shellNotices), "");
    EXPECT_FALSE(r.sttyBefore().empty());
    EXPECT_EQ(r.sttyAfter(), r.sttyBefore()) << "the terminal settings differ after the reader";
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

std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The reader in a pane of its own, walked through the presses, which end
// it; the shell is back afterwards, the reader's status 0.
void walkToTheShell(const ReaderPane::Options& o, const std::vector<Press>& presses,
                    ColourDepth depth = ColourDepth::Basic)
{
    ReaderPane r(o);
    ASSERT_EQ(r.error(), "");
    walk(r, presses, depth);
    if (::testing::Test::HasFailure())
        return;
    expectShellBack(r, 0);
}

TEST(EndToEnd, IntroScreensMainMenuAndInstantQuit)
{
    walkToTheShell(normal(), PastTheIntro + std::vector<Press>{letter('I')});
}

TEST(EndToEnd, EverySectionThenQuitThroughTheClosingScreens)
{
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
    std::vector<Press> presses = PastTheIntro + std::vector<Press>{letter('B')};
    // Every key dismisses a single screen, those that mean something elsewhere too.
    const std::vector<Press> dismiss = {named("Space"), named("Escape"), letter('Q'),    letter('I'),
                                        named("F1"),    letter('r'),     named("NPage"), named("Enter")};
    const Menu& ads = *sectionOf('B').menu;
    for (int i = 0; i < ads.itemCount; ++i) {
        presses.push_back(letter(either(ads.items[i].key, static_cast<std::size_t>(i))));
        presses.push_back(dismiss[static_cast<std::size_t>(i) % dismiss.size()]);
    }
    presses.push_back(letter('L'));  // not an item: nothing changes
    presses.push_back(named("Escape"));
    presses = presses + std::vector<Press>{letter('F'), letter('A')};
    const Menu& cooking = *itemOf(*sectionOf('F').menu, 'A').submenu;
    for (int i = 0; i < cooking.itemCount; ++i) {
        presses.push_back(letter(either(cooking.items[i].key, static_cast<std::size_t>(i + 1))));
        presses.push_back(dismiss[static_cast<std::size_t>(i + 3) % dismiss.size()]);
    }
    presses = presses + std::vector<Press>{letter('R'), named("Escape"), letter('i')};
    walkToTheShell(normal(), presses);
}

TEST(EndToEnd, PagingWithLettersAndWithTheTerminalsPagingKeys)
{
    const Article& a = *itemOf(*sectionOf('F').menu, 'B').article;
    ASSERT_GE(a.pageCount, 4);
    std::vector<Press> presses = PastTheIntro + std::vector<Press>{letter('F'), letter('B')};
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
                                           letter('D'),  // past the last page: back to the Fillers menu
                                           letter('B'), named("Escape"),  // and out with Esc
                                           letter('I')};
    walkToTheShell(normal(), presses);
}

// The help popup over what was there: the help text in black on cyan at
// columns 17-65, rows 4-20, and every other cell (row 21 included) as before.
std::string popupProblems(const PaneGrid& before, const PaneGrid& with, const char* text)
{
    std::string problems;
    int shown = 0;
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x) {
            const PaneCell& c = with.at(y, x);
            const std::string where = "row " + std::to_string(y + 1) + " col " + std::to_string(x + 1) + ": ";
            if (y >= 3 && y <= 19 && x >= 16 && x <= 64) {
                const auto ch = static_cast<std::uint8_t>(text[(y - 3) * 49 + (x - 16)]);
                const std::string g = glyphUtf8(ch);
                const bool blank = g == " ";
                if ((c.glyph.empty() ? std::string(" ") : c.glyph) != g)
                    problems += where + "shows '" + c.glyph + "', the help text '" + g + "'\n";
                else if (!c.glyph.empty() && c.bg != expectedColour(3, true, ColourDepth::Basic))
                    problems += where + "not on cyan\n";
                else if (!blank && c.fg != expectedColour(0, false, ColourDepth::Basic))
                    problems += where + "not in black\n";
                ++shown;
                continue;
            }
            const PaneCell& b = before.at(y, x);
            if ((c.glyph.empty() ? std::string(" ") : c.glyph) != (b.glyph.empty() ? std::string(" ") : b.glyph) ||
                (!c.glyph.empty() && !b.glyph.empty() && c.bg != b.bg))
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
    help(menuHelp, letter('q'));  // main menu; Q only closes the popup
    presses.push_back(letter('F'));
    help(articleHelp, named("Escape"));  // a section menu; Esc only closes it
    presses.push_back(letter('A'));
    help(articleHelp, named("F1"));  // the submenu; F1 closes it, its second code is dropped
    presses.push_back(named("Escape"));
    presses.push_back(letter('B'));
    presses.push_back(letter('D'));
    help(articleHelp, letter('D'));     // the pager; D only closes it
    presses.push_back(named("NPage"));  // the pager goes on from the same page
    presses.push_back(named("Escape"));
    presses.push_back(letter('I'));

    ReaderPane r(normal());
    ASSERT_EQ(r.error(), "");
    const std::vector<PaneGrid> seen = walk(r, presses);
    if (HasFailure())
        return;
    ASSERT_GE(seen.size(), presses.size());
    for (const Popup& p : popups) {
        // seen[i] is the pane before press i, seen[i + 1] after it.
        const PaneGrid& before = seen[p.press];
        const PaneGrid& with = seen[p.press + 1];
        const PaneGrid& after = seen[p.press + 2];
        EXPECT_EQ(popupProblems(before, with, p.text), "") << "F1 at press " << p.press + 1;
        // Every cell as before. The cursor is not: the console puts it at the
        // top-left when the popup's window gives way to the whole screen, and
        // the walk has checked it against the emulated console already.
        EXPECT_EQ(paneVersusPane(after, before, false), "") << "after the popup closed (press " << p.press + 2 << ")";
    }
    expectShellBack(r, 0);
}

TEST(EndToEnd, SaveAnArticleUnderATypedNameAndTheCannotSaveMessage)
{
    const Article& lists = *itemOf(*sectionOf('F').menu, 'B').article;
    // The form every savable page has, which the expected file relies on.
    for (int i = 0; i < lists.pageCount; ++i) {
        const std::string page = lists.pages[i];
        ASSERT_EQ(page.rfind("\x1b[2J", 0), 0u) << "page " << i + 1;
        ASSERT_EQ(page.find('\x1b', 1), std::string::npos) << "page " << i + 1;
    }
    std::vector<Press> presses = PastTheIntro + std::vector<Press>{letter('F'), letter('B'), letter('D'), named("F2")};
    presses = presses + typed("saveX") + std::vector<Press>{named("BSpace")} + typed("d.txt") +
              std::vector<Press>{named("Enter")};
    const std::size_t saved = presses.size();  // the pane after this press: page 1 again, the file written
    presses = presses +
              std::vector<Press>{named("Escape"), named("Escape"),
                                 // Tallowick News cannot be saved
                                 letter('N'), letter('D'), named("F2"), named("Space"), named("Escape"),
                                 // a save left with Esc goes back to the menu and writes nothing
                                 letter('F'), letter('C'), named("F2")} +
              typed("never.txt") + std::vector<Press>{named("Escape"), letter('I')};
    ReaderPane r(normal());
    ASSERT_EQ(r.error(), "");
    const std::vector<PaneGrid> seen = walk(r, presses);
    if (HasFailure())
        return;
    ASSERT_GT(seen.size(), saved);
    const std::string file = readFile(r.pane.file("saved.txt"));
    const std::string want = expectedSavedFile(lists);
    EXPECT_EQ(file.size(), want.size());
    EXPECT_TRUE(file == want) << "the saved file differs from the article's pages";
    EXPECT_FALSE(fileExists(r.pane.file("never.txt")));
    EXPECT_FALSE(fileExists(r.pane.file("saveX"))) << "the name was taken before Backspace";
    expectShellBack(r, 0);
}

TEST(EndToEnd, PlainModeIgnoresEveryExtendedKeyAndSkipsTheIntroAndTwoClosingScreens)
{
    const std::vector<Press> presses = {named("F1"),                   // main menu: nothing
                                        letter('F'),     named("F1"),  // section menu: nothing
                                        letter('B'),     named("NPage"), named("F1"),
                                        named("F2"),     named("End"),                 // pager: nothing
                                        letter('D'),     letter('L'),    letter('B'),  // the letters still page
                                        named("Escape"), letter('Q'),                  // only the last closing screen
                                        named("Space")};
    ReaderPane r(plain());
    ASSERT_EQ(r.error(), "");
    const std::vector<PaneGrid> seen = walk(r, presses);
    if (HasFailure())
        return;
    // The main menu is the first thing shown, and the extended keys left the pane alone.
    const std::vector<Screen> want = emulatedWaits({"/0"}, {});
    ASSERT_EQ(want.size(), 1u);
    EXPECT_EQ(paneVersusScreen(seen[0], want[0], ColourDepth::Basic), "");
    for (std::size_t i : {0u, 2u, 4u, 5u, 6u, 7u})
        EXPECT_EQ(paneVersusPane(seen[i + 1], seen[i]), "") << presses[i].label << " changed the pane";
    expectShellBack(r, 0);
}

// tmux takes OSC 4: with 24-bit colour announced the reader sets the pane's
// palette to the VGA values and draws in the sixteen colours. tmux keeps
// the palette slots in the pane's cells, and a client attached to it is
// sent the VGA values the slots hold.
TEST(EndToEnd, TwentyFourBitColourShowsTheVgaPalette)
{
    ReaderPane::Options o = plain();
    o.env = {"COLORTERM=truecolor"};
    walkToTheShell(o,
                   {letter('F'), named("F1"), named("Escape"), letter('A'), letter('B'), named("Space"),
                    named("Escape"), letter('B'), named("F2"), named("Escape"), letter('W'), letter('a'),
                    named("Escape"), named("Escape"), letter('i')},
                   ColourDepth::VgaPalette);
}

TEST(EndToEnd, ALargerTerminalShowsTheScreenAtItsTopLeftAndTheRestBlank)
{
    ReaderPane::Options o = plain();
    o.cols = 100;
    o.rows = 32;
    walkToTheShell(o,
                   {letter('V'), letter('A'), named("F1"), letter('x'), named("Escape"), named("Escape"), letter('I')});
}

// Ways out of the reader, each from some state of it; afterwards the shell
// has its screen and its terminal settings back.
struct WayOut {
    const char* name;
    std::vector<std::string> args;
    std::vector<Press> before;  // brings the reader to the state to leave from
    std::vector<Press> keys;    // then these are sent...
    int signal;                 // ...or this signal goes to the reader
    int status;                 // what the shell sees
    std::string recording;      // standard input from a file with these bytes instead of the terminal
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

class WaysOut : public ::testing::TestWithParam<WayOut> {};

TEST_P(WaysOut, LeaveTheShellItsScreenAndTerminalSettings)
{
    const WayOut& w = GetParam();
    ReaderPane::Options o = normal();
    o.args = w.args;
    if (!w.recording.empty())
        o.stdinFrom = "recording";
    ReaderPane r(o, w.recording);
    ASSERT_EQ(r.error(), "");
    if (w.recording.empty()) {
        walk(r, w.before);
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

const Press CtrlC{{"C-c"}, {}, "Ctrl-C"};
const Press CtrlBackslash{{"C-\\"}, {}, "Ctrl-\\"};

INSTANTIATE_TEST_SUITE_P(
    EndToEnd, WaysOut,
    ::testing::Values(
        WayOut{
            "InstantQuitFromASectionMenu", {}, PastTheIntro + std::vector<Press>{letter('H')}, {letter('i')}, 0, 0, ""},
        WayOut{"QuitFromTheSubmenuThroughTheClosingScreens",
               {"/0"},
               {letter('F'), letter('A'), letter('Q')},
               {letter('x')},
               0,
               0,
               ""},
        WayOut{"EndOfInputFromARecording", {}, {}, {}, 0, 0, std::string("xyFBD\0\x51")},
        WayOut{"CtrlCAtTheMainMenu", {}, PastTheIntro, {CtrlC}, 0, 128 + SIGINT, ""},
        WayOut{"CtrlCInTheHelpPopup",
               {},
               PastTheIntro + std::vector<Press>{letter('E'), named("F1")},
               {CtrlC},
               0,
               128 + SIGINT,
               ""},
        WayOut{"CtrlCAtTheFirstIntroScreen", {}, {}, {CtrlC}, 0, 128 + SIGINT, ""},
        WayOut{"CtrlBackslashInThePager",
               {"/0"},
               {letter('R'), letter('A'), letter('D')},
               {CtrlBackslash},
               0,
               128 + SIGQUIT,
               ""},
        WayOut{"SigtermInTheSaveDialog",
               {"/0"},
               {letter('W'), letter('A')},
               {named("F2"), letter('n')},
               SIGTERM,
               128 + SIGTERM,
               ""},
        WayOut{"SighupAtTheMainMenu", {"/0"}, {}, {}, SIGHUP, 128 + SIGHUP, ""},
        WayOut{"SigtermAtTheClosingScreen",
               {},
               PastTheIntro + std::vector<Press>{letter('Q')},
               {},
               SIGTERM,
               128 + SIGTERM,
               ""}),
    [](const ::testing::TestParamInfo<WayOut>& i) { return std::string(i.param.name); });

// Ctrl-Z: while the reader is stopped the shell has its screen and its
// terminal settings; once it goes on, the picture is drawn again in full and
// keys work as before.
char processState(int pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
}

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

TEST(EndToEnd, StopAndContinueGiveTheShellItsTerminalAndThenTheScreenBack)
{
    ReaderPane::Options o = plain();
    o.jobControl = true;
    ReaderPane r(o);
    ASSERT_EQ(r.error(), "");
    const std::vector<Press> after = {letter('F'), letter('I')};
    const std::vector<Screen> want = emulatedWaits(r.args, after);
    ASSERT_GE(want.size(), 2u);
    ASSERT_EQ(paneVersusScreen(r.waitFor(want[0]), want[0], ColourDepth::Basic), "");
    const int pid = r.readerPid();
    ASSERT_GT(pid, 0);

    r.pane.sendKeys({"C-z"});
    ASSERT_TRUE(r.pane.waitForFile("reader.stopped")) << "Ctrl-Z did not stop the reader";
    EXPECT_EQ(processState(pid), 'T');
    const PaneGrid stopped = r.pane.settle();
    EXPECT_FALSE(stopped.alternateScreen) << "the shell's screen is not back while the reader is stopped";
    EXPECT_NE(stopped.allText().find(ReaderPane::Marker), std::string::npos) << stopped.allText();
    {
        const std::string tty = r.pane.tmux({"display-message", "-p", "-t", TmuxPane::SessionName, "#{pane_tty}"});
        const int fd = ::open(tty.substr(0, tty.find('\n')).c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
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
    const PaneGrid back = r.waitFor(want[0]);
    EXPECT_EQ(paneVersusScreen(back, want[0], ColourDepth::Basic), "") << "the picture is not drawn again";
    EXPECT_EQ(clientVersusScreen(r, want[0], ColourDepth::Basic), "");
    const PaneGrid menu = r.press(after[0], want[1]);
    EXPECT_EQ(paneVersusScreen(menu, want[1], ColourDepth::Basic), "") << "keys after the stop";
    r.pane.sendKeys(after[1].sendKeys);
    expectShellBack(r, 0, true);  // the shell has told of the stopped job
}

}  // namespace
