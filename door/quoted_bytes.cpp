/*
 * Builds the quoted text in one pass, copying printable bytes and writing each other byte as a
 * four-character hex escape.
 */
#include "door/quoted_bytes.h"

std::string quotedBytes(std::string_view v, std::size_t most)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t i = 0; i < v.size() && i < most; ++i) {
        // A plain char may be negative, and b >> 4 would then index before Hex.
        const auto b = static_cast<unsigned char>(v[i]);
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            out += Hex[b >> 4];
            out += Hex[b & 0xF];
        }
    }
    if (v.size() > most)
        out += "...";
    return out + "\"";
}
