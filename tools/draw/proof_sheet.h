// The proof sheet: every screen of an issue on one picture, each a
// half-size thumbnail of its VGA picture (tools/screen_image.h) with its
// label under it, in reading order, left to right and top to bottom, under
// a heading line.
#pragma once
#include <string>
#include <vector>

#include "dos/screen.h"
#include "tools/draw/png_image.h"

struct ProofScreen {
    std::string label;  // UTF-8; shown in two lines at most, cut where longer
    Screen screen;
};

constexpr int ProofColumns = 6;
constexpr int ThumbnailWidth = 360;
constexpr int ThumbnailHeight = 200;
constexpr int ProofGap = 16;        // around and between the thumbnails
constexpr int ProofLabelLines = 2;  // lines of label text under a thumbnail
constexpr int ProofHeadingHeight = 16;

// Where the thumbnail of screen index (0-based) has its top-left corner.
struct ProofPlace {
    int x, y;
};
ProofPlace thumbnailPlace(int index);

// The screen at half size: each pixel the mean of a square of four.
RgbImage thumbnail(const Screen& s);

// The lines of a label as the sheet shows them: broken at blanks to the
// thumbnail's width, at most two, the last cut with "..." when more is left.
std::vector<std::string> labelLines(const std::string& label);

RgbImage proofSheet(const std::string& heading, const std::vector<ProofScreen>& screens);
