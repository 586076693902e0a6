// Writing a buffer out whole to a file descriptor.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes all n bytes, going on after interruptions; false when a write fails.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t n);
