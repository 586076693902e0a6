// Keys from a terminal or a socket: the bytes it sends decoded into DOS key
// codes. A lone Esc is told from the start of a sequence by waiting a short
// while for the next byte.
#pragma once
#include <cstddef>
#include <cstdint>

#include "dos/key_source.h"
#include "keys/key_decoder.h"

class TerminalKeys : public KeySource {
public:
    static constexpr int EscapeWaitMs = 40;
    explicit TerminalKeys(int fd, bool utf8 = true);
    int next() override;
    bool pending() override;
    // Called whenever a wait for input is interrupted by a signal (a resize,
    // say), before the wait goes on.
    void setInterruptHook(void (*hook)()) { onInterrupt_ = hook; }

private:
    enum class Read { Bytes, Nothing, Interrupted, End };
    // Waits up to timeoutMs (-1: for ever) for bytes and decodes them.
    Read fill(int timeoutMs);
    void push(const KeyCodes& k);

    int fd_;
    KeyDecoder decoder_;
    std::uint8_t queue_[64];
    std::size_t head_ = 0, tail_ = 0;
    bool ended_ = false;
    void (*onInterrupt_)() = nullptr;
};
