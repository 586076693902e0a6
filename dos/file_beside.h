// A file put in place whole: it is written as a temporary in the folder of
// its name and renamed over the name once complete. The rename replaces
// whatever entry stands under the name, a symbolic link included, and never
// writes through it; a write that fails leaves the name as it was.
#pragma once
#include <cstddef>
#include <sys/types.h>

// The folder part of path (up to its last '/', none when it has none), then a
// temporary's name for mkstemp (ending in XXXXXX), into out. False when it
// does not fit in size bytes.
bool temporaryBeside(const char* path, char* out, std::size_t size);

// The mode a new file is given, as open(2) gives it: 0666 less the umask.
mode_t newFileMode();
