// UTF-8, the encoding the content tool reads and writes beside the issue's
// own CP437.
#pragma once
#include <string>

void appendUtf8(std::string& out, char32_t u);

// The characters of bytes when they are well-formed UTF-8 (no overlong
// forms, no surrogates, nothing above U+10FFFF); false when they are not.
bool decodeUtf8(const std::string& bytes, std::u32string& out);
