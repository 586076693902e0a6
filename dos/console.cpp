#include "dos/console.h"

#include <cstdlib>
#include <cstring>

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
    theConsole.onLimit = nullptr;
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
