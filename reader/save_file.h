// The file an article is saved to, written in DOS text form (every LF
// stored as CR LF) on every platform, buffered. Every failure is remembered,
// so a save is never taken for done when it was not.
//
// Only a regular file or a device is saved to, and the open never waits: a
// FIFO, a socket or any other special file cannot be opened. A regular file
// is written beside its place, as a temporary in the same folder, and put in
// place (keeping an existing file's permissions) only once it is complete:
// a save that fails leaves what was there before. A device is written in
// place. Where the platform has a say in saved files (the console's
// side), it may refuse the name, and it hears of the file once it is
// in place whole.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>

class SaveFile {
public:
    ~SaveFile();
    // Readies the file by that name; false when it cannot be opened (it
    // cannot be written, its folder takes no new file, or it is neither a
    // regular file nor a device). Nothing is changed then.
    bool open(const char* name);
    bool isOpen() const { return fd_ >= 0; }
    void put(std::uint8_t b);
    void write(const char* text);
    // Writes what is buffered, closes, and puts a regular file in place;
    // false when any write, the close or the putting in place failed, and
    // then whatever the name held before is left as it was.
    bool close();

private:
    void flush();
    void abandon();
    static constexpr std::size_t BufferSize = 4096;
    static constexpr std::size_t NameMax = 255;
    int fd_ = -1;
    char name_[NameMax + 1] = {};  // the name as typed, for the platform
    bool failed_ = false;
    bool inPlace_ = false;      // a device, written where it is
    char target_[PATH_MAX];     // where the file is put once complete
    char temporary_[PATH_MAX];  // what is written meanwhile
    std::uint8_t buf_[BufferSize];
    std::size_t len_ = 0;
};
