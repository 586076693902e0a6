// A plain text as an editor hands it in, UTF-8 or CP437, as the lines of
// printable ASCII that a page of a savable article may hold.
//
// Well-formed UTF-8 is read as UTF-8, anything else as CP437 (a DOS end-of-
// file byte and a SAUCE record at the end are left out). Typographic
// characters take their ASCII forms (quotes, dashes, ellipsis, ligatures,
// fractions; a fraction glued to a number is written apart from it, "5 1/4"),
// accented letters lose their accents, CP437 graphics become the ASCII
// stand-ins a terminal without UTF-8 is shown; what has no form becomes
// '?', and says so. TABs go to the next multiple of 8 columns, CR LF and a
// lone CR end a line, a form feed stands for a page break.
#pragma once
#include <string>
#include <vector>

// A line holding only this is a page break (a form feed in the text).
extern const std::string PageBreakLine;

struct AsciiText {
    bool utf8 = false;               // read as UTF-8; else as CP437
    std::vector<std::string> lines;  // printable ASCII, no trailing blanks; or PageBreakLine
    // characters that were dropped or had no ASCII form, each
    // "LINE:COLUMN: note: ..." (the file's name goes before it)
    std::vector<std::string> notes;
};

AsciiText asciiText(const std::string& bytes);
