// The file an article is saved to: created or emptied, buffered, and written
// in DOS text form (every LF stored as CR LF) on every platform. Every
// failure is remembered, so a save is never taken for done when it was not.
// Where the platform has a say in saved files (the console's savedFiles), it
// may refuse the name, and it hears of the file once it is closed whole.
#pragma once
#include <cstddef>
#include <cstdint>

class SaveFile {
public:
    // Creates the file or empties it; false when it cannot be opened.
    bool open(const char* name);
    bool isOpen() const { return fd_ >= 0; }
    void put(std::uint8_t b);
    void write(const char* text);
    // Writes what is buffered and closes; false when any write or the close failed.
    bool close();

private:
    void flush();
    static constexpr std::size_t BufferSize = 4096;
    static constexpr std::size_t NameMax = 255;
    int fd_ = -1;
    char name_[NameMax + 1] = {};
    bool failed_ = false;
    std::uint8_t buf_[BufferSize];
    std::size_t len_ = 0;
};
