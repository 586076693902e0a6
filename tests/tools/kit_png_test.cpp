// Pictures as images: the PNG files decode back to what was drawn, a screen
// is drawn in the VGA's 720 x 400 text mode (its font, its colours, its
// ninth column), show --png and export --png draw what the reader shows, and
// the proof sheet puts every screen on one picture in reading order.
#include <gtest/gtest.h>

#include <filesystem>

#include "render/palette.h"
#include "support/content_tool.h"
#include "support/png_read.h"
#include "tools/checks/checked_issue.h"
#include "tools/draw/proof_sheet.h"
#include "tools/draw/screen_image.h"
#include "tools/export/issue_png.h"
#include "tools/issue/screen_list.h"

namespace fs = std::filesystem;

namespace {

const std::string Manifest = BRISQUELL_SOURCE_DIR "/content/issue.manifest";

const Rgb Black = DosPalette[0].vga;
const Rgb Blue = DosPalette[1].vga;
const Rgb Grey = DosPalette[7].vga;
const Rgb Yellow = DosPalette[14].vga;  // bright brown
const Rgb Red = DosPalette[4].vga;

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Every pixel of the rectangle in one colour.
::testing::AssertionResult allPixels(const RgbImage& image, int x, int y, int w, int h, Rgb colour)
{
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            if (!(pixelAt(image, col, row) == colour))
                return ::testing::AssertionFailure() << "pixel " << col << "," << row << " differs";
    return ::testing::AssertionSuccess();
}

int countPixels(const RgbImage& image, int x, int y, int w, int h, Rgb colour)
{
    int n = 0;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            n += pixelAt(image, col, row) == colour ? 1 : 0;
    return n;
}

// The top-left pixel of a screen cell (1-based row and column).
int cellX(int col1) { return (col1 - 1) * CellPixelWidth; }
int cellY(int row1) { return (row1 - 1) * CellPixelHeight; }

IssuePlan loadPlan()
{
    IssuePlan plan;
    Faults faults;
    EXPECT_TRUE(loadCheckedIssue(Manifest, plan, faults));
    return plan;
}

}  // namespace

TEST(Png, TinyImageIsAValidFileThatDecodesToItsPixels)
{
    RgbImage image = blankImage(3, 2, Black);
    setPixel(image, 0, 0, {0xFF, 0x00, 0x00});
    setPixel(image, 2, 1, {0x12, 0x34, 0x56});
    const std::string png = encodePng(image);
    // The signature, the header chunk (13 bytes: 3 x 2, 8-bit RGB) first and the
    // empty IEND chunk with its well-known CRC last.
    EXPECT_EQ(png.substr(0, 16), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    EXPECT_EQ(png.substr(16, 13), std::string("\0\0\0\x03\0\0\0\x02\x08\x02\0\0\0", 13));
    EXPECT_EQ(png.substr(png.size() - 12), std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12));

    const PngRead back = readPng(png);
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(back.image.width, 3);
    EXPECT_EQ(back.image.height, 2);
    EXPECT_EQ(back.image.rgb, image.rgb);
}

TEST(Png, DamagedFileIsNotRead)
{
    std::string png = encodePng(blankImage(4, 4, Grey));
    png[png.size() / 2] = static_cast<char>(png[png.size() / 2] ^ 0x40);
    EXPECT_NE(readPng(png).error, "");
}

// Known cells of a screen drawn from escape sequences, in the VGA's colours
// and cell size.
TEST(ScreenImage, KnownCellsHaveTheirColoursGlyphsAndNinthColumn)
{
    // Blue screen; row 3: a full block, a lower half block, a horizontal line
    // and a light shade in bright yellow; row 24 column 79: a red-on-blue blank.
    const std::string text = "\x1b[2J\x1b[44m\x1b[2J\x1b[3;10H\x1b[1;33m\xdb\xdc\xc4\xb0\x1b[24;79H\x1b[0;31;44m ";
    const RgbImage image = screenImage(readerScreen(text));
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 400);

    // A full block fills its cell, ninth column too; the cell before it is background.
    EXPECT_TRUE(allPixels(image, cellX(10), cellY(3), 9, 16, Yellow));
    EXPECT_TRUE(allPixels(image, cellX(9), cellY(3), 9, 16, Blue));
    // The lower half block: the top eight rows background, the bottom eight foreground.
    EXPECT_TRUE(allPixels(image, cellX(11), cellY(3), 9, 8, Blue));
    EXPECT_TRUE(allPixels(image, cellX(11), cellY(3) + 8, 9, 8, Yellow));
    // The line runs through the ninth column into the next cell; the shade's
    // ninth column stays background though its eighth is drawn in places.
    int lineRows = 0;
    for (int y = cellY(3); y < cellY(4); ++y) {
        EXPECT_EQ(pixelAt(image, cellX(12) + 8, y), pixelAt(image, cellX(12) + 7, y)) << y;
        lineRows += pixelAt(image, cellX(12) + 8, y) == Yellow ? 1 : 0;
    }
    EXPECT_GT(lineRows, 0);
    EXPECT_GT(countPixels(image, cellX(13) + 7, cellY(3), 1, 16, Yellow), 0);
    EXPECT_TRUE(allPixels(image, cellX(13) + 8, cellY(3), 1, 16, Blue));
    // The whole screen took the background of the clear; the last cells are blue.
    EXPECT_TRUE(allPixels(image, 0, 0, 9, 16, Blue));
    EXPECT_TRUE(allPixels(image, cellX(79), cellY(24), 18, 32, Blue));
    EXPECT_EQ(countPixels(image, 0, 0, 720, 400, Red), 0);
}

TEST(ScreenImage, LettersAreDrawnFromTheFontInTheirCellOnly)
{
    const RgbImage image = screenImage(readerScreen("\x1b[2J\x1b[7;40HA"));
    const int lit = countPixels(image, cellX(40), cellY(7), 9, 16, Grey);
    EXPECT_GT(lit, 10);
    EXPECT_LT(lit, 9 * 16 / 2);
    // The letter's ninth column and every other cell are black.
    EXPECT_TRUE(allPixels(image, cellX(40) + 8, cellY(7), 1, 16, Black));
    EXPECT_EQ(countPixels(image, 0, 0, 720, 400, Grey), lit);
}

TEST(ShowPng, PictureIsWhatTheReaderShowsWithTheFileDrawnInKnownCells)
{
    TempDir dir;
    const std::string ad = "\x1b[2J\x1b[46m\x1b[2J\x1b[5;2H\x1b[1;37;41m\xdb\xdb\x1b[0m\n";
    writeBytes(dir.file("ad.ans"), ad);
    const ToolRun r = runTool({"show", "--png", "ad.png", "ad.ans"}, dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    const PngRead png = readPng(readFile(dir.file("ad.png")));
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.image.rgb, screenImage(readerScreen(ad)).rgb);
    EXPECT_TRUE(allPixels(png.image, cellX(2), cellY(5), 18, 16, DosPalette[15].vga));
    EXPECT_TRUE(allPixels(png.image, cellX(1), cellY(5), 9, 16, DosPalette[3].vga));

    for (const std::vector<std::string>& wrong :
         std::vector<std::vector<std::string>>{{"show", "--png", "a.png", "--text", "ad.ans"},
                                               {"show", "--png", "a.png", "--html", "a.html", "ad.ans"}}) {
        EXPECT_EQ(runTool(wrong, dir.path).status, 2) << wrong[3];
    }
    const ToolRun unwritable = runTool({"show", "--png", "no-such-folder/ad.png", "ad.ans"}, dir.path);
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("no-such-folder/ad.png: cannot be written"), std::string::npos) << unwritable.err;
}

TEST(ExportPng, EveryScreenIsAPictureOfWhatTheReaderShows)
{
    TempDir out;
    const ToolRun r = runTool({"export", "--png", out.path});
    ASSERT_EQ(r.status, 0) << r.err;
    const IssuePlan plan = loadPlan();
    const std::vector<IssueScreen> pages = issueScreens(plan);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(out.path))
        files += entry.path().extension() == ".png" ? 1 : 0;
    EXPECT_EQ(files, pages.size());
    // The main menu and every section's first screen, against the reader's own console.
    std::vector<std::pair<std::string, Screen>> known = {{"main-menu.png", readerScreen(plan.mainMenu.text)}};
    for (const PlannedSection& s : plan.sections) {
        const std::string base(1, static_cast<char>(std::tolower(static_cast<unsigned char>(s.key[0]))));
        if (s.isArticle)
            known.push_back({base + "-01.png", readerPages({s.article.pages[0].text}, false).at(0)});
        else
            known.push_back({base + ".png", readerScreen(s.menuPicture.text)});
    }
    for (const auto& [name, screen] : known) {
        const PngRead png = readPng(readFile(out.file(name)));
        ASSERT_EQ(png.error, "") << name;
        EXPECT_EQ(png.image.rgb, screenImage(screen).rgb) << name;
    }
    EXPECT_NE(r.err.find(std::to_string(pages.size()) + " files written"), std::string::npos) << r.err;
}

TEST(ProofSheet, LabelsAreBrokenAtBlanksAndCutWhenTooLong)
{
    struct Case {
        std::string label;
        std::vector<std::string> lines;
    };
    const std::string long45(45, 'x');
    const Case cases[] = {
        {"1. main menu", {"1. main menu"}},
        {"12. Fillers: Lists from the Net, page 3 of 34 and a little more",
         {"12. Fillers: Lists from the Net, page 3 of 34", "and a little more"}},
        {"12. Fillers: Lists from the Net, pages 3 to 4 of 34",
         {"12. Fillers: Lists from the Net, pages 3 to 4", "of 34"}},
        {long45 + long45 + "yz", {long45, long45.substr(0, 42) + "..."}},
        {"caf\xc3\xa9", {"caf\x82"}},  // UTF-8 é is CP437 0x82
    };
    for (const Case& c : cases)
        EXPECT_EQ(labelLines(c.label), c.lines) << c.label;
}

TEST(ProofSheet, EveryScreenIsAThumbnailInReadingOrder)
{
    TempDir out;
    const ToolRun r = runTool({"proof", out.file("proof.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    const PngRead png = readPng(readFile(out.file("proof.png")));
    ASSERT_EQ(png.error, "");

    const IssuePlan plan = loadPlan();
    const std::vector<IssueScreen> pages = issueScreens(plan);
    const int last = static_cast<int>(pages.size()) - 1;
    EXPECT_EQ(png.image.width, thumbnailPlace(ProofColumns - 1).x + ThumbnailWidth + ProofGap);
    EXPECT_GE(png.image.height, thumbnailPlace(last).y + ThumbnailHeight);
    EXPECT_LE(png.image.height, thumbnailPlace(last + ProofColumns).y);
    // The first, the main menu and the last screen in their places, each the
    // half-size picture of what the reader shows.
    const std::pair<int, Screen> known[] = {{0, readerScreen(plan.intros[0].text)},
                                            {2, readerScreen(plan.mainMenu.text)},
                                            {last, readerScreen(plan.closings.back().text)}};
    for (const auto& [index, screen] : known) {
        const RgbImage small = thumbnail(screen);
        const ProofPlace at = thumbnailPlace(index);
        int differ = 0;
        for (int y = 0; y < ThumbnailHeight; ++y)
            for (int x = 0; x < ThumbnailWidth; ++x)
                differ += pixelAt(png.image, at.x + x, at.y + y) == pixelAt(small, x, y) ? 0 : 1;
        EXPECT_EQ(differ, 0) << pages[static_cast<std::size_t>(index)].name;
        // A label is drawn under each one.
        EXPECT_GT(countPixels(png.image, at.x, at.y + ThumbnailHeight + 4, ThumbnailWidth, 16, Grey), 0);
    }
    EXPECT_NE(r.err.find(std::to_string(pages.size()) + " screens"), std::string::npos) << r.err;
}

TEST(ProofSheet, IssueWithFaultsHasNoSheet)
{
    TempDir dir;
    writeBytes(dir.file("issue.manifest"), "main-menu missing.ans\n");
    const ToolRun r = runTool({"proof", "--manifest", "issue.manifest", "proof.png"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir.file("proof.png")));
    EXPECT_NE(r.err.find("no proof sheet is made"), std::string::npos) << r.err;
    EXPECT_EQ(runTool({"proof"}, dir.path).status, 2);
}
