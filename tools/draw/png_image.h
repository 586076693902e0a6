// A picture in 24-bit colour and its PNG file: eight bits a channel, no
// alpha, no interlace, each row unfiltered, compressed with zlib.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "render/palette.h"

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // red, green, blue for each pixel, rows from the top
};

// An image of this size, every pixel fill.
RgbImage blankImage(int width, int height, Rgb fill);

// The pixel at x, y (from the top-left corner, 0-based); both inside the image.
Rgb pixelAt(const RgbImage& image, int x, int y);
void setPixel(RgbImage& image, int x, int y, Rgb colour);
// Fills the rectangle at x, y of this size, cut to the image.
void fillArea(RgbImage& image, int x, int y, int width, int height, Rgb colour);

// The bytes of a PNG file showing image; empty when zlib had no memory.
std::string encodePng(const RgbImage& image);
