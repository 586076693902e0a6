/*
 * Paints a text screen cell by cell into an RGB picture, with glyph shapes from the font table and
 * colours from the palette.
 */
#include "tools/draw/screen_image.h"

#include "fonts/vga_8x16.h"

namespace {

// The VGA extends these bytes' eighth column into the ninth: the box lines
// and blocks of CP437 (its line-graphics range).
bool extendsIntoNinthColumn(std::uint8_t ch) { return ch >= 0xC0 && ch <= 0xDF; }

}  // namespace

void drawGlyph(RgbImage& image, int x, int y, std::uint8_t ch, Rgb foreground, Rgb background, int cellWidth)
{
    const std::uint8_t* rows = VgaFont8x16[ch];
    for (int row = 0; row < VgaGlyphHeight; ++row) {
        const unsigned bits = rows[row];
        for (int col = 0; col < cellWidth; ++col) {
            // Column 8 reads font column 7 again for the extending bytes and gets -1 for others.
            // The test for -1 must come before the shift, whose result is undefined for a negative
            // count.
            const int fontCol = col < VgaGlyphWidth ? col : (extendsIntoNinthColumn(ch) ? VgaGlyphWidth - 1 : -1);
            const bool on = fontCol >= 0 && (bits & (0x80u >> fontCol)) != 0;
            setPixel(image, x + col, y + row, on ? foreground : background);
        }
    }
}

RgbImage screenImage(const Screen& s)
{
    RgbImage image = blankImage(ScreenPixelWidth, ScreenPixelHeight, DosPalette[0].vga);
    for (int row = 0; row < ScreenRows; ++row) {
        for (int col = 0; col < ScreenCols; ++col) {
            const Cell& c = s.cells[row][col];
            // The top attribute bit is masked off, so 0x9E draws colour 14 on colour 1.
            drawGlyph(image, col * CellPixelWidth, row * CellPixelHeight, c.ch, DosPalette[c.attr & 0x0F].vga,
                      DosPalette[(c.attr >> 4) & 0x07].vga, CellPixelWidth);
        }
    }
    return image;
}
