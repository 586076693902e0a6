#include "content/screen_stream.h"

#include <cstring>

#include "dos/console.h"

void showScreen(ScreenText text) { streamWrite(text, std::strlen(text), true); }

void writeStdout(const char* text) { streamWrite(text, std::strlen(text)); }
