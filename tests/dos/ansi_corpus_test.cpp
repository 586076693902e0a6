// Real ANSI art, drawn by others for DOS consoles, through the interpreter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dos/ansi.h"
#include "support/run_reader.h"

namespace {

// The picture as a DOS viewer shows it: up to its end-of-file byte.
std::string art(const std::string& name)
{
    const std::string bytes = readFile(std::string(BRISQUELL_CORPUS_DIR) + "/" + name);
    return bytes.substr(0, bytes.find('\x1a'));
}

Screen render(const std::string& bytes)
{
    Screen s;
    AnsiState st;
    ansiFeed(st, s, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return s;
}

TEST(AnsiCorpus, EveryFileGoesThroughWhole)
{
    ASSERT_TRUE(std::filesystem::is_directory(BRISQUELL_CORPUS_DIR)) << BRISQUELL_CORPUS_DIR;
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(BRISQUELL_CORPUS_DIR)) {
        if (e.path().extension() != ".ans")
            continue;
        ++files;
        // whole files, SAUCE record included, and every prefix cut mid-sequence
        const std::string whole = readFile(e.path());
        const Screen s = render(whole);
        EXPECT_LT(s.row, ScreenRows);
        EXPECT_LT(s.col, ScreenCols);
        for (std::size_t cut = 1; cut < whole.size(); cut += 97)
            render(whole.substr(0, cut));
    }
    EXPECT_GE(files, 2);
}

TEST(AnsiCorpus, CleanerScrollsAndWrapsLikeTheConsole)
{
    const Screen s = render(art("cl-al02.ans"));
    // After five scrolls the signature stands at the bottom. Row 20 is a full
    // row of shade glyphs; its wrap at column 80 is followed by CR LF, which
    // leaves row 21 blank only when the wrap happens at once.
    EXPECT_EQ(row(s, 20), std::string(80, '\xB2'));
    EXPECT_EQ(row(s, 21), std::string(80, ' '));
    EXPECT_EQ(row(s, 22).substr(0, 29), "  Just create your own world,");
    EXPECT_EQ(row(s, 24).substr(35, 11), "\xFE A N S i \xFE");
    EXPECT_EQ(row(s, 18).substr(15, 14), "\xDB"
                                         "A\xDB\xDB\xDB\xDB\xDBN\xDB\xDB\xDB\xDB\xDBS");
    EXPECT_EQ(s.row, 24);
    EXPECT_EQ(s.col, 0);
}

TEST(AnsiCorpus, BurpsDrawsControlBytesAsGlyphs)
{
    // bs-alove.ans draws 0x01, 0x12 and 0x19 as picture characters; after 35
    // scrolls some of them are still on the screen
    const std::string bytes = art("bs-alove.ans");
    ASSERT_NE(bytes.find('\x19'), std::string::npos);
    const Screen s = render(bytes);
    bool sawControlGlyph = false;
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x) {
            const auto c = s.cells[y][x].ch;
            sawControlGlyph |= (c == 0x01 || c == 0x12 || c == 0x19);
        }
    EXPECT_TRUE(sawControlGlyph);
}

}  // namespace
