// The one place the tests run tmux and read its panes: a private tmux
// server with one pane (its own socket in a temporary directory, no
// configuration file, UTF-8), keys sent to it as a terminal sends them, and
// what it shows read back cell by cell, colours included, in two ways:
// capture-pane (which leaves out the erased cells at the end of a row, and
// with them their colour) and an attached client's drawing played onto the
// terminal model (every cell with its colour).
//
//   SKIP_WITHOUT_TERMINAL_TOOLS();          // first thing in a test that needs tmux
//   TmuxPane pane;                          // 80 x 25
//   ASSERT_TRUE(pane.start("exec some-program\n")) << pane.error();
//   pane.sendKeys({"-l", "abc"});
//   ASSERT_TRUE(waitFor("the greeting", [&] { ... pane.capture() ... }));
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "support/terminal_model.h"
#include "support/wait_for.h"

// Why the terminal tests cannot run here ("" when they can): tmux not on
// PATH, or no C.UTF-8 locale for it to run in.
std::string terminalToolsMissing();

// Skips the test, saying why, where tmux or a UTF-8 locale is missing. Where
// BRISQUELL_NEED_TERMINAL_TOOLS is set in the environment (CI sets it), the
// test fails instead.
#define SKIP_WITHOUT_TERMINAL_TOOLS()                                                                                  \
    do {                                                                                                               \
        const std::string missing_ = terminalToolsMissing();                                                           \
        if (!missing_.empty()) {                                                                                       \
            if (std::getenv("BRISQUELL_NEED_TERMINAL_TOOLS"))                                                          \
                FAIL() << missing_;                                                                                    \
            GTEST_SKIP() << missing_;                                                                                  \
        }                                                                                                              \
    } while (0)

// What capture-pane -p -e -N reports, played onto a grid of rows x cols:
// the cells it reports are marked drawn, the erased ones it leaves out are
// not. Wide characters take two cells, as tmux counts them.
TermGrid parseCapture(const std::string& capture, int rows, int cols);

class TmuxPane {
public:
    static constexpr char SessionName[] = "brisquell";

    // A fresh server on its own socket in a temporary directory, not started
    // yet. extraEnv: NAME=value entries for the server and its pane, on top
    // of (or in place of) PATH, HOME (the directory), LANG=C.UTF-8,
    // TERM=xterm-256color.
    explicit TmuxPane(int cols = 80, int rows = 25, std::vector<std::string> extraEnv = {});
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // Empty when all is well, else what went wrong.
    const std::string& error() const { return error_; }
    // The pane's working directory and the server's home, removed at the end.
    const std::string& dir() const { return dir_; }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    // The pseudo-terminal the pane's program has.
    const std::string& tty() const { return tty_; }

    // Starts the session: the pane runs `sh script`, the script written to a
    // file in dir() first. False (and error()) when tmux would not start.
    bool start(const std::string& script);

    // Runs tmux with these arguments on this server: its standard output,
    // and its exit status in *status when given.
    std::string tmux(const std::vector<std::string>& args, int* status = nullptr) const;

    // send-keys to the pane: key names (F1, NPage, Escape, C-c, ...), or
    // with "-l" literal text, or with "-H" bytes in hex.
    void sendKeys(const std::vector<std::string>& args) const;

    // Makes the window cols x rows; the program in the pane gets SIGWINCH.
    void resize(int cols, int rows);

    // What the pane shows now, through capture-pane (cursor, alternate
    // screen, cursor shown and auto-wrap from display-message).
    TermGrid capture() const;

    // Attaches a read-only client of the pane's size on a pseudo-terminal of
    // its own and plays what it draws onto the terminal model, until
    // done(the grid so far) says "" or the ceiling passes; detaches it.
    // The grid in *view; the failure names what the client drew last.
    ::testing::AssertionResult clientView(const std::function<std::string(const TermGrid&)>& done, TermGrid* view,
                                          int ceilingMs = WaitCeilingMs) const;

    // Bytes sent to the pane that its program has not read yet.
    int unreadInput() const;

    // Waits for a file in dir() to exist.
    ::testing::AssertionResult waitForFile(const std::string& name, int ceilingMs = WaitCeilingMs) const;

private:
    std::vector<std::string> commandLine(const std::vector<std::string>& args) const;

    std::string tmuxBinary_, dir_, socket_, error_, tty_;
    std::vector<std::string> env_;
    int cols_, rows_;
    bool started_ = false;
};
