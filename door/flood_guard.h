// What a caller may send without anything coming of it. Input the door
// takes in (keys, telnet commands, subnegotiations) while it makes no
// output is noise: after FloodBytes of it the door stops reading for
// FloodPauseMs (the caller's bytes wait in the connection, which soon stops
// taking more), and at the FloodEndAfter-th time the session ends as a
// flood. Any output the reader makes (a screen, a window, a line) counts
// the noise from nought again; so does nothing else. Pure arithmetic on a
// millisecond clock.
#pragma once
#include <cstddef>
#include <cstdint>

struct FloodGuard {
    static constexpr std::size_t FloodBytes = 64 * 1024;
    static constexpr int FloodPauseMs = 500;
    static constexpr int FloodEndAfter = 5;
    std::size_t quietBytes = 0;  // taken in since the last output
    int times = 0;               // FloodBytes reached since the last output
    std::int64_t pausedUntilMs = -1;
    bool flooded = false;  // the session is to end
};

// n bytes taken in at nowMs.
void inputTaken(FloodGuard& g, std::size_t n, std::int64_t nowMs);
// The reader made output.
void outputMade(FloodGuard& g);
// How long reading stays stopped from nowMs; 0: not stopped.
int readingPausedMs(const FloodGuard& g, std::int64_t nowMs);
