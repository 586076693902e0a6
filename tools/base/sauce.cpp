/*
 * Turns the last bytes of a picture file into a SauceRecord and back, and words a record for
 * display. Reading and writing share one set of offsets, so readSauce and sauceTrailer have to
 * change together. readSauce works backwards from the end of its input: the fixed-size record
 * first, then the comment block, whose size only the record tells. Strings stay CP437 inside a
 * SauceRecord; sauceCredits and describeSauce convert them as they build their line.
 */
#include "tools/base/sauce.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "tools/base/utf8.h"

namespace {

// Offsets in the record.
constexpr std::size_t TitleAt = 7, AuthorAt = 42, GroupAt = 62, DateAt = 82, FileSizeAt = 90, DataTypeAt = 94,
                      FileTypeAt = 95, Info1At = 96, Info2At = 98, CommentsAt = 104, FlagsAt = 105, FontAt = 106;
constexpr std::size_t DateSize = 8;
constexpr char Id[] = "SAUCE00";
constexpr char CommentId[] = "COMNT";

// Trims blanks and NULs in any mix, but only from the right, so leading and inner blanks survive;
// a field of nothing but padding comes back empty.
std::string field(const std::string& record, std::size_t at, std::size_t size)
{
    std::string s = record.substr(at, size);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

std::uint32_t littleEndian(const std::string& record, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    // Runs from the highest byte down: the bytes 50 00 (hex) give 0x0050, 80. Without the unsigned
    // cast a byte of 0x80 or more could be sign-extended over the bits already gathered.
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(record[at + static_cast<std::size_t>(i)]);
    return v;
}

void put(std::string& record, std::size_t at, const std::string& s, std::size_t size)
{
    // Replaces exactly as many bytes as it puts in, so the record keeps its length and later
    // offsets stay right; after a short s the rest of the field keeps what the caller filled it
    // with.
    record.replace(at, std::min(s.size(), size), s.substr(0, size));
}

void putNumber(std::string& record, std::size_t at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        record[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool readSauce(const std::string& bytes, SauceRecord& record)
{
    // The size test has to come first: for shorter input the unsigned subtraction would wrap round
    // and compare would throw.
    if (bytes.size() < SauceRecordSize || bytes.compare(bytes.size() - SauceRecordSize, 7, Id) != 0)
        return false;
    const std::size_t at = bytes.size() - SauceRecordSize;
    const std::string r = bytes.substr(at);
    // Cleared only once the id has matched, so a false return leaves the caller's record
    // untouched, and comments from an earlier read do not pile up.
    record = {};
    record.title = field(r, TitleAt, SauceTitleSize);
    record.author = field(r, AuthorAt, SauceAuthorSize);
    record.group = field(r, GroupAt, SauceGroupSize);
    record.date = field(r, DateAt, DateSize);
    record.fileSize = littleEndian(r, FileSizeAt, 4);
    record.dataType = static_cast<std::uint8_t>(r[DataTypeAt]);
    record.fileType = static_cast<std::uint8_t>(r[FileTypeAt]);
    record.width = static_cast<std::uint16_t>(littleEndian(r, Info1At, 2));
    record.height = static_cast<std::uint16_t>(littleEndian(r, Info2At, 2));
    record.flags = static_cast<std::uint8_t>(r[FlagsAt]);
    std::string font = r.substr(FontAt, SauceFontSize);
    // Cut at the first NUL instead of trimmed: whatever follows the NUL is dropped, while trailing
    // blanks stay. With no NUL, find gives npos and the whole field is kept.
    record.font = font.substr(0, font.find('\0'));
    const std::size_t lines = static_cast<unsigned char>(r[CommentsAt]);
    const std::size_t block = 5 + lines * SauceCommentSize;
    // Two lines make a block of 5 + 2 * 64 = 133 bytes ending where the record starts. If it does
    // not fit or lacks its id, comments stay empty and the record still counts as read.
    if (lines > 0 && at >= block && bytes.compare(at - block, 5, CommentId) == 0)
        for (std::size_t i = 0; i < lines; ++i)
            record.comments.push_back(field(bytes, at - block + 5 + i * SauceCommentSize, SauceCommentSize));
    return true;
}

std::string sauceTrailer(const SauceRecord& record)
{
    std::string out = "\x1a";
    // The count is stored in a single byte, so comments after the 255th are left out of the block
    // as well.
    const std::size_t lines = std::min<std::size_t>(record.comments.size(), 255);
    if (lines > 0) {
        out += CommentId;
        for (std::size_t i = 0; i < lines; ++i) {
            std::string line(SauceCommentSize, ' ');
            put(line, 0, record.comments[i], SauceCommentSize);
            out += line;
        }
    }
    std::string r(SauceRecordSize, '\0');
    put(r, 0, Id, 7);
    for (const auto& [at, size, text] :
         {std::tuple{TitleAt, SauceTitleSize, &record.title}, std::tuple{AuthorAt, SauceAuthorSize, &record.author},
          std::tuple{GroupAt, SauceGroupSize, &record.group}, std::tuple{DateAt, DateSize, &record.date}}) {
        // r starts out as NULs and put leaves the unused end of a field alone, so the blanks must
        // go in first. The font is not in this list and keeps its NUL padding, which readSauce
        // relies on to find its end.
        r.replace(at, size, std::string(size, ' '));
        put(r, at, *text, size);
    }
    putNumber(r, FileSizeAt, record.fileSize, 4);
    r[DataTypeAt] = static_cast<char>(record.dataType);
    r[FileTypeAt] = static_cast<char>(record.fileType);
    putNumber(r, Info1At, record.width, 2);
    putNumber(r, Info2At, record.height, 2);
    r[CommentsAt] = static_cast<char>(lines);
    r[FlagsAt] = static_cast<char>(record.flags);
    put(r, FontAt, record.font, SauceFontSize);
    return out + r;
}

std::string sauceCredits(const SauceRecord& record)
{
    // A date alone is not a credit and gives an empty string.
    if (record.title.empty() && record.author.empty() && record.group.empty())
        return {};
    std::string out;
    if (!record.title.empty())
        out += "\"" + utf8FromCp437(record.title) + "\"";
    if (!record.author.empty())
        out += (out.empty() ? "by " : " by ") + utf8FromCp437(record.author);
    if (!record.group.empty())
        out += (out.empty() ? "" : " ") + std::string("of ") + utf8FromCp437(record.group);
    // Only a full eight characters are split, CCYYMMDD into CCYY-MM-DD; an empty or shorter date
    // is left out.
    if (record.date.size() == DateSize)
        out += ", " + record.date.substr(0, 4) + "-" + record.date.substr(4, 2) + "-" + record.date.substr(6, 2);
    return out;
}

std::string describeSauce(const SauceRecord& record)
{
    std::string out = "SAUCE record:";
    if (!record.title.empty())
        out += " \"" + utf8FromCp437(record.title) + "\"";
    if (!record.author.empty())
        out += " by " + utf8FromCp437(record.author);
    if (!record.group.empty())
        out += " of " + utf8FromCp437(record.group);
    if (record.date.size() == DateSize)
        out += ", " + record.date.substr(0, 4) + "-" + record.date.substr(4, 2) + "-" + record.date.substr(6, 2);
    out += ", " + std::to_string(record.fileSize) + " bytes";
    // Width and height are named only for character data; for other data types the two numbers are
    // left out.
    if (record.dataType == SauceCharacterData)
        out += ", " + std::to_string(record.width) + " x " + std::to_string(record.height);
    if (!record.font.empty())
        out += ", font " + utf8FromCp437(record.font);
    for (const std::string& c : record.comments)
        out += "; " + utf8FromCp437(c);
    return out;
}

bool readSauceFile(const std::string& path, SauceRecord& record)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string raw;
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        raw.append(buf, n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
    // must be asked before fclose.
    const bool read = !std::ferror(f);
    std::fclose(f);
    return read && readSauce(raw, record);
}
