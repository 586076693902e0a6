// The VGA's text font (fonts/vga_8x16.h) as a TrueType font for web pages,
// so that a page draws every CP437 glyph as the VGA does and as the PNG
// pictures show it: each glyph a cell of 9 x 16 pixels at a font size of
// 16px (the ninth column repeating the eighth for the box and block bytes
// 0xC0-0xDF, blank for the others), made of the font's pixels as squares,
// each row of a glyph drawn to the cell's edges so that blocks and box lines
// meet those of the rows above and below with no seam. The characters are
// those dos/cp437.cpp maps the 256 bytes to. The same bytes every time.
#pragma once
#include <string>

// The family name pages give it.
inline constexpr char VgaWebFontFamily[] = "Brisquell VGA";
// The size it is drawn at, and the cell it fills there.
inline constexpr int VgaWebFontPx = 16, VgaCellWidthPx = 9;

std::string vgaTrueTypeFont();
