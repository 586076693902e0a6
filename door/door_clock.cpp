/*
 * Backs the door's clock with steady_clock, which setting the system time does not move, and
 * poll(2).
 */
#include "door/door_clock.h"

#include <chrono>

std::int64_t SystemClock::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int SystemClock::wait(pollfd* fds, nfds_t n, int timeoutMs) { return ::poll(fds, n, timeoutMs); }
