// How the reader draws on the console: the texts it writes around the
// issue's own screens, and the windows it opens over them. Coordinates are
// the console's, 1-based columns and rows, both corners inside the window.
// The reader draws with these values, and the content tool draws the same
// screens from the same values; nothing here depends on the rest of reader/.
#pragma once
#include "dos/screen.h"

// The pager.

// Written under every page: it begins with a line feed and ends without one,
// so the cursor waits at the end of the prompt line.
constexpr char PagerPrompt[] = "\n   <D>Pgdown  <U>PgUp  <B>Begin  <L>Last Page   <ESC>Quit this article";
// Written once before the first page of an article that can be saved.
constexpr char ClearScreen[] = "\x1b[2J";

// The windows. A colour is a console colour: foreground 0-15, +128 to blink;
// background 0-7.

struct Colours {
    int foreground;
    int background;
};

// A box: an outer frame cleared in one background colour, and inside it the
// panel the text is written in.
struct Box {
    Rect frame;
    int frameBackground;
    Rect panel;
    Colours panelColours;
};

// The help popup: 49 columns by 18 rows, black on cyan, over the screen.
constexpr Rect HelpWindow{17, 4, 65, 21};
constexpr Colours HelpColours{0, 3};

// The save dialog, in red around black on light grey. The message that the
// file could not be saved, and the one that the article cannot be saved, are
// written in the same box.
constexpr Box SaveBox{{12, 5, 55, 15}, 4, {13, 6, 54, 14}, {0, 7}};
// The colour of the saving message: blinking red on the panel.
constexpr int SavingForeground = 132;

// A door's warnings (the caller idle, or the caller's time nearly up), in
// the same colours.
constexpr Box DoorWarningBox{{20, 8, 61, 16}, 4, {21, 9, 60, 15}, {0, 7}};
