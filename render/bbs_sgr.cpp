#include "render/bbs_sgr.h"

#include "dos/screen.h"

namespace {

// ANSI colour order (black red green yellow blue magenta cyan white) for
// each DOS colour (black blue green cyan red magenta brown grey).
constexpr char AnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

void add(std::string& out, std::size_t start, const char* p)
{
    if (out.size() > start)
        out += ';';
    out += p;
}

}  // namespace

void appendBbsSgrChange(std::string& out, int from, std::uint8_t to)
{
    if (from == to)
        return;
    const std::size_t start = out.size();
    const bool bright = (to & BrightBit) != 0, blink = (to & BlinkBit) != 0;
    const bool reset = from < 0 || (((from & BrightBit) != 0) && !bright) || (((from & BlinkBit) != 0) && !blink);
    if (reset)
        add(out, start, "0");
    if (bright && (reset || (from & BrightBit) == 0))
        add(out, start, "1");
    if (blink && (reset || (from & BlinkBit) == 0))
        add(out, start, "5");
    if (reset || (from & 0x07) != (to & 0x07)) {
        const char fg[3] = {'3', AnsiDigit[to & 0x07], 0};
        add(out, start, fg);
    }
    if (reset || ((from >> 4) & 0x07) != ((to >> 4) & 0x07)) {
        const char bg[3] = {'4', AnsiDigit[(to >> 4) & 0x07], 0};
        add(out, start, bg);
    }
}
