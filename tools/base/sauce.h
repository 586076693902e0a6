// The SAUCE record that ANSI editors put at the end of a picture: who drew
// it, for which group, when, its size and the font it is drawn for. The file
// holds the picture, a DOS end-of-file byte, an optional comment block
// ("COMNT" and lines of 64 bytes), then the 128-byte record ("SAUCE00").
// Text fields are CP437, padded with blanks; numbers are little-endian.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t SauceRecordSize = 128;
constexpr std::size_t SauceTitleSize = 35, SauceAuthorSize = 20, SauceGroupSize = 20, SauceFontSize = 22;
constexpr std::size_t SauceCommentSize = 64;
// For character pictures: data type 1 (character), file type 1 (ANSI).
constexpr std::uint8_t SauceCharacterData = 1, SauceAnsiFile = 1;
// Flags of an ANSI picture: letter spacing, bits 1 and 2, 2 for nine pixels.
constexpr std::uint8_t SauceNinePixelLetters = 0x04;

struct SauceRecord {
    std::string title, author, group;  // CP437, trailing blanks left out
    std::string date;                  // CCYYMMDD, or empty
    std::uint32_t fileSize = 0;        // bytes of the picture before the end-of-file byte
    std::uint8_t dataType = SauceCharacterData, fileType = SauceAnsiFile;
    std::uint16_t width = 80, height = 25;  // TInfo1 and TInfo2 of a character picture
    std::uint8_t flags = 0;
    std::string font;                   // TInfoS, "IBM VGA"
    std::vector<std::string> comments;  // CP437 lines, trailing blanks left out
};

// The record at the end of bytes (a file as read); false when there is none.
bool readSauce(const std::string& bytes, SauceRecord& record);

// What follows a picture of record.fileSize bytes in its file: the
// end-of-file byte, the comment block when there are comments, the record.
// Fields longer than their room are cut.
std::string sauceTrailer(const SauceRecord& record);

// Who made the picture, in UTF-8 for a reader: "Title" by Author of Group,
// the date; empty when the record names none of title, author and group.
std::string sauceCredits(const SauceRecord& record);

// The record in one line of UTF-8 for an editor: title, author, group,
// date, size and font, the parts that are set.
std::string describeSauce(const SauceRecord& record);

// The record at the end of the file at path; false when it has none or
// cannot be read.
bool readSauceFile(const std::string& path, SauceRecord& record);
