// Colours for a BBS terminal (ANSI-BBS): the eight colours of SGR 30-37 and
// 40-47, bold for a bright foreground, 5 for blink, and a reset (0) as the
// only way back from bold or blink.
#pragma once
#include <cstdint>
#include <string>

// Appends the SGR parameters, ';'-separated and without "ESC [" and "m",
// that take a BBS terminal showing attribute `from` to attribute `to`.
// from < 0: not known; the parameters start with a reset. Nothing is
// appended when from == to.
void appendBbsSgrChange(std::string& out, int from, std::uint8_t to);
