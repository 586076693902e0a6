#include "dos/recording_keys.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

int RecordingKeys::readByte()
{
    while (pos_ == len_) {
        if (eof_)
            return KeyEndOfInput;
        const ssize_t n = ::read(fd_, buf_, sizeof buf_);
        if (n < 0 && errno == EINTR)
            continue;
        // A descriptor left non-blocking says only that no key is there yet:
        // wait for one. Only the end of the input (or an error) ends it.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, -1) >= 0 || errno == EINTR)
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
