#include "console/stdout_stream.h"

#include <cerrno>
#include <unistd.h>

void DosStream::write(const std::uint8_t* bytes, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] == '\n')
            put('\r');
        put(bytes[i]);
    }
}

void DosStream::flush()
{
    std::size_t done = 0;
    while (!failed_ && done < len_) {
        const ssize_t w = ::write(fd_, buf_ + done, len_ - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            failed_ = true;
        else
            done += static_cast<std::size_t>(w);
    }
    len_ = 0;
}
