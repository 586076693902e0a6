/*
 * Turns a change of DOS attribute into the shortest list of SGR parameters this scheme has.
 * appendSgrChange compares foreground, background and blink separately and has colour write those
 * that differ. Parameters go straight onto the caller's string, so its length at entry marks where
 * the list begins.
 */
#include "render/palette.h"

#include "dos/screen.h"
#include "render/decimal.h"

const PaletteEntry DosPalette[16] = {
    {30, {0x00, 0x00, 0x00}},  // black
    {34, {0x00, 0x00, 0xAA}},  // blue
    {32, {0x00, 0xAA, 0x00}},  // green
    {36, {0x00, 0xAA, 0xAA}},  // cyan
    {31, {0xAA, 0x00, 0x00}},  // red
    {35, {0xAA, 0x00, 0xAA}},  // magenta
    {33, {0xAA, 0x55, 0x00}},  // brown
    {37, {0xAA, 0xAA, 0xAA}},  // light grey
    {90, {0x55, 0x55, 0x55}},  // dark grey
    {94, {0x55, 0x55, 0xFF}},  // light blue
    {92, {0x55, 0xFF, 0x55}},  // light green
    {96, {0x55, 0xFF, 0xFF}},  // light cyan
    {91, {0xFF, 0x55, 0x55}},  // light red
    {95, {0xFF, 0x55, 0xFF}},  // light magenta
    {93, {0xFF, 0xFF, 0x55}},  // yellow
    {97, {0xFF, 0xFF, 0xFF}},  // white
};

namespace {

// Compares with start, not with empty, because out may already hold earlier output such as the
// opening of the sequence.
void separate(std::string& out, std::size_t start)
{
    if (out.size() > start)
        out += ';';
}

void colour(std::string& out, std::size_t start, unsigned dos, bool background, ColourDepth depth)
{
    separate(out, start);
    const PaletteEntry& e = DosPalette[dos];
    if (depth == ColourDepth::TrueColour) {
        out += background ? "48;2;" : "38;2;";
        appendDecimal(out, e.vga.r);
        out += ';';
        appendDecimal(out, e.vga.g);
        out += ';';
        appendDecimal(out, e.vga.b);
    } else {
        // Background blue is 34 + 10 = 44. The +10 fits because backgrounds arrive masked to 0-7.
        appendDecimal(out, e.sgr + (background ? 10u : 0u));
    }
}

}  // namespace

void appendSgrChange(std::string& out, int from, std::uint8_t to, ColourDepth depth)
{
    if (from == to)
        return;
    const std::size_t start = out.size();
    // From unknown to 0x1E in Basic gives 0;93;44.
    if (from < 0)
        out += '0';
    const unsigned fg = to & 0x0F, bg = (to >> 4) & 0x07;
    const bool blink = (to & BlinkBit) != 0;
    if (from < 0 || (from & 0x0F) != static_cast<int>(fg))
        colour(out, start, fg, false, depth);
    if (from < 0 || ((from >> 4) & 0x07) != static_cast<int>(bg))
        colour(out, start, bg, true, depth);
    // After a reset blink is already off, so 25 is sent only when a known blink ends.
    if (from < 0 ? blink : ((from & BlinkBit) != 0) != blink) {
        separate(out, start);
        out += blink ? "5" : "25";
    }
}
