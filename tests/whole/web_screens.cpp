// The native reader's screens for a walk of key presses, for the browser
// tests to hold the web edition against: web_screens < PRESSES
// Each line of PRESSES is one key press, its DOS codes in hex ("57" for W,
// "0 3b" for F1). The reader runs on the emulated console in the current
// directory (so a save lands there); at each wait for a key press, and once
// more when the reader ends, one line of JSON goes to standard output:
//   {"wait":N,"row":R,"col":C,"rows":["...", ...25 rows],"place":"W/A/3"}
// (the last with "wait":"end"), each row as the page's terminal shows it:
// CP437 as Unicode, NUL and 0xFF as blanks. When the presses run out the
// reader's input ends. place: where the reader says it is (reader/place_tracking.h).
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <string>

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/key_source.h"
#include "reader/main_menu.h"
#include "reader/place_tracking.h"
#include "support/utf8_text.h"

namespace {

void printScreen(const std::string& wait)
{
    const Screen& s = consoleScreen();
    std::string line =
        "{\"wait\":" + wait + ",\"row\":" + std::to_string(s.row) + ",\"col\":" + std::to_string(s.col) + ",\"rows\":[";
    for (int y = 0; y < ScreenRows; ++y) {
        line += y ? ",\"" : "\"";
        for (int x = 0; x < ScreenCols; ++x) {
            const std::uint8_t ch = s.cells[y][x].ch;
            const char32_t u = (ch == 0x00 || ch == 0xFF) ? U' ' : Cp437ToUnicode[ch];
            if (u == U'"' || u == U'\\')
                line += '\\';
            line += utf8(u);
        }
        line += '"';
    }
    line += "],\"place\":\"";
    for (const char* p = placeText(); *p; ++p) {
        if (*p == '"' || *p == '\\')
            line += '\\';
        line += *p;
    }
    line += "\"}\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// One press at a time: the first code of a press is waited for (the screen
// is printed then), the rest of it is already pending.
class PressKeys : public KeySource {
public:
    std::deque<std::deque<int>> presses;
    int next() override
    {
        if (current_.empty()) {
            printScreen(std::to_string(waits_++));
            if (presses.empty())
                return KeyEndOfInput;
            current_ = presses.front();
            presses.pop_front();
        }
        const int c = current_.front();
        current_.pop_front();
        return c;
    }
    bool pending() override { return !current_.empty(); }

private:
    std::deque<int> current_;
    int waits_ = 0;
};

PressKeys keys;

void printEnd() { printScreen("\"end\""); }

}  // namespace

int main(int argc, char** argv)
{
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream codes(line);
        std::deque<int> press;
        for (std::string hex; codes >> hex;)
            press.push_back(static_cast<int>(std::strtol(hex.c_str(), nullptr, 16)));
        if (!press.empty())
            keys.presses.push_back(press);
    }
    const int nowhere = ::open("/dev/null", O_WRONLY);
    resetConsole({.keys = &keys, .outFd = nowhere});
    std::atexit(printEnd);
    runMainMenu(argc, argv);
}
