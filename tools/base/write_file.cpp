#include "tools/base/write_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/file_beside.h"
#include "dos/write_all.h"

namespace {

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
    if (::fchmod(fd, replacesFile ? st.st_mode & 07777 : newFileMode()) != 0)
        return failed(errno, fd, temporary, why);
    if (!fill(fd) || ::fsync(fd) != 0)
        return failed(errno, fd, temporary, why);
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

namespace {

// The descriptor a name stands for when it is one of the process's own
// (/dev/stdout, /dev/fd/1...): a socket under such a name cannot be opened,
// only written to through the descriptor. -1 for any other name.
int ownDescriptor(const std::string& path)
{
    if (path == "-" || path == "/dev/stdout")
        return 1;
    if (path == "/dev/stderr")
        return 2;
    for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::string p(prefix);
        if (path.size() > p.size() && path.compare(0, p.size(), p) == 0 &&
            path.find_first_not_of("0123456789", p.size()) == std::string::npos && path.size() - p.size() < 6)
            return std::atoi(path.c_str() + p.size());
    }
    return -1;
}

bool writeTo(int fd, const std::string& bytes, std::string* why)
{
    if (writeAll(fd, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
        return true;
    if (why)
        *why = std::strerror(errno ? errno : EIO);
    return false;
}

}  // namespace

bool writeNamedFile(const std::string& path, const std::string& bytes, std::string* why)
{
    if (path == "-")
        return writeTo(1, bytes, why);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0) {
            if (why)
                *why = "a link to nothing";
            return false;
        }
        if (error != ENOENT)
            return failed(error, -1, nullptr, why);
        return writeWholeFile(path, bytes, why);  // a new name
    }
    if (S_ISDIR(st.st_mode))
        return failed(EISDIR, -1, nullptr, why);
    if (S_ISREG(st.st_mode)) {
        // the file itself, not a link to it, is replaced
        char target[PATH_MAX];
        if (!::realpath(path.c_str(), target))
            return failed(errno, -1, nullptr, why);
        return writeWholeFile(target, bytes, why);
    }
    // a device, a FIFO or a socket: written straight to, as a shell would
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && S_ISSOCK(st.st_mode) && ownDescriptor(path) >= 0)
        fd = ::fcntl(ownDescriptor(path), F_DUPFD_CLOEXEC, 3);
    if (fd < 0)
        return failed(errno, -1, nullptr, why);
    const bool ok = writeTo(fd, bytes, why);
    if (::close(fd) != 0 && ok)
        return failed(errno, -1, nullptr, why);
    return ok;
}

bool makeFolder(const std::string& dir, Faults& faults)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        faults.push_back({dir, 0, 0, "cannot be made: " + ec.message()});
    return !ec;
}
