/*
 * Carries out what ansiParse finds in a byte stream, through one of two perform objects that it
 * calls back. ansiFeed draws on the Screen: text, cursor moves, clears and colours. ansiSkim
 * follows only the colours, leaving cells and cursor alone, and reports whether a cursor save went
 * by. Both share selectGraphicRendition, so the attribute comes out the same either way.
 */
#include "dos/ansi.h"

namespace {

// A move count of 0 or a missing one moves by one.
int count(const AnsiState& st) { return ansiParam(st, 0, 1) == 0 ? 1 : ansiParam(st, 0, 1); }

// Parameters apply left to right on s.attr, so "0;1;31" resets, sets bright, then replaces the low
// three bits with entry 1 of the colour table. A background replaces bits 4 to 6 and keeps bit 7.
// Codes not listed change nothing.
void selectGraphicRendition(const AnsiState& st, Screen& s)
{
    // A bare "m" runs the loop once with the default 0, which is a reset.
    const int n = st.paramCount == 0 ? 1 : st.paramCount;
    for (int i = 0; i < n && i < AnsiState::MaxParams; ++i) {
        const int p = ansiParam(st, i, 0);
        std::uint8_t a = s.attr;
        if (p == 0)
            a = NormalAttr;
        else if (p == 1)
            a |= BrightBit;
        else if (p == 5)
            a |= BlinkBit;
        else if (p >= 30 && p <= 37)
            a = (a & 0xF8) | AnsiToDosColour[p - 30];
        else if (p >= 40 && p <= 47)
            a = static_cast<std::uint8_t>((a & 0x8F) | (AnsiToDosColour[p - 40] << 4));
        s.attr = a;
    }
}

// The attributes alone: a cursor save is noted, since what it saves depends
// on a cursor that was not followed.
struct AttributePerform {
    static constexpr bool SeesText = false;
    Screen& s;
    bool saved = false;
    void glyphs(const std::uint8_t*, std::size_t) {}
    void lineFeed() {}
    void carriageReturn() {}
    // Tests 's' just as ScreenPerform::sequence does, so saved is set for the very sequences that
    // would have stored a position there.
    void sequence(const AnsiState& st, std::uint8_t final)
    {
        if (st.foreign)
            return;
        if (final == 'm')
            selectGraphicRendition(st, s);
        else if (final == 's' && st.paramCount == 0)
            saved = true;
    }
};

}  // namespace

void ScreenPerform::glyphs(const std::uint8_t* run, std::size_t n)
{
    // Each piece ends at the end of the row, where the wrap after column 80
    // happens at once.
    while (n > 0) {
        // At least 1 as long as col stays below ScreenCols, which the wrap below restores; with 0
        // the loop would never end. From col 78, five glyphs go as two, a wrap, then three.
        const std::size_t room = static_cast<std::size_t>(ScreenCols - s.col);
        const std::size_t piece = n < room ? n : room;
        Cell* const cell = &s.cells[s.row][s.col];
        const std::uint8_t attr = s.attr;
        for (std::size_t k = 0; k < piece; ++k) {
            cell[k].ch = run[k];
            cell[k].attr = attr;
        }
        s.col += static_cast<int>(piece);
        if (s.col == ScreenCols) {
            // The :: is needed: inside the class the plain name finds the member, which takes no
            // argument.
            s.col = 0;
            ::lineFeed(s);
        }
        run += piece;
        n -= piece;
    }
}

void ScreenPerform::lineFeed() { ::lineFeed(s); }

void ScreenPerform::carriageReturn() { ::carriageReturn(s); }

void ScreenPerform::sequence(const AnsiState& st, std::uint8_t final)
{
    if (st.foreign)
        return;
    switch (final) {
    case 'H':
        // Row and column count from 1. The default covers a missing value and the test an explicit
        // 0, so "5;0H" goes to row 5, column 1.
        moveCursorTo(s, ansiParam(st, 0, 1) == 0 ? 1 : ansiParam(st, 0, 1),
                     ansiParam(st, 1, 1) == 0 ? 1 : ansiParam(st, 1, 1));
        break;
    case 'A': moveCursorBy(s, -count(st), 0); break;
    case 'B': moveCursorBy(s, count(st), 0); break;
    case 'C': moveCursorBy(s, 0, count(st)); break;
    case 'D': moveCursorBy(s, 0, -count(st)); break;
    case 'J':
        // A missing parameter reads as 0, so a plain "J" clears nothing.
        if (ansiParam(st, 0, 0) == 2)
            clearScreen(s);
        break;
    case 's':
        if (st.paramCount == 0) {
            s.savedRow = s.row;
            s.savedCol = s.col;
        }
        break;
    case 'u':
        // Only the position comes back; the attribute stays as it is now.
        if (st.paramCount == 0) {
            s.row = s.savedRow;
            s.col = s.savedCol;
        }
        break;
    case 'm': selectGraphicRendition(st, s); break;
    default: break;
    }
}

void ansiFeed(AnsiState& st, Screen& s, const std::uint8_t* bytes, std::size_t len)
{
    ScreenPerform perform{s};
    ansiParse(st, bytes, len, perform);
}

// False means a save was passed over: savedRow and savedCol still hold the older position, and a
// later restore would go there.
bool ansiSkim(AnsiState& st, Screen& s, const std::uint8_t* bytes, std::size_t len)
{
    AttributePerform perform{s};
    ansiParse(st, bytes, len, perform);
    return !perform.saved;
}
