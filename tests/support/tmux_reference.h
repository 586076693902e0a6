// What the user should see in the pane: the emulated screen of the same
// run, made in-process, at each key wait.
#pragma once
#include <string>
#include <vector>

#include "dos/screen.h"

// One key press: as tmux sends it, and as DOS codes.
struct Press {
    std::string tmuxKey;  // send-keys name: a letter, F1, NPage, Escape...
    int code;             // the plain code, or the scan code of an extended key
    bool extended = false;
};

// The reader run with args, its key presses one after another: the screen at
// each of its key waits (the first before any press, the last after them all).
std::vector<Screen> readerScreens(const std::vector<std::string>& args, const std::vector<Press>& presses);

// An ANSI art file as a DOS viewer shows it: up to its end-of-file byte.
std::string artFile(const std::string& path);
