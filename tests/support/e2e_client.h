// The pane as a terminal attached to the tmux server shows it. capture-pane
// leaves out the cleared cells at the end of a row, and with them their
// colour; a client that attaches draws every cell, so reading what it draws
// gives the background of every blank too.
#pragma once
#include <string>

#include "support/e2e_tmux.h"

namespace e2e {

// A small terminal: enough of the control sequences a tmux client sends to
// redraw its window (cursor moves, erasing, scrolling regions, SGR colours,
// UTF-8 text), into a grid of cells.
class TerminalModel {
public:
    TerminalModel(int rows, int cols);
    void feed(const std::string& bytes);
    // The cells, every one reported, and the cursor.
    PaneGrid grid() const;

private:
    void put(char32_t u, const std::string& utf8);
    void csi(char final, const std::string& params, char marker);
    void lineFeed();
    void scrollUp(int top, int bottom);
    void scrollDown(int top, int bottom);
    void erase(int row, int from, int to);  // columns from..to-1 of row
    PaneCell blank() const;

    int rows_, cols_;
    std::vector<PaneCell> cells_;
    int row_ = 0, col_ = 0, savedRow_ = 0, savedCol_ = 0;
    bool pendingWrap_ = false;
    int top_ = 0, bottom_;  // scrolling region, inclusive
    int fg_ = DefaultColour, bg_ = DefaultColour;
    bool blink_ = false;
    std::string partial_;  // an incomplete sequence or character held for the next feed
};

// Attaches a read-only client of the pane's size on a pseudo-terminal of its
// own, takes in its first full drawing, detaches it and returns what it drew.
// False, with a reason in *error, when that cannot be done.
bool clientView(const TmuxPane& pane, PaneGrid& view, std::string* error);

}  // namespace e2e
