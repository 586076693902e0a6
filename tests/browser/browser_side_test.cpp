// The pieces of the page's side that need no browser: which names a
// download keeps as typed, and the blink's two phases.
#include <gtest/gtest.h>

#include <string>

#include "browser/download_name.h"
#include "render/blink_phase.h"

namespace {

struct NameCase {
    const char* name;
    bool kept;
};

TEST(DownloadName, KeptOnlyWhereTheBrowserWouldNotChangeIt)
{
    const NameCase cases[] = {
        {"ARTICLE.TXT", true}, {"lists-1993.txt", true}, {"my notes (2).txt", true},
        {"x", true},           {"CONSOLE.TXT", true},    // a device name only as the whole stem
        {"COM10", true},       {"\x82t\x82.txt", true},  // CP437 letters: the download name is Unicode
        {"", false},           {"a:b.txt", false},       {"dir/name", false},
        {"dir\\name", false},  {"what?", false},         {"star*", false},
        {"\"quoted\"", false}, {"<less", false},         {"more>", false},
        {"pipe|d", false},     {"~tilde", false},        {"tab\there", false},
        {"\x0dname", false},  // Enter typed on an empty name
        {"del\x7f", false},    {".hidden", false},       {"notes.", false},
        {" lead", false},      {"trail ", false},        {"\xffnbsp", false},
        {"CON", false},        {"con.txt", false},       {"Lpt1", false},
        {"nul.tar.gz", false}, {"AUX", false},           {"COM9.log", false},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(browserKeepsName(c.name), c.kept) << '"' << c.name << '"';
}

TEST(DownloadName, IsTheTypedNameInUnicode)
{
    EXPECT_EQ(downloadName("ARTICLE.TXT"), "ARTICLE.TXT");
    EXPECT_EQ(downloadName("caf\x82.txt"), "caf\xC3\xA9.txt");  // é
    EXPECT_EQ(downloadName("\x9b\xe1"), "\xC2\xA2\xC3\x9F");    // ¢ ß
    EXPECT_EQ(downloadName("\xb0"), "\xE2\x96\x91");            // ░
}

TEST(BlinkPhase, OffPhaseHidesOnlyBlinkingGlyphsAndKeepsTheirText)
{
    Screen s;
    s.cells[0][0] = {'A', 0x9E};    // blinking yellow on blue
    s.cells[0][1] = {'B', 0x1E};    // steady yellow on blue
    s.cells[24][79] = {'C', 0xCF};  // blinking white on red
    s.row = 3;
    s.col = 7;
    ASSERT_TRUE(hasBlink(s));
    const Screen off = blinkedOff(s);
    EXPECT_EQ(off.cells[0][0], (Cell{'A', 0x91}));
    EXPECT_EQ(off.cells[0][1], s.cells[0][1]);
    EXPECT_EQ(off.cells[24][79], (Cell{'C', 0xC4}));
    EXPECT_EQ(off.cells[5][5], s.cells[5][5]);
    EXPECT_EQ(off.row, 3);
    EXPECT_EQ(off.col, 7);
    EXPECT_FALSE(hasBlink(Screen{}));
}

}  // namespace
