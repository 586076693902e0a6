// What the reader may ask of the side that serves a caller of a bulletin
// board, and what it tells that side: the caller's name and time left, for
// the reader's own windows, and how the caller left, for the side's record
// of the session.
#pragma once
#include <string>

// How the reader ended: Q (after the closing screens), I, the end of the
// time a door's limits allow, or no more keys (the caller hung up).
enum class WayOut { Quit, InstantQuit, TimeUp, HangUp };

class CallerSide {
public:
    virtual ~CallerSide() = default;
    // The name to speak to the caller by, in printable bytes; empty when
    // the side does not know it.
    virtual std::string callerName() = 0;
    // The caller's time left in whole minutes, rounded up; -1: no limit.
    virtual int minutesLeft() = 0;
    // The name of the board the caller goes back to, in printable bytes;
    // empty when the side does not know it.
    virtual std::string boardName() { return {}; }
    // The last thing before the process ends, after the display is restored.
    virtual void ended(WayOut how) = 0;
};
