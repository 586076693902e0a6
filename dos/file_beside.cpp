/*
 * Builds the temporary's name from the path's own folder and works out the mode for the finished
 * file.
 */
#include "dos/file_beside.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr char TemporaryName[] = ".brisquell-save-XXXXXX";

}  // namespace

bool temporaryBeside(const char* path, char* out, std::size_t size)
{
    const char* slash = std::strrchr(path, '/');
    const int n = slash ? std::snprintf(out, size, "%.*s/%s", static_cast<int>(slash - path), path, TemporaryName)
                        : std::snprintf(out, size, "%s", TemporaryName);
    // snprintf returns the length needed without the NUL, so n equal to size is already cut.
    return n > 0 && static_cast<std::size_t>(n) < size;
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
