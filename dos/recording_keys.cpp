#include "dos/recording_keys.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {

// A pipe's writing end reports POLLERR once its reader has gone.
bool readerGone(int fd)
{
    pollfd p{fd, 0, 0};
    return fd >= 0 && ::poll(&p, 1, 0) == 1 && (p.revents & (POLLERR | POLLHUP | POLLNVAL));
}

}  // namespace

int RecordingKeys::readByte()
{
    while (pos_ == len_) {
        if (eof_ || readerGone(outFd_)) {
            eof_ = true;
            return KeyEndOfInput;
        }
        const ssize_t n = ::read(fd_, buf_, sizeof buf_);
        if (n < 0 && errno == EINTR)
            continue;
        // A descriptor left non-blocking says only that no key is there yet:
        // wait for one. Only the end of the input (or an error) ends it.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p[2] = {{fd_, POLLIN, 0}, {outFd_, 0, 0}};
            if (::poll(p, outFd_ >= 0 ? 2 : 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        if (n <= 0) {
            eof_ = true;
            return KeyEndOfInput;
        }
        pos_ = 0;
        len_ = static_cast<std::size_t>(n);
    }
    return buf_[pos_++];
}

int RecordingKeys::next()
{
    const int c = readByte();
    secondCodeDue_ = (c == 0 && !secondCodeDue_);
    return c;
}
