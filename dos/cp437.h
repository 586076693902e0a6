// CP437, the character set of the DOS text screen, as Unicode.
#pragma once

extern const char32_t Cp437ToUnicode[256];

// The CP437 byte that shows this character, or -1 when none does.
// (Space and the blanks map to 0x20.)
int unicodeToCp437(char32_t u);
