#include "reader/main_menu.h"

#include <cstring>

#include "content/issue.h"
#include "content/screen_stream.h"
#include "dos/console.h"
#include "dos/key_codes.h"
#include "dos/services.h"
#include "reader/extended_keys.h"
#include "reader/place_path.h"
#include "reader/section_menu.h"

int plainMode = 0;
int doorMode = 0;

namespace {

constexpr char ResetText[] = "\x1b[0;m";

}  // namespace

void dropPendingKeys()
{
    while (keyPending())
        readKey();
}

int waitKey()
{
    dropPendingKeys();
    return readKey();
}

void instantQuit() { endProcess(); }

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
    placeScreen("closing", ++shown);
    showScreen(issue.closingScreens[2]);
    readKey();
    showScreen(ResetText);
}

void quitWithClosing()
{
    runClosing();
    showScreen(ResetText);
    endProcess();
}

void endOfTime()
{
    showScreen(theIssue().closingScreens[2]);
    showScreen(ResetText);
    endProcess();
}

void runMainMenu(int argc, char** argv)
{
    const Issue& issue = theIssue();
    if (argc > 1 && std::strcmp(argv[1], "/0") == 0)
        plainMode = 1;
    if (plainMode == 0) {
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
            readExtendedKey(MenuHelp);
        } else if (key == 'I' || key == 'i') {
            instantQuit();
        } else if (key == 'Q' || key == 'q') {
            quitWithClosing();
        } else if (const Section* section = findSection(issue, key)) {
            runSection(*section);
            showScreen(issue.mainMenuScreen);
        }
    }
}
