// Keys from a recording (standard input a pipe, a file or /dev/null): each
// byte is one press, except a 0 byte, which forms one press with the byte
// after it. A press arrives when the reader next waits, so a code is pending
// only between the two codes of an extended press.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dos/key_source.h"

class RecordingKeys : public KeySource {
public:
    explicit RecordingKeys(int fd) : fd_(fd) {}
    int next() override;
    bool pending() override { return secondCodeDue_; }
    // Watches a pipe that output goes to: once nobody reads it any more,
    // the recording ends there (looked at before each read of the input).
    void watchOutput(int fd) { outFd_ = fd; }

private:
    int readByte();
    int fd_;
    int outFd_ = -1;
    bool secondCodeDue_ = false;
    std::uint8_t buf_[4096];
    std::size_t pos_ = 0, len_ = 0;
    bool eof_ = false;
};
