#include "browser/browser_session.h"

#include <cstdint>
#include <emscripten.h>
#include <vector>

#include "browser/browser_place.h"
#include "browser/cell_changes.h"
#include "browser/download_name.h"
#include "dos/cp437.h"
#include "fonts/vga_8x16.h"
#include "keys/key_pump.h"
#include "render/blink_phase.h"

// The page's calls (web/page.js).
// clang-format off
// What the page draws the screen with: the VGA font (256 glyphs of 16 rows),
// the characters the CP437 bytes are as text, and the blink's half period.
EM_JS(void, pageBegin, (const std::uint8_t* font, const char32_t* unicode, int blinkHalfPeriodMs), {
    Module.page.begin({
        font: HEAPU8.slice(font, font + 4096),
        unicode: HEAPU32.slice(unicode >> 2, (unicode >> 2) + 256),
        blinkHalfPeriodMs: blinkHalfPeriodMs,
    });
});
// The cells that changed (browser/cell_changes.h), and the cursor: where it
// is, and whether the page shows it.
EM_JS(void, pageCells, (const std::uint32_t* cells, int n, int row, int col, int cursorShown), {
    Module.page.cells(HEAPU32.slice(cells >> 2, (cells >> 2) + n), row, col, cursorShown !== 0);
});
EM_JS(int, pageTakeByte, (), {
    return Module.page.takeByte();
});
// Yields to the browser until the page has key bytes (1) or timeoutMs has
// passed (0); timeoutMs 0 only lets the page deliver what was typed.
// keyWait: the reader is waiting for a key press, not settling a sequence.
EM_ASYNC_JS(int, pageWaitForInput, (int timeoutMs, int keyWait), {
    return await Module.page.waitForInput(timeoutMs, keyWait !== 0);
});
EM_JS(void, pageOfferDownload, (const char* path, const char* name), {
    Module.page.offerDownload(UTF8ToString(path), UTF8ToString(name));
});
// The reader has ended: the page shows so, and this call never comes back,
// so that nothing unwinds through the page.
EM_ASYNC_JS(void, pageEnd, (), {
    Module.page.ended();
    await new Promise(() => {});
});
// clang-format on

namespace {

// Where the reader takes typed text, the page shows (and blinks) the
// cursor; elsewhere it stays hidden, as a blinking mark over the art would
// tell the reader nothing. A line of typed text is a text window narrowed
// to a box, the cursor on an empty cell of it in the box's colours.
bool takesTypedText(const Screen& s)
{
    const Rect& w = s.window;
    if (w == FullScreen || s.row < w.top - 1 || s.row > w.bottom - 1 || s.col < w.left - 1 || s.col > w.right - 1)
        return false;
    const Cell& c = s.cells[s.row][s.col];
    return (c.ch == ' ' || c.ch == 0 || c.ch == 0xFF) && c.attr == s.windowAttr;
}

// The page paints the console's cells itself, in the VGA font, and blinks
// the blinking ones: the module hands it only the cells that changed.
class BrowserDisplay final : public Display {
public:
    void begin()
    {
        static_assert(sizeof VgaFont8x16 == 4096);
        pageBegin(&VgaFont8x16[0][0], Cp437ToUnicode, BlinkHalfPeriodMs);
    }
    void present(const Screen& s) override
    {
        changes_.clear();
        takeCellChanges(shown_, s, first_, changes_);
        first_ = false;
        const bool cursor = takesTypedText(s);
        if (changes_.empty() && s.row == row_ && s.col == col_ && cursor == cursorShown_)
            return;
        row_ = s.row;
        col_ = s.col;
        cursorShown_ = cursor;
        pageCells(changes_.data(), static_cast<int>(changes_.size()), s.row, s.col, cursor ? 1 : 0);
    }
    [[noreturn]] void restore() override
    {
        pageEnd();
        __builtin_unreachable();
    }

private:
    Screen shown_;
    bool first_ = true;
    int row_ = -1, col_ = -1;
    bool cursorShown_ = false;
    std::vector<std::uint32_t> changes_;
};

// The page's wait for bytes, for the key pump: a wait yields to the browser
// until the page has bytes.
class BrowserKeys final : public KeySource, private ByteWait {
public:
    BrowserKeys() : pump_(*this, TerminalEscapeWaitMs) {}
    int next() override { return pump_.next(); }
    bool pending() override { return pump_.pending(); }

private:
    WaitOutcome wait(int ms) override
    {
        // What was typed while the reader was busy reaches the page only
        // once the browser has had its turn.
        if (take())
            return WaitOutcome::Bytes;
        if (pageWaitForInput(ms, ms < 0 ? 1 : 0) == 0)
            return WaitOutcome::Nothing;
        return take() ? WaitOutcome::Bytes : WaitOutcome::Interrupted;
    }
    // Feeds the pump what the page holds, as far as the pump has room;
    // false when the page held nothing.
    bool take()
    {
        bool any = false;
        for (std::size_t room = pump_.feedRoom(); room > 0; --room) {
            const int b = pageTakeByte();
            if (b < 0)
                break;
            const std::uint8_t byte = static_cast<std::uint8_t>(b);
            pump_.feed(&byte, 1);
            any = true;
        }
        return any;
    }
    KeyPump pump_;
};

class BrowserAnswers final : public ConsoleSide {
public:
    bool takesName(const char* name) const override { return browserKeepsName(name); }
    void completed(const char* name) override { pageOfferDownload(name, downloadName(name).c_str()); }
    void placeChanged(const char* place) override { placeForPage(place); }
};

}  // namespace

BrowserSide beginBrowserSession()
{
    static BrowserDisplay display;
    static BrowserKeys keys;
    static BrowserAnswers answers;
    display.begin();
    return {&display, &keys, &answers};
}
