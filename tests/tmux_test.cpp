// The reader on a real terminal: tmux on a private server, compared cell by
// cell with the emulated screen of the same run, and the terminal as it was
// after every way out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "content/issue.h"
#include "dos/ansi.h"
#include "support/run_reader.h"
#include "support/tmux_pane.h"
#include "support/tmux_reference.h"

namespace {

std::string quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The reader (or the art viewer) in a pane, in a UTF-8 locale (or the
// POSIX one), 24-bit colour announced or not. TrueColour: announced by a
// terminal known not to take OSC 4 (TERM=linux), so drawn in 24-bit colour;
// VgaPalette: announced inside tmux, which takes OSC 4, so the palette is set.
std::string programLine(const std::string& binary, const std::vector<std::string>& args, ColourDepth depth,
                        bool utf8 = true)
{
    std::string line = "exec env -u LC_ALL -u LC_CTYPE ";
    line += depth == ColourDepth::TrueColour   ? "COLORTERM=truecolor TERM=linux "
            : depth == ColourDepth::VgaPalette ? "COLORTERM=truecolor "
                                               : "-u COLORTERM ";
    line += utf8 ? "LANG=C.UTF-8 " : "LANG=C ";
    line += quote(binary);
    for (const auto& a : args)
        line += " " + quote(a);
    return line;
}

class Tmux : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TmuxServer::available()) << "tmux is needed to test the terminal display"; }

    // Waits until the pane shows s, its text, then its colours and cursor.
    void expectPaneShows(const Screen& s, ColourDepth depth, int rows, int cols, const std::string& what,
                         bool utf8 = true)
    {
        SCOPED_TRACE(what);
        const std::string want = screenText(s, rows, utf8);
        std::string got;
        if (!tmux.waitFor([&](const std::string& c) { return c == want; }, &got)) {
            EXPECT_EQ(got, want);
            return;
        }
        // A resize keeps the pane's old picture until the reader's redraw
        // arrives, so the text can match before the redraw has run: wait for
        // the cursor as well before reading the colours.
        const std::string cursor = std::to_string(s.col) + "," + std::to_string(s.row);
        std::string at;
        for (int tries = 0; tries < 150; ++tries) {
            tmux.settled(false);
            if ((at = tmux.display("#{cursor_x},#{cursor_y}")) == cursor)
                break;
            ::usleep(20000);
        }
        EXPECT_EQ(at, cursor);
        // With the palette set, tmux keeps each cell's palette slot: the
        // sixteen-colour numbers, which the slots turn into the VGA values.
        const std::string colours = tmux.settled(true);
        const ColourDepth sent = depth == ColourDepth::VgaPalette ? ColourDepth::Basic : depth;
        EXPECT_EQ(compareColours(parseCapture(colours), s, sent, rows, cols, utf8), "");
    }

    TmuxServer tmux;
};

struct Walk {
    const char* name;
    std::vector<std::string> args;
    std::vector<Press> presses;
    bool bothDepths = false;  // in 24-bit colour as well
};

// Key paths through the issue, found in its model: each menu picture, the
// first single screen, the first article's pages, the help popup.
std::vector<Walk> walks()
{
    const Issue& is = theIssue();
    std::vector<Walk> w;
    w.push_back({"intro screens, then the main menu", {}, {{"z", 'z'}, {"z", 'z'}}, true});
    w.push_back({"the help popup over the main menu", {}, {{"z", 'z'}, {"z", 'z'}, {"F1", 0x3B, true}, {"z", 'z'}}});
    Walk menus{"every section menu", {"/0"}, {}, true};
    bool screenDone = false, articleDone = false;
    for (int i = 0; i < is.sectionCount; ++i) {
        const Section& sec = is.sections[i];
        const std::string key(1, static_cast<char>(sec.key));
        if (sec.kind != MenuSection)
            continue;
        menus.presses.push_back({key, sec.key});
        menus.presses.push_back({"Escape", 27});
        for (int j = 0; j < sec.menu->itemCount; ++j) {
            const MenuItem& it = sec.menu->items[j];
            const std::string item(1, it.key);
            if (it.kind == ScreenItem && !screenDone) {
                w.push_back({"a single screen", {"/0"}, {{key, sec.key}, {item, it.key}, {"z", 'z'}}});
                screenDone = true;
            }
            if (it.kind == ArticleItem && !articleDone && it.article->pageCount > 2) {
                w.push_back({"an article's pages, paged with PgDn, End and Home",
                             {},
                             {{"z", 'z'},
                              {"z", 'z'},
                              {key, sec.key},
                              {item, it.key},
                              {"NPage", 0x51, true},
                              {"End", 0x4F, true},
                              {"Home", 0x47, true}}});
                articleDone = true;
            }
        }
    }
    w.push_back(menus);
    return w;
}

TEST_F(Tmux, ReaderScreensMatchTheEmulatedScreen)
{
    for (const Walk& walk : walks()) {
        SCOPED_TRACE(walk.name);
        for (ColourDepth depth : {ColourDepth::Basic, ColourDepth::TrueColour, ColourDepth::VgaPalette}) {
            if (depth != ColourDepth::Basic && !walk.bothDepths)
                continue;
            SCOPED_TRACE(depth == ColourDepth::Basic        ? "16 colours"
                         : depth == ColourDepth::TrueColour ? "24-bit colour"
                                                            : "16 colours with the VGA palette set");
            const std::vector<Screen> want = readerScreens(walk.args, walk.presses);
            ASSERT_EQ(want.size(), walk.presses.size() + 1);
            tmux.stop();
            ASSERT_TRUE(tmux.start(programLine(BRISQUELL_BINARY, walk.args, depth), 80, 25));
            for (std::size_t k = 0; k < want.size(); ++k) {
                if (k > 0)
                    tmux.key(walk.presses[k - 1].tmuxKey);
                expectPaneShows(want[k], depth, 25, 80, "after " + std::to_string(k) + " presses");
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST_F(Tmux, LargerWindowShowsTheScreenTopLeftAndBlankElsewhere)
{
    const std::vector<std::string> args{"/0"};
    const std::vector<Screen> want = readerScreens(args, {});
    ASSERT_EQ(want.size(), 1u);
    ASSERT_TRUE(tmux.start(programLine(BRISQUELL_BINARY, args, ColourDepth::TrueColour), 120, 40));
    expectPaneShows(want[0], ColourDepth::TrueColour, 40, 120, "120 x 40");
}

TEST_F(Tmux, TooSmallWindowShowsANoticeUntilItIsLargeEnough)
{
    const std::vector<std::string> args{"/0"};
    const std::vector<Screen> want = readerScreens(args, {});
    ASSERT_TRUE(tmux.start(programLine(BRISQUELL_BINARY, args, ColourDepth::Basic), 60, 20));
    std::string got;
    EXPECT_TRUE(tmux.waitFor(
        [](const std::string& c) {
            return c.find("80 x 25") != std::string::npos && c.find("60 x 20") != std::string::npos;
        },
        &got))
        << got;
    // every resize redraws: smaller still, then large enough, then larger
    tmux.run({"resize-window", "-x", "70", "-y", "24"});
    EXPECT_TRUE(tmux.waitFor([](const std::string& c) { return c.find("70 x 24") != std::string::npos; }, &got)) << got;
    tmux.run({"resize-window", "-x", "80", "-y", "25"});
    expectPaneShows(want[0], ColourDepth::Basic, 25, 80, "80 x 25");
    tmux.run({"resize-window", "-x", "100", "-y", "30"});
    expectPaneShows(want[0], ColourDepth::Basic, 30, 100, "100 x 30");
}

std::vector<std::string> corpusFiles()
{
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(BRISQUELL_CORPUS_DIR))
        if (e.path().extension() == ".ans")
            files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(Tmux, AnsiArtMatchesTheEmulatedScreen)
{
    const std::vector<std::string> files = corpusFiles();
    ASSERT_GE(files.size(), 2u);
    struct Run {
        const char* name;
        std::vector<std::string> options;
        ColourDepth depth;
        bool utf8;
    };
    const Run runs[] = {
        {"whole files, 16 colours", {}, ColourDepth::Basic, true},
        {"in pieces of 97 bytes, 24-bit colour", {"-c", "97"}, ColourDepth::TrueColour, true},
        {"24-bit colour announced, the VGA palette set", {}, ColourDepth::VgaPalette, true},
        {"a locale that is not UTF-8: ASCII stand-ins", {}, ColourDepth::Basic, false},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        std::vector<std::string> args = run.options;
        args.insert(args.end(), files.begin(), files.end());
        tmux.stop();
        ASSERT_TRUE(tmux.start(programLine(TMUX_SHOW_BINARY, args, run.depth, run.utf8), 80, 25));
        // one picture after the other on the same screen, as a viewer shows them
        Screen s;
        AnsiState st;
        for (const std::string& file : files) {
            const std::string art = artFile(file);
            ansiFeed(st, s, reinterpret_cast<const std::uint8_t*>(art.data()), art.size());
            expectPaneShows(s, run.depth, 25, 80, file, run.utf8);
            tmux.key("z");
        }
    }
}

// ---- restoration ----

struct WayOut {
    const char* name;
    const char* action;  // a key name, "kill -SIG", or "" (end of input)
    int status;          // what the shell reports
};

const WayOut WaysOut[] = {
    {"I", "I", 0},
    {"end of input", "", 0},
    {"Ctrl-C", "C-c", 128 + SIGINT},
    {"Ctrl-Backslash", "C-\\", 128 + SIGQUIT},
    {"SIGTERM", "kill -TERM", 128 + SIGTERM},
    {"SIGHUP", "kill -HUP", 128 + SIGHUP},
    {"SIGSEGV", "kill -SEGV", 128 + SIGSEGV},
    {"SIGABRT", "kill -ABRT", 128 + SIGABRT},
};

// The last line of a capture that holds anything.
std::string lastLine(const std::string& capture)
{
    std::size_t end = capture.find_last_not_of('\n');
    if (end == std::string::npos)
        return "";
    const std::size_t start = capture.rfind('\n', end);
    return capture.substr(start == std::string::npos ? 0 : start + 1,
                          end - (start == std::string::npos ? 0 : start + 1) + 1);
}

class Restoration : public Tmux, public ::testing::WithParamInterface<WayOut> {
protected:
    // A shell in the pane, its terminal modes saved and a line of its own on the screen.
    void startShell()
    {
        ASSERT_TRUE(tmux.start("exec env PS1='$ ' ENV= LANG=C.UTF-8 sh -i", 80, 25));
        shell("ulimit -c 0; stty -g > " + quote(tmux.dir.file("before")) + "; echo MARK-$((6*7))", "MARK-42");
    }
    // Types a command line and waits for the text it prints.
    void shell(const std::string& line, const std::string& printed)
    {
        tmux.type(line);
        tmux.key("Enter");
        std::string got;
        ASSERT_TRUE(
            tmux.waitFor([&](const std::string& c) { return c.find("\n" + printed) != std::string::npos; }, &got))
            << got;
    }
    void startReader(bool noInput = false)
    {
        const std::string pid = tmux.dir.file("pid");
        tmux.type("sh -c 'echo $$ > " + pid + "; exec " + quote(BRISQUELL_BINARY) + " /0" +
                  (noInput ? " < /dev/null'" : "'"));
        tmux.key("Enter");
        if (noInput)
            return;
        const std::string want = screenText(readerScreens({"/0"}, {})[0], 25);
        std::string got;
        ASSERT_TRUE(tmux.waitFor([&](const std::string& c) { return c == want; }, &got)) << got;
        ASSERT_EQ(tmux.display("#{alternate_on}"), "1");
        readerPid = std::stoi(readFile(pid));
    }
    // The reader has gone and the shell prompts again on its own screen.
    void waitForShell()
    {
        std::string got;
        EXPECT_TRUE(tmux.waitFor(
            [&](const std::string& c) { return tmux.display("#{alternate_on}") == "0" && lastLine(c) == "$"; }, &got))
            << got;
    }
    void expectTerminalAsBefore()
    {
        shell("echo rc=$?; stty -g > " + quote(tmux.dir.file("after")) + "; echo DONE-$((6*7))", "DONE-42");
        EXPECT_EQ(readFile(tmux.dir.file("after")), readFile(tmux.dir.file("before")));
        const std::string screen = tmux.capture();
        EXPECT_NE(screen.find("\nMARK-42\n"), std::string::npos) << screen;  // the shell's screen is back
        EXPECT_EQ(tmux.display("#{alternate_on}"), "0");
    }
    int readerPid = 0;
};

TEST_P(Restoration, TerminalIsAsItWasBefore)
{
    const WayOut& way = GetParam();
    startShell();
    startReader(*way.action == '\0');
    if (HasFatalFailure())
        return;
    const std::string action = way.action;
    if (action.rfind("kill ", 0) == 0) {
        const std::string sig = action.substr(6);
        ::kill(readerPid, sig == "TERM" ? SIGTERM : sig == "HUP" ? SIGHUP : sig == "SEGV" ? SIGSEGV : SIGABRT);
    } else if (action == "I") {
        // with keys typed after it, which must not reach the shell
        tmux.type("I" + std::string(150, 'x'));
    } else if (!action.empty()) {
        tmux.key(action);
    }
    waitForShell();
    const std::string screen = tmux.capture();
    EXPECT_EQ(screen.find("xxxxxxxxxx"), std::string::npos) << screen;
    expectTerminalAsBefore();
    const std::string screenAfter = tmux.capture();
    EXPECT_NE(screenAfter.find("\nrc=" + std::to_string(way.status) + "\n"), std::string::npos) << screenAfter;
}

INSTANTIATE_TEST_SUITE_P(WaysOut, Restoration, ::testing::ValuesIn(WaysOut), [](const auto& info) {
    std::string n;
    for (char c : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c)))
            n += c;
    return n;
});

TEST_F(Restoration, StopRestoresAndContinueRedraws)
{
    startShell();
    startReader();
    if (HasFatalFailure())
        return;
    tmux.key("C-z");
    waitForShell();
    shell("stty -g > " + quote(tmux.dir.file("stopped")) + "; echo STOPPED-$((6*7))", "STOPPED-42");
    EXPECT_EQ(readFile(tmux.dir.file("stopped")), readFile(tmux.dir.file("before")));
    EXPECT_EQ(tmux.display("#{alternate_on}"), "0");
    // back in front: raw mode again and the whole screen drawn afresh
    tmux.type("fg");
    tmux.key("Enter");
    expectPaneShows(readerScreens({"/0"}, {})[0], ColourDepth::Basic, 25, 80, "after fg");
    EXPECT_EQ(tmux.display("#{alternate_on}"), "1");
    tmux.key("I");
    waitForShell();
    expectTerminalAsBefore();
    const std::string screen = tmux.capture();
    EXPECT_NE(screen.find("\nrc=0\n"), std::string::npos) << screen;
}

}  // namespace
