// The drop file a bulletin board writes for a door: who the caller is, how
// they are connected, how long they may stay and what their terminal
// shows. Three kinds are read: DOOR32.SYS (comm type, socket handle, time
// left, emulation), DOOR.SYS and DORINFO1.DEF (time left and emulation; the
// caller is on standard input and output).
#pragma once
#include <string>
#include <string_view>

enum class DropFileKind { Door32, DoorSys, DorInfo };

// By the file's name, in any letter case: DOOR.SYS, DORINFO*.DEF; any other
// name is read as DOOR32.SYS.
DropFileKind dropFileKindOf(std::string_view path);

struct DropFile {
    bool telnetSocket = false;  // on an inherited socket, with telnet (DOOR32.SYS comm type 2)
    int handle = -1;            // that socket's descriptor
    int minutesLeft = 0;
    bool ansi = true;  // false: the caller's terminal shows plain ASCII
};

struct DropFileReading {
    bool ok = false;
    DropFile file;
    std::string error;  // one line, when not ok
};

// Pure: the file's text read as the given kind. Lines may end in CR LF or
// LF; blanks around a value are ignored.
DropFileReading parseDropFile(DropFileKind kind, std::string_view text);

// Reads the file at path (its kind by its name) and checks that a socket
// handle it names is open in this process and is a socket.
DropFileReading readDropFile(const std::string& path);
