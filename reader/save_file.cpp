#include "reader/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "dos/console.h"
#include "dos/write_all.h"

bool SaveFile::open(const char* name)
{
    failed_ = false;
    len_ = 0;
    const SavedFiles* platform = console().savedFiles;
    if (std::strlen(name) > NameMax || (platform && !platform->takesName(name))) {
        fd_ = -1;
        return false;
    }
    std::strcpy(name_, name);
    fd_ = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    return fd_ >= 0;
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
    if (::close(fd_) != 0)
        failed_ = true;
    fd_ = -1;
    if (!failed_ && console().savedFiles)
        console().savedFiles->completed(name_);
    return !failed_;
}
