// The page's side, for the reader built for WebAssembly: the page paints
// the emulated screen's cells itself (the module hands it those that
// changed, and the VGA font to draw them in); the key presses it sends, as
// an xterm sends them, go through the key decoder; a key wait yields to the
// browser until the page has bytes; a saved file is offered to the browser
// as a download, and the page shows where the reader is. The page script
// (web/page.js) is the other half: it gives the module its calls as
// Module.page.
#pragma once
#include "dos/console_side.h"
#include "dos/display.h"
#include "dos/key_source.h"

struct BrowserSide {
    Display* display;
    KeySource* keys;
    ConsoleSide* side;  // saved files as downloads, the place to the page
};

// Hands the page what it draws the screen with. One per process.
BrowserSide beginBrowserSession();
