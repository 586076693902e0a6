#include "dos/console.h"

#include <cstdlib>
#include <cstring>

namespace {

Console theConsole;

// Past this much held back the screen catches up at once.
constexpr std::size_t MaxBehind = 1 << 16;

// The stream hands the console LF as CR LF, so the interpreter sees what a
// DOS console would.
void feedAsDos(Console& c, const std::uint8_t* bytes, std::size_t n)
{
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
}

void catchUp(Console& c)
{
    feedAsDos(c, reinterpret_cast<const std::uint8_t*>(c.behind.data()), c.behind.size());
    c.behind.clear();
}

// Holds the bytes back for the screen. A clear screen sequence blanks every
// cell and homes the cursor whatever came before it, so when a text begins
// with one, the bytes held before it need only be read for the attributes it
// clears in (the parser's state is reset by its ESC); where they save the
// cursor they are interpreted in full. Texts that do not begin with a clear
// are held on; past MaxBehind the screen catches up.
void holdBack(Console& c, const char* text, std::size_t n, bool addLineFeed)
{
    static constexpr char Clear[] = "\x1b[2J";
    constexpr std::size_t ClearLength = sizeof Clear - 1;
    if (n >= ClearLength && std::memcmp(text, Clear, ClearLength) == 0 && !c.behind.empty()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.behind.data());
        const std::uint8_t attr = c.screen.attr;
        const AnsiState state = c.ansi;
        if (!ansiSkim(c.ansi, c.screen, bytes, c.behind.size())) {
            c.screen.attr = attr;
            c.ansi = state;
            feedAsDos(c, bytes, c.behind.size());
        }
        c.behind.clear();
    }
    c.behind.append(text, n);
    if (addLineFeed)
        c.behind += '\n';
    if (c.behind.size() > MaxBehind)
        catchUp(c);
}

}  // namespace

Console& console() { return theConsole; }

Screen& consoleScreen()
{
    if (!theConsole.behind.empty())
        catchUp(theConsole);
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
    theConsole.screenOnDemand = false;
    theConsole.behind.clear();
}

void streamWrite(const char* text, std::size_t n, bool addLineFeed)
{
    Console& c = theConsole;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const std::uint8_t crlf[2] = {'\r', '\n'};
    if (c.screenOnDemand && !c.display) {
        holdBack(c, text, n, addLineFeed);
    } else {
        feedAsDos(c, bytes, n);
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

void endProcess()
{
    theConsole.file.flush();
    if (theConsole.display)
        theConsole.display->restore();
    std::exit(0);
}
