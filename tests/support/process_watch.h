// What the kernel says a process is doing (/proc/PID): whether it sits in
// its key wait, how many bytes it has read, where it is blocked. The
// terminal tests wait for these states instead of for a time.
#pragma once
#include <string>

struct ProcessView {
    bool exists = false;  // /proc/PID is there (a zombie counts until it is reaped)
    char state = '?';     // R, S, D, T, Z, ...
    std::string wchan;    // the kernel function it sleeps in, when it does
    // The system call it is blocked in and its first arguments, when the
    // kernel lets us read them (syscallKnown).
    bool syscallKnown = false;
    long syscall = -1;
    unsigned long args[3] = {0, 0, 0};
    // Bytes it has read so far, all descriptors together (ioKnown).
    bool ioKnown = false;
    unsigned long long bytesRead = 0;
    // Its memory in kB (/proc/PID/status): resident now, and the most it
    // has ever been (memoryKnown).
    bool memoryKnown = false;
    long residentKb = 0, peakResidentKb = 0;
};

ProcessView lookAt(int pid);

// Whether the process waits for input with no time limit: blocked in poll
// or ppoll without a timeout, which is how the reader (and the art viewer)
// wait for a key, and not in the short wait that tells a lone Esc from a
// sequence. Unknown when the kernel does not tell.
enum class KeyWait { Yes, No, Unknown };
KeyWait keyWait(const ProcessView& p);

// One line for messages: "state S, in poll_schedule_timeout, system call 7 (...), 123 bytes read".
std::string describe(const ProcessView& p);
