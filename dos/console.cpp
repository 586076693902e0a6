/*
 * Sends each write two ways: into the emulated screen (at once, deferred, or not at all) and
 * outward to the display, the replay buffer or the DOS stream. The setup's flags choose both
 * routes, and one shared Console holds the state between calls. Readers of the screen come through
 * consoleScreen(), which first interprets what was deferred.
 */
#include "dos/console.h"

#include <cstdlib>
#include <cstring>

namespace {

Console theConsole;

}  // namespace

Console& console() { return theConsole; }

ConsoleSide& Console::side()
{
    static ConsoleSide knowsNothing;
    return setup.side ? *setup.side : knowsNothing;
}

Screen& consoleScreen()
{
    if (!theConsole.deferred.texts.empty())
        interpretDeferred(theConsole.deferred, theConsole.ansi, theConsole.screen_);
    return theConsole.screen_;
}

// Texts still deferred are dropped uninterpreted. The screen is assigned in place, so a reference
// from consoleScreen() stays valid.
void resetConsole(const ConsoleSetup& setup)
{
    theConsole.screen_ = Screen{};
    theConsole.ansi = AnsiState{};
    theConsole.file = DosStream{setup.outFd};
    theConsole.setup = setup;
    theConsole.replaying = false;
    theConsole.replayed.clear();
    theConsole.deferred = DeferredOutput{};
}

namespace {

// Into the DOS stream; a pipe whose reader has gone ends the session.
void toStream(Console& c, const std::uint8_t* bytes, std::size_t n, bool lineFeed)
{
    const std::uint8_t lf = '\n';
    c.file.write(bytes, n);
    if (lineFeed)
        c.file.write(&lf, 1);
    if (!c.setup.toFile)
        c.file.flush();
    // Nobody reads standard output any more: the session is over.
    if (c.file.gone())
        endProcess(WayOut::HangUp);
}

}  // namespace

void streamWrite(const char* text, std::size_t n, TextWrite how)
{
    Console& c = theConsole;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const std::uint8_t crlf[2] = {'\r', '\n'};
    if (c.setup.streamUnseen) {
        // the screen never sees it
    } else if (c.setup.screenOnDemand && !c.setup.display) {
        // Only queued: cells and cursor may lag behind until consoleScreen() is called.
        deferText(c.deferred, c.ansi, c.screen_, text, n, how);
    } else {
        interpretDosText(c.ansi, c.screen_, text, n);
        if (how.lineFeed)
            ansiFeed(c.ansi, c.screen_, crlf, 2);
    }

    if (c.setup.display && !c.setup.streamUnseen) {
        if (!c.replaying)
            c.setup.display->present(c.screen_);
    } else if (c.replaying) {
        // Kept as toStream would write it, "ab" with lineFeed as "ab\n", so endReplay passes no
        // further line feed.
        c.replayed.append(text, n);
        if (how.lineFeed)
            c.replayed.push_back('\n');
    } else {
        toStream(c, bytes, n, how.lineFeed);
    }
}

void presentScreen()
{
    if (theConsole.setup.display && !theConsole.replaying)
        theConsole.setup.display->present(theConsole.screen_);
}

void beginReplay()
{
    theConsole.replaying = true;
    theConsole.replayed.clear();
}

void replayPress() { theConsole.replayed.clear(); }

void endReplay()
{
    Console& c = theConsole;
    if (!c.replaying)
        return;
    // Cleared first, since presentScreen does nothing while a replay runs.
    c.replaying = false;
    presentScreen();
    const std::string text = std::move(c.replayed);
    c.replayed.clear();
    if (!c.setup.display || c.setup.streamUnseen)
        toStream(c, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), false);
}

// Text still in the replay buffer is not written. The side is told last, once output is flushed
// and the display restored.
void endProcess(WayOut how)
{
    theConsole.file.flush();
    if (theConsole.setup.display)
        theConsole.setup.display->restore();
    theConsole.side().ended(how);
    std::exit(0);
}
