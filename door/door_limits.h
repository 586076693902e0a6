// How long a caller may stay: the time left that the board gave, and the
// inactivity limit. Pure arithmetic on a millisecond clock: what is due now
// (a warning, the end) and how long until the next thing is.
//
// The warning for the time left comes when a minute or less is left (at
// once, for a caller with a minute or less); the one for inactivity a
// minute before the limit, or halfway through a limit shorter than two
// minutes, so that not every key wait opens with it.
#pragma once
#include <cstdint>

constexpr std::int64_t MinuteMs = 60 * 1000;

// Which limit ended the session, once one has.
enum class LimitEnd { None, Idle, TimeOver };

struct DoorLimits {
    std::int64_t endMs = -1;  // when the caller's time is over; -1: no time limit
    std::int64_t idleMs = 0;  // inactivity allowed; 0: no limit
    std::int64_t lastKeyMs = 0;
    bool timeWarned = false, idleWarned = false;
    LimitEnd ended = LimitEnd::None;  // set by the first end checkLimits or givenUp reports
};

// minutesLeft < 0: no time limit; idleMinutes 0: no inactivity limit.
DoorLimits startLimits(std::int64_t nowMs, int minutesLeft, int idleMinutes);

// A key came from the caller: the inactivity clock starts again.
void keyArrived(DoorLimits& l, std::int64_t nowMs);

enum class LimitEvent { None, IdleWarning, TimeWarning, End };
struct LimitCheck {
    LimitEvent event = LimitEvent::None;  // due now; a warning counts as given once returned
    std::int64_t waitMs = -1;             // with None: until the next event; -1: none ever
};
LimitCheck checkLimits(DoorLimits& l, std::int64_t nowMs);

// When a door stuck on a caller who does not read gives up: when its time
// is over, or after the inactivity limit without progress; -1: never.
std::int64_t giveUpAt(const DoorLimits& l, std::int64_t stuckSinceMs);
// The door gave up at nowMs (at giveUpAt): the end is the time left's when
// that is over, else the inactivity limit's.
void givenUp(DoorLimits& l, std::int64_t nowMs);

// The time left in whole minutes, rounded up (0 once over); -1: no limit.
int minutesLeft(const DoorLimits& l, std::int64_t nowMs);
