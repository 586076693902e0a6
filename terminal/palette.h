// The sixteen colours of the DOS text screen as a terminal is told them:
// either the exact VGA values (a terminal that takes 24-bit colour) or the
// terminal's own sixteen, bright foregrounds as the 90-97 range.
#pragma once
#include <cstdint>
#include <string>

// AnsiBbs: a BBS terminal's eight colours with bold for bright (terminal/bbs_sgr.h).
enum class ColourDepth : std::uint8_t { Basic, TrueColour, AnsiBbs };

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct PaletteEntry {
    std::uint8_t sgr;  // foreground SGR code (30-37, 90-97); background is +10 for 0-7
    Rgb vga;           // the VGA's value for this colour
};

// Indexed by the DOS colour number: 0 black, 1 blue, ... 6 brown, 7 light
// grey, 8 dark grey, ... 15 white.
extern const PaletteEntry DosPalette[16];

// Appends the SGR parameters, ';'-separated and without "ESC [" and "m",
// that take a terminal showing attribute `from` to attribute `to`.
// from < 0: the terminal's attributes are unknown; the parameters start with
// a reset and set everything. Nothing is appended when from == to.
void appendSgrChange(std::string& out, int from, std::uint8_t to, ColourDepth depth);
