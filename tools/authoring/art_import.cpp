/*
 * Turns the bytes of a picture into CP437 text in a fixed order: the SAUCE record is read while
 * its trailer is still there, the trailer is cut off, line ends become LF, UTF-8 becomes CP437,
 * and the clear is put first. A picture with characters that cannot be kept is still converted,
 * and what was altered, replaced or will show differently is gathered in three lists for the
 * caller. The record's size is set last, since the earlier steps change the length.
 */
#include "tools/authoring/art_import.h"

#include <map>

#include "dos/cp437.h"
#include "tools/base/text_file.h"
#include "tools/base/utf8.h"

namespace {

constexpr char Clear[] = "\x1b[2J";
// iCE colours: the blink bit gives a bright background (SAUCE flags, bit 0).
constexpr std::uint8_t SauceIceColours = 0x01;

std::map<char32_t, char> cp437Bytes()
{
    std::map<char32_t, char> out;
    // Counting down lets the lowest byte win where two bytes share a character. The second pass
    // then makes code points below 0x80 stand for themselves, so that LF and the ESC of the colour
    // sequences come through the conversion unchanged.
    for (int b = 255; b >= 0; --b)
        out[Cp437ToUnicode[b]] = static_cast<char>(b);
    for (int b = 0; b < 0x80; ++b)
        if (b != 0x03 && b != 0x04 && b != 0x0F)  // the picture glyphs keep their CP437 byte
            out[static_cast<char32_t>(b)] = static_cast<char>(b);
    return out;
}

bool hasHighBytes(const std::string& s)
{
    // Plain ASCII is the same bytes in UTF-8 and CP437, so such a picture skips the conversion and
    // gets no note of one.
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

std::string plural(std::size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); }

}  // namespace

ImportedArt importArt(const std::string& bytes, const std::string& from)
{
    ImportedArt out;
    out.recorded = readSauce(bytes, out.record);
    std::string text = stripEditorTrailer(bytes);

    std::string lf;
    std::size_t crlf = 0, cr = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR before an LF is dropped and the LF is copied on the next turn; a CR anywhere else,
        // the last byte included, becomes an LF itself. CR CR LF therefore gives two line ends,
        // one counted as lone and one as a pair.
        if (text[i] != '\r') {
            lf += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\n') {
            ++crlf;  // the LF follows
        } else {
            ++cr;
            lf += '\n';
        }
    }
    if (crlf > 0)
        out.changes.push_back({from, 0, 0, "note: " + plural(crlf, "CR LF line end") + " made LF"});
    if (cr > 0)
        out.changes.push_back({from, 0, 0, "note: " + plural(cr, "lone CR") + " made LF"});
    text = lf;

    std::u32string chars;
    if (hasHighBytes(text) && decodeUtf8(text, chars)) {
        const std::map<char32_t, char> cp437 = cp437Bytes();
        std::string converted;
        int line = 1, column = 1;
        for (char32_t c : chars) {
            const auto found = cp437.find(c);
            if (found == cp437.end()) {
                std::string shown;
                appendUtf8(shown, c);
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                out.lacking.push_back({from, line, column,
                                       "\"" + shown + "\" (" + code +
                                           ") has no CP437 glyph; it is written as \"?\": draw it with a glyph the "
                                           "console has"});
                converted += '?';
            } else {
                converted += found->second;
            }
            // The place counts characters, so those of an escape sequence take columns here though
            // they take none on the screen.
            if (c == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        out.changes.push_back({from, 0, 0, "note: the picture was saved as UTF-8; made CP437"});
        text = converted;
    }
    // A text shorter than four bytes, even an empty one, compares unequal and gets the clear too.
    if (text.compare(0, 4, Clear) != 0) {
        text = Clear + text;
        out.changes.push_back({from, 0, 0, "note: ESC[2J put first, as every screen of the reader begins"});
    }
    out.text = text;
    out.file = text;

    if (!out.recorded)
        return out;
    // A reference, so the size set further down also reaches the record the caller gets.
    SauceRecord& r = out.record;
    out.changes.push_back({from, 0, 0, "note: kept after the picture: " + describeSauce(r)});
    if (r.flags & SauceIceColours)
        out.told.push_back({from, 0, 0,
                            "the record asks for iCE colours (bright backgrounds); the reader's console "
                            "blinks those cells instead, as DOS did in text mode",
                            true});
    if (!r.font.empty() && r.font.rfind("IBM VGA", 0) != 0)
        out.told.push_back({from, 0, 0,
                            "the picture is drawn for the font \"" + utf8FromCp437(r.font) +
                                "\"; the reader shows it in the VGA's 8 x 16 font",
                            true});
    // A width of 0 is taken as not given and passes without a warning.
    if (r.width != 0 && r.width != 80)
        out.told.push_back({from, 0, 0,
                            "the picture is " + std::to_string(r.width) +
                                " columns wide; the reader's console is 80 wide, and wraps what runs past column 80 "
                                "to the next row",
                            true});
    if (r.height > 25)
        out.told.push_back({from, 0, 0,
                            "the picture is " + std::to_string(r.height) +
                                " rows high; the reader shows one 25-row screen, and the rows above the last 25 "
                                "scroll off the top",
                            true});
    // Measured after the conversions, where a box line of three UTF-8 bytes has become one byte,
    // and set before the trailer is made from the record.
    r.fileSize = static_cast<std::uint32_t>(text.size());
    out.file = text + sauceTrailer(r);
    return out;
}
