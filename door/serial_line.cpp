#include "door/serial_line.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <termios.h>
#include <unistd.h>

#include "keys/raw_modes.h"

namespace {

// The line and its modes as the board left them, for the end.
struct Line {
    int fd = -1;
    termios saved{};
    bool hostTerminal = false;  // a terminal of this host: keys typed ahead are dropped at the end
};
Line line;

constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void putLineBack()
{
    // At once: what is still queued was processed when it was written.
    if (line.fd >= 0)
        ::tcsetattr(line.fd, TCSANOW, &line.saved);
    if (line.fd >= 0 && line.hostTerminal)
        ::tcflush(line.fd, TCIFLUSH);  // typed ahead: not for the board
}

// A crash on a terminal of this host: its modes back, then the death by the
// same signal (tcsetattr and tcflush are safe in a handler).
void onCrash(int sig)
{
    putLineBack();
    std::signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
}

// what: the line as an error names it.
bool takeLine(int fd, const char* what, std::string& error)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        error = std::string(what) + " " + std::to_string(fd) + " is not a terminal: " + std::strerror(errno);
        return false;
    }
    const termios raw = rawModes(t, false);
    if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
        error = "cannot set " + std::string(what) + " " + std::to_string(fd) + " raw: " + std::strerror(errno);
        return false;
    }
    const bool first = line.fd < 0;
    line = {fd, t, false};
    if (first)
        std::atexit(putLineBack);
    return true;
}

}  // namespace

bool takeSerialLine(int fd, std::string& error) { return takeLine(fd, "the serial line", error); }

void takeHostTerminal(int fd)
{
    std::string error;
    if (!takeLine(fd, "the caller's terminal", error))
        return;  // its modes stay as they are
    line.hostTerminal = true;
    for (int sig : CrashSignals) {
        struct sigaction old {};
        ::sigaction(sig, nullptr, &old);
        if (old.sa_handler != SIG_IGN)
            std::signal(sig, onCrash);
    }
}
