/*
 * Works on the console's one Screen, whose window, attribute and cursor carry over from one call
 * to the next. Drawing changes the cells first, and presentScreen then shows the result once per
 * call; setting a colour shows nothing by itself. Callers count from 1 while cells and cursor
 * count from 0, so coordinates are converted here. Reading a key can end the process instead of
 * returning.
 */
#include "dos/services.h"

#include <cstdarg>

#include "dos/console.h"

namespace {

Screen& screen() { return consoleScreen(); }

}  // namespace

void setTextWindow(int left, int top, int right, int bottom)
{
    const Rect r{left, top, right, bottom};
    // A rejected rectangle leaves the old window and cursor in place.
    if (!rectOnScreen(r))
        return;
    screen().window = r;
    windowHome(screen());
    presentScreen();
}

void clearWindow()
{
    Screen& s = screen();
    fillRect(s, s.window, s.windowAttr);
    windowHome(s);
    presentScreen();
}

void setTextColor(int colour)
{
    Screen& s = screen();
    // Keeps the background bits 4-6 and replaces blink and foreground: 0x17 with colour 14 becomes
    // 0x1E.
    s.windowAttr = static_cast<std::uint8_t>((s.windowAttr & 0x70) | (colour & 0x8F));
}

void setTextBackground(int colour)
{
    Screen& s = screen();
    // The counterpart: 0x1E with background 4 becomes 0x4E, blink untouched.
    s.windowAttr = static_cast<std::uint8_t>((s.windowAttr & 0x8F) | ((colour & 0x07) << 4));
}

void writeInWindow(const char* text)
{
    for (const char* p = text; *p; ++p)
        windowPut(screen(), static_cast<std::uint8_t>(*p));
    presentScreen();
}

void printInWindow(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            for (const char* q = va_arg(args, const char*); *q; ++q)
                windowPut(screen(), static_cast<std::uint8_t>(*q));
            // Steps over the 's', which the loop would otherwise print.
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            windowPut(screen(), '%');
            ++p;
        } else {
            windowPut(screen(), static_cast<std::uint8_t>(*p));
        }
    }
    va_end(args);
    presentScreen();
}

void saveRect(int left, int top, int right, int bottom, std::uint8_t* buffer)
{
    if (!rectOnScreen(Rect{left, top, right, bottom}))
        return;
    // The inclusive 1-based right edge serves as an exclusive 0-based bound: 1 to 80 visits x 0 to
    // 79.
    for (int y = top - 1; y < bottom; ++y)
        for (int x = left - 1; x < right; ++x) {
            *buffer++ = screen().cells[y][x].ch;
            *buffer++ = screen().cells[y][x].attr;
        }
}

void restoreRect(int left, int top, int right, int bottom, const std::uint8_t* buffer)
{
    if (!rectOnScreen(Rect{left, top, right, bottom}))
        return;
    for (int y = top - 1; y < bottom; ++y)
        for (int x = left - 1; x < right; ++x) {
            screen().cells[y][x].ch = *buffer++;
            screen().cells[y][x].attr = *buffer++;
        }
    presentScreen();
}

int readKey()
{
    for (;;) {
        const int c = console().setup.keys->next();
        // Zero counts as a key code: it announces an extended key, whose scan code the next call
        // returns.
        if (c >= 0)
            return c;
        if (c == KeyEndOfInput)
            endProcess(WayOut::HangUp);
        // Runs before the time-up check, so the side hears of that limit before the process ends.
        console().side().limitReached(c);  // a warning comes back here
        if (c == KeyTimeUp)
            endProcess(WayOut::TimeUp);
    }
}

int readKeyEcho()
{
    const int c = readKey();
    windowPut(screen(), static_cast<std::uint8_t>(c));
    presentScreen();
    return c;
}

int keyPending() { return console().setup.keys->pending() ? 1 : 0; }

void windowCursor(int* col, int* row)
{
    const Screen& s = screen();
    *col = s.col - (s.window.left - 1) + 1;
    *row = s.row - (s.window.top - 1) + 1;
}

void gotoInWindow(int col, int row)
{
    Screen& s = screen();
    const int x = s.window.left - 1 + col - 1;
    const int y = s.window.top - 1 + row - 1;
    // A target outside the window leaves the cursor where it was.
    if (x < s.window.left - 1 || x > s.window.right - 1 || y < s.window.top - 1 || y > s.window.bottom - 1)
        return;
    s.row = y;
    s.col = x;
    presentScreen();
}
