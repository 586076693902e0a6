/*
 * Finds blinking cells and builds a copy of the screen with them hidden.
 */
#include "render/blink_phase.h"

#include <cstdint>

bool hasBlink(const Screen& s)
{
    for (const auto& row : s.cells)
        for (const Cell& c : row)
            if (c.attr & BlinkBit)
                return true;
    return false;
}

Screen blinkedOff(const Screen& s)
{
    Screen off = s;
    // 0x9E becomes 0x91: background 1 replaces the foreground, brightness included.
    for (auto& row : off.cells)
        for (Cell& c : row)
            if (c.attr & BlinkBit)
                c.attr = static_cast<std::uint8_t>((c.attr & 0xF0) | ((c.attr >> 4) & 0x07));
    return off;
}
