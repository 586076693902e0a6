#include "content/screen_stream.h"

#include <cstring>

#include "dos/console.h"

// The texts and the reader's own are built in: they last for the whole run.
void showScreen(ScreenText text) { streamWrite(text, std::strlen(text), {.lineFeed = true, .lasting = true}); }

void writeStdout(const char* text) { streamWrite(text, std::strlen(text), {.lasting = true}); }
