// The door assembled for one caller of a bulletin board, from the options
// the reader was started with: the drop file read (named, or found in the
// board's folder), the log opened, the caller's line taken (a socket, a
// serial line, or standard input and output, raw where they are a terminal
// of this host), the stop signals caught, a caller without ANSI told why the
// door cannot serve them, and the console set up on the door's session with
// the caller's side. Each session, and a bad drop file, makes one line in
// the log.
#pragma once
#include <string>

struct DoorOptions {
    std::string doorFile;  // the drop file; empty: none
    std::string dropDir;   // where to look for the drop file the board wrote; empty: none
    // With neither, the caller is on the socket of standard output and
    // input, and no drop file tells of them.
    bool telnet = false;   // telnet on standard input and output
    bool raw = false;      // no telnet on the caller's connection, whatever the drop file says
    bool pace = false;     // output no faster than the drop file's line speed
    int idleMinutes = 10;  // 0: no inactivity limit
    std::string terminal;  // the door's target, "bbs" or "utf8"; empty: by the caller's terminal type
    std::string logFile;   // where the sessions' lines are appended; empty: standard error
};

struct DoorStarted {
    bool ended = false;  // the caller was told why the door cannot serve them; end with status 0
    std::string error;   // nothing was sent: the reason, one line
};

// Once per process.
DoorStarted startDoorSide(const DoorOptions& options);
