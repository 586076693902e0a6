// The pieces of the page's side that need no browser: which names a
// download keeps as typed, the blink's two phases, and the cells the page
// is handed to catch up with the console.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "browser/cell_changes.h"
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

// The index in the high half, the byte and the attribute in the low half.
TEST(CellChanges, PackIndexByteAndAttribute)
{
    EXPECT_EQ(packCell(0, Cell{' ', 0x07}), 0x00002007u);
    EXPECT_EQ(packCell(1999, Cell{0xDB, 0x9E}), (1999u << 16) | 0xDB9Eu);
}

TEST(CellChanges, AllCellsAtFirstThenOnlyThoseThatDiffer)
{
    Screen shown, next;
    std::vector<std::uint32_t> out;
    takeCellChanges(shown, next, true, out);
    ASSERT_EQ(out.size(), 2000u);
    EXPECT_EQ(out[0], packCell(0, Cell{}));
    EXPECT_EQ(out[1999], packCell(1999, Cell{}));

    out.clear();
    takeCellChanges(shown, next, false, out);
    EXPECT_TRUE(out.empty()) << "nothing changed";

    next.cells[0][79] = {'A', 0x1E};
    next.cells[24][0] = {0xB0, 0x9F};
    next.cells[12][40].attr = 0x70;  // the colours alone
    next.row = 5;                    // the cursor is not a cell
    out.clear();
    takeCellChanges(shown, next, false, out);
    const std::vector<std::uint32_t> want = {packCell(79, next.cells[0][79]),
                                             packCell(12 * 80 + 40, next.cells[12][40]),
                                             packCell(24 * 80, next.cells[24][0])};
    EXPECT_EQ(out, want);
    EXPECT_EQ(shown.cells[24][0], next.cells[24][0]) << "the page holds them now";

    out.clear();
    takeCellChanges(shown, next, false, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
