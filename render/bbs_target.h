// The renderer's target for a caller's BBS terminal (CP437, ANSI-BBS,
// 80 x 25): raw CP437 bytes, the eight colours with bold for bright, a wrap
// at once after column 80, and only the sequences such terminals know. No
// alternate screen, no UTF-8.
#pragma once
#include <array>

#include "render/renderer.h"

// The byte sent for each CP437 byte: the byte itself, except for the bytes a
// BBS terminal takes as controls (bell, backspace, tab, line feed, form
// feed, carriage return, escape, delete), which go as the drawable glyph
// nearest to theirs, and the blanks 0x00 and 0xFF, which go as spaces (0xFF
// would also be telnet's IAC).
extern const std::array<char, 256> Cp437ForBbs;

TerminalCaps bbsTerminalCaps();
