// The emulated screen as the VGA shows it in its 80 x 25 text mode: 720 x 400
// pixels, each cell nine pixels wide and sixteen high, drawn with the VGA's
// 8 x 16 font (fonts/vga_8x16.h) in the sixteen VGA colours. The ninth
// column repeats the eighth for the line-drawing bytes 0xC0 to 0xDF, so that
// box lines and blocks meet; for every other byte it is background. A
// blinking cell is drawn in its shown phase.
#pragma once
#include <cstdint>

#include "dos/screen.h"
#include "tools/draw/png_image.h"

constexpr int CellPixelWidth = 9;
constexpr int CellPixelHeight = 16;
constexpr int ScreenPixelWidth = ScreenCols * CellPixelWidth;    // 720
constexpr int ScreenPixelHeight = ScreenRows * CellPixelHeight;  // 400

// Draws the glyph of the CP437 byte ch with its top-left corner at x, y, in
// cellWidth columns (8: the font alone; 9: with the VGA's ninth column).
void drawGlyph(RgbImage& image, int x, int y, std::uint8_t ch, Rgb foreground, Rgb background, int cellWidth);

// The whole screen, 720 x 400.
RgbImage screenImage(const Screen& s);
