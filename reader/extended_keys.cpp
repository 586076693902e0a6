#include "reader/extended_keys.h"

#include <new>

#include "content/issue.h"
#include "dos/key_codes.h"
#include "dos/services.h"
#include "reader/main_menu.h"
#include "reader/place_path.h"

namespace {

constexpr int PopupLeft = 17, PopupTop = 4, PopupRight = 65, PopupBottom = 21;
constexpr int PopupBytes = (PopupRight - PopupLeft + 1) * (PopupBottom - PopupTop + 1) * 2;

const char* helpText(HelpKind kind) { return kind == MenuHelp ? theIssue().menuHelpText : theIssue().articleHelpText; }

}  // namespace

std::uint8_t readExtendedKey(HelpKind kind)
{
    const int code = readKey();
    if (plainMode == 1)
        return 0x20;
    switch (code) {
    case scan::F1: showHelp(kind); return scan::F1;
    case scan::F2: return doorMode == 1 ? 0 : scan::F2;  // a caller saves nothing on the host
    case scan::Home:
    case scan::PgUp:
    case scan::End:
    case scan::PgDn: return static_cast<std::uint8_t>(code);
    default: return 0;
    }
}

void showHelp(HelpKind kind)
{
    setTextColor(0);
    setTextBackground(3);
    std::uint8_t* saved = new (std::nothrow) std::uint8_t[PopupBytes];
    if (saved)
        saveRect(PopupLeft, PopupTop, PopupRight, PopupBottom, saved);
    setTextWindow(PopupLeft, PopupTop, PopupRight, PopupBottom);
    writeInWindow(helpText(kind));
    placeHelp(true);
    readKey();
    placeHelp(false);
    if (saved) {
        restoreRect(PopupLeft, PopupTop, PopupRight, PopupBottom, saved);
        delete[] saved;
    }
    setTextWindow(1, 1, 80, 25);
}
