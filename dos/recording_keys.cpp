#include "dos/recording_keys.h"

#include <cerrno>
#include <unistd.h>

int RecordingKeys::readByte()
{
    while (pos_ == len_) {
        if (eof_)
            return KeyEndOfInput;
        const ssize_t n = ::read(fd_, buf_, sizeof buf_);
        if (n < 0 && errno == EINTR)
            continue;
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
