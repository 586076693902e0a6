// The one emulated console of the process: the screen, the escape-sequence
// interpreter that standard output drives, where keys come from and where
// the picture goes. On DOS this is the video memory and the keyboard buffer;
// here it is this object, and every console operation works on it.
#pragma once
#include <cstddef>

#include "dos/ansi.h"
#include "dos/display.h"
#include "dos/key_source.h"
#include "dos/screen.h"
#include "dos/stdout_stream.h"

struct Console {
    Screen screen;
    AnsiState ansi;
    DosStream file{1};
    bool toFile = true;  // standard output is a file or a pipe: 512-byte blocks
    KeySource* keys = nullptr;
    Display* display = nullptr;  // set when standard output is a terminal
    // What the reader does when a key wait brings a limit value instead of
    // a key (KeyIdleWarning, KeyTimeWarning, KeyTimeUp); unset, KeyTimeUp
    // ends the process and the warnings are passed over.
    void (*onLimit)(int event) = nullptr;
};

Console& console();

// Puts a fresh console in place with the given keys and output descriptor;
// the tests and tools drive the reader this way.
void resetConsole(KeySource* keys, int outFd, bool toFile = true, Display* display = nullptr);

// Standard output: the bytes of a screen text, LF going out as CR LF, and
// one LF more when addLineFeed is set.
void streamWrite(const char* text, std::size_t n, bool addLineFeed = false);

// Brings the terminal (if any) up to date with the emulated screen.
void presentScreen();

// Ends the process with status 0: output flushed, terminal restored.
[[noreturn]] void endProcess();
