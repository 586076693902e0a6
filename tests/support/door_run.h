// The door run as a board runs it: the built reader in a child process with
// a caller's connection on the loopback, and what it ought to show.
#pragma once
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "dos/console_side.h"
#include "dos/screen.h"

// A listening TCP socket on 127.0.0.1 (a port of the kernel's choice) and
// the two ends of one connection to it: the caller's and the board's.
struct LoopbackCall {
    LoopbackCall();
    ~LoopbackCall();
    int listenFd = -1, port = 0;
    int boardFd = -1;  // the accepted end, passed to the door
    // Accepts the connection a client has just made; false when none came.
    bool accept();
};

// A DOOR32.SYS for a caller on socket handle `handle` (comm type 2).
std::string door32Sys(int handle, int minutesLeft, int emulation = 1, int commType = 2);

// The reader started as a door: args after the program name; fds[i] becomes
// descriptor i in the child (-1: /dev/null); extra becomes descriptor
// extraAs (when >= 0). Standard error is kept.
class DoorProcess {
public:
    DoorProcess(const std::vector<std::string>& args, int in, int out, int extra = -1, int extraAs = 5,
                const std::string& dir = "");
    ~DoorProcess();
    pid_t pid() const { return pid_; }
    // Blocked in a long wait for input (a key wait, not a short look, the
    // wait for the answers to the telnet opening, a wait for an Esc's
    // sequence to go on or a wait for room to send).
    bool blockedInKeyWait() const;
    // Blocked in a key wait, or in a wait for room to send.
    bool blockedWaiting() const;
    // Waits for the end; the exit status, or -1 when it did not end in time
    // (or ended by a signal).
    int waitForExit(int deadlineMs = 20000);
    bool running();
    std::string stderrText();
    // Where the process stands, for failure messages.
    std::string where() const;

private:
    bool blockedLong(bool forKey) const;
    pid_t pid_ = -1;
    int errFd_ = -1;
    int status_ = -2;
    std::string err_;
};

// One press as the caller's terminal sends it, and the DOS codes it stands for.
struct DoorPress {
    std::string bytes;
    std::vector<int> codes;
    std::string label;
};

// What a reader in door mode does given these presses one by one, run in
// a child process: waits[i] is the emulated screen while it waits for press
// i, the last one the screen while it waits after the last press (when it
// did not end before); end is the screen when it ended. A press's codes may
// be a door's limit values (KeyTimeWarning...), answered as the door does;
// caller, when given, is the caller's side the reader asks and tells.
struct DoorReference {
    std::vector<Screen> waits;
    Screen end;
    int status = -1;
};
// A caller's side with a fixed name and time left, as a door's drop file
// would give them; it records nothing.
class KnownCaller final : public ConsoleSide {
public:
    KnownCaller(std::string name, int minutes, std::string board = "")
        : name_(std::move(name)), minutes_(minutes), board_(std::move(board))
    {}
    std::string callerName() override { return name_; }
    int minutesLeft() override { return minutes_; }
    std::string boardName() override { return board_; }
    void ended(WayOut) override {}

private:
    std::string name_;
    int minutes_;
    std::string board_;
};

DoorReference doorReference(const std::vector<std::string>& args, const std::vector<DoorPress>& presses,
                            ConsoleSide* caller = nullptr);

// Bytes waiting unread on fd, and bytes written to it that it has not yet sent.
int unreadBytes(int fd);
int unsentBytes(int fd);
// The most a socket holds sent and not yet read, as the kernel reports its
// send buffer: screens that fit in it never make the door wait to send.
int sendRoom(int fd);
