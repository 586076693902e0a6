// The one emulated console of the process: the screen, the escape-sequence
// interpreter that standard output drives, where keys come from and where
// the picture goes. On DOS this is the video memory and the keyboard buffer;
// here it is this object, and every console operation works on it.
#pragma once
#include <cstddef>
#include <string>

#include "dos/ansi.h"
#include "dos/console_side.h"
#include "dos/deferred_output.h"
#include "dos/display.h"
#include "dos/key_source.h"
#include "dos/screen.h"
#include "dos/stdout_stream.h"

// Where the console's output goes, where its keys come from, and the side
// it runs on. The console keeps it whole, as given.
struct ConsoleSetup {
    KeySource* keys = nullptr;
    int outFd = -1;              // standard output's descriptor; -1: nowhere
    bool toFile = true;          // standard output is a file or a pipe: 512-byte blocks
    Display* display = nullptr;  // set when standard output is a terminal
    // With no display nothing shows the screen: interpreting standard
    // output is then deferred until something reads the screen.
    bool screenOnDemand = false;
    // Standard output goes to a file or a pipe while the display shows the
    // screen, as DOS shows a redirected program: the stream's bytes reach
    // the file alone, and the screen only what is drawn on it directly.
    bool streamUnseen = false;
    // The side the program runs on (dos/console_side.h); unset, one that
    // knows nothing and hears nothing.
    ConsoleSide* side = nullptr;
};

class Console {
public:
    AnsiState ansi;
    DosStream file{1};
    ConsoleSetup setup;
    DeferredOutput deferred;
    // A replay under way (beginReplay), and what the stream was given since
    // its last press.
    bool replaying = false;
    std::string replayed;

    // The screen as interpreted so far, without what is deferred: for a
    // test that looks at what deferring put off.
    const Screen& interpretedSoFar() const { return screen_; }

    // The side in the setup, or the one that knows nothing.
    ConsoleSide& side();

private:
    // Up to date but for what is deferred: read it through consoleScreen().
    Screen screen_;
    friend Screen& consoleScreen();
    friend void resetConsole(const ConsoleSetup& setup);
    friend void streamWrite(const char* text, std::size_t n, TextWrite how);
    friend void presentScreen();
};

Console& console();

// The emulated screen, brought up to date with everything written.
Screen& consoleScreen();

// Puts a fresh console in place, set up as given; the sides, the tests and
// the tools start the console this way.
void resetConsole(const ConsoleSetup& setup);

// Standard output: the bytes of a screen text, LF going out as CR LF.
void streamWrite(const char* text, std::size_t n, TextWrite how = {});

// Brings the terminal (if any) up to date with the emulated screen.
void presentScreen();

// A replay: keys pressed for the program, to take it to a place, with only
// the screen it reaches shown. From beginReplay on nothing reaches the
// display or standard output; replayPress marks each key pressed, and
// endReplay shows the screen reached and writes to standard output what the
// stream was given after the last press.
void beginReplay();
void replayPress();
void endReplay();

// Ends the process with status 0: output flushed, terminal restored, the
// caller's side told how.
[[noreturn]] void endProcess(WayOut how = WayOut::Quit);
