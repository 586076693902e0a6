// The keys a menu picture shows: the letters drawn in the key colour of the
// style sheet (bright yellow), read from the picture drawn on the reader's
// own emulated screen. A highlighted key that opens nothing in its menu is a
// fault; a live item whose key the picture does not show is allowed, and
// told as a note.
#pragma once
#include <string>
#include <vector>

#include "tools/base/fault.h"
#include "tools/issue/manifest.h"

struct PictureKey {
    char letter;   // upper case
    int row, col;  // 1-based screen position
};

// Every letter of the picture in the key colour, row by row.
std::vector<PictureKey> highlightedKeys(const std::string& picture);

// Faults for the highlighted keys of the main menu and of every menu picture
// that open nothing there (I, Q and, in a section menu or submenu, R are the
// reader's own keys and may be shown).
void checkMenuKeys(const IssuePlan& issue, Faults& faults);

// Notes for the live sections and items whose keys their menu picture does
// not show.
Faults menuKeyNotes(const IssuePlan& issue);
