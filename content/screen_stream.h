// Screen texts out to standard output.
#pragma once
#include "content/issue.h"

// The text up to its NUL, then one LF.
void showScreen(ScreenText text);
// The text up to its NUL, nothing added.
void writeStdout(const char* text);
