// Keys from a terminal or a socket: the bytes it sends decoded into DOS key
// codes by the key pump. This is the local side's wait for bytes: a poll of
// the descriptor, with a short Esc wait.
#pragma once
#include "dos/key_source.h"
#include "keys/key_pump.h"

class TerminalKeys final : public KeySource, private ByteWait {
public:
    static constexpr int EscapeWaitMs = TerminalEscapeWaitMs;
    explicit TerminalKeys(int fd, bool utf8 = true);
    int next() override { return pump_.next(); }
    bool pending() override { return pump_.pending(); }
    // Called whenever a wait for input is interrupted by a signal (a resize,
    // say), before the wait goes on.
    void setInterruptHook(void (*hook)()) { onInterrupt_ = hook; }
    // Called when the terminal hangs up under the wait (a read gives end of
    // input or an error), before the wait reports the end.
    void setHangupHook(void (*hook)()) { onHangup_ = hook; }
    // Watches a pipe that output goes to while waiting: once nobody reads
    // it any more, the wait reports the end of input.
    void watchOutput(int fd) { outFd_ = fd; }

private:
    WaitOutcome wait(int ms) override;

    int fd_;
    int outFd_ = -1;
    KeyPump pump_;
    void (*onInterrupt_)() = nullptr;
    void (*onHangup_)() = nullptr;
};
