#include "dos/stdout_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dos/write_all.h"

void DosStream::write(const std::uint8_t* bytes, std::size_t n)
{
    // Runs without a LF are copied whole; each LF goes out as CR LF. A block
    // is written each time the buffer fills.
    while (n > 0) {
        const auto* lf = static_cast<const std::uint8_t*>(std::memchr(bytes, '\n', n));
        std::size_t run = lf ? static_cast<std::size_t>(lf - bytes) : n;
        while (run > 0) {
            const std::size_t room = std::min(run, BlockSize - len_);
            std::memcpy(buf_ + len_, bytes, room);
            len_ += room;
            bytes += room;
            n -= room;
            run -= room;
            if (len_ == BlockSize)
                flush();
        }
        if (lf) {
            put('\r');
            put('\n');
            ++bytes;
            --n;
        }
    }
}

void DosStream::flush()
{
    if (!failed_ && len_ > 0 && !writeAll(fd_, buf_, len_)) {
        failed_ = true;
        gone_ = errno == EPIPE;
    }
    len_ = 0;
}
