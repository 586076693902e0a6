#include "browser/browser_start.h"

#include <sys/stat.h>

#include "browser/browser_place.h"
#include "browser/browser_session.h"
#include "dos/console.h"

void startBrowserSide()
{
    // The in-memory file system starts with a mask that gives a new file no
    // permissions at all; saved files are made as on any Unix account.
    ::umask(022);
    const BrowserSide side = beginBrowserSession();
    resetConsole({.keys = side.keys, .outFd = 1, .toFile = false, .display = side.display, .side = side.side});
    showPlaceToPage();
}
