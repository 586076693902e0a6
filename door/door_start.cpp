#include "door/door_start.h"

#include <csignal>
#include <ctime>
#include <unistd.h>
#include <utility>

#include "door/ascii_refusal.h"
#include "door/door_caller.h"
#include "door/door_session.h"
#include "door/drop_file.h"
#include "door/serial_line.h"
#include "door/session_log.h"
#include "door/stop_signals.h"
#include "dos/console.h"

namespace {

// Where the door's sessions are recorded: standard error, or the log file
// named; -1 with error when that cannot be opened.
int openLog(const DoorOptions& options, std::string& error)
{
    // A log over the file-size limit is a failed write, told on standard
    // error, not the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
    return options.logFile.empty() ? 2 : openSessionLog(options.logFile, error);
}

// The setup that every door shares, from its options.
DoorSetup setupFrom(const DoorOptions& options)
{
    DoorSetup setup;
    setup.telnet = options.telnet;
    setup.askWindowSize = options.raw;
    setup.idleMinutes = options.idleMinutes;
    // the door's target as --terminal tells it, if it does
    setup.terminalForced = terminalKindNamed(options.terminal, setup.terminal);
    return setup;
}

DoorStarted startSession(DoorSetup setup, bool ansi, bool serialLine, CallerFacts facts)
{
    // TERM, HUP, INT and QUIT end the session as a session, recorded.
    setup.stopFd = catchStopSignals();
    static SystemClock clock;
    static DoorSession door{setup, clock};
    static DoorCaller caller{door, clock, std::move(facts)};
    if (!ansi) {
        refuseAsciiCaller(door, clock, setup.inFd);
        caller.record(SessionEnd::AsciiRefused);
        return DoorStarted{true, {}};
    }
    // A caller on a terminal of this host (a board's stdio door on a
    // pseudo-terminal): its keys come raw, its modes are put back at the
    // end. A serial line is raw already.
    if (!serialLine && ::isatty(setup.inFd) == 1)
        takeHostTerminal(setup.inFd);
    door.open();
    resetConsole({.keys = &door, .outFd = setup.outFd, .toFile = false, .display = &door, .side = &caller});
    return DoorStarted{};
}

// The caller the drop file describes.
DoorStarted startFromDropFile(const DoorOptions& options, int logFd)
{
    DropFileReading r;
    const std::string path = options.dropDir.empty() ? options.doorFile : findDropFile(options.dropDir, r.error);
    if (!path.empty())
        r = readDropFile(path);
    if (!r.ok) {
        SessionRecord bad;
        bad.startedAt = std::time(nullptr);
        bad.end = SessionEnd::BadDropFile;
        writeSessionLog(logFd, bad);
        return DoorStarted{false, r.error};
    }
    DoorSetup setup = setupFrom(options);
    if (r.file.telnetSocket || r.file.serialLine)
        setup.inFd = setup.outFd = r.file.handle;
    // A serial line carries the caller's bytes as they are: no telnet.
    setup.telnet = !options.raw && (r.file.telnetSocket || (options.telnet && !r.file.serialLine));
    setup.paceBaud = options.pace ? r.file.baud : 0;
    setup.minutesLeft = r.file.minutesLeft;
    std::string error;
    if (r.file.serialLine && !takeSerialLine(r.file.handle, error))
        return DoorStarted{false, error};
    return startSession(setup, r.file.ansi, r.file.serialLine,
                        {r.file.callerName, r.file.node, logFd, r.file.boardName});
}

}  // namespace

DoorStarted startDoorSide(const DoorOptions& options)
{
    std::string error;
    const int logFd = openLog(options, error);
    if (logFd < 0)
        return DoorStarted{false, error};
    if (!options.doorFile.empty() || !options.dropDir.empty())
        return startFromDropFile(options, logFd);
    return startSession(setupFrom(options), true, false, {"", -1, logFd});
}
