#include "dos/write_all.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, bytes + done, n - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Full for now: wait until it takes more. A reader that has gone
            // shows as POLLERR, and the write after it says EPIPE.
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, -1) >= 0 || errno == EINTR)
                continue;
            return false;
        }
        if (w <= 0)
            return false;
        done += static_cast<std::size_t>(w);
    }
    return true;
}
