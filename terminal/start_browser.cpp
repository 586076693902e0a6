// The web build's choice of side: always the page.
#include <sys/stat.h>

#include "dos/console.h"
#include "terminal/browser_place.h"
#include "terminal/browser_session.h"
#include "terminal/start_console.h"

// The page passes no arguments of the terminal side.
StartOptions takeStartOptions(std::vector<char*>&) { return {}; }

Started startConsole(const StartOptions&)
{
    // The in-memory file system starts with a mask that gives a new file no
    // permissions at all; saved files are made as on any Unix account.
    ::umask(022);
    const BrowserSide side = beginBrowserSession();
    resetConsole(side.keys, 1, false, side.display);
    console().savedFiles = side.savedFiles;
    showPlaceToPage();
    return Started{};
}
