// The console services: direct text-console operations on the emulated
// screen, as the help popup and the save dialog use them. Coordinates are
// 1-based, inclusive; colours are DOS palette numbers.
#pragma once
#include <cstddef>
#include <cstdint>

void setTextWindow(int left, int top, int right, int bottom);
void clearWindow();
void setTextColor(int colour);       // 0-15, +128 blink
void setTextBackground(int colour);  // 0-7
void writeInWindow(const char* text);
// Only "%s" is understood; "%%" writes one '%'.
void printInWindow(const char* format, ...);
// (right - left + 1) * (bottom - top + 1) * 2 bytes, row by row: char, attribute.
void saveRect(int left, int top, int right, int bottom, std::uint8_t* buffer);
void restoreRect(int left, int top, int right, int bottom, const std::uint8_t* buffer);
int readKey();
int readKeyEcho();
int keyPending();
// The cursor relative to the text window, 1-based, and moving it there.
void windowCursor(int* col, int* row);
void gotoInWindow(int col, int row);
