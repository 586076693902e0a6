// Screen texts out to standard output. Every text given here stays in memory,
// unchanged, for the whole run: the issue's own and the reader's literals.
#pragma once
#include "content/issue.h"

// The text up to its NUL, then one LF.
void showScreen(ScreenText text);
// The text up to its NUL, nothing added.
void writeStdout(const char* text);
