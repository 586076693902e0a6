// The parser of the escape-sequence subset the screens are written
// in: bytes in, what they say out, and nothing done. What the bytes say goes
// to a Perform, which acts on it: the console draws it (dos/ansi.h), the
// kit's tracer and checker listen to the same parse.
//
// A Perform has
//   static constexpr bool SeesText;       // false: runs of text, LF and CR are passed over unseen
//   void glyphs(const std::uint8_t* run, std::size_t n);  // bytes to draw, never a control byte
//   void lineFeed();
//   void carriageReturn();
//   void sequence(const AnsiState& st, std::uint8_t final);  // ESC [ params final; st.foreign says
//                                                             // whether it is of another dialect
// and, when it declares static constexpr bool SeesWhere = true (a listener
// that places what it reads; the console does not),
//   void escapeAt(std::size_t offset);  // an ESC read at that offset of the bytes parsed: a sequence begins
// Anything outside the subset is consumed; a byte that cannot stand in a
// sequence breaks it off and is read as text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// A sequence's parameter i, or `missing` where it was left out or empty.
inline int ansiParam(const AnsiState& st, int i, int missing)
{
    if (i >= st.paramCount || st.params[i] < 0)
        return missing;
    return st.params[i];
}

namespace ansi_parse {

constexpr int MaxParamValue = 9999;

// The bytes that are not drawn as glyphs: Esc, LF, CR (a table: the scan
// over a run of text is most of the parse).
constexpr struct ControlTable {
    bool is[256] = {};
    constexpr ControlTable() { is[0x1B] = is[0x0A] = is[0x0D] = true; }
    constexpr bool operator[](std::uint8_t b) const { return is[b]; }
} isControl;

// Whether a Perform is told where each sequence begins.
template <class Perform> constexpr bool seesWhere()
{
    if constexpr (requires { Perform::SeesWhere; })
        return Perform::SeesWhere;
    else
        return false;
}

inline void beginCsi(AnsiState& st)
{
    st.mode = AnsiState::Mode::Csi;
    st.paramCount = 0;
    st.foreign = false;
}

}  // namespace ansi_parse

template <class Perform> void ansiParse(AnsiState& st, const std::uint8_t* bytes, std::size_t len, Perform& p)
{
    using Mode = AnsiState::Mode;
    for (std::size_t i = 0; i < len; ++i) {
        const std::uint8_t b = bytes[i];
        switch (st.mode) {
        case Mode::Ground:
            if constexpr (!Perform::SeesText) {
                // Text, LF and CR are passed over: on to the next escape.
                const void* esc = std::memchr(bytes + i, 0x1B, len - i);
                if (!esc)
                    return;
                i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(esc) - bytes);
                st.mode = Mode::Escape;
                if constexpr (ansi_parse::seesWhere<Perform>())
                    p.escapeAt(i);
            } else if (b == 0x1B) {
                st.mode = Mode::Escape;
                if constexpr (ansi_parse::seesWhere<Perform>())
                    p.escapeAt(i);
            } else if (b == '\n') {
                p.lineFeed();
            } else if (b == '\r') {
                p.carriageReturn();
            } else {
                // A run of glyphs in one go: most of a screen's bytes.
                std::size_t j = i + 1;
                while (j < len && !ansi_parse::isControl[bytes[j]])
                    ++j;
                p.glyphs(bytes + i, j - i);
                i = j - 1;
            }
            break;
        case Mode::Escape:
            if (b == '[')
                ansi_parse::beginCsi(st);
            else if (b == 0x1B) {
                st.mode = Mode::Escape;
                if constexpr (ansi_parse::seesWhere<Perform>())
                    p.escapeAt(i);
            } else if (b >= 0x20 && b <= 0x2F)
                st.mode = Mode::Skip;  // intermediate: a foreign sequence follows
            else if (b < 0x20 || b > 0x7E) {
                st.mode = Mode::Ground;  // no sequence at all: the byte is read as text
                --i;
            } else
                st.mode = Mode::Ground;  // two-byte sequence, consumed
            break;
        case Mode::Skip:
            if (b == 0x1B) {
                st.mode = Mode::Escape;
                if constexpr (ansi_parse::seesWhere<Perform>())
                    p.escapeAt(i);
            } else if (b < 0x20 || b > 0x7E) {
                st.mode = Mode::Ground;  // broken off: the byte is read as text
                --i;
            } else if (b > 0x2F) {
                st.mode = Mode::Ground;  // the final byte
            }
            break;
        case Mode::Csi:
            if (b >= '0' && b <= '9') {
                if (st.paramCount == 0)
                    st.paramCount = 1, st.params[0] = -1;
                int& v = st.params[st.paramCount - 1];
                if (st.paramCount <= AnsiState::MaxParams)
                    v = v < 0 ? b - '0'
                              : (v * 10 + (b - '0') > ansi_parse::MaxParamValue ? ansi_parse::MaxParamValue
                                                                                : v * 10 + (b - '0'));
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
                st.mode = Mode::Ground;
                p.sequence(st, b);
            } else if (b == 0x1B) {
                st.mode = Mode::Escape;
                if constexpr (ansi_parse::seesWhere<Perform>())
                    p.escapeAt(i);
            } else {
                // A byte that cannot stand in a sequence: the sequence is broken
                // off and the byte is read as ordinary text.
                st.mode = Mode::Ground;
                --i;
            }
            break;
        }
    }
}
