// What a terminal must show for an emulated DOS screen: the glyph of every
// cell (CP437 as Unicode, or the ASCII stand-ins outside UTF-8), its colours
// as the terminal numbers them, and the cursor; and how a terminal's grid
// compares with that, or with another grid.
#pragma once
#include <cstdint>
#include <string>

#include "dos/screen.h"
#include "render/renderer.h"
#include "support/terminal_model.h"

// The character a terminal shows for a CP437 byte (NUL and 0xFF are blanks).
char32_t expectedGlyph(std::uint8_t ch, bool utf8 = true);

// The terminal colour a DOS colour shows as: the terminal's own sixteen
// (DOS counts blue as 1 and red as 4, a terminal the other way round) for
// basic colour, the VGA value for 24-bit colour. A background has no bright
// half: only the low three bits count.
int expectedColour(int dos, bool background, ColourDepth depth);

// With the VGA palette set (ColourDepth::VgaPalette) a terminal is drawn in
// the sixteen colours, whose slots hold the VGA values: tmux keeps the slot
// numbers in a pane's cells and draws an attached client the values. What a
// pane's cells must hold for a program drawing with caps, and what a client
// attached to it must be drawn.
TerminalCaps paneCaps(TerminalCaps caps);
TerminalCaps clientCaps(TerminalCaps caps);

// A colour for messages: "default", "12", "#AA5500".
std::string colourName(int colour);

// Differences between the grid and the screen drawn at its top left with
// caps (caps.wideAmbiguous does not matter), one line each, at most maxLines;
// empty when the grid shows the screen: every glyph, the background of every
// cell, the foreground and blink of every cell that is not blank, blanks in
// the terminal's own colours beyond 80 x 25, and the cursor. A cell the grid
// never drew must be blank; its colours are not known and not judged.
std::string screenDifferences(const TermGrid& grid, const Screen& s, const TerminalCaps& caps = {}, int maxLines = 12);

// Differences between two grids a person could tell apart (glyphs, the
// background of every cell both drew, foreground and blink of those not
// blank, which screen is shown, and the cursor when cursorToo); empty when
// there are none.
std::string gridDifferences(const TermGrid& a, const TermGrid& b, bool cursorToo = true, int maxLines = 12);
