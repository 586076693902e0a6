#include "terminal/start_console.h"

#include <sys/stat.h>
#include <unistd.h>

#include "dos/console.h"
#include "dos/recording_keys.h"
#include "terminal/local_session.h"
#include "terminal/terminal_keys.h"

void startConsole()
{
    const bool inTty = ::isatty(0) == 1, outTty = ::isatty(1) == 1;
    struct stat in {};
    const bool inSocket = !inTty && ::fstat(0, &in) == 0 && S_ISSOCK(in.st_mode);
    const TerminalCaps caps = terminalCapsFromEnvironment();

    // A terminal on either side: its modes and screen are ours until the end.
    Display* display = (inTty || outTty) ? beginTerminalSession(inTty ? 0 : -1, outTty ? 1 : -1, caps) : nullptr;
    KeySource* keys = nullptr;
    if (inTty || inSocket) {
        // a terminal, or one behind a socket (modes untouched): decoded key sequences
        static TerminalKeys terminal{0, caps.utf8};
        terminal.setInterruptHook(terminalCatchUp);
        keys = &terminal;
    } else {
        static RecordingKeys recording{0};
        keys = &recording;
    }
    // Standard output on a socket is a caller's connection (a door behind a
    // board): DOS bytes as for a file, but each write goes out at once, so
    // every screen and prompt is whole before the reader waits for a key.
    struct stat out {};
    const bool outSocket = !outTty && ::fstat(1, &out) == 0 && S_ISSOCK(out.st_mode);
    resetConsole(keys, 1, !outTty && !outSocket, display);
    // Without a terminal to draw on, nothing shows the emulated screen: it is
    // interpreted only when a console window needs it.
    console().screenOnDemand = display == nullptr;
}
