// The console services on the emulated screen: windows, colours, window
// writes, saving and restoring rectangles, key reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/services.h"
#include "support/run_reader.h"
#include "support/scripted_keys.h"

namespace {

// Goes through the escape sequence interpreter and ignores the text window, unlike writeInWindow.
void stream(const std::string& bytes) { streamWrite(bytes.data(), bytes.size()); }

class Services : public ::testing::Test {
protected:
    // The console is shared by all tests, so without this reset a window or colour would carry
    // over into the next one. It is given the address of keys, so presses scripted later in the
    // test body are still read.
    void SetUp() override { resetConsole({.keys = &keys}); }
    const Screen& s() { return consoleScreen(); }
    // Takes a row and column counted from 1; the row helper does too, so just the column is
    // shifted for substr.
    std::string text(int row1, int col1, int n) { return row(s(), row1).substr(col1 - 1, n); }
    ScriptedKeys keys;
};

TEST_F(Services, WindowWriteWrapsAtItsRightEdgeAndScrollsInside)
{
    setTextWindow(11, 3, 15, 4);  // 5 x 2
    writeInWindow("abcdefghijklm");
    // "abcde" then "fghij" filled both rows; "klm" scrolled the window up one row
    EXPECT_EQ(text(3, 11, 5), "fghij");
    EXPECT_EQ(text(4, 11, 5), "klm  ");
    EXPECT_EQ(text(3, 10, 1), " ");
    EXPECT_EQ(text(3, 16, 1), " ");
    EXPECT_EQ(s().row, 3);
    // "klm" fills columns 11 to 13, which leaves the cursor in column 14, index 13.
    EXPECT_EQ(s().col, 13);
}

TEST_F(Services, LastCellOfTheWindowWrapsToARowInsideIt)
{
    // 49 x 18 like the help popup: 17 full rows leave the cursor on the 18th, nothing scrolls
    setTextWindow(17, 4, 65, 21);
    // The last x falls in column 65 of row 20, and the wrap must go to column 17 of row 21, not to
    // column 1.
    writeInWindow(std::string(49 * 17, 'x').c_str());
    EXPECT_EQ(text(4, 17, 49), std::string(49, 'x'));
    EXPECT_EQ(text(20, 17, 49), std::string(49, 'x'));
    EXPECT_EQ(text(21, 17, 49), std::string(49, ' '));
    EXPECT_EQ(s().row + 1, 21);
    EXPECT_EQ(s().col + 1, 17);
}

TEST_F(Services, LineFeedKeepsTheColumnAndCarriageReturnGoesToTheLeftEdge)
{
    setTextWindow(13, 6, 54, 14);
    // The line feed leaves the cursor in column 15, so "cd" lands in 15 and 16. The carriage
    // return goes back to 13 for the Z, and column 14 stays blank.
    writeInWindow("ab\ncd\rZ");
    EXPECT_EQ(text(6, 13, 2), "ab");
    EXPECT_EQ(text(7, 13, 4), "Z cd");
}

TEST_F(Services, BackspaceStopsAtTheLeftEdgeAndErasesNothing)
{
    setTextWindow(13, 6, 54, 14);
    // From column 15 two backspaces reach 13 and the third has no effect. X then replaces the a,
    // and the b is still there.
    writeInWindow("ab\b\b\bX");
    EXPECT_EQ(text(6, 13, 2), "Xb");
    writeInWindow(" \b");
    EXPECT_EQ(text(6, 13, 2), "X ");
    EXPECT_EQ(s().col + 1, 14);
}

TEST_F(Services, LineFeedOnTheBottomRowScrollsTheWindowOnly)
{
    stream("outside");
    setTextWindow(10, 10, 12, 11);
    // The window is 3 by 2. "AAA" fills the top row and wraps, "BB" stands on the bottom row, and
    // the line feed there scrolls "BB" up.
    writeInWindow("AAA"
                  "BB"
                  "\n");
    EXPECT_EQ(text(10, 10, 3), "BB ");
    EXPECT_EQ(text(11, 10, 3), "   ");
    EXPECT_EQ(text(1, 1, 7), "outside");
}

TEST_F(Services, ColoursComposeTheAttribute)
{
    setTextWindow(1, 1, 80, 25);
    setTextColor(0);
    setTextBackground(3);
    writeInWindow("a");
    setTextColor(132);  // red, blinking
    setTextBackground(7);
    writeInWindow("b");
    setTextBackground(4);
    clearWindow();
    // Colour 132 is 128 for blink plus 4 for red, 0x84, and background 4 adds 0x40. The clear uses
    // both.
    EXPECT_EQ(s().cells[5][5].attr, 0x40 | 0x84);
    EXPECT_EQ(s().row, 0);
    setTextColor(15);
    writeInWindow("c");
    // Setting 15 replaces the whole foreground, blink included, and keeps the background.
    EXPECT_EQ(s().cells[0][0].attr, 0x4F);
}

TEST_F(Services, ColoursOfTheFirstWritesAreThoseSetBefore)
{
    setTextWindow(1, 1, 80, 25);
    setTextColor(0);
    setTextBackground(3);
    writeInWindow("a");
    EXPECT_EQ(s().cells[0][0].attr, 0x30);
    setTextColor(132);
    setTextBackground(7);
    writeInWindow("b");
    // Background 7 is 0x70, and with 0x84 it makes 0xF4.
    EXPECT_EQ(s().cells[0][1].attr, 0xF4);
}

TEST_F(Services, ClearWindowFillsOnlyTheWindow)
{
    stream("\x1b[2J");
    setTextWindow(12, 5, 55, 15);
    setTextBackground(4);
    clearWindow();
    // The mask leaves the background and blink bits. These two cells are the window's opposite
    // corners; the next three lie just outside its left, bottom and right edges.
    EXPECT_EQ(s().cells[4][11].attr & 0xF0, 0x40);
    EXPECT_EQ(s().cells[14][54].attr & 0xF0, 0x40);
    EXPECT_EQ(s().cells[4][10].attr, NormalAttr);
    EXPECT_EQ(s().cells[15][54].attr, NormalAttr);
    EXPECT_EQ(s().cells[4][55].attr, NormalAttr);
    EXPECT_EQ(s().row + 1, 5);
    EXPECT_EQ(s().col + 1, 12);
}

TEST_F(Services, RectanglesOffTheScreenOrInvertedAreIgnored)
{
    setTextWindow(13, 6, 54, 14);
    // One rectangle for each limit: left 0, top 0, right 81, bottom 26, left past right, top past
    // bottom. The window set before the loop must survive them all.
    for (const Rect r : {Rect{0, 1, 10, 10}, Rect{1, 0, 10, 10}, Rect{70, 1, 81, 10}, Rect{1, 20, 10, 26},
                         Rect{20, 5, 19, 9}, Rect{5, 20, 9, 19}}) {
        setTextWindow(r.left, r.top, r.right, r.bottom);
        EXPECT_EQ(s().window, (Rect{13, 6, 54, 14}));
    }
    // A single cell in the far corner is the smallest window and is still accepted.
    setTextWindow(80, 25, 80, 25);
    EXPECT_EQ(s().window, (Rect{80, 25, 80, 25}));
}

TEST_F(Services, SaveRectLaysCellsOutRowByRowTwoBytesEach)
{
    stream("\x1b[2;3H\x1b[31mAB\x1b[3;3H\x1b[44mCD");
    // Two columns by two rows, with a character byte and then an attribute byte for each cell.
    std::vector<std::uint8_t> buf(2 * 2 * 2);
    saveRect(3, 2, 4, 3, buf.data());
    EXPECT_EQ(buf, (std::vector<std::uint8_t>{'A', 0x04, 'B', 0x04, 'C', 0x14, 'D', 0x14}));
}

TEST_F(Services, RestoreRectPutsBackExactlyWhatWasSaved)
{
    stream("\x1b[44m\x1b[2J\x1b[1;33mpicture under the popup");
    // A copy, because s() refers to the live screen, which the popup is about to change.
    const Screen before = s();
    // saveRect is given a bare pointer and no size, so the buffer must hold the full 49 x 18 cells
    // of two bytes.
    std::vector<std::uint8_t> buf(49 * 18 * 2);
    saveRect(17, 4, 65, 21, buf.data());
    setTextColor(0);
    setTextBackground(3);
    setTextWindow(17, 4, 65, 21);
    writeInWindow(std::string(833, '#').c_str());
    // Makes sure the popup changed the picture; otherwise the comparison below would pass even if
    // restoreRect did nothing.
    EXPECT_NE(screenRows(s()), screenRows(before));
    restoreRect(17, 4, 65, 21, buf.data());
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x)
            ASSERT_EQ(s().cells[y][x], before.cells[y][x]) << "row " << y + 1 << " column " << x + 1;
}

TEST_F(Services, PrintInWindowFillsInTheString)
{
    setTextWindow(13, 6, 54, 14);
    printInWindow("cannot open %s!", "A:\\X.TXT");
    EXPECT_EQ(text(6, 13, 21), "cannot open A:\\X.TXT!");
}

TEST_F(Services, ReadKeyEchoDrawsTheCodeAsAWindowWrite)
{
    keys.key('n').key(0).key(';').key(8);
    setTextWindow(20, 11, 54, 14);
    EXPECT_EQ(readKeyEcho(), 'n');
    EXPECT_EQ(readKeyEcho(), 0);
    EXPECT_EQ(readKeyEcho(), ';');
    // The length is given because the 0 code is drawn as a cell of its own, and a plain literal
    // would end there.
    EXPECT_EQ(text(11, 20, 3), std::string("n\0;", 3));
    EXPECT_EQ(readKeyEcho(), 8);  // backspace moves back, erases nothing
    // Three codes filled columns 20 to 22, so the backspace moves the cursor from 23 to 22.
    EXPECT_EQ(s().col + 1, 22);
}

TEST_F(Services, KeyPendingConsumesNothing)
{
    // The flag makes 'a' count as waiting. 'b' has no flag, so keyPending answers 0 although
    // readKey still returns it.
    keys.key('a', true).key('b');
    EXPECT_EQ(keyPending(), 1);
    EXPECT_EQ(keyPending(), 1);
    EXPECT_EQ(readKey(), 'a');
    EXPECT_EQ(keyPending(), 0);
    EXPECT_EQ(readKey(), 'b');
}

}  // namespace
