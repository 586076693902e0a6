#include "tools/screen_trace.h"

#include <cstring>

#include "dos/ansi.h"
#include "reader/presentation.h"

namespace {

bool letterOrDigit(std::uint8_t b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
}

class Tracer {
public:
    explicit Tracer(ScreenTrace& t) : t_(t)
    {
        for (auto& row : t_.drawnBy)
            for (int& cell : row)
                cell = -1;
    }

    void feed(const std::string& bytes, std::size_t firstOffset, bool fromText)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            byte(static_cast<std::uint8_t>(bytes[i]), firstOffset + i, fromText);
    }

private:
    void scrolled(std::size_t offset, int col)
    {
        t_.scrolls.push_back({offset, ScreenRows, col + 1});
        std::memmove(&t_.drawnBy[0][0], &t_.drawnBy[1][0], sizeof(int) * ScreenCols * (ScreenRows - 1));
        for (int& cell : t_.drawnBy[ScreenRows - 1])
            cell = -1;
    }

    void byte(std::uint8_t b, std::size_t offset, bool fromText)
    {
        Screen& s = t_.screen;
        const bool ground = state_.mode == AnsiState::Mode::Ground;
        const bool glyph = ground && b != 0x1B && b != '\n' && b != '\r';
        if (glyph) {
            const int row = s.row, col = s.col;
            // Text that runs on: a word cut by the right edge, a letter or
            // digit in column 80 and the next one at the start of the next
            // row. (Art that fills whole rows runs on by design.)
            if (wrapPending_ && wrapWord_ && letterOrDigit(b))
                t_.pastColumn80.push_back(wrap_);
            wrapPending_ = false;
            ansiFeed(state_, s, &b, 1);
            t_.drawnBy[row][col] = fromText ? static_cast<int>(offset) : -1;
            if (col == ScreenCols - 1) {
                if (fromText) {
                    wrap_ = {offset, row + 1, col + 1};
                    wrapPending_ = true;
                    wrapWord_ = letterOrDigit(b);
                }
                if (row == ScreenRows - 1) {
                    if (fromText)
                        t_.bottomRight.push_back({offset, row + 1, col + 1});
                    scrolled(offset, col);
                }
            }
            return;
        }
        if (ground && b == '\n') {
            // A line that filled all 80 columns has wrapped already: its line
            // feed leaves the row it wrapped to blank.
            if (wrapPending_ && fromText)
                t_.blankAfterWrap.push_back({offset, s.row + 1, s.col + 1});
            wrapPending_ = false;
            if (s.row == ScreenRows - 1)
                scrolled(offset, s.col);
            const std::uint8_t crlf[2] = {'\r', '\n'};
            ansiFeed(state_, s, crlf, 2);
            return;
        }
        const bool inSequence = state_.mode == AnsiState::Mode::Csi;
        ansiFeed(state_, s, &b, 1);
        // A sequence that ends here and moves the cursor ends the running text;
        // one that only sets colours does not.
        if (inSequence && state_.mode == AnsiState::Mode::Ground && b != 'm')
            wrapPending_ = false;
        if (ground && b == '\r')
            wrapPending_ = false;
        // Clearing the screen leaves nothing that a byte drew.
        if (inSequence && b == 'J' && s.row == 0 && s.col == 0)
            for (auto& row : t_.drawnBy)
                for (int& cell : row)
                    cell = -1;
    }

    ScreenTrace& t_;
    AnsiState state_;
    bool wrapPending_ = false;
    bool wrapWord_ = false;
    TraceEvent wrap_{};
};

}  // namespace

ScreenTrace traceScreen(const std::string& text, TextRole role)
{
    ScreenTrace t;
    Tracer tracer(t);
    const std::size_t end = text.size();
    t.readerBytesFrom = end;
    if (role == TextRole::SavablePage)
        tracer.feed(ClearScreen, end, false);
    tracer.feed(text, 0, true);
    tracer.feed("\n", end, false);
    if (role == TextRole::SavablePage || role == TextRole::PicturePage)
        tracer.feed(PagerPrompt, end + 1, false);
    // A row the wrap left blank that the text draws on later is no fault.
    std::erase_if(t.blankAfterWrap, [&](const TraceEvent& e) {
        if (!t.scrolls.empty())
            return true;  // the rows moved: scrolling is told on its own
        for (int col = 0; col < ScreenCols; ++col)
            if (t.drawnBy[e.row - 1][col] >= 0)
                return true;
        return false;
    });
    return t;
}
