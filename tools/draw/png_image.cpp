/*
 * Keeps pictures as rows of three-byte pixels and packs them into a PNG file in memory. Reading
 * and setting a pixel share one offset calculation and check no bounds; fillArea cuts its
 * rectangle first and then relies on them. encodePng builds the header, the compressed rows and
 * the end mark as strings, each wrapped by appendChunk.
 */
#include "tools/draw/png_image.h"

#include <algorithm>
#include <zlib.h>

namespace {

constexpr char Signature[] = "\x89PNG\r\n\x1a\n";

// PNG stores its numbers with the highest byte first, whatever the machine's order: 640, or 0x280,
// becomes 00 00 02 80.
void appendBigEndian(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// A chunk: its length, its type and data, and the CRC of type and data.
void appendChunk(std::string& out, const char type[5], const std::string& data)
{
    // The length counts the data alone, while the CRC below also covers the four letters of the
    // type.
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    const auto crc = ::crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

std::size_t offsetOf(const RgbImage& image, int x, int y)
{
    // Widened before multiplying, so a large picture does not overflow int. In a picture 10 wide,
    // x 3, y 2 is at (2 * 10 + 3) * 3 = 69.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3;
}

}  // namespace

RgbImage blankImage(int width, int height, Rgb fill)
{
    RgbImage image{width, height, {}};
    image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0; i < image.rgb.size(); i += 3) {
        image.rgb[i] = fill.r;
        image.rgb[i + 1] = fill.g;
        image.rgb[i + 2] = fill.b;
    }
    return image;
}

Rgb pixelAt(const RgbImage& image, int x, int y)
{
    const std::size_t at = offsetOf(image, x, y);
    return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

void setPixel(RgbImage& image, int x, int y, Rgb colour)
{
    // An x beyond the width would land in the next row, so callers keep x and y inside.
    const std::size_t at = offsetOf(image, x, y);
    image.rgb[at] = colour.r;
    image.rgb[at + 1] = colour.g;
    image.rgb[at + 2] = colour.b;
}

void fillArea(RgbImage& image, int x, int y, int width, int height, Rgb colour)
{
    // With x = -2 and width 5 the columns 0 to 2 are filled. A rectangle wholly outside leaves an
    // empty range and draws nothing.
    const int left = std::max(0, x), right = std::min(image.width, x + width);
    const int top = std::max(0, y), bottom = std::min(image.height, y + height);
    for (int row = top; row < bottom; ++row)
        for (int col = left; col < right; ++col)
            setPixel(image, col, row, colour);
}

std::string encodePng(const RgbImage& image)
{
    // sizeof counts the string's closing zero, which is not part of the signature.
    std::string out(Signature, sizeof Signature - 1);

    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(image.width));
    appendBigEndian(header, static_cast<std::uint32_t>(image.height));
    header += '\x08';                // bits a channel
    header += '\x02';                // colour type: red, green, blue
    header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
    appendChunk(out, "IHDR", header);

    // Each row: filter type 0 (none), then its pixels.
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    std::string raw;
    // One byte more a row for the filter type: a 2 by 2 picture takes (6 + 1) * 2 = 14 bytes.
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(image.rgb.data()) + static_cast<std::size_t>(y) * rowBytes, rowBytes);
    }
    // Goes in as the room available, the worst case for this input, and comes back from compress2
    // as the bytes used.
    uLongf packedSize = ::compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (::compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                    static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    // The unused tail must go before the chunk is made, or it would count in the length and CRC.
    packed.resize(packedSize);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", {});
    return out;
}
