#include "reader/door_warning.h"

#include <string>

#include "dos/console.h"
#include "dos/key_codes.h"
#include "dos/key_source.h"
#include "dos/services.h"
#include "reader/draw_box.h"
#include "reader/ways_out.h"

namespace {

// Of the 40 columns of the panel: two of indent, and room for the text.
constexpr std::size_t TextColumns = 36;
// Of a caller's name in a warning, so that a long one leaves room for the rest.
constexpr std::size_t MaxNameBytes = 20;
constexpr char PressAnyKey[] = "\n\r\n\r  Press any key to read on.";

// The words of text in lines of at most TextColumns, each opened by "\n\r"
// and the indent, as the panel shows them.
std::string wrapped(const std::string& text)
{
    std::string out, line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = text.find(' ', at);
        const std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        if (!line.empty() && line.size() + 1 + word.size() > TextColumns) {
            out += "\n\r  " + line;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        out += "\n\r  " + line;
    return out;
}

// ", NAME" for a caller the side knows by name, else nothing.
std::string byName()
{
    std::string name = console().side().callerName();
    if (name.size() > MaxNameBytes)
        name.resize(MaxNameBytes);
    return name.empty() ? name : ", " + name;
}

std::string idleWarning()
{
    return wrapped("Are you still there" + byName() +
                   "? Brisquell Magazine closes in a minute or less unless a key is pressed.") +
           PressAnyKey;
}

std::string timeWarning()
{
    const int minutes = console().side().minutesLeft();
    std::string left;
    if (minutes < 0)
        left = "Brisquell Magazine closes in a minute or less.";
    else if (minutes == 0)
        left = "less than a minute is left before Brisquell Magazine closes.";
    else if (minutes == 1)
        left = "1 minute is left before Brisquell Magazine closes.";
    else
        left = std::to_string(minutes) + " minutes are left before Brisquell Magazine closes.";
    return wrapped("Your time on the board is nearly up" + byName() + ": " + left) + PressAnyKey;
}

void showWarning(const std::string& text)
{
    // Everything the console holds - cells, cursor, window and colours - is
    // put back as it was, whatever the reader was in the middle of.
    const Screen under = consoleScreen();
    drawBox(DoorWarningBox);
    writeInWindow(text.c_str());
    // One key takes it down, an extended key whole, so that its second code
    // cannot count as a key of its own where the reader was waiting.
    if (readKey() == key::ExtendedKey)
        readKey();
    consoleScreen() = under;
    presentScreen();
}

}  // namespace

void answerDoorLimits()
{
    static DoorLimitsAnswered answered{console().side()};
    console().setup.side = &answered;
}

void showSavingNote()
{
    showWarning(wrapped("Saving an article is for readers of Brisquell Magazine on their own machine: nothing is saved "
                        "on the board.") +
                PressAnyKey);
}

void answerDoorLimit(int event)
{
    switch (event) {
    case KeyIdleWarning: showWarning(idleWarning()); break;
    case KeyTimeWarning: showWarning(timeWarning()); break;
    case KeyTimeUp: endOfTime();
    default: break;
    }
}
