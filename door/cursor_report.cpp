#include "door/cursor_report.h"

const char AskWindowSize[] = "\x1b[s\x1b[999;999H\x1b[6n\x1b[u";

namespace {

// A number of at most four digits at bytes[at], up to the byte `end`;
// at moves past it. False when there is none.
bool numberBefore(const std::string& bytes, std::size_t& at, char end, int& out)
{
    const std::size_t from = at;
    out = 0;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - from < 4)
        out = out * 10 + (bytes[at++] - '0');
    return at > from && at < bytes.size() && bytes[at++] == end;
}

}  // namespace

bool takeCursorReport(std::string& bytes, int& rows, int& cols)
{
    for (std::size_t start = bytes.find("\x1b["); start != std::string::npos; start = bytes.find("\x1b[", start + 1)) {
        std::size_t at = start + 2;
        int r = 0, c = 0;
        if (numberBefore(bytes, at, ';', r) && numberBefore(bytes, at, 'R', c) && r > 0 && c > 0) {
            rows = r;
            cols = c;
            bytes.erase(start, at - start);
            return true;
        }
    }
    return false;
}
