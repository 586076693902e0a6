// The rules every text of an issue must keep, checked on the bytes of one
// text. Each broken rule adds a fault naming the place in the file.
#pragma once
#include <string>

#include "tools/base/fault.h"

// Text of this length must every help text have: 17 rows of 49 columns,
// laid out by the popup window's wrap alone.
constexpr std::size_t HelpTextLength = 833;

// Most line feeds a page of a savable article may hold (23 lines of text),
// and most characters a line of it may hold.
constexpr int PageMaxLineFeeds = 22;
constexpr int PageMaxLineLength = 78;

// Where a text comes from, for the messages: its file and what it is
// ("the main-menu picture", "page 3 of 34 of item B in section F").
struct TextPlace {
    std::string file;
    std::string role;
};

// A screen written to the console: only allowed bytes, only sequences of the
// console's subset, each complete, and the clear-screen sequence first.
void checkScreen(const std::string& text, const TextPlace& where, Faults& faults);

// A page of a savable article: a screen that is plain text after its leading
// clear, with at most 22 line feeds and lines of at most 78 characters.
void checkSavablePage(const std::string& text, const TextPlace& where, Faults& faults);

// A help text of the popup window: exactly 833 characters, no control bytes.
void checkHelpText(const std::string& text, const TextPlace& where, Faults& faults);
