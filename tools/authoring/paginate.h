// Reflowing a plain text into the pages of a savable article: each page the
// clear-screen sequence, then at most 22 lines of at most 78 characters,
// each ending with LF; every page but the last full.
//
// Paragraphs stay apart. A line is joined to the one before when that one is
// 50 characters or longer and the word that begins the line would not have
// fitted at its end under the text's own width (its longest line of up to
// 120 characters with a blank in it): that break was the text's wrap. A line
// shorter than 50 characters ended short (a verse, a byline, an address, a
// heading) and is kept as it is: nothing is joined to it. An indented line
// and a list item ("- ", "* ", "o ", "1. ", "2) ") begin a line of their own,
// and so does a line longer than 120 characters with blanks in it (a text
// written one line per paragraph), which nothing joins either. A line is
// broken at blanks only; a word longer than a line is cut.
// Blank lines are kept, except at the top of a page; a form feed begins a
// new page. A heading (a short line alone, after a blank line) is never
// left at the foot of a page: it goes over to the next page with its text,
// and the page it leaves is filled up with blank lines.
#pragma once
#include <string>
#include <vector>

#include "tools/base/plain_ascii.h"

struct Pagination {
    std::vector<std::string> pages;  // the page files' bytes
    std::vector<std::string> notes;  // from reading the text: characters left out or replaced
    bool utf8 = false;               // the text was read as UTF-8
};

// The lines of the text reflowed to lines of at most width characters.
std::vector<std::string> reflowLines(const std::vector<std::string>& lines, int width);

Pagination paginateText(const std::string& bytes);
