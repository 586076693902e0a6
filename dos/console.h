// The one emulated console of the process: the screen, the escape-sequence
// interpreter that standard output drives, where keys come from and where
// the picture goes. On DOS this is the video memory and the keyboard buffer;
// here it is this object, and every console operation works on it.
#pragma once
#include <cstddef>

#include "dos/ansi.h"
#include "dos/caller_side.h"
#include "dos/display.h"
#include "dos/held_output.h"
#include "dos/key_source.h"
#include "dos/saved_files.h"
#include "dos/screen.h"
#include "dos/stdout_stream.h"

struct Console {
    Screen screen;  // up to date but for what is held: read it through consoleScreen()
    AnsiState ansi;
    DosStream file{1};
    bool toFile = true;  // standard output is a file or a pipe: 512-byte blocks
    KeySource* keys = nullptr;
    Display* display = nullptr;        // set when standard output is a terminal
    SavedFiles* savedFiles = nullptr;  // set where saved files go further than the file system
    // With no display nothing shows the screen: standard output is then
    // held and interpreted only when something reads the screen.
    bool screenOnDemand = false;
    HeldOutput held;
    // What the reader does when a key wait brings a limit value instead of
    // a key (KeyIdleWarning, KeyTimeWarning, KeyTimeUp); unset, KeyTimeUp
    // ends the process and the warnings are passed over.
    void (*onLimit)(int event) = nullptr;
    // The side that serves a caller of a board, where there is one: told
    // how the reader ended, as the process ends.
    CallerSide* caller = nullptr;
};

Console& console();

// The emulated screen, brought up to date with everything written.
Screen& consoleScreen();

// Puts a fresh console in place with the given keys and output descriptor;
// the tests and tools drive the reader this way.
void resetConsole(KeySource* keys, int outFd, bool toFile = true, Display* display = nullptr);

// Standard output: the bytes of a screen text, LF going out as CR LF, and
// one LF more when addLineFeed is set. lasting: the text stays in memory,
// unchanged, for the whole run (it need not be copied to be held).
void streamWrite(const char* text, std::size_t n, bool addLineFeed = false, bool lasting = false);

// Brings the terminal (if any) up to date with the emulated screen.
void presentScreen();

// Ends the process with status 0: output flushed, terminal restored, the
// caller's side told how.
[[noreturn]] void endProcess(WayOut how = WayOut::Quit);
