// The emulated screen as bytes for a real terminal. Pure: from what the
// terminal is known to show and the screen wanted, the bytes that bring it
// there, and what it shows afterwards. No I/O.
//
// The terminal draws either with auto-wrap off (a local terminal, so set by
// its session) or, like a BBS terminal, wrapping at once after its last
// column. The screen sits at its top-left; a terminal smaller than the
// screen gets a notice instead.
#pragma once
#include <cstdint>
#include <string>

#include "dos/screen.h"
#include "render/ascii_fallback.h"
#include "render/palette.h"

// What one kind of terminal takes: a small table per target.
struct TerminalCaps {
    bool utf8 = true;  // glyphs as UTF-8; otherwise one byte each, from byteGlyphs
    ColourDepth depth = ColourDepth::Basic;
    bool wideAmbiguous = false;             // a CJK locale: every glyph outside ASCII may be two cells wide
    const char* byteGlyphs = Cp437ToAscii;  // without UTF-8: the byte sent for each CP437 byte
    // A glyph in the last column takes the cursor to the next row at once
    // (the bottom-right cell would scroll); otherwise auto-wrap is off.
    bool wrapsAtOnce = false;
    // Knows CHA, CNL, CPL and ECH (ESC [ G, E, F, X). A BBS terminal knows
    // the cursor moves H A B C D, the erases 2J and K, SGR and ICH (ESC [ @).
    bool vtMoves = true;
    // A line feed alone moves the cursor down one row in its column (no
    // output processing turns it into CR LF: the local session's raw mode).
    bool bareLineFeed = false;
};

// Whether a terminal may draw this CP437 glyph two cells wide: then the
// cell after it is placed absolutely, so that the rest of the row cannot
// shift.
bool mayBeDrawnWide(std::uint8_t ch, const TerminalCaps& caps);

// A cell key: what a cell looks like on the terminal, as one number (the
// renderer's, not a keyboard key).
using CellKey = std::uint16_t;

// What the renderer last left on the terminal.
struct TerminalView {
    static constexpr std::uint16_t DefaultAttr = 0x100;  // the terminal's own colours
    // Each cell as the terminal shows it, as one number (a cell key): the
    // glyph in the low byte (the CP437 byte as sent, blanks as 0x20, or the
    // target's byte for it), the attributes in the high one (of a blank,
    // only its background). Rows then compare as memory.
    CellKey cellKeys[ScreenRows][ScreenCols];
    int rows = ScreenRows, cols = ScreenCols;  // the terminal's size
    bool drawn = false;                        // cells hold what the terminal shows; else everything is drawn afresh
    bool notice = false;                       // the too-small notice is up
    int cursorRow = -1, cursorCol = -1;        // -1: not known
    int sgr = -1;                              // the attribute the terminal draws in; -1: not known, or its own colours
    // The screen of the last frame, once the terminal shows it whole: rows
    // alike in the next one need no look.
    ::Cell shown[ScreenRows][ScreenCols];
    bool shownValid = false;
};

// The terminal now has this size: the next frame is drawn in full.
void resizeView(TerminalView& view, int rows, int cols);
// Nothing is known of what the terminal shows (it was left, or is new).
void forgetView(TerminalView& view);

// Appends to out the bytes that make the terminal show s, its cursor at
// s's cursor, and updates view to match.
void renderFrame(TerminalView& view, const Screen& s, const TerminalCaps& caps, std::string& out);

// The lines of the notice shown on a terminal too small for the screen
// (%d: its columns, then its rows).
extern const char* const TooSmallNotice[3];
