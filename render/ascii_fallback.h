// What a terminal whose locale is not UTF-8 is sent for each CP437 byte: the
// byte itself for printable ASCII, else the closest ASCII character (box
// lines as + - | =, shades and blocks as : % #, accented letters bare).
#pragma once

// 256 entries, every one printable ASCII (0x20-0x7E).
extern const char Cp437ToAscii[256];
