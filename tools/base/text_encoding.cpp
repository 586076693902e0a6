#include "tools/base/text_encoding.h"

#include "tools/base/utf8.h"

namespace {

// Windows-1252 at 0x80-0x9F; 0 where it defines nothing.
constexpr char32_t Windows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool asciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool edge(unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == 0 || c == '.' || c == ','; }

// How much the byte at i says for Latin-1 (1), for CP437 (-1) or nothing (0).
int evidence(const std::string& s, std::size_t i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    const unsigned char before = i > 0 ? static_cast<unsigned char>(s[i - 1]) : '\0';
    const unsigned char after = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : '\0';
    // Two graphics in a row: CP437 line art.
    const bool graphic = b >= 0xB0 && b <= 0xDF;
    if (graphic && ((before >= 0xB0 && before <= 0xDF) || (after >= 0xB0 && after <= 0xDF)))
        return -1;
    // 0xE1 is CP437's sharp s and Latin-1's a acute: it says nothing.
    if (b >= 0xC0 && b != 0xD7 && b != 0xF7 && b != 0xE1 && (asciiLetter(before) || asciiLetter(after)))
        return 1;
    if (b == 0x92 && asciiLetter(before) && asciiLetter(after))
        return 1;  // don't
    if ((b == 0x91 || b == 0x93) && edge(before) && asciiLetter(after))
        return 1;  // an opening quote
    if ((b == 0x94) && asciiLetter(before) && edge(after))
        return 1;  // a closing quote
    if ((b == 0x96 || b == 0x97) && before == ' ' && after == ' ')
        return 1;  // a dash between blanks
    if (b >= 0x80 && b <= 0xA5 && asciiLetter(before) && asciiLetter(after))
        return -1;  // a CP437 accented letter inside a word
    return 0;
}

}  // namespace

EncodingGuess guessEncoding(const std::string& bytes)
{
    EncodingGuess g;
    int latin1 = 0, cp437 = 0;
    bool first = true;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80)
            continue;
        const int e = evidence(bytes, i);
        if (e > 0) {
            ++latin1;
            if (first) {
                g.offset = i;
                first = false;
            }
        } else if (e < 0) {
            ++cp437;
        }
    }
    g.latin1 = latin1 > 0 && latin1 > cp437;
    if (g.latin1) {
        g.line = 1;
        g.column = 1;
        for (std::size_t i = 0; i < g.offset; ++i) {
            if (bytes[i] == '\n') {
                ++g.line;
                g.column = 1;
            } else {
                ++g.column;
            }
        }
    }
    return g;
}

std::string latin1ToUtf8(const std::string& bytes)
{
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        char32_t u = b;
        if (b >= 0x80 && b < 0xA0)
            u = Windows1252[b - 0x80] ? Windows1252[b - 0x80] : 0xFFFD;
        appendUtf8(out, u);
    }
    return out;
}
