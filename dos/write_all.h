// Writing a buffer out whole to a file descriptor.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes all n bytes, going on after interruptions and waiting (poll) while
// a non-blocking descriptor takes no more; false when a write fails, with
// errno telling why (EPIPE: nobody reads the pipe or socket any more).
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t n);
