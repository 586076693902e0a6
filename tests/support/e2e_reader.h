// The reader in a tmux pane, and what the pane ought to show: key presses as
// a terminal sends them together with the DOS codes they stand for, the
// emulated screen the reader holds at each key wait, and the comparison of
// a pane with an emulated screen, cell by cell, colours included.
#pragma once
#include <string>
#include <vector>

#include "content/issue.h"
#include "dos/screen.h"
#include "support/e2e_tmux.h"
#include "terminal/palette.h"

namespace e2e {

// One key press: what tmux is told to send, and the codes the reader gets.
struct Press {
    std::vector<std::string> sendKeys;  // arguments of tmux send-keys
    std::vector<int> codes;             // DOS key codes: one, or 0 and a scan code
    std::string label;                  // for messages
};

Press letter(char c);                      // a printable key, sent literally
Press named(const std::string& tmuxName);  // F1, F2, PPage, NPage, Home, End, Escape, Enter, BSpace
// Raw bytes as a terminal sends them (hex pairs), standing for these codes.
Press bytes(const std::vector<std::string>& hex, std::vector<int> codes, const std::string& label);
std::vector<Press> typed(const std::string& text);  // one letter press per character

// The emulated screen each time the reader, started with args and given
// these presses, waits for a fresh key press: entry i is the screen while it
// waits for press i, the last one while it waits after the last press (when
// it did not end before). Runs the reader in a child process.
std::vector<Screen> emulatedWaits(const std::vector<std::string>& args, const std::vector<Press>& presses);

// Differences between the pane and the emulated screen, one line each (at
// most maxLines); empty when the pane shows the screen: every cell's glyph,
// the background of every cell, the foreground and blink of every cell that
// is not blank, and the cursor. Cells that tmux does not report (cleared
// cells at the end of a row) must be blanks; their colour cannot be read.
std::string paneVersusScreen(const PaneGrid& pane, const Screen& s, ColourDepth depth, int maxLines = 12);

// Differences between what two panes show (glyphs, the background of every
// cell, foreground and blink of those not blank, and the cursor when
// cursorToo); empty when a person could not tell them apart.
std::string paneVersusPane(const PaneGrid& a, const PaneGrid& b, bool cursorToo = true, int maxLines = 12);

// A CP437 byte as the UTF-8 glyph the terminal should show (blanks as a space).
std::string glyphUtf8(std::uint8_t ch);

// The terminal colour a DOS colour shows as: an index for basic colour, the
// VGA value for 24-bit colour.
int expectedColour(int dos, bool background, ColourDepth depth);

// The file that saving this article gives: the 73 header bytes, then each
// page with its leading clear-screen sequence dropped and every LF as CR CR LF.
std::string expectedSavedFile(const Article& a);

const Section& sectionOf(char key);
const MenuItem& itemOf(const Menu& m, char key);

// The reader running in a pane of its own tmux server, started from a small
// shell script that records the terminal settings (stty -g) before and
// after, echoes a marker line before the reader starts and the reader's
// exit status after it ends, and then stays.
class ReaderPane {
public:
    static constexpr char Marker[] = "e2e: the shell before the reader";

    struct Options {
        std::vector<std::string> args;  // the reader's arguments
        std::vector<std::string> env;   // NAME=value, for the pane
        std::string stdinFrom;          // a file in the pane's directory for standard input; empty: the terminal
        int cols = 80, rows = 25;
        // The script runs the reader as a job of its own, the way an
        // interactive shell does; when Ctrl-Z stops it, the script makes the
        // file reader.stopped and waits for continueReader() to bring it back
        // with fg.
        bool jobControl = false;
    };
    // Writes the file stdinContent (when not empty) as stdinFrom first.
    explicit ReaderPane(Options o, const std::string& stdinContent = "");

    TmuxPane pane;
    const std::vector<std::string> args;

    const std::string& error() const { return error_; }

    // Waits for the pane to show s (and settle); returns what it showed.
    PaneGrid waitFor(const Screen& s, ColourDepth depth = ColourDepth::Basic, int deadlineMs = 8000) const;
    // Sends the press and waits for the pane to show s.
    PaneGrid press(const Press& p, const Screen& s, ColourDepth depth = ColourDepth::Basic) const;

    int readerPid() const;                         // 0 when not known (yet)
    void continueReader() const;                   // fg, in the script (jobControl only)
    bool waitForEnd(int deadlineMs = 8000) const;  // the script has gone past the reader
    std::string sttyBefore() const;
    std::string sttyAfter() const;

private:
    std::string error_;
};

// What the pane must show once the reader has ended and the script has
// printed its status: the marker, the status line and nothing else, on the
// main screen with the cursor shown and auto-wrap on. Empty when it does.
// With shellNotices, lines the shell printed itself (a job's "Stopped") may
// stand between the two.
std::string shellScreenProblems(const PaneGrid& g, int status, bool shellNotices = false);

}  // namespace e2e
