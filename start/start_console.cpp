// The one place where a process picks its side. Built for WebAssembly
// (web/build.sh) it is always the page's; a native build picks the door, the
// local terminal, or a recording, from its options and its descriptors.
#include "start/start_console.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "dos/console.h"
#ifdef __EMSCRIPTEN__
#include "browser/browser_place.h"
#include "browser/browser_session.h"
#else
#include "door/ascii_refusal.h"
#include "door/door_caller.h"
#include "door/door_session.h"
#include "door/drop_file.h"
#include "door/serial_line.h"
#include "door/session_log.h"
#include "door/stop_signals.h"
#include "dos/recording_keys.h"
#include "local/local_session.h"
#include "local/terminal_keys.h"
#endif

namespace {

// The value of an option given as "--name VALUE" or "--name=VALUE" at args[i];
// null when args[i] is not that option. i moves past what was used.
const char* optionValue(std::vector<char*>& args, std::size_t& i, const char* name, bool& missing)
{
    const std::size_t n = std::strlen(name);
    const char* a = args[i];
    if (std::strncmp(a, name, n) != 0)
        return nullptr;
    if (a[n] == '=')
        return a + n + 1;
    if (a[n] != '\0')
        return nullptr;
    if (i + 1 >= args.size()) {
        missing = true;
        return "";
    }
    return args[++i];
}

}  // namespace

StartOptions takeStartOptions(std::vector<char*>& args)
{
    StartOptions o;
    std::vector<char*> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool missing = false;
        if (i == 0) {
            rest.push_back(args[i]);
        } else if (const char* file = optionValue(args, i, "--door", missing)) {
            o.doorFile = file;
            if ((missing || o.doorFile.empty()) && o.error.empty())
                o.error = "--door needs the name of a drop file";
        } else if (const char* minutes = optionValue(args, i, "--idle", missing)) {
            const std::size_t len = std::strlen(minutes);
            if (len == 0 || len > 4 || std::strspn(minutes, "0123456789") != len) {
                if (o.error.empty())
                    o.error = "--idle needs a number of minutes (0 for no limit)";
            } else {
                o.idleMinutes = std::atoi(minutes);
            }
        } else if (const char* kind = optionValue(args, i, "--terminal", missing)) {
            if (std::strcmp(kind, "bbs") == 0 || std::strcmp(kind, "utf8") == 0)
                o.terminal = kind;
            else if (o.error.empty())
                o.error = "--terminal needs bbs or utf8";
        } else if (const char* log = optionValue(args, i, "--log", missing)) {
            o.logFile = log;
            if ((missing || o.logFile.empty()) && o.error.empty())
                o.error = "--log needs the name of a file";
        } else if (const char* dir = optionValue(args, i, "--dropdir", missing)) {
            o.dropDir = dir;
            if ((missing || o.dropDir.empty()) && o.error.empty())
                o.error = "--dropdir needs the name of a directory";
        } else if (const char* place = optionValue(args, i, "--at", missing)) {
            o.at = place;
            if (missing && o.error.empty())
                o.error = "--at needs a place, such as W/A/3";
        } else if (std::strcmp(args[i], "--telnet") == 0) {
            o.telnet = true;
        } else if (std::strcmp(args[i], "--raw") == 0) {
            o.raw = true;
        } else if (std::strcmp(args[i], "--pace") == 0) {
            o.pace = true;
        } else if (std::strcmp(args[i], "--help") == 0) {
            o.help = true;
        } else if (std::strcmp(args[i], "--version") == 0) {
            o.version = true;
        } else {
            rest.push_back(args[i]);
        }
    }
    if (o.error.empty() && o.telnet && o.raw)
        o.error = "--raw and --telnet cannot go together";
    if (o.error.empty() && !o.doorFile.empty() && !o.dropDir.empty())
        o.error = "--door and --dropdir cannot go together";
    args = rest;
    return o;
}

// The side, chosen per build.
#ifdef __EMSCRIPTEN__

namespace {

// The page's terminal shows the screen and sends the keys; a saved file is
// offered as a download.
Started startPage()
{
    // The in-memory file system starts with a mask that gives a new file no
    // permissions at all; saved files are made as on any Unix account.
    ::umask(022);
    const BrowserSide side = beginBrowserSession();
    resetConsole(
        {.keys = side.keys, .outFd = 1, .toFile = false, .display = side.display, .savedFiles = side.savedFiles});
    showPlaceToPage();
    return Started{};
}

}  // namespace

// The page passes no options of the side.
Started startConsole(const StartOptions&) { return startPage(); }

void endConsole() {}

#else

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

// The door's target as --terminal tells it, if it does.
void forceTerminal(DoorSetup& setup, const StartOptions& options)
{
    setup.terminalForced = terminalKindNamed(options.terminal, setup.terminal);
}

// Where the door's sessions are recorded: standard error, or the log file
// named; -1 with error when that cannot be opened.
int openLog(const StartOptions& options, std::string& error)
{
    // A log over the file-size limit is a failed write, told on standard
    // error, not the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
    return options.logFile.empty() ? 2 : openSessionLog(options.logFile, error);
}

Started startDoor(DoorSetup setup, bool ansi, bool serialLine, CallerFacts facts, void (*onLimit)(int event))
{
    // TERM, HUP, INT and QUIT end the session as a session, recorded.
    setup.stopFd = catchStopSignals();
    static SystemClock clock;
    static DoorSession door{setup, clock};
    static DoorCaller caller{door, clock, std::move(facts)};
    Started s;
    s.door = true;
    if (!ansi) {
        refuseAsciiCaller(door, clock, setup.inFd);
        caller.record(SessionEnd::AsciiRefused);
        s.ended = true;
        return s;
    }
    // A caller on a terminal of this host (a board's stdio door on a
    // pseudo-terminal): its keys come raw, its modes are put back at the
    // end. A serial line is raw already.
    if (!serialLine && ::isatty(setup.inFd) == 1) {
        beginTerminalSession(setup.inFd, -1, TerminalCaps{});
        signalKeysOff(setup.inFd);  // Ctrl-C and Ctrl-\ are a caller's keys
        catchStopSignals();         // over the terminal session's own handlers
    }
    door.open();
    resetConsole({.keys = &door,
                  .outFd = setup.outFd,
                  .toFile = false,
                  .display = &door,
                  .onLimit = onLimit,
                  .caller = &caller});
    return s;
}

}  // namespace

Started startConsole(const StartOptions& options)
{
    if (!options.error.empty())
        return Started{false, false, options.error};
    if (!options.doorFile.empty() || !options.dropDir.empty()) {
        std::string error;
        const int logFd = openLog(options, error);
        if (logFd < 0)
            return Started{false, false, error};
        DropFileReading r;
        const std::string path = options.dropDir.empty() ? options.doorFile : findDropFile(options.dropDir, r.error);
        if (!path.empty())
            r = readDropFile(path);
        if (!r.ok) {
            SessionRecord bad;
            bad.startedAt = std::time(nullptr);
            bad.end = SessionEnd::BadDropFile;
            writeSessionLog(logFd, bad);
            return Started{false, false, r.error};
        }
        DoorSetup setup;
        if (r.file.telnetSocket || r.file.serialLine)
            setup.inFd = setup.outFd = r.file.handle;
        // A serial line carries the caller's bytes as they are: no telnet.
        setup.telnet = !options.raw && (r.file.telnetSocket || (options.telnet && !r.file.serialLine));
        setup.askWindowSize = options.raw;
        setup.paceBaud = options.pace ? r.file.baud : 0;
        setup.minutesLeft = r.file.minutesLeft;
        setup.idleMinutes = options.idleMinutes;
        forceTerminal(setup, options);
        if (r.file.serialLine && !takeSerialLine(r.file.handle, error))
            return Started{false, false, error};
        return startDoor(setup, r.file.ansi, r.file.serialLine,
                         {r.file.callerName, r.file.node, logFd, r.file.boardName}, options.onLimit);
    }

    const bool inTty = ::isatty(0) == 1, outTty = ::isatty(1) == 1;
    const bool inSocket = !inTty && isSocket(0);
    // Standard output on a socket is a caller's connection: a door behind
    // a board that gives it no drop file, or a telnet service of its own.
    if (!outTty && isSocket(1)) {
        std::string error;
        const int logFd = openLog(options, error);
        if (logFd < 0)
            return Started{false, false, error};
        DoorSetup setup;
        setup.telnet = options.telnet;
        setup.askWindowSize = options.raw;
        setup.idleMinutes = options.idleMinutes;
        forceTerminal(setup, options);
        return startDoor(setup, true, false, {"", -1, logFd}, options.onLimit);
    }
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
    return Started{};
}

void endConsole() { endTerminalSession(); }

#endif
