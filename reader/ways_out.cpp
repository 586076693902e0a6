/*
 * Ends the session in one of several ways, each finishing in endProcess with its own reason.
 * runClosing only shows the closing screens and returns, so its caller must end the process.
 */
#include "reader/ways_out.h"

#include <string>

#include "content/issue.h"
#include "content/screen_stream.h"
#include "dos/console.h"
#include "dos/services.h"
#include "reader/place_tracking.h"
#include "reader/run_mode.h"

namespace {

// Puts the console's attributes back to normal.
constexpr char ResetText[] = "\x1b[0;m";

}  // namespace

void instantQuit() { endProcess(WayOut::InstantQuit); }

void runClosing()
{
    const Issue& issue = theIssue();
    int shown = 0;
    if (!plainMode) {
        placeScreen("closing", ++shown);
        showScreen(issue.closingScreens[0]);
        readKey();
        placeScreen("closing", ++shown);
        showScreen(issue.closingScreens[1]);
        readKey();
    }
    // The number counts the screens shown, so this one is closing/3 normally and closing/1 in
    // plain mode.
    placeScreen("closing", ++shown);
    showScreen(issue.closingScreens[2]);
    readKey();
    showScreen(ResetText);
}

void quitWithClosing()
{
    runClosing();
    showScreen(ResetText);
    endProcess(WayOut::Quit);
}

void endOfTime()
{
    const char* last = theIssue().closingScreens[2];
    // The built string lasts until showScreen returns, which its c_str pointer needs.
    if (doorMode)
        showScreen(doorsLastScreen(last, console().side().boardName()).c_str());
    else
        showScreen(last);
    showScreen(ResetText);
    endProcess(WayOut::TimeUp);
}

std::string doorsLastScreen(const std::string& screen, std::string board)
{
    constexpr char StrikeAKey[] = "Strike a key to return to the operating system";
    if (board.size() > MaxBoardBytes)
        board.resize(MaxBoardBytes);
    // A 45-byte name is already cut to 40 here; an empty one reads "the board".
    const std::string returning = "Returning you to " + (board.empty() ? std::string("the board") : board);
    std::string out = screen;
    const std::size_t at = out.find(StrikeAKey);
    // sizeof counts the closing NUL, so 1 is taken off to replace just the visible text.
    if (at != std::string::npos)
        return out.replace(at, sizeof StrikeAKey - 1, returning);
    return out + "\r\n" + returning;  // a screen that does not ask: the line after it
}
