/*
 * Turns each LF into CR LF on its way to a buffered descriptor.
 */
#include "console/stdout_stream.h"

#include "console/write_all.h"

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
    if (!failed_ && len_ > 0)
        failed_ = !writeAll(fd_, buf_, len_);
    // Emptied even after a failed write, so nothing is sent twice.
    len_ = 0;
}
