// The renderer's target for a caller's BBS terminal, played back on an
// independent model of such a terminal (CP437, ANSI-BBS, immediate wrap).
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dos/ansi.h"
#include "render/bbs_sgr.h"
#include "render/bbs_target.h"
#include "render/renderer.h"
#include "support/bbs_screen_match.h"
#include "support/bbs_screen_model.h"

namespace {

std::string render(TerminalView& v, const Screen& s)
{
    std::string out;
    renderFrame(v, s, bbsTerminalCaps(), out);
    return out;
}

// Every byte in many attributes, blank runs, the last row and column full.
Screen picture()
{
    Screen s;
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x) {
            const int i = y * ScreenCols + x;
            std::uint8_t ch = static_cast<std::uint8_t>(i);
            if (y % 5 == 3)
                ch = x % 11 < 6 ? ' ' : 0xC4;
            s.cells[y][x] = {ch, static_cast<std::uint8_t>((i / 7) % 256)};
        }
    s.cells[24][79] = {0xDB, 0x9E};
    s.row = 12;
    s.col = 40;
    return s;
}

Screen menuScreen()
{
    Screen s;
    const std::string text = "\x1b[44m\x1b[2J\x1b[1;33mMain menu\x1b[10;5H\xC9\xCD\xCD\xBB\x1b[25;70H\x1b[0;36mfooter";
    AnsiState st;
    ansiFeed(st, s, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    s.row = 12;
    s.col = 40;
    return s;
}

TEST(BbsRenderer, FullPictureOnAFreshTerminal)
{
    const Screen s = picture();
    TerminalView v;
    BbsScreenModel t;
    t.feed("\x1b[1;5;31;44mSomeone else's text\r\n");
    const std::string out = render(v, s);
    t.feed(out);
    EXPECT_TRUE(bbsShowsScreen(t, s));
    EXPECT_EQ(out.find('\xFF'), std::string::npos) << "0xFF would be telnet's IAC";
    EXPECT_EQ(render(v, s), "");
}

TEST(BbsRenderer, ChangingFramesStayInStep)
{
    std::mt19937 rng(13);
    // a number in 0..n-1
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    TerminalView v;
    BbsScreenModel t;
    Screen s = picture();
    t.feed(render(v, s));
    for (int frame = 0; frame < 400; ++frame) {
        const int kind = below(10);
        if (kind == 0) {
            scrollRect(s, FullScreen, static_cast<std::uint8_t>(rng()));
        } else if (kind == 1) {
            s.attr = static_cast<std::uint8_t>(rng());
            clearScreen(s);
        } else {
            for (int k = 1 + below(kind * 4); k > 0; --k) {
                // the last row and column often: where the wrap matters
                const int y = rng() % 3 ? below(ScreenRows) : ScreenRows - 1;
                const int x = rng() % 3 ? below(ScreenCols) : ScreenCols - 1 - below(2);
                Cell& c = s.cells[y][x];
                c.ch = rng() % 3 ? static_cast<std::uint8_t>(rng()) : ' ';
                if (rng() % 2)
                    c.attr = static_cast<std::uint8_t>(rng());
            }
        }
        s.row = below(ScreenRows);
        s.col = below(ScreenCols);
        const std::string out = render(v, s);
        ASSERT_EQ(out.find('\xFF'), std::string::npos);
        t.feed(out);
        ASSERT_TRUE(bbsShowsScreen(t, s)) << "frame " << frame;
    }
}

TEST(BbsRenderer, TheBottomRightCellIsDrawnWithoutScrolling)
{
    struct Case {
        const char* name;
        Cell corner, left;
    };
    const Case cases[] = {
        {"a glyph", {0xDB, 0x1E}, {' ', 0x07}},
        {"a blank in a new background", {' ', 0x40}, {'x', 0x07}},
        {"a glyph beside a blinking glyph", {'!', 0x0F}, {'?', 0xCE}},
        {"a control byte's glyph", {0x0D, 0x2A}, {0x1B, 0x3B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s = menuScreen();
        TerminalView v;
        BbsScreenModel t;
        t.feed(render(v, s));
        s.cells[24][79] = c.corner;
        s.cells[24][78] = c.left;
        t.feed(render(v, s));
        EXPECT_TRUE(bbsShowsScreen(t, s));
    }
}

TEST(BbsRenderer, ColoursAreTheEightWithBoldAndBlink)
{
    struct Case {
        int from;
        std::uint8_t to;
        const char* sgr;
    };
    const Case cases[] = {
        {-1, 0x07, "0;37;40"},      // not known: a reset and everything
        {-1, 0x9E, "0;1;5;33;44"},  // bright yellow blinking on blue
        {0x07, 0x0F, "1"},          // bright: bold alone
        {0x0F, 0x07, "0;37;40"},    // back from bright: only a reset does it
        {0x87, 0x07, "0;37;40"},    // back from blink
        {0x07, 0x87, "5"},          // blink added
        {0x17, 0x14, "31"},         // foreground alone (DOS red is ANSI 1)
        {0x17, 0x67, "43"},         // background alone (DOS brown is ANSI 3)
        {0x0F, 0x3E, "33;46"},      // bright stays: colours alone
        {0x70, 0x70, ""},           // no change
    };
    for (const Case& c : cases) {
        std::string out;
        appendBbsSgrChange(out, c.from, c.to);
        EXPECT_EQ(out, c.sgr) << c.from << " -> " << int(c.to);
    }
}

TEST(BbsRenderer, ControlBytesGoAsDrawableGlyphs)
{
    // The glyph the caller sees for each byte a BBS terminal acts on.
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {
        {0x00, ' '}, {0x07, 0xF9}, {0x08, 0xDB}, {0x09, 'o'},  {0x0A, 0xDB},
        {0x0C, '+'}, {0x0D, 0x0E}, {0x1B, '<'},  {0x7F, 0x1E}, {0xFF, ' '},
    };
    for (const auto& [byte, sent] : cases)
        EXPECT_EQ(static_cast<std::uint8_t>(Cp437ForBbs[byte]), sent) << int(byte);
    // every other byte goes as it stands
    int same = 0;
    for (int b = 0; b < 256; ++b)
        same += static_cast<std::uint8_t>(Cp437ForBbs[b]) == b;
    EXPECT_EQ(same, 256 - 10);
}

}  // namespace
