#include "door/serial_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

// The line and its modes as the board left them, for the end.
struct Line {
    int fd = -1;
    termios saved{};
};
Line line;

void putLineBack()
{
    // At once: what is still queued was processed when it was written.
    if (line.fd >= 0)
        ::tcsetattr(line.fd, TCSANOW, &line.saved);
}

}  // namespace

bool takeSerialLine(int fd, std::string& error)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        error = "the serial line " + std::to_string(fd) + " is not a terminal: " + std::strerror(errno);
        return false;
    }
    const termios saved = t;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    t.c_cflag |= CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        error = "cannot set the serial line " + std::to_string(fd) + " raw: " + std::strerror(errno);
        return false;
    }
    const bool first = line.fd < 0;
    line = {fd, saved};
    if (first)
        std::atexit(putLineBack);
    return true;
}

void signalKeysOff(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return;
    t.c_lflag &= ~static_cast<tcflag_t>(ISIG | IEXTEN);
    ::tcsetattr(fd, TCSANOW, &t);
}
