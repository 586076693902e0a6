// Reading back the PNG files the content tool writes: the chunks with their
// CRCs checked, the image data inflated, the rows unfiltered. Only what the
// tool writes is read (8-bit RGB, no interlace, filter type 0); anything
// else is an error, so that a change in what is written shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

#include "tools/draw/png_image.h"

struct PngRead {
    std::string error;  // empty when the file was read
    RgbImage image;
    std::vector<std::string> chunks;  // the chunk types in order
};

inline std::uint32_t bigEndianAt(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

inline PngRead readPng(const std::string& bytes)
{
    PngRead r;
    const std::string signature = "\x89PNG\r\n\x1a\n";
    if (bytes.compare(0, signature.size(), signature) != 0) {
        r.error = "no PNG signature";
        return r;
    }
    std::string header, data;
    for (std::size_t at = signature.size(); at < bytes.size();) {
        if (at + 12 > bytes.size()) {
            r.error = "a chunk is cut off";
            return r;
        }
        const std::uint32_t length = bigEndianAt(bytes, at);
        if (at + 12 + length > bytes.size()) {
            r.error = "a chunk is cut off";
            return r;
        }
        const std::string body = bytes.substr(at + 4, 4 + length);
        const auto crc = ::crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        if (crc != bigEndianAt(bytes, at + 8 + length)) {
            r.error = "the CRC of a chunk " + body.substr(0, 4) + " is wrong";
            return r;
        }
        const std::string type = body.substr(0, 4);
        r.chunks.push_back(type);
        if (type == "IHDR")
            header = body.substr(4);
        else if (type == "IDAT")
            data += body.substr(4);
        at += 12 + length;
    }
    if (r.chunks.empty() || r.chunks.front() != "IHDR" || r.chunks.back() != "IEND" || header.size() != 13) {
        r.error = "not IHDR first and IEND last";
        return r;
    }
    const std::uint32_t width = bigEndianAt(header, 0), height = bigEndianAt(header, 4);
    if (header.substr(8) != std::string("\x08\x02\x00\x00\x00", 5)) {
        r.error = "not 8-bit RGB without interlace";
        return r;
    }
    const std::size_t rowBytes = width * 3;
    std::string raw((rowBytes + 1) * height, '\0');
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (::uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize, reinterpret_cast<const Bytef*>(data.data()),
                     static_cast<uLong>(data.size())) != Z_OK ||
        rawSize != raw.size()) {
        r.error = "the image data does not inflate to the image's size";
        return r;
    }
    r.image.width = static_cast<int>(width);
    r.image.height = static_cast<int>(height);
    for (std::size_t y = 0; y < height; ++y) {
        if (raw[y * (rowBytes + 1)] != '\0') {
            r.error = "a row has a filter";
            return r;
        }
        const char* row = raw.data() + y * (rowBytes + 1) + 1;
        r.image.rgb.insert(r.image.rgb.end(), row, row + rowBytes);
    }
    return r;
}
