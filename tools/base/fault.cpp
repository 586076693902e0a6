/*
 * Writes faults out as lines of text and counts them. tellFaults hands each fault to formatFault,
 * which puts the message in as it stands, so text quoted from a user's file has to go through
 * printableText before it becomes part of a message. No state is kept between calls.
 */
#include "tools/base/fault.h"

#include <cstdio>

std::string formatFault(const Fault& f)
{
    std::string out = f.file;
    if (f.line > 0) {
        out += ":" + std::to_string(f.line);
        if (f.column > 0)
            out += ":" + std::to_string(f.column);
    }
    out += f.warning ? ": warning: " : ": ";
    out += f.message;
    return out;
}

std::size_t faultCount(const Faults& faults)
{
    std::size_t n = 0;
    // A warning adds 0 whatever its alsoCounts; a fault with alsoCounts 4 adds 5.
    for (const Fault& f : faults)
        n += f.warning ? 0 : 1 + static_cast<std::size_t>(f.alsoCounts);
    return n;
}

void tellFaults(const Faults& faults, std::FILE* to)
{
    for (const Fault& f : faults)
        std::fprintf(to, "%s\n", formatFault(f).c_str());
}

namespace {

// The length of the well-formed UTF-8 character of two to four bytes at at,
// or 0.
std::size_t utf8CharLength(const std::string& s, std::size_t at)
{
    const auto b = static_cast<unsigned char>(s[at]);
    // C0, C1 and F5 to FF begin no well-formed character, so they get 0 like a stray continuation
    // byte.
    const std::size_t n = b >= 0xC2 && b < 0xE0 ? 2 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || at + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80)
            return 0;
    const auto second = static_cast<unsigned char>(s[at + 1]);
    if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second >= 0xA0) || (b == 0xF0 && second < 0x90) ||
        (b == 0xF4 && second >= 0x90))
        return 0;  // overlong, a surrogate, past U+10FFFF
    if (b == 0xC2 && second < 0xA0)
        return 0;  // a C1 control character
    return n;
}

}  // namespace

std::string printableText(const std::string& text)
{
    std::string out;
    char hex[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7F) {
            out += text[i];
        } else if (const std::size_t n = b >= 0x80 ? utf8CharLength(text, i) : 0) {
            out += text.substr(i, n);
            // The loop's own ++i steps over the last byte of the character.
            i += n - 1;
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}
