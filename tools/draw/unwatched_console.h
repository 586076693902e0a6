// The console nobody watches: the reader's own console (its interpreter and
// services) put in place with a display that shows nothing, on which a text
// of an issue is drawn as the reader shows it (a screen as showScreen writes
// it, a page with the pager prompt under it, a help text in its popup window)
// and its screen read afterwards.
#pragma once
#include <string>

#include "dos/screen.h"

enum class TextRole {
    Screen,       // intro, menu, single and closing screens: the text and one LF
    SavablePage,  // a page of an article in a menu: the clear, the page, its LF, the prompt
    PicturePage,  // a page of a single-article section: the page, its LF, the prompt
    HelpText,     // the popup window over the screen, black on cyan
};

// Draws text on the console as it stands (its screen, its display) the way
// the reader shows a text of this role.
void drawReaderText(const std::string& text, TextRole role);

// The screen of text drawn on a fresh console nobody watches
// (the process's console is put in place anew).
Screen unwatchedScreen(const std::string& text, TextRole role);

// One row of the screen as UTF-8, each cell its CP437 glyph, trailing blanks
// left out (row1 from 1).
std::string rowUtf8(const Screen& s, int row1);
// The 25 rows so, each ending with LF.
std::string screenRowsUtf8(const Screen& s);
