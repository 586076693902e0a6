/*
 * Turns what a descriptor does into the outcomes the key pump waits on. The pump gets this object
 * as its source of bytes; wait polls, reads what has come and feeds it into that same pump, from
 * which next() takes decoded keys.
 */
#include "local/terminal_keys.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

KeyDecoder decoderFor(bool utf8)
{
    KeyDecoder d;
    d.charset = utf8 ? KeyCharset::Utf8 : KeyCharset::Latin1;
    return d;
}

}  // namespace

TerminalKeys::TerminalKeys(int fd, bool utf8) : fd_(fd), pump_(*this, EscapeWaitMs, decoderFor(utf8)) {}

WaitOutcome TerminalKeys::wait(int ms)
{
    // A pipe's writing end reports POLLERR once its reader has gone.
    pollfd fds[2] = {{fd_, POLLIN, 0}, {outFd_, 0, 0}};
    // With no output watched, only the first entry is polled; the second keeps its zero revents,
    // so the test below cannot fire.
    const int r = ::poll(fds, outFd_ >= 0 ? 2 : 1, ms);
    if (r > 0 && (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)))
        return WaitOutcome::End;
    if (r < 0) {
        if (errno != EINTR)
            return WaitOutcome::End;
        if (onInterrupt_)
            onInterrupt_();
        return WaitOutcome::Interrupted;
    }
    if (r == 0)
        return WaitOutcome::Nothing;
    std::uint8_t buf[64];
    const ssize_t n = ::read(fd_, buf, std::min(sizeof buf, pump_.feedRoom()));
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return WaitOutcome::Interrupted;
    if (n <= 0) {
        if (onHangup_)
            onHangup_();
        return WaitOutcome::End;
    }
    pump_.feed(buf, static_cast<std::size_t>(n));
    return WaitOutcome::Bytes;
}
