// The sixteen colours of the DOS text screen as a terminal is told them:
// the exact VGA values (a terminal that takes 24-bit colour), the
// terminal's own sixteen (bright foregrounds as the 90-97 range), or those
// sixteen with their slots set to the VGA values first.
#pragma once
#include <cstdint>
#include <string>

// AnsiBbs: a BBS terminal's eight colours with bold for bright (render/bbs_sgr.h).
// VgaPalette: a 24-bit terminal whose sixteen palette slots hold the VGA
// values (SetVgaPalette): drawn with the sixteen-colour SGR of Basic.
enum class ColourDepth : std::uint8_t { Basic, TrueColour, AnsiBbs, VgaPalette };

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

// OSC 4 setting the terminal's sixteen palette slots (ANSI order: 0-7 for
// SGR 30-37, 8-15 for 90-97) to the VGA values of DosPalette, and OSC 104
// putting the terminal's own palette back.
inline constexpr char SetVgaPalette[] = "\x1b]4;"
                                        "0;rgb:00/00/00;1;rgb:aa/00/00;2;rgb:00/aa/00;3;rgb:aa/55/00;"
                                        "4;rgb:00/00/aa;5;rgb:aa/00/aa;6;rgb:00/aa/aa;7;rgb:aa/aa/aa;"
                                        "8;rgb:55/55/55;9;rgb:ff/55/55;10;rgb:55/ff/55;11;rgb:ff/ff/55;"
                                        "12;rgb:55/55/ff;13;rgb:ff/55/ff;14;rgb:55/ff/ff;15;rgb:ff/ff/ff"
                                        "\x1b\\";
inline constexpr char ResetPalette[] = "\x1b]104\x1b\\";
