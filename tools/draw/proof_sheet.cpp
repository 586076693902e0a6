/*
 * Lays out screens as half-size pictures in a grid, each with a frame and a label below, under one
 * heading line. proofSheet sizes the sheet from the number of screens, then draws tile by tile,
 * with thumbnailPlace giving each picture's corner. Text is turned into CP437 before it is
 * measured or cut, so one byte is one glyph cell.
 */
#include "tools/draw/proof_sheet.h"

#include "fonts/vga_8x16.h"
#include "tools/base/utf8.h"
#include "tools/draw/screen_image.h"

namespace {

constexpr Rgb SheetColour{0x20, 0x20, 0x20};
constexpr Rgb FrameColour{0x80, 0x80, 0x80};
const Rgb LabelColour = DosPalette[7].vga;
const Rgb HeadingColour = DosPalette[15].vga;
constexpr int LabelChars = ThumbnailWidth / VgaGlyphWidth;
constexpr int LabelTop = 4;  // between a thumbnail and its label
// A tile includes the gap below it, and TileWidth the gap to its right; the sheet adds just the
// first gap at the left and top.
constexpr int TileHeight = ThumbnailHeight + LabelTop + ProofLabelLines * VgaGlyphHeight + ProofGap;
constexpr int TileWidth = ThumbnailWidth + ProofGap;

void drawReaderText(RgbImage& image, int x, int y, const std::string& cp437, Rgb colour)
{
    for (std::size_t i = 0; i < cp437.size(); ++i)
        drawGlyph(image, x + static_cast<int>(i) * VgaGlyphWidth, y, static_cast<std::uint8_t>(cp437[i]), colour,
                  SheetColour, VgaGlyphWidth);
}

// Checks no bounds: the part has to fit on the sheet at x, y.
void paste(RgbImage& sheet, const RgbImage& part, int x, int y)
{
    for (int row = 0; row < part.height; ++row)
        for (int col = 0; col < part.width; ++col)
            setPixel(sheet, x + col, y + row, pixelAt(part, col, row));
}

}  // namespace

ProofPlace thumbnailPlace(int index)
{
    // The corner of the picture itself, not of its frame. Tiles fill a row from the left before
    // the next begins: with 4 columns, index 5 would be column 1 of row 1.
    return {ProofGap + (index % ProofColumns) * TileWidth,
            ProofGap + ProofHeadingHeight + ProofGap + (index / ProofColumns) * TileHeight};
}

RgbImage thumbnail(const Screen& s)
{
    const RgbImage full = screenImage(s);
    RgbImage small = blankImage(ThumbnailWidth, ThumbnailHeight, SheetColour);
    for (int y = 0; y < ThumbnailHeight; ++y) {
        for (int x = 0; x < ThumbnailWidth; ++x) {
            unsigned r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    // Each small pixel is made from a 2 by 2 block, so the full image must be at
                    // least twice the thumbnail's width and height.
                    const Rgb p = pixelAt(full, x * 2 + dx, y * 2 + dy);
                    r += p.r;
                    g += p.g;
                    b += p.b;
                }
            }
            // Adding 2 before dividing by 4 rounds to the nearest value: 255, 255, 0 and 0 sum to
            // 510 and give 128. Four times 255 gives 1022 / 4 = 255, so the result fits a byte.
            setPixel(small, x, y,
                     {static_cast<std::uint8_t>((r + 2) / 4), static_cast<std::uint8_t>((g + 2) / 4),
                      static_cast<std::uint8_t>((b + 2) / 4)});
        }
    }
    return small;
}

std::vector<std::string> labelLines(const std::string& label)
{
    const std::size_t width = LabelChars;
    std::vector<std::string> lines;
    std::string rest = cp437FromUtf8(label);
    while (!rest.empty() && static_cast<int>(lines.size()) < ProofLabelLines) {
        const bool last = static_cast<int>(lines.size()) == ProofLabelLines - 1;
        if (rest.size() <= width) {
            lines.push_back(rest);
            rest.clear();
            break;
        }
        if (last) {
            // What is left does not fit the last line, so three cells are given up for the dots
            // and the rest is dropped.
            lines.push_back(rest.substr(0, width - 3) + "...");
            break;
        }
        // The search includes the position just after a full line, so words that fill it exactly
        // stay whole: at width 10, "alpha beta gamma" is cut at 10 into "alpha beta" and "gamma".
        std::size_t cut = rest.rfind(' ', width);
        // With no space to break at, or only a leading one, the line is cut at full width. A cut
        // of 0 would give an empty line.
        if (cut == std::string::npos || cut == 0)
            cut = width;
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
        while (!rest.empty() && rest[0] == ' ')
            rest.erase(0, 1);
    }
    return lines;
}

RgbImage proofSheet(const std::string& heading, const std::vector<ProofScreen>& screens)
{
    const int count = static_cast<int>(screens.size());
    // Rounds up, so a last row that is partly filled gets its full height: with 4 columns, 5
    // screens would take 2 rows.
    const int rows = count == 0 ? 0 : (count + ProofColumns - 1) / ProofColumns;
    const int width = ProofGap + ProofColumns * TileWidth;
    // The first picture's top already covers the heading and its gaps, so a sheet without screens
    // is just the heading.
    const int height = thumbnailPlace(0).y + rows * TileHeight;
    RgbImage sheet = blankImage(width, height, SheetColour);
    // Cut four cells short of the sheet's width because the text starts a gap in from the left
    // edge.
    drawReaderText(sheet, ProofGap, ProofGap,
                   cp437FromUtf8(heading).substr(0, static_cast<std::size_t>(width / VgaGlyphWidth) - 4),
                   HeadingColour);
    for (int i = 0; i < count; ++i) {
        const ProofPlace at = thumbnailPlace(i);
        // A frame one pixel outside the picture: a black screen still shows where it is.
        fillArea(sheet, at.x - 1, at.y - 1, ThumbnailWidth + 2, ThumbnailHeight + 2, FrameColour);
        paste(sheet, thumbnail(screens[static_cast<std::size_t>(i)].screen), at.x, at.y);
        const std::vector<std::string> lines = labelLines(screens[static_cast<std::size_t>(i)].label);
        for (std::size_t l = 0; l < lines.size(); ++l)
            drawReaderText(sheet, at.x, at.y + ThumbnailHeight + LabelTop + static_cast<int>(l) * VgaGlyphHeight,
                           lines[l], LabelColour);
    }
    return sheet;
}
