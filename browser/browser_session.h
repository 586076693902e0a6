// The page's side, for the reader built for WebAssembly: the page's terminal
// (xterm.js) shows the emulated screen as an xterm of 80 x 25 with 24-bit
// colour and UTF-8; what it sends for key presses goes through the key
// decoder; a key wait yields to the browser until the page has bytes; a
// saved file is offered to the browser as a download. The page script
// (web/page.js) is the other half: it gives the module its calls as
// Module.page.
#pragma once
#include "dos/display.h"
#include "dos/key_source.h"
#include "dos/saved_files.h"

struct BrowserSide {
    Display* display;
    KeySource* keys;
    SavedFiles* savedFiles;
};

// Takes the page's terminal over: auto-wrap off, cursor shown. One per process.
BrowserSide beginBrowserSession();
