// Telling the encoding of a plain text an editor hands in when it is not
// UTF-8: CP437, as DOS editors save it, or Latin-1 / Windows-1252, as most
// other editors of the time did. Both are one byte a character, so the
// bytes decide by where they stand: a Latin-1 letter (0xC0-0xFF) inside a
// word is in CP437 a line, block, Greek letter or sign, and Windows-1252's
// apostrophe, quotes and dashes (0x91-0x97) stand at a word's edges where
// CP437's accented letters (0x80-0xA5) stand inside words.
#pragma once
#include <cstddef>
#include <string>

struct EncodingGuess {
    bool latin1 = false;       // the text reads as Latin-1 or Windows-1252, not as CP437
    std::size_t offset = 0;    // the first byte that says so
    int line = 0, column = 0;  // its place, 1-based
};

// For bytes that are not UTF-8.
EncodingGuess guessEncoding(const std::string& bytes);

// Latin-1 bytes as UTF-8, 0x80-0x9F read as Windows-1252 (its quotes,
// dashes, ellipsis, euro sign); those it leaves undefined become U+FFFD.
std::string latin1ToUtf8(const std::string& bytes);
