#include "reader/save_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/console.h"
#include "dos/file_beside.h"
#include "dos/write_all.h"

SaveFile::~SaveFile() { abandon(); }

bool SaveFile::open(const char* name)
{
    abandon();
    failed_ = false;
    inPlace_ = false;
    len_ = 0;
    if (std::strlen(name) > NameMax || !console().side().takesName(name))
        return false;
    std::strcpy(name_, name);

    // Whatever stands under the name, opened without waiting (a FIFO with
    // no reader, a terminal line without carrier) and without changing it.
    struct stat st {};
    bool exists = false;
    const int probe = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe >= 0) {
        const bool known = ::fstat(probe, &st) == 0;
        if (known && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))) {
            // a device: written in place, its writes waiting as usual
            const int flags = ::fcntl(probe, F_GETFL);
            if (flags == -1 || ::fcntl(probe, F_SETFL, flags & ~O_NONBLOCK) == -1) {
                ::close(probe);
                return false;
            }
            fd_ = probe;
            inPlace_ = true;
            return true;
        }
        ::close(probe);
        if (!known || !S_ISREG(st.st_mode))
            return false;  // a FIFO, a socket or other special file
        exists = true;
        // the file itself, not a link to it, is replaced
        if (!::realpath(name, target_))
            return false;
    } else {
        struct stat link {};
        if (errno != ENOENT || ::lstat(name, &link) == 0)
            return false;  // refused (permissions, a folder...), or a link to nothing
        const std::size_t n = std::strlen(name);
        if (n == 0 || name[n - 1] == '/' || n >= sizeof target_)
            return false;
        std::memcpy(target_, name, n + 1);
    }

    if (!temporaryBeside(target_, temporary_, sizeof temporary_))
        return false;
    fd_ = ::mkostemp(temporary_, O_CLOEXEC);
    if (fd_ < 0)
        return false;  // the folder takes no new file
    if (exists) {
        // the owner first: a change of owner may clear the mode's set-id bits
        if (::fchown(fd_, st.st_uid, st.st_gid) != 0) {
            // not ours to give away: the file becomes ours, as on any rewrite
        }
        ::fchmod(fd_, st.st_mode & 07777);
    } else {
        ::fchmod(fd_, newFileMode());
    }
    return true;
}

void SaveFile::flush()
{
    if (!failed_ && len_ > 0)
        failed_ = !writeAll(fd_, buf_, len_);
    len_ = 0;
}

void SaveFile::put(std::uint8_t b)
{
    if (b == '\n') {
        buf_[len_++] = '\r';
        if (len_ == BufferSize)
            flush();
    }
    buf_[len_++] = b;
    if (len_ == BufferSize)
        flush();
}

void SaveFile::write(const char* text)
{
    for (const char* p = text; *p; ++p)
        put(static_cast<std::uint8_t>(*p));
}

bool SaveFile::close()
{
    if (fd_ < 0)
        return false;
    flush();
    if (!inPlace_ && !failed_ && ::fsync(fd_) != 0)
        failed_ = true;
    if (::close(fd_) != 0)
        failed_ = true;
    fd_ = -1;
    if (!inPlace_) {
        if (!failed_ && ::rename(temporary_, target_) != 0)
            failed_ = true;
        if (failed_)
            ::unlink(temporary_);
    }
    if (!failed_)
        console().side().completed(name_);
    return !failed_;
}

void SaveFile::abandon()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    fd_ = -1;
    if (!inPlace_)
        ::unlink(temporary_);
}
