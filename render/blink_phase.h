// Blinking text on a terminal that draws no blink of its own (the page's):
// the screen is drawn in two phases in turn. In the off phase the blinking
// cells are drawn in their background colour, their glyphs and their blink
// mark kept, so that the terminal's cells hold the same text in both.
#pragma once
#include "dos/screen.h"

// Half a VGA blink cycle: 16 frames on, 16 off, at 70 frames a second.
constexpr int BlinkHalfPeriodMs = 229;

bool hasBlink(const Screen& s);
// The screen in the off phase.
Screen blinkedOff(const Screen& s);
