// The drop file a bulletin board writes for a door: who the caller is, how
// they are connected, how long they may stay and what their terminal
// shows. Six kinds are read: DOOR32.SYS (comm type, socket or serial line
// handle, name and alias, time left, emulation, node), DOOR.SYS (node, name
// and alias, time left, graphics mode), DORINFOn.DEF (name, graphics, time
// left; the node by the file's name), CHAIN.TXT (alias and name, ANSI,
// seconds left), DOORFILE.SR (name, ANSI, time limit) and CALLINFO.BBS
// (name, time left, colour, node). With every kind but DOOR32.SYS the
// caller is on standard input and output.
#pragma once
#include <string>
#include <string_view>

enum class DropFileKind { Door32, DoorSys, DorInfo, ChainTxt, DoorFileSr, CallInfo };

// By the file's name, in any letter case: DOOR.SYS, DORINFO*.DEF,
// CHAIN.TXT, DOORFILE.SR, CALLINFO.BBS; any other name is read as
// DOOR32.SYS.
DropFileKind dropFileKindOf(std::string_view path);

struct DropFile {
    bool telnetSocket = false;  // on an inherited socket, with telnet (DOOR32.SYS comm type 2)
    int handle = -1;            // that socket's or serial line's descriptor
    int minutesLeft = 0;        // -1: the file gives no limit (DOORFILE.SR's -1)
    bool ansi = true;           // false: the caller's terminal shows plain ASCII
    bool serialLine = false;    // on an inherited serial line, a terminal device (DOOR32.SYS comm type 1)
    // The caller's alias where the file gives one, else the name, as the
    // file has it (any bytes, CP437 as a board writes them); may be empty.
    std::string callerName = {};
    int node = -1;  // -1: not given
    int baud = 0;   // the caller's line speed as the file gives it; 0: local, or not given
    // The board's name (DOOR32.SYS line 4, DORINFO1.DEF line 1) as the file
    // has it; empty where the file gives none.
    std::string boardName = {};
};

struct DropFileReading {
    bool ok = false;
    DropFile file;
    std::string error;  // one line, when not ok
};

// Pure: the file's text read as the given kind. Lines may end in CR LF or
// LF; blanks around a value are ignored.
DropFileReading parseDropFile(DropFileKind kind, std::string_view text);

// The node of a DORINFOn.DEF by its name (any letter case): n a number, or
// a letter for nodes of 10 and over (A 10, B 11, ... Z 35); -1 for any
// other name.
int dorInfoNodeOf(std::string_view path);

// Reads the file at path (its kind by its name; only a regular file is
// one) and checks that a socket handle it names is open in this process
// and is a connected stream socket, and a serial line's handle a terminal.
// A DORINFOn.DEF is node n.
DropFileReading readDropFile(const std::string& path);

// The drop file a board wrote in dir, by its name in any letter case; the
// first kind found in the order DOOR32.SYS, DOOR.SYS, DORINFO*.DEF,
// CHAIN.TXT, CALLINFO.BBS, DOORFILE.SR. Empty, with error (one line), when
// the directory cannot be read, holds none, or holds two of the first kind
// found (two DORINFO*.DEF).
std::string findDropFile(const std::string& dir, std::string& error);
