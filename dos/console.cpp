#include "dos/console.h"

#include <cstdlib>
#include <cstring>

namespace {

Console theConsole;

}  // namespace

Console& console() { return theConsole; }

Screen& consoleScreen()
{
    if (!theConsole.held.texts.empty())
        catchUpHeld(theConsole.held, theConsole.ansi, theConsole.screen);
    return theConsole.screen;
}

void resetConsole(KeySource* keys, int outFd, bool toFile, Display* display)
{
    theConsole.screen = Screen{};
    theConsole.ansi = AnsiState{};
    theConsole.file = DosStream{outFd};
    theConsole.toFile = toFile;
    theConsole.keys = keys;
    theConsole.display = display;
    theConsole.savedFiles = nullptr;
    theConsole.screenOnDemand = false;
    theConsole.held = HeldOutput{};
    theConsole.onLimit = nullptr;
    theConsole.caller = nullptr;
}

void streamWrite(const char* text, std::size_t n, bool addLineFeed, bool lasting)
{
    Console& c = theConsole;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const std::uint8_t crlf[2] = {'\r', '\n'};
    if (c.screenOnDemand && !c.display) {
        holdText(c.held, c.ansi, c.screen, text, n, addLineFeed, lasting);
    } else {
        interpretDosText(c.ansi, c.screen, text, n);
        if (addLineFeed)
            ansiFeed(c.ansi, c.screen, crlf, 2);
    }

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

void endProcess(WayOut how)
{
    theConsole.file.flush();
    if (theConsole.display)
        theConsole.display->restore();
    if (theConsole.caller)
        theConsole.caller->ended(how);
    std::exit(0);
}
