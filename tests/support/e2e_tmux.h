// A private tmux server with one pane, to drive the reader the way a person
// at a terminal does: keys go in as the terminal sends them, and the pane is
// read back cell by cell, colours included.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// A colour as tmux reports it: DefaultColour (the terminal's own), an index
// (0-7 for SGR 30-37 / 40-47, 8-15 for 90-97 / 100-107, 16-255 for the
// 256-colour forms), or RgbColour + 0xRRGGBB for the 24-bit forms.
constexpr int DefaultColour = -1;
constexpr int RgbColour = 0x1000000;

struct PaneCell {
    std::string glyph;  // UTF-8 of the character; empty when tmux reports nothing there
    int fg = DefaultColour, bg = DefaultColour;
    bool blink = false;
    bool wideTail = false;  // the right half of a glyph drawn two cells wide
    bool operator==(const PaneCell&) const = default;
};

// What the pane shows at one moment.
struct PaneGrid {
    int rows = 0, cols = 0;
    std::vector<PaneCell> cells;       // rows * cols
    int cursorRow = 0, cursorCol = 0;  // 0-based
    bool alternateScreen = false, cursorVisible = true, autoWrap = true;
    std::string raw;  // capture-pane -p -e -N output, for messages and for "exactly the same"

    const PaneCell& at(int row, int col) const { return cells[static_cast<std::size_t>(row * cols + col)]; }
    // One row as text, unreported cells as blanks, trailing blanks kept.
    std::string text(int row) const;
    // Every row, one line each, trailing blanks removed.
    std::string allText() const;
    bool sameAs(const PaneGrid& o) const
    {
        return raw == o.raw && cursorRow == o.cursorRow && cursorCol == o.cursorCol &&
               alternateScreen == o.alternateScreen;
    }
};

// Turns capture-pane -p -e -N output into cells.
PaneGrid parseCapture(const std::string& capture, int rows, int cols);

class TmuxPane {
public:
    // A fresh server on its own socket in a temporary directory, not started
    // yet. extraEnv: NAME=value entries for the pane's environment, on top of
    // PATH, HOME and LANG=C.UTF-8.
    explicit TmuxPane(int cols = 80, int rows = 25, std::vector<std::string> extraEnv = {});
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // Empty when all is well, else what went wrong (tmux missing, say).
    const std::string& error() const { return error_; }
    const std::string& dir() const { return dir_; }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }
    int cols() const { return cols_; }
    int rows() const { return rows_; }

    // Starts the session: the pane runs `sh script`, the script written to a
    // file in dir() first. False (and error()) when tmux would not start.
    bool start(const std::string& script);

    // Runs tmux with these arguments on this server; returns its standard
    // output, and its exit status in *status when given.
    std::string tmux(const std::vector<std::string>& args, int* status = nullptr) const;

    // The full command line of tmux with these arguments on this server, and
    // the environment it runs in (NAME=value).
    std::vector<std::string> commandLine(const std::vector<std::string>& args) const;
    const std::vector<std::string>& environment() const { return env_; }
    static constexpr char SessionName[] = "e2e";

    // send-keys to the pane: key names (F1, NPage, Escape, C-c, ...), or
    // with "-l" literal text, or with "-H" bytes in hex.
    void sendKeys(const std::vector<std::string>& args) const;

    PaneGrid capture() const;

    // Polls the pane until it has not changed for stableMs and, when given,
    // `until` holds for it; gives up after deadlineMs and returns what the
    // pane showed last.
    PaneGrid settle(const std::function<bool(const PaneGrid&)>& until = {}, int stableMs = 150,
                    int deadlineMs = 8000) const;

    // Waits (up to deadlineMs) until whatever runs in the pane has read every
    // byte sent to it; false when the bytes are still waiting at the deadline.
    bool waitUntilInputRead(int deadlineMs = 5000) const;

    // Waits (up to deadlineMs) for a file to appear in dir().
    bool waitForFile(const std::string& name, int deadlineMs = 8000) const;

private:
    std::string tmuxBinary_, dir_, socket_, error_, paneTty_;
    std::vector<std::string> env_;
    int cols_, rows_;
    bool started_ = false;
};

// Where an executable of this name is found on PATH; empty when nowhere.
std::string findOnPath(const std::string& name);

}  // namespace e2e
