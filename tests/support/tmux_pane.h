// A private tmux server for one test (its own socket, no configuration
// file, UTF-8), what its pane shows, and how that compares with an emulated
// screen.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "dos/screen.h"
#include "support/run_reader.h"
#include "terminal/palette.h"

class TmuxServer {
public:
    TmuxServer();
    ~TmuxServer();
    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    // Whether a tmux program can be run at all.
    static bool available();

    // Starts the one session: a window of cols x rows whose pane runs command
    // (a line for sh -c).
    bool start(const std::string& command, int cols, int rows);
    // Ends the server and its session, for another start.
    void stop();
    // Runs tmux on this server; its standard output.
    std::string run(const std::vector<std::string>& args, int* status = nullptr) const;
    void key(const std::string& tmuxKey) const;            // send-keys: a key name (F1, NPage, C-c) or a letter
    void type(const std::string& text) const;              // send-keys -l: the text as typed
    std::string display(const std::string& format) const;  // display-message -p
    std::string capture(bool escapes = false) const;       // capture-pane -p [-e]
    // Captures until two, 100 ms apart, are alike (or a deadline passes).
    std::string settled(bool escapes = false) const;
    // Polls the pane until done(capture) holds or the deadline passes;
    // the last capture in *last.
    bool waitFor(const std::function<bool(const std::string&)>& done, std::string* last = nullptr, bool escapes = false,
                 int timeoutMs = 20000) const;

    TempDir dir;
    std::string socket;

private:
    int generation_ = 0;
};

// Colours as a pane reports them: -1 for the terminal's own, a basic SGR
// code (30-37, 90-97, backgrounds 40-47), or PaneRgb | 0xRRGGBB.
constexpr int PaneRgb = 0x1000000;

struct PaneCell {
    char32_t ch = ' ';
    int fg = -1, bg = -1;
    bool blink = false;
};
using PaneCells = std::vector<std::vector<PaneCell>>;

// The cells of a capture-pane -p -e, one vector per line (cells the pane
// never drew are left out at the line's end).
PaneCells parseCapture(const std::string& withEscapes);

// What capture-pane -p shows for the screen at the top-left of a pane of
// paneRows lines: its rows as UTF-8, trailing blanks dropped.
// With utf8 false, the ASCII stand-ins a terminal outside UTF-8 is sent.
std::string screenText(const Screen& s, int paneRows, bool utf8 = true);

// Empty when the pane shows the screen in its colours (blanks by their
// background, where the pane reports it) and blanks beyond it; else the
// first difference.
std::string compareColours(const PaneCells& pane, const Screen& s, ColourDepth depth, int paneRows, int paneCols,
                           bool utf8 = true);
