#include "keys/key_decoder.h"

#include "dos/cp437.h"

namespace {

// ESC [ n ~ (and rxvt's ESC [ n ^ / $ / @ with modifiers): n to scan code.
struct NumberKey {
    std::uint8_t number, scan;
};
constexpr NumberKey TildeKeys[] = {
    {1, scan::Home}, {2, scan::Insert}, {3, scan::Delete}, {4, scan::End},  {5, scan::PgUp},
    {6, scan::PgDn}, {7, scan::Home},   {8, scan::End},    {11, scan::F1},  {12, scan::F2},
    {13, scan::F3},  {14, scan::F4},    {15, scan::F5},    {17, scan::F6},  {18, scan::F7},
    {19, scan::F8},  {20, scan::F9},    {21, scan::F10},   {23, scan::F11}, {24, scan::F12},
};

// Final letters of ESC [ ... X and ESC O ... X (xterm, VTE, tmux, PuTTY, rxvt).
struct LetterKey {
    char letter;
    std::uint8_t scan;
};
// ANSI-BBS terminals send ESC [ K for End, ESC [ V and ESC [ U for PgUp and PgDn.
constexpr LetterKey CsiLetterKeys[] = {
    {'A', scan::Up},   {'B', scan::Down},  {'C', scan::Right}, {'D', scan::Left},     {'H', scan::Home},
    {'F', scan::End},  {'K', scan::End},   {'V', scan::PgUp},  {'U', scan::PgDn},     {'P', scan::F1},
    {'Q', scan::F2},   {'R', scan::F3},    {'S', scan::F4},    {'Z', scan::ShiftTab}, {'a', scan::Up},
    {'b', scan::Down}, {'c', scan::Right}, {'d', scan::Left},  // rxvt shifted arrows
};
constexpr LetterKey Ss3LetterKeys[] = {
    {'A', scan::Up},  {'B', scan::Down}, {'C', scan::Right}, {'D', scan::Left}, {'H', scan::Home},
    {'F', scan::End}, {'P', scan::F1},   {'Q', scan::F2},    {'R', scan::F3},   {'S', scan::F4},
    {'a', scan::Up},  {'b', scan::Down}, {'c', scan::Right}, {'d', scan::Left},  // rxvt control arrows
};
// The Linux console's ESC [ [ A-E.
constexpr LetterKey LinuxKeys[] = {
    {'A', scan::F1}, {'B', scan::F2}, {'C', scan::F3}, {'D', scan::F4}, {'E', scan::F5},
};
// ESC O x from a keypad in application mode: the character it stands for.
struct KeypadKey {
    char letter;
    char ch;
};
constexpr KeypadKey KeypadKeys[] = {
    {'M', '\r'}, {'j', '*'}, {'k', '+'}, {'l', ','}, {'m', '-'}, {'n', '.'}, {'o', '/'}, {'p', '0'}, {'q', '1'},
    {'r', '2'},  {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'}, {'w', '7'}, {'x', '8'}, {'y', '9'}, {'X', '='},
};

KeyCodes none() { return {}; }
KeyCodes plain(std::uint8_t c) { return KeyCodes{{c, 0, 0}, 1}; }
KeyCodes extended(std::uint8_t s) { return KeyCodes{{0, s, 0}, 2}; }

// An Esc that started no sequence, then what the byte after it gives.
KeyCodes escapeThen(const KeyCodes& k)
{
    KeyCodes out = plain(key::Esc);
    for (int i = 0; i < k.count; ++i)
        out.code[out.count++] = k.code[i];
    return out;
}

template <typename Table> KeyCodes byLetter(const Table& table, std::uint8_t b)
{
    for (const auto& k : table)
        if (static_cast<std::uint8_t>(k.letter) == b)
            return extended(k.scan);
    return none();
}

KeyCodes csiFinal(const KeyDecoder& d, std::uint8_t b)
{
    if (d.broken)
        return none();
    if (b == '~' || b == '^' || b == '$' || b == '@') {
        for (const auto& k : TildeKeys)
            if (k.number == d.first)
                return extended(k.scan);
        return none();
    }
    return byLetter(CsiLetterKeys, b);
}

KeyCodes ss3Final(std::uint8_t b)
{
    for (const auto& k : KeypadKeys)
        if (static_cast<std::uint8_t>(k.letter) == b)
            return plain(static_cast<std::uint8_t>(k.ch));
    return byLetter(Ss3LetterKeys, b);
}

KeyCodes character(std::uint32_t cp)
{
    if (cp == 0xA0)
        return plain(0xFF);  // no-break space
    const int b = unicodeToCp437(static_cast<char32_t>(cp));
    return b < 0 ? none() : plain(static_cast<std::uint8_t>(b));
}

KeyCodes ground(KeyDecoder& d, std::uint8_t b)
{
    using State = KeyDecoder::State;
    switch (b) {
    case 0x1B: d.state = State::Escape; return none();
    case '\r':
    case '\n': return plain(key::Enter);
    case 0x7F:
    case 0x08: return plain(key::Backspace);
    case 0x00:
        if (d.charset == KeyCharset::Cp437) {
            d.state = State::DosScan;
            return none();
        }
        return extended(scan::CtrlAt);
    default: break;
    }
    if (b < 0x80 || d.charset == KeyCharset::Cp437)
        return plain(b);
    if (d.charset == KeyCharset::Latin1)
        return character(b);
    if (b >= 0xC2 && b <= 0xDF)
        d.utf8Left = 1, d.codepoint = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
        d.utf8Left = 2, d.codepoint = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4)
        d.utf8Left = 3, d.codepoint = b & 0x07;
    else
        return none();  // not a lead byte
    d.state = State::Utf8;
    return none();
}

void beginCsi(KeyDecoder& d)
{
    d.state = KeyDecoder::State::Csi;
    d.first = 0;
    d.firstDone = d.sawDigit = d.broken = false;
}

}  // namespace

KeyCodes decodeKeyByte(KeyDecoder& d, std::uint8_t b)
{
    using State = KeyDecoder::State;
    switch (d.state) {
    case State::Ground: return ground(d, b);
    case State::Escape:
        if (b == '[') {
            beginCsi(d);
            return none();
        }
        if (b == 'O') {
            d.state = State::Ss3;
            return none();
        }
        if (b == 0x1B)
            return plain(27);  // the first Esc stood alone; the second may start a sequence
        d.state = State::Ground;
        return escapeThen(ground(d, b));  // Esc, then the key typed after it
    case State::Csi:
        if (b == '[' && !d.sawDigit && !d.broken && !d.firstDone) {
            d.state = State::CsiLinux;
            return none();
        }
        if (b >= '0' && b <= '9') {
            if (!d.firstDone) {
                const int v = d.first * 10 + (b - '0');
                d.first = static_cast<std::uint8_t>(v > 255 ? 255 : v);
                d.sawDigit = true;
            }
            return none();
        }
        if (b == ';' || b == ':') {
            d.firstDone = true;
            return none();
        }
        if ((b >= 0x3C && b <= 0x3F) || (b >= 0x20 && b <= 0x2F && b != '$')) {
            d.broken = true;
            return none();
        }
        if ((b >= 0x40 && b <= 0x7E) || b == '$') {
            d.state = State::Ground;
            return csiFinal(d, b);
        }
        d.state = State::Ground;  // a byte that cannot be in a sequence ends it
        return decodeKeyByte(d, b);
    case State::CsiLinux: d.state = State::Ground; return byLetter(LinuxKeys, b);
    case State::DosScan: d.state = State::Ground; return extended(b);
    case State::Ss3:
        if (b >= '0' && b <= '9')
            return none();  // modifier, as in ESC O 2 P
        d.state = State::Ground;
        if (b >= 0x40 && b <= 0x7E)
            return ss3Final(b);
        return decodeKeyByte(d, b);
    case State::Utf8:
        if ((b & 0xC0) != 0x80) {
            d.state = State::Ground;  // broken character: dropped, this byte starts afresh
            return decodeKeyByte(d, b);
        }
        d.codepoint = (d.codepoint << 6) | (b & 0x3F);
        if (--d.utf8Left > 0)
            return none();
        d.state = State::Ground;
        return character(d.codepoint);
    }
    return none();
}

KeyCodes finishKeyDecoding(KeyDecoder& d)
{
    const KeyDecoder::State was = d.state;
    d.state = KeyDecoder::State::Ground;
    if (was == KeyDecoder::State::DosScan)
        return extended(scan::CtrlAt);  // a 0 alone
    return was == KeyDecoder::State::Escape ? plain(key::Esc) : none();
}
