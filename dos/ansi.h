// Interpreter of the escape-sequence subset the screens are written
// in: bytes in, operations on the emulated screen out. Anything outside the
// subset is consumed and ignored, never drawn.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dos/screen.h"

struct AnsiState {
    enum class Mode : std::uint8_t { Ground, Escape, Csi, Skip };
    static constexpr int MaxParams = 16;
    Mode mode = Mode::Ground;
    int paramCount = 0;  // parameters begun so far (0 = none seen)
    int params[MaxParams] = {};
    // Foreign: the sequence is of another terminal's dialect (a private
    // marker, an intermediate byte, sub-parameters, too many parameters).
    // It is consumed and ignored.
    bool foreign = false;
};

// ANSI colour order (black red green yellow blue magenta cyan white) to the
// DOS palette numbers.
constexpr std::uint8_t AnsiToDosColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void ansiFeed(AnsiState& st, Screen& s, const std::uint8_t* bytes, std::size_t len);

// The same bytes for their effect on the attributes alone: text and cursor
// moves are passed over, the cells stay as they are, s.attr and st change as
// ansiFeed would change them. False when the bytes save the cursor, whose
// place was not followed (s.savedRow and s.savedCol are then not set).
bool ansiSkim(AnsiState& st, Screen& s, const std::uint8_t* bytes, std::size_t len);
