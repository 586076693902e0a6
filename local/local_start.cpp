#include "local/local_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "dos/console.h"
#include "dos/recording_keys.h"
#include "local/local_session.h"
#include "local/terminal_keys.h"

namespace {

bool isSocket(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

bool isFifo(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

// The process's own terminal (/dev/tty) for drawing, where it is the one
// the keys come from: standard input is the session's controlling terminal,
// opened again by its own name (so that its modes are known to be the ones
// the keys' raw mode sets); -1 where there is none.
int openOwnTerminal()
{
    const pid_t session = ::getsid(0);
    const char* name = ::ttyname(0);
    if (session < 0 || ::tcgetsid(0) != session || !name)
        return -1;
    return ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

}  // namespace

void startLocalSide()
{
    const bool inTty = ::isatty(0) == 1, outTty = ::isatty(1) == 1;
    const bool inSocket = !inTty && isSocket(0);
    const TerminalCaps caps = terminalCapsFromEnvironment();
    // Keys from the terminal and standard output to a file or a pipe: the
    // console is shown on the terminal all the same, as DOS shows it, with
    // what is drawn on it directly and none of the stream.
    const int ownTerminal = inTty && !outTty ? openOwnTerminal() : -1;
    const int drawFd = outTty ? 1 : ownTerminal;
    // A terminal on either side: its modes and screen are ours until the end.
    Display* display = (inTty || outTty) ? beginTerminalSession(inTty ? 0 : -1, drawFd, caps) : nullptr;
    KeySource* keys = nullptr;
    if (inTty || inSocket) {
        // a terminal, or one behind a socket (modes untouched): decoded key sequences
        static TerminalKeys terminal{0, caps.utf8};
        terminal.setInterruptHook(terminalCatchUp);
        if (inTty)
            terminal.setHangupHook(terminalHungUp);
        // standard output into a pipe: once nobody reads it, the session is over
        if (isFifo(1))
            terminal.watchOutput(1);
        keys = &terminal;
    } else {
        static RecordingKeys recording{0};
        if (isFifo(1))
            recording.watchOutput(1);
        keys = &recording;
    }
    // Without a terminal to draw on, nothing shows the emulated screen: it is
    // interpreted only when a console window needs it.
    resetConsole({.keys = keys,
                  .outFd = 1,
                  .toFile = !outTty,
                  .display = display,
                  .screenOnDemand = display == nullptr,
                  .streamUnseen = display != nullptr && !outTty});
    // the screen the stream never reached, blank from the start
    if (display && !outTty)
        presentScreen();
}

void endLocalSide() { endTerminalSession(); }
