/*
 * Handles an extended key once its leading 0 has been read, and the help popup that F1 opens. The
 * popup saves the cells it covers, waits for a key and puts them back.
 */
#include "reader/extended_keys.h"

#include <new>

#include "content/issue.h"
#include "dos/key_codes.h"
#include "dos/services.h"
#include "reader/place_tracking.h"
#include "reader/presentation.h"
#include "reader/run_mode.h"

namespace {

// Two bytes a cell, and both edges belong to the window, hence the + 1: columns 10 to 12 would be
// three cells, six bytes a row.
constexpr int PopupBytes = (HelpWindow.right - HelpWindow.left + 1) * (HelpWindow.bottom - HelpWindow.top + 1) * 2;

const char* helpText(HelpKind kind) { return kind == MenuHelp ? theIssue().menuHelpText : theIssue().articleHelpText; }

}  // namespace

std::uint8_t readExtendedKey(HelpKind kind)
{
    // Read before the mode is looked at, so that in plain mode too the second code is used up and
    // cannot pass for a key of its own.
    const int code = readKey();
    if (plainMode)
        return 0x20;
    switch (code) {
    case scan::F1: showHelp(kind); return scan::F1;
    case scan::F2:
    case scan::Home:
    case scan::PgUp:
    case scan::End:
    case scan::PgDn: return static_cast<std::uint8_t>(code);
    default: return 0;
    }
}

void showHelp(HelpKind kind)
{
    setTextColor(HelpColours.foreground);
    setTextBackground(HelpColours.background);
    // Without memory the help is still shown, but the cells under it are not put back.
    std::uint8_t* saved = new (std::nothrow) std::uint8_t[PopupBytes];
    if (saved)
        saveRect(HelpWindow.left, HelpWindow.top, HelpWindow.right, HelpWindow.bottom, saved);
    setTextWindow(HelpWindow.left, HelpWindow.top, HelpWindow.right, HelpWindow.bottom);
    writeInWindow(helpText(kind));
    placeHelp(true);
    readKey();
    placeHelp(false);
    if (saved) {
        restoreRect(HelpWindow.left, HelpWindow.top, HelpWindow.right, HelpWindow.bottom, saved);
        delete[] saved;
    }
    setTextWindow(FullScreen.left, FullScreen.top, FullScreen.right, FullScreen.bottom);
}
