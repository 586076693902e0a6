#include "browser/browser_session.h"

#include <cstdint>
#include <emscripten.h>
#include <string>

#include "browser/download_name.h"
#include "keys/key_pump.h"
#include "render/blink_phase.h"
#include "render/renderer.h"

// The page's calls (web/page.js).
// clang-format off
EM_JS(void, pageWrite, (const char* bytes, int n), {
    Module.page.write(HEAPU8.slice(bytes, bytes + n));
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

// Auto-wrap off (a glyph in the bottom-right cell cannot scroll), cursor hidden.
constexpr char EnterBytes[] = "\x1b[?7l\x1b[?25l";
constexpr char ShowCursor[] = "\x1b[?25h", HideCursor[] = "\x1b[?25l";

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

class BrowserDisplay final : public Display {
public:
    BrowserDisplay()
    {
        caps_.utf8 = true;
        caps_.depth = ColourDepth::TrueColour;
        resizeView(view_, ScreenRows, ScreenCols);
    }
    void begin() { pageWrite(EnterBytes, sizeof EnterBytes - 1); }
    void present(const Screen& s) override
    {
        last_ = s;
        draw();
    }
    [[noreturn]] void restore() override
    {
        blinkOff_ = false;
        draw();
        pageEnd();
        __builtin_unreachable();
    }
    // The page's terminal draws no blink of its own: while the reader waits,
    // the two phases are drawn in turn (render/blink_phase.h).
    bool blinking() const { return hasBlink(last_); }
    void blinkTick()
    {
        blinkOff_ = !blinkOff_;
        draw();
    }

private:
    void draw()
    {
        out_.clear();
        renderFrame(view_, blinkOff_ && hasBlink(last_) ? blinkedOff(last_) : last_, caps_, out_);
        const bool cursor = takesTypedText(last_);
        if (cursor != cursorShown_) {
            cursorShown_ = cursor;
            out_ += cursor ? ShowCursor : HideCursor;
        }
        if (!out_.empty())
            pageWrite(out_.data(), static_cast<int>(out_.size()));
    }
    TerminalView view_;
    TerminalCaps caps_;
    Screen last_;
    bool blinkOff_ = false;
    bool cursorShown_ = false;
    std::string out_;
};

// The page's wait for bytes, for the key pump: a wait yields to the browser
// until the page has bytes.
class BrowserKeys final : public KeySource, private ByteWait {
public:
    explicit BrowserKeys(BrowserDisplay& display) : display_(display), pump_(*this, TerminalEscapeWaitMs) {}
    int next() override { return pump_.next(); }
    bool pending() override { return pump_.pending(); }

private:
    Waited wait(int ms) override
    {
        // What was typed while the reader was busy reaches the page only
        // once the browser has had its turn.
        if (take())
            return Waited::Bytes;
        if (ms < 0) {
            // A key wait: the browser has the page until a key comes; the
            // blinking text blinks meanwhile.
            while (pageWaitForInput(display_.blinking() ? BlinkHalfPeriodMs : -1, 1) == 0)
                display_.blinkTick();
        } else if (pageWaitForInput(ms, 0) == 0) {
            return Waited::Nothing;
        }
        return take() ? Waited::Bytes : Waited::Interrupted;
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
    BrowserDisplay& display_;
    KeyPump pump_;
};

class BrowserDownloads final : public SavedFiles {
public:
    bool takesName(const char* name) const override { return browserKeepsName(name); }
    void completed(const char* name) override { pageOfferDownload(name, downloadName(name).c_str()); }
};

}  // namespace

BrowserSide beginBrowserSession()
{
    static BrowserDisplay display;
    static BrowserKeys keys{display};
    static BrowserDownloads downloads;
    display.begin();
    return {&display, &keys, &downloads};
}
