#include "reader/door_warning.h"

#include "dos/console.h"
#include "dos/key_codes.h"
#include "dos/key_source.h"
#include "dos/services.h"
#include "reader/draw_box.h"
#include "reader/ways_out.h"

namespace {

constexpr char IdleWarning[] = "\n\r  Are you still there? Brisquell Magazine"
                               "\n\r  closes in a minute or less unless a"
                               "\n\r  key is pressed."
                               "\n\r\n\r  Press any key to read on.";
constexpr char TimeWarning[] = "\n\r  Your time on the board is nearly up:"
                               "\n\r  Brisquell Magazine closes in a minute"
                               "\n\r  or less."
                               "\n\r\n\r  Press any key to read on.";

void showWarning(const char* text)
{
    // Everything the console holds - cells, cursor, window and colours - is
    // put back as it was, whatever the reader was in the middle of.
    const Screen under = consoleScreen();
    drawBox(DoorWarningBox);
    writeInWindow(text);
    // One key takes it down, an extended key whole, so that its second code
    // cannot count as a key of its own where the reader was waiting.
    if (readKey() == key::ExtendedKey)
        readKey();
    consoleScreen() = under;
    presentScreen();
}

}  // namespace

void answerDoorLimit(int event)
{
    switch (event) {
    case KeyIdleWarning: showWarning(IdleWarning); break;
    case KeyTimeWarning: showWarning(TimeWarning); break;
    case KeyTimeUp: endOfTime();
    default: break;
    }
}
