#include "render/bbs_target.h"

#include <cstdint>

namespace {

struct StandIn {
    std::uint8_t byte;
    char sent;
};

// Each byte a BBS terminal would not draw, and the glyph sent in its place.
constexpr StandIn StandIns[] = {
    {0x00, ' '},     // blank
    {0x07, '\xF9'},  // bullet: the small bullet
    {0x08, '\xDB'},  // inverse bullet: a full block
    {0x09, 'o'},     // white circle
    {0x0A, '\xDB'},  // inverse white circle: a full block
    {0x0C, '+'},     // female sign
    {0x0D, '\x0E'},  // eighth note: the beamed notes
    {0x1B, '<'},     // left arrow
    {0x7F, '\x1E'},  // house: the up pointer
    {0xFF, ' '},     // non-breaking space
};

constexpr std::array<char, 256> table()
{
    std::array<char, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<char>(b);
    for (const StandIn& s : StandIns)
        t[s.byte] = s.sent;
    return t;
}

}  // namespace

const std::array<char, 256> Cp437ForBbs = table();

TerminalCaps bbsTerminalCaps()
{
    TerminalCaps caps;
    caps.utf8 = false;
    caps.depth = ColourDepth::AnsiBbs;
    caps.byteGlyphs = Cp437ForBbs.data();
    caps.wrapsAtOnce = true;
    caps.vtMoves = false;
    return caps;
}
