/*
 * Puts a file in place by filling a temporary beside it, syncing and closing that, then renaming
 * it over the name. Failures on the way share one helper that cleans up and gives the reason.
 * Folders are made separately and report through the fault list.
 */
#include "tools/write_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/file_beside.h"
#include "dos/write_all.h"

namespace {

// The error comes by value, so close and unlink here cannot change the reason; 0 is told as EIO.
bool failed(int error, int fd, const char* temporary, std::string* why)
{
    if (fd >= 0)
        ::close(fd);
    if (temporary)
        ::unlink(temporary);
    if (why)
        *why = std::strerror(error ? error : EIO);
    return false;
}

}  // namespace

bool writeWholeFileWith(const std::string& path, const std::function<bool(int fd)>& fill, std::string* why)
{
    char temporary[PATH_MAX];
    if (path.empty() || path.back() == '/')
        return failed(EISDIR, -1, nullptr, why);
    if (!temporaryBeside(path.c_str(), temporary, sizeof temporary))
        return failed(ENAMETOOLONG, -1, nullptr, why);
    const int fd = ::mkstemp(temporary);
    if (fd < 0)
        return failed(errno, -1, nullptr, why);
    // A regular file under the name keeps its permissions; anything else
    // (nothing, a link) gives way to a new file.
    struct stat st {};
    const bool replacesFile = ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    // mkstemp makes the file accessible to its owner alone, so its mode must be set before the
    // rename.
    if (::fchmod(fd, replacesFile ? st.st_mode & 07777 : newFileMode()) != 0)
        return failed(errno, fd, temporary, why);
    if (!fill(fd) || ::fsync(fd) != 0)
        return failed(errno, fd, temporary, why);
    // From here on -1 is passed, so the descriptor is not closed a second time.
    if (::close(fd) != 0)
        return failed(errno, -1, temporary, why);
    if (::rename(temporary, path.c_str()) != 0)
        return failed(errno, -1, temporary, why);
    return true;
}

bool writeWholeFile(const std::string& path, const std::string& bytes, std::string* why)
{
    return writeWholeFileWith(
        path, [&](int fd) { return writeAll(fd, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()); },
        why);
}

bool makeFolder(const std::string& dir, Faults& faults)
{
    // A folder that already exists leaves ec clear and counts as success.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        faults.push_back({dir, 0, 0, "cannot be made: " + ec.message()});
    return !ec;
}
