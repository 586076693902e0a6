/*
 * Works directly on the cells and cursor of a Screen, in two families sharing one cursor. Stream
 * operations range over the whole screen in attr; windowPut() keeps to the window and uses
 * windowAttr. Rectangles are 1-based and inclusive while cells are 0-based, and are not checked
 * here, so callers test them with rectOnScreen() first.
 */
#include "dos/screen.h"

#include <algorithm>

bool rectOnScreen(const Rect& r)
{
    return r.left >= 1 && r.top >= 1 && r.right <= ScreenCols && r.bottom <= ScreenRows && r.left <= r.right &&
           r.top <= r.bottom;
}

void scrollRect(Screen& s, const Rect& r, std::uint8_t attr)
{
    // Going downwards, each row is read before it is overwritten. A one-row rectangle skips the
    // loop and is just blanked.
    for (int y = r.top - 1; y < r.bottom - 1; ++y)
        std::copy(&s.cells[y + 1][r.left - 1], &s.cells[y + 1][r.right], &s.cells[y][r.left - 1]);
    std::fill(&s.cells[r.bottom - 1][r.left - 1], &s.cells[r.bottom - 1][r.right], Cell{' ', attr});
}

void fillRect(Screen& s, const Rect& r, std::uint8_t attr)
{
    for (int y = r.top - 1; y < r.bottom; ++y)
        std::fill(&s.cells[y][r.left - 1], &s.cells[y][r.right], Cell{' ', attr});
}

void lineFeed(Screen& s)
{
    if (s.row == ScreenRows - 1)
        scrollRect(s, FullScreen, s.attr);
    else
        ++s.row;
}

void carriageReturn(Screen& s) { s.col = 0; }

void clearScreen(Screen& s)
{
    fillRect(s, FullScreen, s.attr);
    s.row = s.col = 0;
}

void moveCursorTo(Screen& s, int row1, int col1)
{
    // Clamped before the shift to 0-based: row 0 or 1 gives 0, row 99 gives 24.
    s.row = std::clamp(row1, 1, ScreenRows) - 1;
    s.col = std::clamp(col1, 1, ScreenCols) - 1;
}

void moveCursorBy(Screen& s, int drow, int dcol)
{
    s.row = std::clamp(s.row + drow, 0, ScreenRows - 1);
    s.col = std::clamp(s.col + dcol, 0, ScreenCols - 1);
}

void windowHome(Screen& s)
{
    s.row = s.window.top - 1;
    s.col = s.window.left - 1;
}

namespace {

void windowLineFeed(Screen& s)
{
    if (s.row >= s.window.bottom - 1)
        scrollRect(s, s.window, s.windowAttr);
    else
        ++s.row;
}

// The stream may have left the cursor anywhere; window output starts inside the window.
void clampIntoWindow(Screen& s)
{
    s.row = std::clamp(s.row, s.window.top - 1, s.window.bottom - 1);
    s.col = std::clamp(s.col, s.window.left - 1, s.window.right - 1);
}

}  // namespace

void windowPut(Screen& s, std::uint8_t ch)
{
    clampIntoWindow(s);
    switch (ch) {
    case '\r': s.col = s.window.left - 1; return;
    case '\n': windowLineFeed(s); return;
    // Moves back without erasing, and stops at the window's left edge.
    case '\b':
        if (s.col > s.window.left - 1)
            --s.col;
        return;
    default:
        s.cells[s.row][s.col] = Cell{ch, s.windowAttr};
        // Wraps as soon as the last column is filled, so a glyph in the window's bottom right cell
        // scrolls it at once.
        if (++s.col > s.window.right - 1) {
            s.col = s.window.left - 1;
            windowLineFeed(s);
        }
    }
}
