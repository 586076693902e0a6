/*
 * The ways out finish in endProcess, each with its own WayOut value, and do not return. runClosing
 * is the exception: it shows screens and comes back, so its caller must end the process. With
 * plainMode nonzero it shows just the last screen.
 */
#include "reader/ways_out.h"

#include "content/issue.h"
#include "content/screen_stream.h"
#include "dos/console.h"
#include "dos/services.h"
#include "reader/place_path.h"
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
    if (plainMode == 0) {
        placeScreen("closing", ++shown);
        showScreen(issue.closingScreens[0]);
        readKey();
        placeScreen("closing", ++shown);
        showScreen(issue.closingScreens[1]);
        readKey();
    }
    // Numbered by the screens shown so far: 3 after the first two, 1 when plainMode skipped them.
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
    showScreen(theIssue().closingScreens[2]);
    showScreen(ResetText);
    endProcess(WayOut::TimeUp);
}
