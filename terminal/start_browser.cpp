// The web build's choice of side: always the page.
#include "dos/console.h"
#include "terminal/browser_session.h"
#include "terminal/start_console.h"

void startConsole()
{
    const BrowserSide side = beginBrowserSession();
    resetConsole(side.keys, 1, false, side.display);
    console().savedFiles = side.savedFiles;
}
