// The console's side of the escape-sequence subset: what the parser reads
// (dos/ansi_parser.h) done to the emulated screen. Anything outside the
// subset is consumed and ignored, never drawn.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dos/ansi_parser.h"
#include "dos/screen.h"

// ANSI colour order (black red green yellow blue magenta cyan white) to the
// DOS palette numbers.
constexpr std::uint8_t AnsiToDosColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What the parser reads, drawn on a screen: the console's Perform. A run of
// glyphs wraps after column 80 at once, as the DOS console does.
struct ScreenPerform {
    static constexpr bool SeesText = true;
    Screen& s;
    void glyphs(const std::uint8_t* run, std::size_t n);
    void lineFeed();
    void carriageReturn();
    void sequence(const AnsiState& st, std::uint8_t final);
};

void ansiFeed(AnsiState& st, Screen& s, const std::uint8_t* bytes, std::size_t len);

// The same bytes for their effect on the attributes alone: text and cursor
// moves are passed over, the cells stay as they are, s.attr and st change as
// ansiFeed would change them. False when the bytes save the cursor, whose
// place was not followed (s.savedRow and s.savedCol are then not set).
bool ansiSkim(AnsiState& st, Screen& s, const std::uint8_t* bytes, std::size_t len);
