// The one writer of decimal numbers in escape sequences: the renderer's
// counts and positions, the palette's colour numbers (all below 1000).
#pragma once
#include <string>

inline void appendDecimal(std::string& out, unsigned n)
{
    char digits[3];
    int i = 0;
    if (n >= 100)
        digits[i++] = static_cast<char>('0' + n / 100);
    if (n >= 10)
        digits[i++] = static_cast<char>('0' + n / 10 % 10);
    digits[i++] = static_cast<char>('0' + n % 10);
    out.append(digits, static_cast<std::size_t>(i));
}
