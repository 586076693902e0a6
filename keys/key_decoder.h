// Bytes a terminal sends for key presses, turned into the codes a DOS
// keyboard gives: plain keys as one code, extended keys as 0 and a scan code.
// Byte-driven and without I/O. The key pump decides when a lone Esc has
// waited long enough (finishKeyDecoding).
#pragma once
#include <cstdint>

#include "dos/key_codes.h"

// What the bytes of characters are: UTF-8 (a terminal whose locale is
// UTF-8), Latin-1 (one whose locale is not), or CP437 (a BBS terminal: each
// byte is the DOS code it stands for, and 0 followed by a scan code is that
// extended key as it stands, as DOS gives it).
enum class KeyCharset : std::uint8_t { Utf8, Latin1, Cp437 };

struct KeyDecoder {
    enum class State : std::uint8_t { Ground, Escape, Csi, CsiLinux, Ss3, Utf8, DosScan };
    State state = State::Ground;
    KeyCharset charset = KeyCharset::Utf8;
    std::uint8_t first = 0;  // first parameter of a CSI sequence
    bool firstDone = false;  // a ';' ended the first parameter
    bool sawDigit = false;
    bool broken = false;  // private marker or intermediate: consume, yield nothing
    std::uint32_t codepoint = 0;
    int utf8Left = 0;
};

// Up to three codes come out of one byte (an Esc, then a key that byte
// makes).
struct KeyCodes {
    std::uint8_t code[3];
    int count = 0;
};

KeyCodes decodeKeyByte(KeyDecoder& d, std::uint8_t b);
// No further byte came in time: a lone Esc becomes 27, and a lone 0 of the
// DOS form Ctrl-@. Anything else half received is dropped.
KeyCodes finishKeyDecoding(KeyDecoder& d);
inline bool keyDecoderIdle(const KeyDecoder& d) { return d.state == KeyDecoder::State::Ground; }
