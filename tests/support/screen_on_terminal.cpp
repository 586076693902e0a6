/*
 * Works out what a terminal should show for each cell of an emulated DOS screen and reports, as
 * text, where a TermGrid departs from that or from a second grid. Expected glyphs and colours come
 * from the CP437 and colour tables, and mismatches pass through Notes, which caps the report. Both
 * comparisons go row by row: a row whose text differs is reported once, whole, and its colours are
 * skipped, so one shifted row does not fill the report. Colours are judged only where a cell was
 * drawn.
 */
#include "support/screen_on_terminal.h"

#include <cstdio>
#include <sstream>

#include "dos/cp437.h"
#include "render/ascii_fallback.h"
#include "support/utf8_text.h"

namespace {

// The terminal's index of each DOS colour; 8-15 are the bright forms.
constexpr int DosToTerminalIndex[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// The VGA's sixteen colours (brown is 0xAA5500, not dark yellow).
constexpr int VgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Collects difference lines up to a limit, and counts the rest.
class Notes {
public:
    explicit Notes(int maxLines) : max_(maxLines) {}
    void add(const std::string& m)
    {
        // Lines past the limit are dropped but still counted, because str() needs the total: with
        // a limit of 12 and 15 calls, 12 lines are kept and "... and 3 more" follows.
        if (lines_++ < max_)
            out_ << m << "\n";
    }
    // Writes the tail into the same stream, so it belongs after the last add().
    std::string str()
    {
        if (lines_ > max_)
            out_ << "... and " << (lines_ - max_) << " more\n";
        return out_.str();
    }

private:
    std::ostringstream out_;
    int max_, lines_ = 0;
};

// Positions are 0-based in the code and 1-based in messages: (0, 79) reads "row 1 col 80".
std::string where(int y, int x) { return "row " + std::to_string(y + 1) + " col " + std::to_string(x + 1) + ": "; }

std::string cursorAt(int row, int col) { return "row " + std::to_string(row + 1) + " col " + std::to_string(col + 1); }

}  // namespace

char32_t expectedGlyph(std::uint8_t ch, bool utf8Glyphs)
{
    return utf8Glyphs ? Cp437ToUnicode[ch] : static_cast<char32_t>(Cp437ToAscii[ch]);
}

TerminalCaps paneCaps(TerminalCaps caps)
{
    // Basic makes expectedColour() return slot numbers, which is what a pane's cells keep; other
    // depths pass unchanged.
    if (caps.depth == ColourDepth::VgaPalette)
        caps.depth = ColourDepth::Basic;
    return caps;
}

TerminalCaps clientCaps(TerminalCaps caps)
{
    if (caps.depth == ColourDepth::VgaPalette)
        caps.depth = ColourDepth::TrueColour;
    return caps;
}

int expectedColour(int dos, bool background, ColourDepth depth)
{
    // Attribute 0x1E on basic colour: background 1 gives index 4, foreground 14 gives 11. In
    // 24-bit colour they are RgbColour with 0x0000AA and with 0xFFFF55.
    const int c = background ? (dos & 0x07) : (dos & 0x0F);
    return depth == ColourDepth::TrueColour ? RgbColour | VgaRgb[c] : DosToTerminalIndex[c];
}

std::string colourName(int c)
{
    if (c == DefaultColour)
        return "default";
    // The default is tested first; then anything from RgbColour up carries a 24-bit value, and
    // what is left is a palette index.
    if (c >= RgbColour) {
        char b[16];
        std::snprintf(b, sizeof b, "#%06X", c - RgbColour);
        return b;
    }
    return std::to_string(c);
}

std::string screenDifferences(const TermGrid& grid, const Screen& s, const TerminalCaps& caps, int maxLines)
{
    Notes notes(maxLines);
    // Must come before the loops: they index the top left ScreenRows x ScreenCols cells, and
    // grid.at() needs a cell vector that matches the stated size.
    if (grid.rows < ScreenRows || grid.cols < ScreenCols ||
        static_cast<int>(grid.cells.size()) != grid.rows * grid.cols) {
        notes.add("the terminal is " + std::to_string(grid.cols) + " x " + std::to_string(grid.rows) +
                  ", smaller than the screen");
        return notes.str();
    }
    for (int y = 0; y < ScreenRows; ++y) {
        std::string want, have;
        bool same = true;
        for (int x = 0; x < ScreenCols; ++x) {
            const char32_t g = expectedGlyph(s.cells[y][x].ch, caps.utf8);
            const TermCell& t = grid.at(y, x);
            want += utf8(g);
            have += utf8(t.ch);
            // The row is built to its end even after a mismatch, so the message can show both
            // lines in full.
            same = same && t.ch == g;
        }
        if (!same) {
            notes.add("row " + std::to_string(y + 1) + " text:\n  terminal |" + have + "|\n  screen   |" + want + "|");
            continue;
        }
        for (int x = 0; x < ScreenCols; ++x) {
            const Cell& c = s.cells[y][x];
            const TermCell& t = grid.at(y, x);
            if (!t.drawn)
                continue;  // an erased cell a capture does not report: blank, colours unknown
            // The shift leaves the blink bit as bit 3 of the background; expectedColour() masks it
            // off, so 0x9E and 0x1E want the same background.
            const int bg = expectedColour(c.attr >> 4, true, caps.depth);
            if (t.bg != bg)
                notes.add(where(y, x) + "background " + colourName(t.bg) + ", want " + colourName(bg) + " (attr " +
                          std::to_string(c.attr) + ")");
            // Foreground and blink cannot be seen on a blank, so they are not compared.
            if (expectedGlyph(c.ch, caps.utf8) == U' ')
                continue;
            const int fg = expectedColour(c.attr & 0x0F, false, caps.depth);
            if (t.fg != fg)
                notes.add(where(y, x) + "foreground " + colourName(t.fg) + ", want " + colourName(fg) + " (attr " +
                          std::to_string(c.attr) + ")");
            const bool blink = (c.attr & BlinkBit) != 0;
            if (t.blink != blink)
                notes.add(where(y, x) + (blink ? "does not blink" : "blinks"));
        }
    }
    // Beyond the screen's area a cell must be blank, and if it was drawn, in the default
    // background.
    for (int y = 0; y < grid.rows; ++y)
        for (int x = 0; x < grid.cols; ++x) {
            if (y < ScreenRows && x < ScreenCols)
                continue;
            const TermCell& t = grid.at(y, x);
            if (t.ch != U' ')
                notes.add(where(y, x) + "outside the screen, shows '" + utf8(t.ch) + "'");
            else if (t.drawn && t.bg != DefaultColour)
                notes.add(where(y, x) + "outside the screen, background " + colourName(t.bg));
        }
    if (grid.cursorRow != s.row || grid.cursorCol != s.col)
        notes.add("cursor at " + cursorAt(grid.cursorRow, grid.cursorCol) + ", want " + cursorAt(s.row, s.col));
    return notes.str();
}

std::string gridDifferences(const TermGrid& a, const TermGrid& b, bool cursorToo, int maxLines)
{
    Notes notes(maxLines);
    if (a.rows != b.rows || a.cols != b.cols)
        return "the grids differ in size\n";
    for (int y = 0; y < a.rows; ++y) {
        // Glyphs are compared for undrawn cells too; only the colours below depend on both sides
        // having drawn the cell.
        if (a.text(y) != b.text(y)) {
            notes.add("row " + std::to_string(y + 1) + " text:\n  one   |" + a.text(y) + "|\n  other |" + b.text(y) +
                      "|");
            continue;
        }
        for (int x = 0; x < a.cols; ++x) {
            const TermCell& p = a.at(y, x);
            const TermCell& q = b.at(y, x);
            if (!p.drawn || !q.drawn)
                continue;  // colours not reported on one side
            if (p.bg != q.bg)
                notes.add(where(y, x) + "background " + colourName(p.bg) + " / " + colourName(q.bg));
            if (p.ch != U' ' && (p.fg != q.fg || p.blink != q.blink))
                notes.add(where(y, x) + "foreground " + colourName(p.fg) + (p.blink ? " blinking" : "") + " / " +
                          colourName(q.fg) + (q.blink ? " blinking" : ""));
        }
    }
    if (cursorToo && (a.cursorRow != b.cursorRow || a.cursorCol != b.cursorCol))
        notes.add("cursor at " + cursorAt(a.cursorRow, a.cursorCol) + " / " + cursorAt(b.cursorRow, b.cursorCol));
    if (a.alternateScreen != b.alternateScreen)
        notes.add("one shows the alternate screen, the other not");
    return notes.str();
}
