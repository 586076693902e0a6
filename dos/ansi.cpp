#include "dos/ansi.h"

#include <cstring>

namespace {

constexpr int MaxParamValue = 9999;

// The bytes that are not drawn as glyphs.
constexpr struct ControlTable {
    bool is[256] = {};
    constexpr ControlTable() { is[0x1B] = is[0x0A] = is[0x0D] = true; }  // Esc, LF, CR
    constexpr bool operator[](std::uint8_t b) const { return is[b]; }
} ControlByte;

int param(const AnsiState& st, int i, int missing)
{
    if (i >= st.paramCount || st.params[i] < 0)
        return missing;
    return st.params[i];
}

// A move count of 0 or a missing one moves by one.
int count(const AnsiState& st) { return param(st, 0, 1) == 0 ? 1 : param(st, 0, 1); }

void selectGraphicRendition(const AnsiState& st, Screen& s)
{
    const int n = st.paramCount == 0 ? 1 : st.paramCount;
    for (int i = 0; i < n && i < AnsiState::MaxParams; ++i) {
        const int p = param(st, i, 0);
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

// What a sequence does to the screen. Without Draw only the attributes
// change; a cursor save is reported in *saved, since what it saves depends
// on a cursor that was not followed.
template <bool Draw> void dispatch(const AnsiState& st, Screen& s, std::uint8_t final, bool* saved)
{
    if (st.foreign)
        return;
    if constexpr (!Draw) {
        if (final == 'm')
            selectGraphicRendition(st, s);
        else if (final == 's' && st.paramCount == 0)
            *saved = true;
        return;
    }
    switch (final) {
    case 'H':
        moveCursorTo(s, param(st, 0, 1) == 0 ? 1 : param(st, 0, 1), param(st, 1, 1) == 0 ? 1 : param(st, 1, 1));
        break;
    case 'A': moveCursorBy(s, -count(st), 0); break;
    case 'B': moveCursorBy(s, count(st), 0); break;
    case 'C': moveCursorBy(s, 0, count(st)); break;
    case 'D': moveCursorBy(s, 0, -count(st)); break;
    case 'J':
        if (param(st, 0, 0) == 2)
            clearScreen(s);
        break;
    case 's':
        if (st.paramCount == 0) {
            s.savedRow = s.row;
            s.savedCol = s.col;
        }
        break;
    case 'u':
        if (st.paramCount == 0) {
            s.row = s.savedRow;
            s.col = s.savedCol;
        }
        break;
    case 'm': selectGraphicRendition(st, s); break;
    default: break;
    }
}

void beginCsi(AnsiState& st)
{
    st.mode = AnsiState::Mode::Csi;
    st.paramCount = 0;
    st.foreign = false;
}

template <bool Draw> void feed(AnsiState& st, Screen& s, const std::uint8_t* bytes, std::size_t len, bool* saved)
{
    using Mode = AnsiState::Mode;
    for (std::size_t i = 0; i < len; ++i) {
        const std::uint8_t b = bytes[i];
        switch (st.mode) {
        case Mode::Ground:
            if constexpr (!Draw) {
                // Text moves only the cursor: on to the next escape.
                const void* esc = std::memchr(bytes + i, 0x1B, len - i);
                if (!esc)
                    return;
                i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(esc) - bytes);
                st.mode = Mode::Escape;
            } else if (b == 0x1B) {
                st.mode = Mode::Escape;
            } else if (b == '\n') {
                lineFeed(s);
            } else if (b == '\r') {
                carriageReturn(s);
            } else {
                // A run of glyphs, drawn in one go: most of a screen's bytes.
                // It ends at a control byte, at the end of the bytes or at
                // the end of the row, whichever comes first.
                const std::size_t room = static_cast<std::size_t>(ScreenCols - s.col);
                const std::size_t last = len - i < room ? len : i + room;
                std::size_t j = i + 1;
                while (j < last && !ControlByte[bytes[j]])
                    ++j;
                Cell* const cell = &s.cells[s.row][s.col];
                const std::uint8_t attr = s.attr;
                for (std::size_t k = 0; k < j - i; ++k) {
                    cell[k].ch = bytes[i + k];
                    cell[k].attr = attr;
                }
                s.col += static_cast<int>(j - i);
                i = j - 1;
                if (s.col == ScreenCols) {
                    s.col = 0;  // the wrap after column 80 happens at once
                    lineFeed(s);
                }
            }
            break;
        case Mode::Escape:
            if (b == '[')
                beginCsi(st);
            else if (b == 0x1B)
                st.mode = Mode::Escape;
            else if (b >= 0x20 && b <= 0x2F)
                st.mode = Mode::Skip;  // intermediate: a foreign sequence follows
            else if (b < 0x20 || b > 0x7E) {
                st.mode = Mode::Ground;  // no sequence at all: the byte is handled as text
                --i;
            } else
                st.mode = Mode::Ground;  // two-byte sequence, consumed
            break;
        case Mode::Skip:
            if (b == 0x1B) {
                st.mode = Mode::Escape;
            } else if (b < 0x20 || b > 0x7E) {
                st.mode = Mode::Ground;  // broken off: the byte is handled as text
                --i;
            } else if (b > 0x2F) {
                st.mode = Mode::Ground;  // the final byte
            }
            break;
        case Mode::Csi:
            if (b >= '0' && b <= '9') {
                if (st.paramCount == 0)
                    st.paramCount = 1, st.params[0] = -1;
                int& p = st.params[st.paramCount - 1];
                if (st.paramCount <= AnsiState::MaxParams)
                    p = p < 0 ? b - '0' : (p * 10 + (b - '0') > MaxParamValue ? MaxParamValue : p * 10 + (b - '0'));
            } else if (b == ';') {
                if (st.paramCount == 0)
                    st.paramCount = 1, st.params[0] = -1;
                if (st.paramCount < AnsiState::MaxParams)
                    st.params[st.paramCount++] = -1;
                else
                    st.foreign = true;  // more parameters than any sequence of ours has
            } else if (b == ':' || (b >= 0x3C && b <= 0x3F)) {
                st.foreign = true;  // sub-parameters or a private marker
            } else if (b >= 0x20 && b <= 0x2F) {
                st.foreign = true;  // intermediate byte
            } else if (b >= 0x40 && b <= 0x7E) {
                dispatch<Draw>(st, s, b, saved);
                st.mode = Mode::Ground;
            } else if (b == 0x1B) {
                st.mode = Mode::Escape;
            } else {
                // A byte that cannot stand in a sequence: the sequence is broken off
                // and the byte is handled as ordinary text.
                st.mode = Mode::Ground;
                --i;
            }
            break;
        }
    }
}

}  // namespace

void ansiFeed(AnsiState& st, Screen& s, const std::uint8_t* bytes, std::size_t len)
{
    feed<true>(st, s, bytes, len, nullptr);
}

bool ansiSkim(AnsiState& st, Screen& s, const std::uint8_t* bytes, std::size_t len)
{
    bool saved = false;
    feed<false>(st, s, bytes, len, &saved);
    return !saved;
}
