// The door's answers to what the reader asks of a caller's side, and its
// record of how the session ended: the caller's name from the drop file,
// the time left from the door's limits, and, once, the session's line in
// the log.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "door/door_clock.h"
#include "door/door_limits.h"
#include "door/door_session.h"
#include "door/session_log.h"
#include "dos/console_side.h"

// How a session ended, from the reader's way out and the limit that ended
// it, if any: a door that gave up on a caller who did not read ended by
// that limit, not by a hang-up.
SessionEnd sessionEndOf(WayOut how, LimitEnd limit);

// The name as the door's windows show it, in CP437: a name in UTF-8 with
// each character as its CP437 glyph ('?' where CP437 has none), any other
// bytes as they stand; the control range (which the console would act on)
// as '?'.
std::string shownName(const std::string& name);

struct CallerFacts {
    std::string name;        // as the drop file has it; empty: not known
    int node = -1;           // -1: not known
    int logFd = 2;           // where the session's line goes
    std::string board = {};  // the board's name, as the drop file has it; empty: not known
};

class DoorCaller final : public ConsoleSide {
public:
    // The session starts now (by the door's clock, and the wall clock for the log).
    DoorCaller(DoorSession& door, DoorClock& clock, CallerFacts facts);

    std::string callerName() override;
    std::string boardName() override;
    int minutesLeft() override;
    void ended(WayOut how) override;

    // Writes the session's line with this ending; only the first call does.
    void record(SessionEnd end);

private:
    DoorSession& door_;
    DoorClock& clock_;
    CallerFacts facts_;
    std::time_t startedAt_;
    std::int64_t startMs_;
    bool recorded_ = false;
};
