/*
 * Text written here drives the emulated screen and then goes one of two ways: a display is shown
 * the screen, or the descriptor is sent the bytes. Where nothing shows the screen, the text may
 * wait in held until consoleScreen() is called. resetConsole() must run before keys are read, as
 * keys is null until then.
 */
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
        catchUpHeld(theConsole.held, theConsole.ansi, theConsole.screen_);
    return theConsole.screen_;
}

void resetConsole(const ConsoleSetup& setup)
{
    theConsole.screen_ = Screen{};
    theConsole.ansi = AnsiState{};
    theConsole.file = DosStream{setup.outFd};
    theConsole.toFile = setup.toFile;
    theConsole.keys = setup.keys;
    theConsole.display = setup.display;
    theConsole.savedFiles = setup.savedFiles;
    theConsole.screenOnDemand = setup.screenOnDemand;
    theConsole.held = HeldOutput{};
    theConsole.onLimit = setup.onLimit;
    theConsole.caller = setup.caller;
}

void streamWrite(const char* text, std::size_t n, TextWrite how)
{
    Console& c = theConsole;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const std::uint8_t crlf[2] = {'\r', '\n'};
    // A display is presented the screen right below, so with one the text is interpreted at once.
    if (c.screenOnDemand && !c.display) {
        holdText(c.held, c.ansi, c.screen_, text, n, how);
    } else {
        interpretDosText(c.ansi, c.screen_, text, n);
        if (how.lineFeed)
            ansiFeed(c.ansi, c.screen_, crlf, 2);
    }

    if (c.display) {
        c.display->present(c.screen_);
    } else {
        // The file gets the text as given, plus a lone LF if asked.
        c.file.write(bytes, n);
        if (how.lineFeed)
            c.file.write(crlf + 1, 1);
        if (!c.toFile)
            c.file.flush();
    }
}

void presentScreen()
{
    if (theConsole.display)
        theConsole.display->present(theConsole.screen_);
}

void endProcess(WayOut how)
{
    theConsole.file.flush();
    if (theConsole.display)
        theConsole.display->restore();
    if (theConsole.caller)
        theConsole.caller->ended(how);
    // std::exit destroys no local objects, so the steps above are made by hand.
    std::exit(0);
}
