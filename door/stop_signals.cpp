#include "door/stop_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int StopSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Where the handler writes: a signal handler has nothing else to reach.
int stopPipeWrite = -1, stopPipeRead = -1;

void onStopSignal(int sig)
{
    const int savedErrno = errno;
    const char byte = static_cast<char>(sig);
    // A full pipe already holds a stop: one more is not needed.
    if (::write(stopPipeWrite, &byte, 1) < 0) {}
    errno = savedErrno;
}

}  // namespace

int catchStopSignals()
{
    std::signal(SIGXFSZ, SIG_IGN);
    int fds[2];
    if (stopPipeRead < 0) {
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
            return -1;
        stopPipeRead = fds[0];
        stopPipeWrite = fds[1];
    }
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : StopSignals)
        ::sigaction(sig, &sa, nullptr);
    return stopPipeRead;
}

int takeStopSignal(int fd)
{
    char byte = 0;
    return fd >= 0 && ::read(fd, &byte, 1) == 1 ? static_cast<unsigned char>(byte) : 0;
}
