// Where the program on the console is, in its own words: a short text that
// it sets as it moves and that a side may show beside the screen (the web
// page makes its address and title of it). Nothing on the console reads it.
#pragma once

constexpr int PlaceBytes = 64;  // the text and its NUL

// The text set last, NUL-terminated, at a fixed address for the whole run.
const char* placeText();
// Sets it; a longer text is cut to PlaceBytes - 1 bytes.
void setPlace(const char* text);
