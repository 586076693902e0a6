// The door's record of its sessions: one line each, for the operator of the
// board. When the caller came, on which node, who, on what kind of
// terminal, for how long, how many bytes went to them and how it ended:
//
//   brisquell: 2024-11-03T19:42:07+0100 node=3 caller="ada" terminal=bbs duration=754s sent=183022 end=quit
//
// The caller's name is quoted with every byte outside printable ASCII (and
// the quote and backslash) escaped as \xNN, so that nothing a board or a
// caller put in a drop file reaches the operator's terminal or log as it
// stands. Each line goes out in one write on a descriptor opened for
// appending, so that the lines of doors on many nodes sharing one log do
// not mix.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

enum class SessionEnd { Quit, InstantQuit, Idle, TimeUp, HangUp, AsciiRefused, BadDropFile, Stopped, Flood };

// quit, instant-quit, idle, time-up, hang-up, ascii-refused, bad-drop-file,
// stopped, flood.
const char* sessionEndName(SessionEnd e);

struct SessionRecord {
    std::time_t startedAt = 0;  // wall-clock time the session began
    int node = -1;              // -1: not known
    std::string callerName;     // as the drop file has it; empty: not known
    std::string terminal = "bbs";
    std::int64_t durationMs = 0;
    std::uint64_t bytesSent = 0;
    SessionEnd end = SessionEnd::Quit;
};

// The line, ended by LF; the start in local time with its UTC offset.
std::string sessionLogLine(const SessionRecord& r);

// Opens path for appending the log: never through a symbolic link (the
// last name of the path may not be one), created with mode 0640 (less what
// the umask takes away), and only a regular file with no other name (no
// hard link); the directories on the way may be links, as the operator set
// them up. -1 with error (one line) when it cannot be.
int openSessionLog(const std::string& path, std::string& error);

// Writes the record's line to fd in one write. When that fails or is cut
// short (a full disk, the file-size limit), the line and the reason go to
// standard error instead, so that no session ends unrecorded in silence.
void writeSessionLog(int fd, const SessionRecord& r);
