/*
 * Turns two deadlines, a fixed end of time and an idle end that moves with each key, into the next
 * due event. startLimits sets up the state that the other functions share, and checkLimits, called
 * again with the current time, marks a warning as it returns it. The first limit to end the
 * session stays recorded.
 */
#include "door/door_limits.h"

#include <algorithm>

namespace {

std::int64_t idleEnd(const DoorLimits& l) { return l.lastKeyMs + l.idleMs; }
// Ten idle minutes warn at minute 9; one minute warns after 30 seconds.
std::int64_t idleWarning(const DoorLimits& l) { return idleEnd(l) - std::min(MinuteMs, l.idleMs / 2); }
std::int64_t timeWarning(const DoorLimits& l) { return l.endMs - MinuteMs; }
bool timeOver(const DoorLimits& l, std::int64_t nowMs) { return l.endMs >= 0 && nowMs >= l.endMs; }

void noteEnd(DoorLimits& l, std::int64_t nowMs)
{
    // When both limits have passed, the time limit is the one recorded.
    if (l.ended == LimitEnd::None)
        l.ended = timeOver(l, nowMs) ? LimitEnd::TimeOver : LimitEnd::Idle;
}

}  // namespace

DoorLimits startLimits(std::int64_t nowMs, int minutesLeft, int idleMinutes)
{
    DoorLimits l;
    l.endMs = minutesLeft < 0 ? -1 : nowMs + minutesLeft * MinuteMs;
    l.idleMs = idleMinutes * MinuteMs;
    l.lastKeyMs = nowMs;
    return l;
}

void keyArrived(DoorLimits& l, std::int64_t nowMs)
{
    l.lastKeyMs = nowMs;
    // timeWarned stays set: a key buys no more time.
    l.idleWarned = false;
}

LimitCheck checkLimits(DoorLimits& l, std::int64_t nowMs)
{
    const bool timed = l.endMs >= 0, idling = l.idleMs > 0;
    // The end is tested first, so a late check skips warnings that were still due.
    if ((timed && nowMs >= l.endMs) || (idling && nowMs >= idleEnd(l))) {
        noteEnd(l, nowMs);
        return {LimitEvent::End, 0};
    }
    if (timed && !l.timeWarned && nowMs >= timeWarning(l)) {
        l.timeWarned = true;
        return {LimitEvent::TimeWarning, 0};
    }
    if (idling && !l.idleWarned && nowMs >= idleWarning(l)) {
        l.idleWarned = true;
        return {LimitEvent::IdleWarning, 0};
    }
    std::int64_t next = -1;
    auto consider = [&](std::int64_t at) { next = next < 0 ? at : std::min(next, at); };
    if (timed)
        consider(l.timeWarned ? l.endMs : timeWarning(l));
    if (idling)
        consider(l.idleWarned ? idleEnd(l) : idleWarning(l));
    // What was already due has returned above, so next lies after nowMs and the wait is positive.
    return {LimitEvent::None, next < 0 ? -1 : next - nowMs};
}

std::int64_t giveUpAt(const DoorLimits& l, std::int64_t stuckSinceMs)
{
    std::int64_t at = l.endMs;
    if (l.idleMs > 0)
        at = at < 0 ? stuckSinceMs + l.idleMs : std::min(at, stuckSinceMs + l.idleMs);
    return at;
}

void givenUp(DoorLimits& l, std::int64_t nowMs) { noteEnd(l, nowMs); }

int minutesLeft(const DoorLimits& l, std::int64_t nowMs)
{
    if (l.endMs < 0)
        return -1;
    const std::int64_t left = std::max<std::int64_t>(0, l.endMs - nowMs);
    // 60001 ms left gives 2, 60000 gives 1, and so does 1.
    return static_cast<int>((left + MinuteMs - 1) / MinuteMs);
}
