// Standard output as the DOS text stream: each LF goes out as CR LF. To a
// file or a pipe the bytes are collected in 512-byte blocks, the rest written
// at exit, and nothing more is written after the first failure. A pipe that
// takes no more for now is waited for; one that nobody reads any more is
// gone, which the console takes as the end of the session.
#pragma once
#include <cstddef>
#include <cstdint>

class DosStream {
public:
    static constexpr std::size_t BlockSize = 512;
    explicit DosStream(int fd = 1) : fd_(fd) {}
    // Bytes as the text holds them; LF is expanded here.
    void write(const std::uint8_t* bytes, std::size_t n);
    void flush();
    bool failed() const { return failed_; }
    // The failure was a broken pipe: nobody reads standard output any more.
    bool gone() const { return gone_; }

private:
    void put(std::uint8_t b)
    {
        buf_[len_++] = b;
        if (len_ == BlockSize)
            flush();
    }
    int fd_;
    std::uint8_t buf_[BlockSize];
    std::size_t len_ = 0;
    bool failed_ = false;
    bool gone_ = false;
};
