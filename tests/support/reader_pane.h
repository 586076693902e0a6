// The reader (or another program of the build, such as the art viewer)
// running in a tmux pane, driven the way a person at a terminal drives it,
// with waits for its states: the program sitting in its key wait with every
// key read and the pane showing a given emulated screen; the program ended
// and the shell's screen back.
//
//   SKIP_WITHOUT_TERMINAL_TOOLS();
//   ReaderPane r({.args = {"/0"}});
//   ASSERT_EQ(r.error(), "");
//   const std::vector<Screen> want = emulatedWaits(r.args, {letter('F')});
//   ASSERT_TRUE(r.waitForScreen(want[0]));
//   ASSERT_TRUE(r.press(letter('F'), want[1]));
//   EXPECT_TRUE(r.clientShows(want[1]));   // every blank's colour as well
#pragma once
#include <string>
#include <vector>

#include "dos/screen.h"
#include "render/renderer.h"
#include "support/emulated_waits.h"
#include "support/tmux_pane.h"

// The pane starts a small shell script: it records the terminal settings
// (stty -g) before and after, prints a marker line, runs the program (its
// process id in reader.pid), prints the program's exit status after it ends,
// makes the file reader.ended and stays.
class ReaderPane {
public:
    static constexpr char Marker[] = "pane: the shell before the reader";

    struct Options {
        std::vector<std::string> args;  // the program's arguments
        // NAME=value for the program (COLORTERM=truecolor, LANG=C, ...); LC_ALL,
        // LC_CTYPE and COLORTERM are unset unless given here.
        std::vector<std::string> env;
        std::string stdinFrom;  // a file in the pane's directory for standard input; empty: the terminal
        int cols = 80, rows = 25;
        // The script runs the program as a job of its own, the way an
        // interactive shell does; when Ctrl-Z stops it, the script makes the
        // file reader.stopped and waits for continueReader() to bring it back
        // with fg.
        bool jobControl = false;
        std::string program = BRISQUELL_BINARY;
    };
    // Writes stdinContent (when not empty) to the file stdinFrom first.
    explicit ReaderPane(Options o, const std::string& stdinContent = "");

    TmuxPane pane;
    const std::vector<std::string> args;

    // Empty when the pane and the program started, else why not.
    const std::string& error() const { return error_; }

    // Waits until the program sits in its key wait with every byte sent to
    // it read, and the pane shows s on the alternate screen (colours as caps
    // says); what the pane showed in *seen.
    ::testing::AssertionResult waitForScreen(const Screen& s, const TerminalCaps& caps = {},
                                             TermGrid* seen = nullptr) const;
    // Sends the press, waits for the program to read it, then as waitForScreen.
    ::testing::AssertionResult press(const Press& p, const Screen& s, const TerminalCaps& caps = {},
                                     TermGrid* seen = nullptr) const;
    // An attached client's drawing of the pane shows s, every blank's colour included.
    ::testing::AssertionResult clientShows(const Screen& s, const TerminalCaps& caps = {}) const;

    int readerPid() const;  // 0 when not known
    // The program has ended and the script has gone past it.
    ::testing::AssertionResult waitForEnd() const;
    // Ctrl-Z has stopped the program and the script has noticed (jobControl only).
    ::testing::AssertionResult waitForStop() const;
    void continueReader() const;  // fg, in the script (jobControl only)
    std::string sttyBefore() const;
    std::string sttyAfter() const;

private:
    ::testing::AssertionResult waitForScreenAfter(const Screen& s, const TerminalCaps& caps, TermGrid* seen,
                                                  long long readBefore, const std::string& what) const;
    std::string error_;
};

// What the pane must show once the program has ended and the script has
// printed its status: the marker, perhaps the shell's word on the signal
// that ended it ("Terminated"), the status line and nothing else, on the main
// screen, in the terminal's own colours, cursor shown below the status line,
// auto-wrap on. Empty when it does. With shellNotices, any lines the shell
// printed itself (a job's "Stopped") may stand between.
std::string shellScreenProblems(const TermGrid& g, int status, bool shellNotices = false);
