// Bytes a terminal sends for key presses, turned into the codes a DOS
// keyboard gives: plain keys as one code, extended keys as 0 and a scan code.
// Byte-driven and without I/O; the key source decides when a lone Esc has
// waited long enough (finishKeyDecoding).
#pragma once
#include <cstdint>

namespace scan {
constexpr std::uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41, F8 = 0x42,
                       F9 = 0x43, F10 = 0x44, F11 = 0x85, F12 = 0x86;
constexpr std::uint8_t Home = 0x47, Up = 0x48, PgUp = 0x49, Left = 0x4B, Right = 0x4D, End = 0x4F, Down = 0x50,
                       PgDn = 0x51, Insert = 0x52, Delete = 0x53, ShiftTab = 0x0F, CtrlAt = 0x03;
}  // namespace scan

struct KeyDecoder {
    enum class State : std::uint8_t { Ground, Escape, Csi, CsiLinux, Ss3, Utf8 };
    State state = State::Ground;
    bool utf8 = true;        // the terminal's locale is UTF-8
    std::uint8_t first = 0;  // first parameter of a CSI sequence
    bool firstDone = false;  // a ';' ended the first parameter
    bool sawDigit = false;
    bool broken = false;  // private marker or intermediate: consume, yield nothing
    std::uint32_t codepoint = 0;
    int utf8Left = 0;
};

// Up to two codes come out of one byte.
struct KeyCodes {
    std::uint8_t code[2];
    int count = 0;
};

KeyCodes decodeKeyByte(KeyDecoder& d, std::uint8_t b);
// No further byte came in time: a lone Esc becomes 27, anything else half
// received is dropped.
KeyCodes finishKeyDecoding(KeyDecoder& d);
inline bool keyDecoderIdle(const KeyDecoder& d) { return d.state == KeyDecoder::State::Ground; }
