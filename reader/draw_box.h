// Drawing a box of the reader's presentation on the console.
#pragma once
#include "reader/presentation.h"

// Clears the box's frame and then its panel, each in its colours, and leaves
// the panel as the text window, in the panel's colours.
void drawBox(const Box& box);
