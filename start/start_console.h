// Chooses, for this process, where the emulated console's picture goes and
// where its keys come from: the door (a drop file named, or standard output
// on a socket), the local terminal, or a recording of keys and a DOS byte
// stream. Built for WebAssembly, it is always the page.
#pragma once
#include <string>
#include <vector>

// The start's own arguments: --door FILE, --dropdir DIR, --telnet, --raw,
// --idle MINUTES, --terminal bbs|utf8, --log FILE, --pace, --at PLACE (also
// as --door=FILE and so on), --help and --version. They are read only where
// the first argument is not the switch /0 (that is plain mode, and nothing
// behind it is read).
struct StartOptions {
    std::string doorFile;      // empty: no drop file
    std::string dropDir;       // where to look for the drop file the board wrote; empty: none
    bool telnet = false;       // telnet on standard input and output
    bool raw = false;          // no telnet on the caller's connection, whatever the drop file says
    bool pace = false;         // output no faster than the drop file's line speed
    int idleMinutes = 10;      // 0: no inactivity limit
    std::string terminal;      // the door's target, "bbs" or "utf8"; empty: by the caller's terminal type
    std::string logFile;       // where a door appends its sessions' lines; empty: standard error
    const char* at = nullptr;  // the place to open at (a path of keys, as the web edition's address)
    bool help = false;         // --help: tell the options and end
    bool version = false;      // --version: tell the version and end
    std::string error;         // a bad option, one line
    // What the door's console does with a limit value from a key wait
    // (ConsoleSetup::onLimit); not an argument.
    void (*onLimit)(int event) = nullptr;
};

// Takes the start's arguments out of args (the program name first), leaving
// the others in their order; arguments it does not know are left, not told.
StartOptions takeStartOptions(std::vector<char*>& args);

// What --help and --version print.
extern const char StartUsage[];
extern const char StartVersion[];

struct Started {
    bool door = false;   // a caller of a bulletin board is on the other side
    bool ended = false;  // the caller was told why the door cannot serve them; end with status 0
    std::string error;   // nothing was sent; end with this on standard error and status 2
};

// A drop file or a socket on standard output: the door, for the caller the
// file describes; each session (and a bad drop file) makes one line in the
// log. A terminal on either side: the local terminal session. A
// socket on standard input: decoded key sequences. Anything else: a
// recording of keys and a DOS byte stream.
Started startConsole(const StartOptions& options = {});

// Puts the side back as startConsole found it (the local terminal's modes
// and screen); safe to call more than once.
void endConsole();
