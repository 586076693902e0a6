// The emulated 80 x 25 DOS text screen: cells, cursor, attributes, the one
// saved-cursor slot and the text window. Pure data and arithmetic, no I/O.
#pragma once
#include <cstdint>

constexpr int ScreenCols = 80;
constexpr int ScreenRows = 25;

// DOS attribute byte: background * 16 + foreground, +128 for blink.
constexpr std::uint8_t NormalAttr = 0x07;
constexpr std::uint8_t BlinkBit = 0x80;
constexpr std::uint8_t BrightBit = 0x08;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = NormalAttr;
    bool operator==(const Cell&) const = default;
};

// A rectangle of the screen, 1-based columns and rows, inclusive.
struct Rect {
    int left = 1, top = 1, right = ScreenCols, bottom = ScreenRows;
    bool operator==(const Rect&) const = default;
};

constexpr Rect FullScreen{1, 1, ScreenCols, ScreenRows};

struct Screen {
    Cell cells[ScreenRows][ScreenCols];
    int row = 0, col = 0;                  // cursor, 0-based
    std::uint8_t attr = NormalAttr;        // attributes of the escape-sequence stream
    int savedRow = 0, savedCol = 0;        // the single saved-cursor slot
    Rect window = FullScreen;              // text window of the console services
    std::uint8_t windowAttr = NormalAttr;  // colours of the console services
};

bool rectOnScreen(const Rect& r);

// Scrolls the rows of r up by one, the new bottom row blank in attr.
void scrollRect(Screen& s, const Rect& r, std::uint8_t attr);

// Fills r with blanks in attr.
void fillRect(Screen& s, const Rect& r, std::uint8_t attr);

// Stream-side operations (whole screen).
void lineFeed(Screen& s);  // down one row, same column; scrolls at row 25
void carriageReturn(Screen& s);
void clearScreen(Screen& s);                       // blanks in the current attributes, cursor home
void moveCursorTo(Screen& s, int row1, int col1);  // 1-based, clamped
void moveCursorBy(Screen& s, int drow, int dcol);  // clamped at the edges

// Window-side operations (inside s.window, in s.windowAttr).
void windowPut(Screen& s, std::uint8_t ch);  // glyph or CR / LF / BS
void windowHome(Screen& s);
