#include "door/ascii_refusal.h"

#include <poll.h>

const char NeedsAnsi[] =
    "Brisquell Magazine needs an ANSI terminal: please call again with ANSI (colour) graphics on.\r\n";

void refuseAsciiCaller(DoorSession& door, DoorClock& clock, int inFd)
{
    door.sendText(NeedsAnsi);
    const std::int64_t until = clock.nowMs() + RefusalShownMs;
    for (;;) {
        // What has come is taken in: a key ends the wait, negotiation does not.
        if (door.pending()) {
            door.next();
            return;
        }
        const std::int64_t now = clock.nowMs();
        if (door.callerGone() || now >= until)
            return;
        // A stop signal ends the wait too; the door's next look takes it.
        pollfd p[2] = {{inFd, POLLIN, 0}, {door.stopFd(), POLLIN, 0}};
        clock.wait(p, 2, static_cast<int>(until - now));
        if (p[1].revents & POLLIN) {
            door.pending();
            return;
        }
    }
}
