// A caller whose terminal shows no ANSI is told so in one plain line, which
// stays until the caller presses a key or RefusalShownMs pass, whichever
// comes first, so that the board's next screen does not wipe it at once.
// Telnet negotiation is no key; a hang-up ends the wait at once.
#pragma once
#include <cstdint>

#include "door/door_clock.h"
#include "door/door_session.h"

constexpr std::int64_t RefusalShownMs = 10 * 1000;

extern const char NeedsAnsi[];

// Sends the line and waits; inFd is where the caller's bytes come from.
void refuseAsciiCaller(DoorSession& door, DoorClock& clock, int inFd);
