// The main menu's grid of boxes in the house style, drawn from the sections
// of the manifest, and read back from a main-menu picture to compare with
// them. A box is 24 columns by 3 rows, a diamond and the section's title in
// it, the title's letter that is the key in the key colour; the sections in
// key order and Quit last, in rows of up to three boxes (as few columns as
// four rows allow), each row centred, from row 6 down every four rows. The
// title of the issue is on row 2, its volume, number and date on row 3 (the
// manifest's fields), "Press a highlighted letter" on row 22 and the
// publisher, when the manifest gives one, on row 23.
#pragma once
#include <string>
#include <vector>

#include "tools/base/fault.h"
#include "tools/issue/manifest.h"

// The picture's bytes, fields not yet filled; false, and why, when the
// sections do not fit (at most eleven, titles of at most 18 characters).
bool drawMainMenuGrid(const IssuePlan& issue, std::string& picture, std::string& why);

struct MenuBox {
    char key;           // the highlighted letter, upper case
    std::string title;  // the words around it in its box, UTF-8
    int row, col;       // of the key, 1-based
};

// The boxes a main-menu picture (built: fields filled) shows: each letter in
// the key colour with the words of its box.
std::vector<MenuBox> mainMenuBoxes(const std::string& picture);

// Warnings for the main menu's boxes that name a section otherwise than the
// manifest does.
Faults mainMenuBoxNotes(const IssuePlan& issue);
