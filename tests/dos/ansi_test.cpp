// The interpreter against the rendering model the screens are drawn for.
#include <gtest/gtest.h>

#include <string>

#include "dos/ansi.h"
#include "support/run_reader.h"

namespace {

// The parser state lives for this one call, so a sequence left open at the end of the bytes is
// dropped. Tests that split a sequence across writes call ansiFeed themselves with a state they
// keep.
Screen render(const std::string& bytes, Screen s = Screen{})
{
    AnsiState st;
    ansiFeed(st, s, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return s;
}

struct CursorCase {
    const char* name;
    std::string bytes;
    int row, col;  // 1-based, where the cursor must stand
};

// A row of the table by its name in gtest's messages.
void PrintTo(const CursorCase& row, std::ostream* os) { *os << row.name; }

class CursorMoves : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorMoves, LeaveTheCursorWhereTheConsoleWould)
{
    const auto& c = GetParam();
    const Screen s = render(c.bytes);
    // Screen counts rows and columns from 0 and the table from 1, as the escape sequences do.
    EXPECT_EQ(s.row + 1, c.row);
    EXPECT_EQ(s.col + 1, c.col);
}

// Rows that must draw nothing prove it by the column: after "\x1b[3;7H" a stray glyph would move
// the cursor off 7. In GlyphInColumn80WrapsAtOnce the X in row 3 puts the cursor at row 4, column
// 1 straight away, so moving right by 5 ends in column 6; a wrap put off until the next glyph
// would give another place. In BrokenSequenceLeavesTheNextByteAlone the line feed still acts, and
// A then moves column 7 to 8.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorMoves,
    ::testing::Values(CursorCase{"EmptyRowMeansRowOne", "\x1b[10;10H\x1b[;5H", 1, 5},
                      CursorCase{"RowOnlyMeansColumnOne", "\x1b[3;9H\x1b[7H", 7, 1},
                      CursorCase{"NoParametersMeansHome", "\x1b[3;9H\x1b[H", 1, 1},
                      CursorCase{"FarLeftStopsAtColumnOne", "\x1b[4;60H\x1b[255D", 4, 1},
                      CursorCase{"MissingCountMovesOne", "\x1b[4;60H\x1b[D", 4, 59},
                      CursorCase{"UpStopsAtRowOne", "\x1b[3;3H\x1b[19A", 1, 3},
                      CursorCase{"DownStopsAtRow25", "\x1b[20;3H\x1b[21B", 25, 3},
                      CursorCase{"RightStopsAtColumn80", "\x1b[2;70H\x1b[79C", 2, 80},
                      CursorCase{"PositionsAreClamped", "\x1b[99;200H", 25, 80},
                      CursorCase{"SecondSaveWins", "\x1b[2;2H\x1b[s\x1b[5;5H\x1b[s\x1b[9;9H\x1b[u", 5, 5},
                      CursorCase{"GlyphInColumn80WrapsAtOnce", "\x1b[3;80HX\x1b[5C", 4, 6},
                      CursorCase{"LineFeedKeepsTheColumn", "\x1b[3;7H\n", 4, 7},
                      CursorCase{"CarriageReturnGoesToColumnOne", "\x1b[3;7H\r", 3, 1},
                      CursorCase{"ClearHomes", "\x1b[3;7H\x1b[2J", 1, 1},
                      CursorCase{"ForeignSequenceIsConsumed", "\x1b[3;7H\x1b[?25l\x1b[K\x1b(B", 3, 7},
                      CursorCase{"BrokenSequenceLeavesTheNextByteAlone", "\x1b[3;7H\x1b[3\nA", 4, 8},
                      CursorCase{"EscapeBeforeALineFeedKeepsTheLineFeed", "\x1b[3;7H\x1b\nA", 4, 8},
                      CursorCase{"EscapeBeforeACarriageReturnKeepsIt", "\x1b[3;7H\x1b\rA", 3, 2},
                      CursorCase{"SubParametersAreConsumed", "\x1b[3;7H\x1b[38:5:1m", 3, 7}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Ansi, ResetWithEmptySecondParameterIsPlainReset)
{
    // Bright, blink and both colours are set first, so anything the reset leaves behind shows in
    // the attribute of the X.
    const Screen a = render("\x1b[1;5;31;44m\x1b[0;mX");
    const Screen b = render("\x1b[1;5;31;44m\x1b[0mX");
    EXPECT_EQ(a.cells[0][0].attr, NormalAttr);
    EXPECT_EQ(b.cells[0][0].attr, NormalAttr);
    EXPECT_EQ(render("\x1b[1;31m\x1b[mX").cells[0][0].attr, NormalAttr);
}

// The attribute byte holds the foreground in bits 0 to 2, bright in 0x08, the background in bits 4
// to 6 and blink in 0x80. For "44;31" that is blue 1 shifted left by four, plus red 4: 0x14.
TEST(Ansi, ColoursMapFromAnsiOrderToThePalette)
{
    // ANSI red is 31, DOS red is 4; ANSI blue 34 is DOS 1; yellow 33 without bright is brown (6).
    EXPECT_EQ(render("\x1b[31mX").cells[0][0].attr, 0x04);
    EXPECT_EQ(render("\x1b[34mX").cells[0][0].attr, 0x01);
    EXPECT_EQ(render("\x1b[33mX").cells[0][0].attr, 0x06);
    EXPECT_EQ(render("\x1b[1;33mX").cells[0][0].attr, 0x0E);
    EXPECT_EQ(render("\x1b[44;31mX").cells[0][0].attr, 0x14);
    // Blink gives 0x80, background 41 is DOS red 4 and gives 0x40, and cyan 3 with bright gives
    // 0x0B.
    EXPECT_EQ(render("\x1b[5;1;36;41mX").cells[0][0].attr, 0x80 | 0x40 | 0x0B);
    // a colour keeps bright and blink; a background keeps the foreground
    EXPECT_EQ(render("\x1b[1;5;32m\x1b[35mX").cells[0][0].attr, 0x80 | 0x08 | 0x05);
    EXPECT_EQ(render("\x1b[1;32m\x1b[47mX").cells[0][0].attr, 0x70 | 0x0A);
}

TEST(Ansi, ClearFillsWithTheCurrentBackground)
{
    const Screen s = render("\x1b[44m\x1b[2J");
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x) {
            ASSERT_EQ(s.cells[y][x].ch, ' ');
            // Blue background 0x10 with the default foreground 7, which the clear keeps.
            ASSERT_EQ(s.cells[y][x].attr, 0x17);
        }
}

TEST(Ansi, LineFeedOnTheLastRowScrolls)
{
    // The scroll moves row 2 to row 1 and row 25 to row 24, and "Top" is lost. The cursor stays on
    // the last row, index 24.
    const Screen s = render("\x1b[1;1HTop\x1b[2;1HSecond\x1b[25;1HBottom\n");
    EXPECT_EQ(row(s, 1).substr(0, 6), "Second");
    EXPECT_EQ(row(s, 24).substr(0, 6), "Bottom");
    EXPECT_EQ(row(s, 25), std::string(80, ' '));
    EXPECT_EQ(s.row, 24);
}

TEST(Ansi, GlyphInTheBottomRightCornerScrolls)
{
    // Z is drawn in the corner first; the wrap then runs past row 25 and scrolls, so Z ends one
    // row higher at index 23.
    const Screen s = render("\x1b[25;80HZ");
    EXPECT_EQ(s.cells[23][79].ch, 'Z');
    EXPECT_EQ(s.row, 24);
    EXPECT_EQ(s.col, 0);
}

TEST(Ansi, PictureCharactersAreDrawnNotActedUpon)
{
    // Backspace, bell, tab and form feed are glyphs in the stream and take a cell each. Window
    // writes differ: there a backspace moves the cursor left.
    const Screen s = render("\x03\x04\x0F\x01\x7F\xDB\x08\x07\x09\x0C");
    const std::string expect = "\x03\x04\x0F\x01\x7F\xDB\x08\x07\x09\x0C";
    EXPECT_EQ(row(s, 1).substr(0, expect.size()), expect);
    EXPECT_EQ(s.col, static_cast<int>(expect.size()));
}

TEST(Ansi, ForeignSequencesDrawNothing)
{
    const Screen s = render("\x1b[38:5:1mX\x1b(0Y\x1b#8Z\x1b[?7hW");
    // The blank after W shows that no byte of the skipped sequences was drawn.
    EXPECT_EQ(row(s, 1).substr(0, 5), "XYZW ");
}

TEST(Ansi, OnlyClearScreenErases)
{
    // The cursor goes home before the erase sequences, so one that did erase from the cursor or
    // over its line would hit "AB".
    const Screen s = render("AB\x1b[1;1H\x1b[J\x1b[0J\x1b[1J\x1b[K\x1b[2K");
    EXPECT_EQ(row(s, 1).substr(0, 2), "AB");
}

TEST(Ansi, SequenceSplitAcrossWritesActsOnce)
{
    Screen s;
    AnsiState st;
    // The cut falls inside the row number: "1" and "2" must join to 12. Together the three writes
    // are "\x1b[12;3H" and an X, which lands at row 12, column 3, or cells[11][2].
    const std::string a = "\x1b[1", b = "2;3";
    ansiFeed(st, s, reinterpret_cast<const std::uint8_t*>(a.data()), a.size());
    ansiFeed(st, s, reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
    ansiFeed(st, s, reinterpret_cast<const std::uint8_t*>("HX"), 2);
    EXPECT_EQ(s.cells[11][2].ch, 'X');
}

TEST(Ansi, HugeParametersAreClamped)
{
    // The number is far too big for a 32-bit integer, so the parser has to cap it while reading
    // digits; the move then stops at column 0 and leaves the row alone.
    const Screen s = render("\x1b[5;5H\x1b[99999999999999999999D");
    EXPECT_EQ(s.col, 0);
    EXPECT_EQ(s.row, 4);
}

}  // namespace
