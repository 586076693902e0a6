#include "console/console.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "console/recording_keys.h"
#include "console/terminal.h"
#include "console/terminal_keys.h"

namespace {

Console theConsole;

}  // namespace

Console& console() { return theConsole; }

void resetConsole(KeySource* keys, int outFd, bool toFile, Display* display)
{
    theConsole.screen = Screen{};
    theConsole.ansi = AnsiState{};
    theConsole.file = DosStream{outFd};
    theConsole.toFile = toFile;
    theConsole.keys = keys;
    theConsole.display = display;
}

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
}

void streamWrite(const char* text, std::size_t n, bool addLineFeed)
{
    Console& c = theConsole;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    // The stream hands the console LF as CR LF, so the interpreter sees what
    // a DOS console would.
    const std::uint8_t crlf[2] = {'\r', '\n'};
    const std::uint8_t* start = bytes;
    const std::uint8_t* const end = bytes + n;
    while (const void* lf = std::memchr(start, '\n', static_cast<std::size_t>(end - start))) {
        const auto* at = static_cast<const std::uint8_t*>(lf);
        ansiFeed(c.ansi, c.screen, start, static_cast<std::size_t>(at - start));
        ansiFeed(c.ansi, c.screen, crlf, 2);
        start = at + 1;
    }
    ansiFeed(c.ansi, c.screen, start, static_cast<std::size_t>(end - start));
    if (addLineFeed)
        ansiFeed(c.ansi, c.screen, crlf, 2);

    if (c.display) {
        c.display->present(c.screen);
    } else {
        c.file.write(bytes, n);
        if (addLineFeed)
            c.file.write(crlf + 1, 1);
        if (!c.toFile)
            c.file.flush();
    }
}

void presentScreen()
{
    if (theConsole.display)
        theConsole.display->present(theConsole.screen);
}

void endProcess()
{
    theConsole.file.flush();
    if (theConsole.display)
        theConsole.display->restore();
    std::exit(0);
}
