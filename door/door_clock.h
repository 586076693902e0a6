// The door's time and its waits for descriptors, behind one seam so that a
// test can run hours of a caller's session in no time: its clock moves
// only when the door waits.
#pragma once
#include <cstdint>
#include <poll.h>

class DoorClock {
public:
    virtual ~DoorClock() = default;
    virtual std::int64_t nowMs() = 0;
    // As poll(2): waits up to timeoutMs (-1: for ever) for the descriptors.
    virtual int wait(pollfd* fds, nfds_t n, int timeoutMs) = 0;
};

// The real clock (monotonic) and poll(2).
class SystemClock final : public DoorClock {
public:
    std::int64_t nowMs() override;
    int wait(pollfd* fds, nfds_t n, int timeoutMs) override;
};
