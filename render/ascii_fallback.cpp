#include "render/ascii_fallback.h"

// One line per 16 bytes, laid out by hand as a table.
// clang-format off
const char Cp437ToAscii[256] = {
    // blank, faces, card suits, bullet, circles, male, female, notes, sun
    ' ', 'o', 'o', 'v', '+', '*', '^', '.', '#', 'o', '#', 'o', '+', 'd', 'd', '*',  // 00
    // pointers, arrows, double bang, pilcrow, section, bar, right angle
    '>', '<', '|', '!', 'P', 'S', '_', '|', '^', 'v', '>', '<', 'L', '-', '^', 'v',  // 10
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/',  // 20
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', ';', '<', '=', '>', '?',  // 30
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',  // 40
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\\', ']', '^', '_',  // 50
    '`', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',  // 60
    // 7F house
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}', '~', '^',  // 70
    // accented letters
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',  // 80
    // accented letters, ae, cent, pound, yen, peseta, florin
    'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u', 'y', 'O', 'U', 'c', 'L', 'Y', 'P', 'f',  // 90
    // accented letters, ordinals, inverted question mark, nots, fractions, guillemets
    'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o', '?', '-', '-', '/', '/', '!', '<', '>',  // A0
    // shades, then single and double box lines
    ':', '%', '#', '|', '+', '+', '+', '+', '+', '+', '|', '+', '+', '+', '+', '+',  // B0
    '+', '+', '+', '+', '-', '+', '+', '+', '+', '+', '+', '+', '+', '=', '+', '+',  // C0
    // box corners and crossings, full block, half blocks
    '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '#', '_', '[', ']', '~',  // D0
    // Greek letters and mathematical signs
    'a', 'B', 'G', 'p', 'S', 's', 'u', 't', 'F', 'T', 'O', 'd', '8', 'f', 'e', 'n',  // E0
    // mathematical signs, degree, dots, root, superscripts, square, blank
    '=', '+', '>', '<', '|', '|', '/', '~', 'o', '.', '.', 'v', 'n', '2', '#', ' ',  // F0
};
// clang-format on
