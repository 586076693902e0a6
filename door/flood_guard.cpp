/*
 * Turns unanswered input into timed pauses and at last a flooded mark, which outputMade does not
 * clear.
 */
#include "door/flood_guard.h"

void inputTaken(FloodGuard& g, std::size_t n, std::int64_t nowMs)
{
    g.quietBytes += n;
    while (g.quietBytes >= FloodGuard::FloodBytes && !g.flooded) {
        // The rest stays counted: 70000 bytes make one pause and leave 4464.
        g.quietBytes -= FloodGuard::FloodBytes;
        if (++g.times >= FloodGuard::FloodEndAfter)
            g.flooded = true;
        else
            g.pausedUntilMs = nowMs + FloodGuard::FloodPauseMs;
    }
}

void outputMade(FloodGuard& g)
{
    g.quietBytes = 0;
    g.times = 0;
}

int readingPausedMs(const FloodGuard& g, std::int64_t nowMs)
{
    return g.pausedUntilMs > nowMs ? static_cast<int>(g.pausedUntilMs - nowMs) : 0;
}
