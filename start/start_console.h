// Chooses, for this process, the side the emulated console runs on: the door
// (a drop file named, or standard output on a socket), or this machine's
// (the local terminal, or a recording of keys and a DOS byte stream). Built
// for WebAssembly, it is always the page. Each side assembles itself behind
// its one entry (door/door_start.h, local/local_start.h,
// browser/browser_start.h); the start only routes.
#pragma once
#include <string>
#include <vector>

#include "door/door_start.h"

// The start's own arguments: --door FILE, --dropdir DIR, --telnet, --raw,
// --idle MINUTES, --terminal bbs|utf8, --log FILE, --pace, --at PLACE (also
// as --door=FILE and so on), --help and --version. They are read only where
// the first argument is not the switch /0 (that is plain mode, and nothing
// behind it is read).
struct StartOptions {
    DoorOptions door;          // --door, --dropdir, --telnet, --raw, --pace, --idle, --terminal, --log
    const char* at = nullptr;  // the place to open at (a path of keys, as the web edition's address)
    bool help = false;         // --help: tell the options and end
    bool version = false;      // --version: tell the version and end
    std::string error;         // a bad option, one line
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

// A drop file or a socket on standard output: the door (startDoorSide).
// Anything else: this machine's side (startLocalSide).
Started startConsole(const StartOptions& options = {});

// Puts the side back as startConsole found it (the local terminal's modes
// and screen); safe to call more than once.
void endConsole();
