/*
 * Loads a file and cuts off what an editor appended to its text. readFileBytes fetches the bytes
 * unchanged; stripEditorTrailer then moves an end position backwards over record, comment block
 * and end-of-file byte, and copies what lies before it.
 */
#include "tools/base/text_file.h"

#include <cstdio>

namespace {

constexpr std::size_t SauceSize = 128;
constexpr std::size_t SauceCommentCount = 104;  // offset of the comment-line count in the record
constexpr std::size_t CommentLineSize = 64;

bool startsWithAt(const std::string& s, std::size_t at, const char* prefix)
{
    return s.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

std::string stripEditorTrailer(const std::string& raw)
{
    std::size_t end = raw.size();
    if (end >= SauceSize && startsWithAt(raw, end - SauceSize, "SAUCE00")) {
        const std::size_t record = end - SauceSize;
        end = record;
        const std::size_t lines = static_cast<unsigned char>(raw[record + SauceCommentCount]);
        const std::size_t block = 5 + lines * CommentLineSize;
        // A block that does not fit or lacks its id counts as text, and only the record is cut.
        if (lines > 0 && record >= block && startsWithAt(raw, record - block, "COMNT"))
            end = record - block;
    }
    // Takes one 0x1A at most; earlier ones stay in the text.
    if (end > 0 && raw[end - 1] == '\x1a')
        --end;
    return raw.substr(0, end);
}

std::string readFileBytes(const std::string& path, bool& found)
{
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    found = f != nullptr;
    if (!f)
        return bytes;
    char buf[1 << 16];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        bytes.append(buf, n);
    // An error midway clears found although the bytes read so far are returned; readTextFile then
    // ignores them.
    found = !std::ferror(f);
    std::fclose(f);
    return bytes;
}

TextFile readTextFile(const std::string& path)
{
    TextFile t;
    const std::string raw = readFileBytes(path, t.found);
    if (t.found)
        t.bytes = stripEditorTrailer(raw);
    return t;
}
