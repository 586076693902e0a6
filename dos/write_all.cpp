/*
 * Repeats write() after each short count, from the first byte not yet taken.
 */
#include "dos/write_all.h"

#include <cerrno>
#include <unistd.h>

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, bytes + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        // A return of 0 fails too, lest this loop forever.
        if (w <= 0)
            return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}
