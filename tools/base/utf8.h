// UTF-8, the encoding the content tool reads and writes beside the issue's
// own CP437.
#pragma once
#include <string>

void appendUtf8(std::string& out, char32_t u);

// The characters of bytes when they are well-formed UTF-8 (no overlong
// forms, no surrogates, nothing above U+10FFFF); false when they are not.
bool decodeUtf8(const std::string& bytes, std::u32string& out);

// Text for a CP437 field or screen: each character its CP437 byte, '?' for
// those CP437 lacks; bytes that are not UTF-8 are taken as CP437 already.
std::string cp437FromUtf8(const std::string& utf8);
// CP437 bytes as UTF-8, each its glyph's character.
std::string utf8FromCp437(const std::string& cp437);
