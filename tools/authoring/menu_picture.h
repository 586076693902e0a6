// Menu pictures drawn in the house style from a menu's items: a band and the
// menu's title at the head, one line for each item with its key in a cap,
// the keys R and Q, the masthead at the foot (a line of text or a
// field of the masthead, tools/text_fields.h). Keys are drawn in the
// key colour (bright yellow) and nothing else is; the cursor is left on row
// 23, column 1, the colours normal, as every menu picture ends.
#pragma once
#include <string>
#include <vector>

struct MenuEntry {
    char key = 'A';     // upper case
    std::string title;  // printable ASCII
};

struct MenuDrawing {
    std::string title;    // of the section or submenu
    std::string backTo;   // what R returns to: "the main menu", or the section's title
    std::string foot;     // the masthead line at the foot; none when empty
    int footColumns = 0;  // the columns the foot takes on the screen when it is a field; 0: its characters
    std::vector<MenuEntry> items;
    int background = 4;  // the colour of the field, 0-7
};

// The picture's bytes; false, and why, when the items do not fit one screen
// or a title is too long or not printable ASCII.
bool drawMenuPicture(const MenuDrawing& menu, std::string& picture, std::string& why);

// A main-menu picture: the masthead at the head, one box for each section
// and one for Quit, the first letter of each title its key.
struct MainMenuDrawing {
    std::string title;     // the magazine's name
    std::string masthead;  // the volume, number and date line under it
    int titleColumns = 0;  // the columns each takes on the screen when it is a field; 0: its characters
    int mastheadColumns = 0;
    std::vector<MenuEntry> sections;
};
bool drawMainMenuPicture(const MainMenuDrawing& menu, std::string& picture, std::string& why);
