#include "tools/draw/screen_trace.h"

#include <cstring>

#include "dos/ansi.h"
#include "reader/presentation.h"

namespace {

bool letterOrDigit(std::uint8_t b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9');
}

// Listens to the console's parser byte by byte, draws what it reads on the
// screen as the console does, and notes where each byte landed.
class Tracer {
public:
    static constexpr bool SeesText = true;

    explicit Tracer(ScreenTrace& t) : t_(t), draw_{t.screen}
    {
        for (auto& row : t_.drawnBy)
            for (int& cell : row)
                cell = -1;
    }

    void feed(const std::string& bytes, std::size_t firstOffset, bool fromText)
    {
        fromText_ = fromText;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            offset_ = firstOffset + i;
            const auto b = static_cast<std::uint8_t>(bytes[i]);
            ansiParse(state_, &b, 1, *this);
        }
    }

    void glyphs(const std::uint8_t* run, std::size_t n)
    {
        for (std::size_t k = 0; k < n; ++k)
            glyph(run[k]);
    }

    // Each LF goes out as CR LF, as on standard output.
    void lineFeed()
    {
        // A line that filled all 80 columns has wrapped already: its line
        // feed leaves the row it wrapped to blank.
        if (wrapPending_ && fromText_)
            t_.blankAfterWrap.push_back({offset_, t_.screen.row + 1, t_.screen.col + 1});
        wrapPending_ = false;
        if (t_.screen.row == ScreenRows - 1)
            scrolled(t_.screen.col);
        draw_.carriageReturn();
        draw_.lineFeed();
    }

    void carriageReturn()
    {
        wrapPending_ = false;
        draw_.carriageReturn();
    }

    void sequence(const AnsiState& st, std::uint8_t final)
    {
        draw_.sequence(st, final);
        // A sequence that moves the cursor ends the running text; one that
        // only sets colours does not.
        if (final != 'm')
            wrapPending_ = false;
        // Clearing the screen leaves nothing that a byte drew.
        if (final == 'J' && t_.screen.row == 0 && t_.screen.col == 0)
            for (auto& row : t_.drawnBy)
                for (int& cell : row)
                    cell = -1;
    }

private:
    void scrolled(int col)
    {
        t_.scrolls.push_back({offset_, ScreenRows, col + 1});
        std::memmove(&t_.drawnBy[0][0], &t_.drawnBy[1][0], sizeof(int) * ScreenCols * (ScreenRows - 1));
        for (int& cell : t_.drawnBy[ScreenRows - 1])
            cell = -1;
    }

    void glyph(std::uint8_t b)
    {
        const int row = t_.screen.row, col = t_.screen.col;
        // Text that runs on: a word cut by the right edge, a letter or digit
        // in column 80 and the next one at the start of the next row. (Art
        // that fills whole rows runs on by design.)
        if (wrapPending_ && wrapWord_ && letterOrDigit(b))
            t_.pastColumn80.push_back(wrap_);
        wrapPending_ = false;
        draw_.glyphs(&b, 1);
        t_.drawnBy[row][col] = fromText_ ? static_cast<int>(offset_) : -1;
        if (col == ScreenCols - 1) {
            if (fromText_) {
                wrap_ = {offset_, row + 1, col + 1};
                wrapPending_ = true;
                wrapWord_ = letterOrDigit(b);
            }
            if (row == ScreenRows - 1) {
                if (fromText_)
                    t_.bottomRight.push_back({offset_, row + 1, col + 1});
                scrolled(col);
            }
        }
    }

    ScreenTrace& t_;
    ScreenPerform draw_;
    AnsiState state_;
    std::size_t offset_ = 0;
    bool fromText_ = false;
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
