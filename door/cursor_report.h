// A caller's terminal asked for its window size without telnet: the door
// moves the cursor as far right and down as the terminal lets it, asks
// where it is (ESC [ 6 n), and puts it back; the answer, ESC [ rows ; cols
// R, is the window's size. Pure.
#pragma once
#include <string>

// What the door sends to ask.
extern const char AskWindowSize[];

// Finds the first whole cursor position report in bytes, takes it out and
// gives its row and column; false, bytes unchanged, when none is whole.
bool takeCursorReport(std::string& bytes, int& rows, int& cols);
