#include "tools/draw/unwatched_console.h"

#include "dos/console.h"
#include "dos/cp437.h"
#include "dos/display.h"
#include "dos/services.h"
#include "reader/presentation.h"
#include "tools/base/utf8.h"

namespace {

// A display for a console nobody watches: the screen is read afterwards.
class UnwatchedDisplay final : public Display {
public:
    void present(const Screen&) override {}
    void restore() override {}
};

}  // namespace

void drawReaderText(const std::string& text, TextRole role)
{
    switch (role) {
    case TextRole::Screen: streamWrite(text.data(), text.size(), {.lineFeed = true}); break;
    case TextRole::SavablePage: streamWrite(ClearScreen, sizeof ClearScreen - 1); [[fallthrough]];
    case TextRole::PicturePage:
        streamWrite(text.data(), text.size(), {.lineFeed = true});
        streamWrite(PagerPrompt, sizeof PagerPrompt - 1);
        break;
    case TextRole::HelpText:
        // As the popup opens: colours, window, the text from its top-left
        // cell; the cursor stays where the text ends while the key is awaited.
        setTextColor(HelpColours.foreground);
        setTextBackground(HelpColours.background);
        setTextWindow(HelpWindow.left, HelpWindow.top, HelpWindow.right, HelpWindow.bottom);
        writeInWindow(text.c_str());
        break;
    }
}

Screen unwatchedScreen(const std::string& text, TextRole role)
{
    static UnwatchedDisplay unwatched;
    resetConsole({.toFile = false, .display = &unwatched});
    drawReaderText(text, role);
    return consoleScreen();
}

std::string rowUtf8(const Screen& s, int row1)
{
    int end = ScreenCols;
    while (end > 0 && Cp437ToUnicode[s.cells[row1 - 1][end - 1].ch] == U' ')
        --end;
    std::string out;
    for (int x = 0; x < end; ++x)
        appendUtf8(out, Cp437ToUnicode[s.cells[row1 - 1][x].ch]);
    return out;
}

std::string screenRowsUtf8(const Screen& s)
{
    std::string out;
    for (int y = 1; y <= ScreenRows; ++y)
        out += rowUtf8(s, y) + "\n";
    return out;
}
