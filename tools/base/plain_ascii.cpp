/*
 * Turns a text of UTF-8 or CP437 bytes into lines of ASCII, with notes on what was lost. asciiText
 * settles the encoding for the whole text, then feeds Lines one code point at a time; finish has
 * to come last, to give out an unended line and the count of notes held back. Both encodings take
 * the same path from there, as CP437 bytes are first mapped to Unicode.
 */
#include "tools/base/plain_ascii.h"

#include <cstdio>

#include "dos/cp437.h"
#include "render/ascii_fallback.h"
#include "tools/base/text_file.h"
#include "tools/base/utf8.h"

const std::string PageBreakLine = "\f";

namespace {

constexpr int TabWidth = 8;
constexpr std::size_t MostNotes = 20;

// Characters whose ASCII form is not one CP437 stand-in: punctuation of
// word processors, ligatures, signs. "" drops the character.
struct Spelling {
    // The code point to be replaced.
    char32_t u;
    const char* ascii;
};
constexpr Spelling Spellings[] = {
    {0x00A0, " "},    {0x00AD, ""},    {0x200B, ""},    {0x200C, ""},    {0x200D, ""},    {0xFEFF, ""},
    {0x2010, "-"},    {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},   {0x2014, "--"},  {0x2015, "--"},
    {0x2212, "-"},    {0x2018, "'"},   {0x2019, "'"},   {0x201A, "'"},   {0x201B, "'"},   {0x2032, "'"},
    {0x201C, "\""},   {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},  {0x2033, "\""},  {0x2039, "<"},
    {0x203A, ">"},    {0x00AB, "<<"},  {0x00BB, ">>"},  {0x2026, "..."}, {0x2022, "*"},   {0x00B7, "."},
    {0x00DF, "ss"},   {0x00E6, "ae"},  {0x00C6, "AE"},  {0x0153, "oe"},  {0x0152, "OE"},  {0xFB01, "fi"},
    {0xFB02, "fl"},   {0x00BD, "1/2"}, {0x00BC, "1/4"}, {0x00BE, "3/4"}, {0x00A9, "(c)"}, {0x00AE, "(R)"},
    {0x2122, "(TM)"}, {0x20AC, "EUR"}, {0x00A3, "GBP"}, {0x00B1, "+/-"}, {0x00D7, "x"},   {0x00F7, "/"},
    {0x2264, "<="},   {0x2265, ">="},  {0x2260, "!="},  {0x00A1, "!"},   {0x00BF, "?"},   {0x00B0, " deg"},
    {0x2190, "<-"},   {0x2192, "->"},  {0x00A7, "S."},  {0x00B6, "P."},  {0x00F1, "n"},   {0x00D1, "N"},
    {0x2153, "1/3"},  {0x2154, "2/3"}, {0x215B, "1/8"}, {0x215C, "3/8"}, {0x215D, "5/8"}, {0x215E, "7/8"},
};

// A vulgar fraction: glued to a number ("5\u00BC") it is written apart from
// it ("5 1/4"), else the number would read as another ("51/4").
bool vulgarFraction(char32_t u) { return (u >= 0x00BC && u <= 0x00BE) || (u >= 0x2150 && u <= 0x215E); }

// nullptr means not in the table, which differs from "": that one is found, and drops the
// character without a note.
const char* spelling(char32_t u)
{
    for (const Spelling& s : Spellings)
        if (s.u == u)
            return s.ascii;
    return nullptr;
}

std::string codePoint(char32_t u)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(u));
    return buf;
}

// Gathers one output line at a time in line_ and writes finished lines and notes straight into the
// AsciiText given, which has to outlive it.
class Lines {
public:
    explicit Lines(AsciiText& out) : out_(out) {}

    void character(char32_t u, bool fromUtf8)
    {
        ++column_;
        // CR ends the line by itself, so texts with CR, LF or CR LF all work. The LF of a pair is
        // then skipped through crJustEnded_: "a\r\nb" gives two lines, not three.
        if (u == '\r') {
            endLine();
            ++inputLine_;
            column_ = 0;
            crJustEnded_ = true;
            return;
        }
        const bool afterCr = crJustEnded_;
        crJustEnded_ = false;
        if (u == '\n') {
            if (!afterCr) {
                endLine();
                ++inputLine_;
            }
            column_ = 0;
            return;
        }
        if (u == '\t') {
            // At least one blank goes in, even at a tab stop: a line of 8 characters grows to 16,
            // one of 5 to 8. Stops are counted in the output, after any respelling.
            do
                line_ += ' ';
            while (line_.size() % TabWidth != 0);
            return;
        }
        if (u == '\f') {
            // The text before the form feed becomes a line of its own, even when empty, so that
            // PageBreakLine stands alone as an entry. The input line number stays, for an editor
            // sees no line end here.
            endLine();
            out_.lines.push_back(PageBreakLine);
            return;
        }
        if (u >= 0x20 && u < 0x7F) {
            line_ += static_cast<char>(u);
            return;
        }
        if (const char* s = spelling(u)) {
            if (vulgarFraction(u) && !line_.empty() && line_.back() >= '0' && line_.back() <= '9')
                line_ += ' ';
            line_ += s;
            return;
        }
        // Tab, LF, CR and form feed were dealt with above, so these are the controls with no use
        // in a text.
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0)) {
            note("the control character " + codePoint(u) + " is left out");
            return;
        }
        const int b = unicodeToCp437(u);
        // 0 counts as no match. Codes below 0x20 have glyphs in CP437 too, and they are accepted
        // just for a text read as UTF-8.
        if (b >= 0x80 || (b > 0 && b < 0x20 && fromUtf8)) {
            line_ += Cp437ToAscii[b];
            return;
        }
        line_ += '?';
        note(codePoint(u) + " has no ASCII form; written as ?");
    }

    void finish()
    {
        // A text that ends with a line end gets no extra empty line.
        if (!line_.empty())
            endLine();
        // With 25 notes, 20 are told and this line says "and 5 more like it", at the place of the
        // 21st.
        if (notes_ > MostNotes)
            out_.notes.push_back(firstHidden_ + "note: and " + std::to_string(notes_ - MostNotes) + " more like it");
    }

private:
    void endLine()
    {
        // Blanks at the end go, those made from tabs included; a line of blanks alone is kept as
        // an empty line.
        while (!line_.empty() && line_.back() == ' ')
            line_.pop_back();
        out_.lines.push_back(line_);
        line_.clear();
    }

    void note(const std::string& what)
    {
        // The place is in the text as given; a tab or a dropped character counts as one column.
        const std::string at = std::to_string(inputLine_) + ":" + std::to_string(column_) + ": ";
        if (++notes_ <= MostNotes)
            out_.notes.push_back(at + "note: " + what);
        else if (notes_ == MostNotes + 1)
            firstHidden_ = at;
    }

    AsciiText& out_;
    std::string firstHidden_;  // the place of the first note not told
    std::string line_;
    int column_ = 0;
    int inputLine_ = 1;  // of the text as given, from 1
    bool crJustEnded_ = false;
    std::size_t notes_ = 0;
};

}  // namespace

AsciiText asciiText(const std::string& bytes)
{
    AsciiText out;
    Lines lines(out);
    std::u32string chars;
    if (decodeUtf8(bytes, chars)) {
        out.utf8 = true;
        for (char32_t u : chars)
            lines.character(u, true);
    } else {
        // A CP437 text: bytes below 0x20 are its controls, above 0x7F its glyphs.
        for (char c : stripEditorTrailer(bytes)) {
            // Through unsigned char, since a plain char may be negative and would index before the
            // table.
            const auto b = static_cast<unsigned char>(c);
            lines.character(b < 0x80 ? static_cast<char32_t>(b) : Cp437ToUnicode[b], false);
        }
    }
    lines.finish();
    return out;
}
