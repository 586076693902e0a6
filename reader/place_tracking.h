// Keeps the reader's place up to date as the reader moves, in its own
// words: the path of keys that leads to the screen on show from the main
// menu, its steps joined by "/":
//   ""           the main menu
//   "W"          a section's menu ("A": a single-article section's first page)
//   "W/A"        an item: an article's first page, a single screen, a submenu
//   "W/A/3"      page 3 of an article (the first page has no number)
//   "F/A/B"      a screen of a submenu
//   ".../help"   the help popup over any of them
//   "intro/2", "closing/1"   the intro and closing screens, numbered from 1
// Dialogs and messages leave the place as it was. The console's side is
// told of each change (the web page makes its address and title of it).
#pragma once

constexpr int PlaceBytes = 64;  // the text and its NUL

// The place set last, NUL-terminated; a longer path is cut to PlaceBytes - 1
// bytes.
const char* placeText();

// One step down while it lives: a section, an item, a submenu's screen.
class PlaceStep {
public:
    explicit PlaceStep(char key);
    ~PlaceStep();
    PlaceStep(const PlaceStep&) = delete;
    PlaceStep& operator=(const PlaceStep&) = delete;
};

// The page on show in the innermost step, 0 for the first.
void placePage(int page);
// The help popup is shown (true) or closed again (false).
void placeHelp(bool shown);
// A screen outside the menus: placeScreen("intro", 2); nullptr for the main menu.
void placeScreen(const char* name, int number);
