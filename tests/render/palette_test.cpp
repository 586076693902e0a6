// DOS attributes as terminal SGR parameters, in both colour depths.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dos/ansi.h"
#include "local/local_session.h"
#include "render/palette.h"

namespace {

struct ColourCase {
    const char* name;
    int fg;           // SGR foreground in 16 colours
    const char* rgb;  // the VGA value as r;g;b
};

// In DOS order: blue is 1 and red is 4, brown (not dark yellow) is 6.
const ColourCase Colours[16] = {
    {"black", 30, "0;0;0"},           {"blue", 34, "0;0;170"},
    {"green", 32, "0;170;0"},         {"cyan", 36, "0;170;170"},
    {"red", 31, "170;0;0"},           {"magenta", 35, "170;0;170"},
    {"brown", 33, "170;85;0"},        {"light grey", 37, "170;170;170"},
    {"dark grey", 90, "85;85;85"},    {"light blue", 94, "85;85;255"},
    {"light green", 92, "85;255;85"}, {"light cyan", 96, "85;255;255"},
    {"light red", 91, "255;85;85"},   {"light magenta", 95, "255;85;255"},
    {"yellow", 93, "255;255;85"},     {"white", 97, "255;255;255"},
};

std::string change(int from, int to, ColourDepth depth)
{
    std::string out;
    appendSgrChange(out, from, static_cast<std::uint8_t>(to), depth);
    return out;
}

TEST(Palette, EveryForegroundInBothDepths)
{
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(Colours[c].name);
        // from an unknown state everything is set, after a reset
        EXPECT_EQ(change(-1, c, ColourDepth::Basic), "0;" + std::to_string(Colours[c].fg) + ";40");
        EXPECT_EQ(change(-1, c, ColourDepth::TrueColour), std::string("0;38;2;") + Colours[c].rgb + ";48;2;0;0;0");
        // from another foreground only the foreground changes
        const int other = (c + 1) % 16;
        EXPECT_EQ(change(other, c, ColourDepth::Basic), std::to_string(Colours[c].fg));
        EXPECT_EQ(change(other, c, ColourDepth::TrueColour), std::string("38;2;") + Colours[c].rgb);
    }
}

TEST(Palette, EveryBackgroundInBothDepths)
{
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(Colours[c].name);
        const int attr = c << 4 | 0x07;
        EXPECT_EQ(change(-1, attr, ColourDepth::Basic), "0;37;" + std::to_string(Colours[c].fg + 10));
        const int from = ((c + 1) % 8) << 4 | 0x07;
        EXPECT_EQ(change(from, attr, ColourDepth::Basic), std::to_string(Colours[c].fg + 10));
        EXPECT_EQ(change(from, attr, ColourDepth::TrueColour), std::string("48;2;") + Colours[c].rgb);
    }
}

TEST(Palette, AgreesWithTheInterpretersColourOrder)
{
    // What ESC[3Xm sets on the emulated screen is what the terminal is told back.
    for (int dos = 0; dos < 8; ++dos) {
        EXPECT_EQ(AnsiToDosColour[DosPalette[dos].sgr - 30], dos);
        EXPECT_EQ(AnsiToDosColour[DosPalette[dos + 8].sgr - 90], dos);
    }
}

TEST(Palette, BlinkIsSgrFiveAndOnlyChangesAreSent)
{
    struct Case {
        int from, to;
        const char* basic;
    };
    const Case cases[] = {
        {0x07, 0x87, "5"},        // blink on
        {0x87, 0x07, "25"},       // blink off
        {-1, 0xCE, "0;93;41;5"},  // yellow on red, blinking
        {0x1F, 0x1F, ""},         // nothing changed, nothing sent
        {0x17, 0x1E, "93"},       // bright yellow text, same blue background
        {0x17, 0x47, "41"},       // background only
        {0x17, 0xC0, "30;41;5"},  // everything but a reset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.from << " -> " << c.to);
        EXPECT_EQ(change(c.from, c.to, ColourDepth::Basic), c.basic);
    }
    EXPECT_EQ(change(0x07, 0x87, ColourDepth::TrueColour), "5");
    EXPECT_EQ(change(-1, 0x84, ColourDepth::TrueColour), "0;38;2;170;0;0;48;2;0;0;0;5");
}

TEST(Palette, TheVgaPaletteSetsEachSlotThatSixteenColoursDrawWith)
{
    // OSC 4 ; slot ; rgb:rr/gg/bb ... ST: slot n is what SGR 30+n (90+n-8)
    // draws, and it must hold the VGA value of the DOS colour sent that way.
    const std::string set = SetVgaPalette;
    ASSERT_EQ(set.rfind("\x1b]4;", 0), 0u);
    ASSERT_EQ(set.substr(set.size() - 2), "\x1b\\");
    const std::string body = set.substr(4, set.size() - 6);
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t semi = body.find(';', start);
        fields.push_back(body.substr(start, semi - start));
        if (semi == std::string::npos)
            break;
        start = semi + 1;
    }
    ASSERT_EQ(fields.size(), 32u);
    for (int dos = 0; dos < 16; ++dos) {
        const int sgr = DosPalette[dos].sgr;
        const int slot = sgr >= 90 ? sgr - 90 + 8 : sgr - 30;
        SCOPED_TRACE(Colours[dos].name);
        ASSERT_EQ(fields[2 * slot], std::to_string(slot));
        char rgb[16];
        std::snprintf(rgb, sizeof rgb, "rgb:%02x/%02x/%02x", DosPalette[dos].vga.r, DosPalette[dos].vga.g,
                      DosPalette[dos].vga.b);
        EXPECT_EQ(fields[2 * slot + 1], rgb);
    }
    EXPECT_STREQ(ResetPalette, "\x1b]104\x1b\\");
    // drawn in the sixteen colours once the palette holds the VGA values
    for (int from : {-1, 0x07, 0x1F, 0xCE})
        for (int to : {0x00, 0x07, 0x4E, 0x9F, 0xF1})
            EXPECT_EQ(change(from, to, ColourDepth::VgaPalette), change(from, to, ColourDepth::Basic));
}

TEST(Palette, TerminalsKnownNotToTakeThePaletteSetting)
{
    struct Case {
        const char *term, *tmux;
        bool takes;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, true},
        {nullptr, nullptr, true},
        {"linux", nullptr, false},  // the Linux console
        {"linux-16color", nullptr, false},
        {"linuxish", nullptr, true},  // another name that only begins alike
        {"screen", nullptr, false},   // GNU screen
        {"screen.xterm-256color", nullptr, false},
        {"screen-256color", "/tmp/tmux-0/default,1,0", true},  // tmux, which sets TMUX
        {"screen", "", false},
        {"tmux-256color", "/tmp/tmux-0/default,1,0", true},
        {"dumb", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.term ? c.term : "-") << " " << (c.tmux ? c.tmux : "-"));
        EXPECT_EQ(takesPaletteSetting(c.term, c.tmux), c.takes);
    }
}

}  // namespace
