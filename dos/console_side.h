// What the program on the console asks of the side it runs on and tells it,
// in one place: the caller of a board and the board (for the reader's own
// windows), a limit a key wait brought, the files it saves, where it is, and
// how it ended. Every answer has a default that does nothing, so that a side
// tells only what it knows and hears only what concerns it: a terminal on
// this machine has none of it, the door knows its caller, the page takes
// saved files as downloads and shows the place.
#pragma once
#include <string>

// How the program ended: Q (after the closing screens), I, the end of the
// time a door's limits allow, or no more keys (the caller hung up).
enum class WayOut { Quit, InstantQuit, TimeUp, HangUp };

class ConsoleSide {
public:
    virtual ~ConsoleSide() = default;

    // The name to speak to the caller by, in printable bytes; empty when
    // the side does not know it.
    virtual std::string callerName() { return {}; }
    // The caller's time left in whole minutes, rounded up; -1: no limit.
    virtual int minutesLeft() { return -1; }
    // The name of the board the caller goes back to, in printable bytes;
    // empty when the side does not know it.
    virtual std::string boardName() { return {}; }

    // A key wait brought a limit value instead of a key (KeyIdleWarning,
    // KeyTimeWarning, KeyTimeUp). A warning comes back to the wait; after
    // KeyTimeUp the console ends the process, if this has not.
    virtual void limitReached(int /*event*/) {}

    // False when no file of this name can be kept here: the open fails.
    virtual bool takesName(const char* /*name*/) const { return true; }
    // The file of this name is written whole and closed.
    virtual void completed(const char* /*name*/) {}

    // The program is somewhere else now, in its own words (a short text,
    // NUL-terminated, valid until the next change).
    virtual void placeChanged(const char* /*place*/) {}

    // The last thing before the process ends, after the display is restored.
    virtual void ended(WayOut /*how*/) {}
};
