/*
 * Shows the two intro screens, unless in plain mode, and then loops on the main menu, where a key
 * opens help, quits or runs a section.
 */
#include "reader/main_menu.h"

#include <cstring>

#include "content/issue.h"
#include "content/screen_stream.h"
#include "dos/key_codes.h"
#include "reader/extended_keys.h"
#include "reader/key_wait.h"
#include "reader/place_tracking.h"
#include "reader/run_mode.h"
#include "reader/section_menu.h"
#include "reader/ways_out.h"

void runMainMenu(int argc, char** argv)
{
    const Issue& issue = theIssue();
    if (argc > 1 && std::strcmp(argv[1], "/0") == 0)
        plainMode = true;
    if (!plainMode) {
        placeScreen("intro", 1);
        showScreen(issue.introScreens[0]);
        waitKey();
        placeScreen("intro", 2);
        showScreen(issue.introScreens[1]);
        waitKey();
    }
    placeScreen(nullptr, 0);
    dropPendingKeys();
    showScreen(issue.mainMenuScreen);

    for (;;) {
        const int key = waitKey();
        if (key == key::ExtendedKey) {
            // The result is not needed, but the call is: it uses up the second code. Left unread,
            // PgUp's 0x49 would come back as 'I' and quit at once.
            readExtendedKey(MenuHelp);
        } else if (key == 'I' || key == 'i') {
            instantQuit();
        } else if (key == 'Q' || key == 'q') {
            quitWithClosing();
        } else if (const Section* section = findSection(issue, key)) {
            runSection(*section);
            // The section has drawn over the menu, so it is shown again before the next key.
            showScreen(issue.mainMenuScreen);
        }
    }
}
