/*
 * Encodes and decodes UTF-8 one code point at a time, and builds the conversions to and from CP437
 * on top of that. Decoding is strict, which lets cp437FromUtf8 use a failure as the sign that its
 * input is CP437 already.
 */
#include "tools/base/utf8.h"

#include "dos/cp437.h"

void appendUtf8(std::string& out, char32_t u)
{
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        // U+00E9 shows the split: 0xE9 >> 6 is 3, giving C3, and its low six bits are 0x29, giving
        // A9.
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

bool decodeUtf8(const std::string& bytes, std::u32string& out)
{
    // Emptied first and filled as decoding goes, so after a false return out holds the characters
    // before the bad byte.
    out.clear();
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int more;
        char32_t u, least;
        if (b < 0x80) {
            out += b;
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            more = 1, u = b & 0x1F, least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2, u = b & 0x0F, least = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3, u = b & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // The last continuation byte stands at i + more; a sequence cut short by the end is
        // refused before the loop could read past it.
        if (i + static_cast<std::size_t>(more) >= bytes.size())
            return false;
        for (int k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            u = (u << 6) | (c & 0x3F);
        }
        // least catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes are for.
        if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
            return false;
        out += u;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

std::string cp437FromUtf8(const std::string& utf8)
{
    std::u32string chars;
    if (!decodeUtf8(utf8, chars))
        return utf8;
    std::string out;
    for (char32_t c : chars) {
        const int b = unicodeToCp437(c);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string utf8FromCp437(const std::string& cp437)
{
    std::string out;
    // The cast keeps bytes from 0x80 up from becoming negative indexes.
    for (char c : cp437)
        appendUtf8(out, Cp437ToUnicode[static_cast<unsigned char>(c)]);
    return out;
}
