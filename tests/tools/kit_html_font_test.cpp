// The HTML pages in the VGA's own font: a page Chromium draws is, pixel for
// pixel, the PNG picture of the same screen (rows of blocks with no seam
// between them, box lines meeting across the cells); the site carries the
// font once beside its pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <zlib.h>

#include "support/content_tool.h"
#include "support/find_on_path.h"
#include "support/png_read.h"
#include "tools/base/write_file.h"

namespace {

// A picture as rows from top to bottom with no padding between them, `channels` bytes to the
// pixel. An empty `error` means the picture was decoded; after a fault `data` may hold nothing, so
// `error` is checked before `at` is used.
struct Pixels {
    int width = 0, height = 0, channels = 0;
    std::vector<std::uint8_t> data;
    std::string error;
    const std::uint8_t* at(int x, int y) const
    {
        // x and y must lie inside the picture, as nothing here checks them. With a width of 640
        // and 3 channels, the pixel at x 2, y 1 starts at byte (640 + 2) * 3 = 1926.
        return &data[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                     static_cast<std::size_t>(channels)];
    }
};

// An 8-bit RGB or RGBA PNG without interlace, as Chromium and the tool write them.
Pixels decodePng(const std::string& png)
{
    Pixels p;
    std::string idat;
    int type = -1;
    // The chunks start after the 8-byte signature. Each has 12 bytes around its data: the length
    // and the kind before it, a checksum after it. So the data starts at `at + 8` and the next
    // chunk at `at + 12 + n`.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t n = bigEndianAt(png, at);
        const std::string kind = png.substr(at + 4, 4);
        if (kind == "IHDR") {
            p.width = static_cast<int>(bigEndianAt(png, at + 8));
            p.height = static_cast<int>(bigEndianAt(png, at + 12));
            type = static_cast<unsigned char>(png[at + 17]);
            // Within IHDR, byte 16 from the chunk's start is the bit depth, 17 the colour type and
            // 20 the interlace method.
            if (png[at + 16] != 8 || png[at + 20] != 0)
                p.error = "not 8-bit or interlaced";
        } else if (kind == "IDAT") {
            // A PNG may split its image over several IDAT chunks, which together are one zlib
            // stream, so they are joined before inflating.
            idat += png.substr(at + 8, n);
        }
        at += 12 + n;
    }
    // Type 2 is RGB and type 6 is RGBA. Any other type, or the -1 left when there is no IHDR,
    // gives 0 channels and ends as an error.
    p.channels = type == 2 ? 3 : type == 6 ? 4 : 0;
    if (p.channels == 0 || !p.error.empty()) {
        p.error += " colour type " + std::to_string(type);
        return p;
    }
    const std::size_t stride = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.channels);
    // Each row has one filter byte before its pixels, hence `stride + 1`. `size` goes in as the
    // room there is, and an image that needs more makes `uncompress` fail.
    std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(p.height));
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())) !=
        Z_OK) {
        p.error = "the image data does not inflate";
        return p;
    }
    p.data.resize(stride * static_cast<std::size_t>(p.height));
    const std::size_t bpp = static_cast<std::size_t>(p.channels);
    for (std::size_t y = 0; y < static_cast<std::size_t>(p.height); ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        const std::uint8_t* in = &raw[y * (stride + 1) + 1];
        std::uint8_t* out = &p.data[y * stride];
        // The first row has none above it; the filters then take the bytes above as 0.
        const std::uint8_t* up = y > 0 ? out - stride : nullptr;
        for (std::size_t x = 0; x < stride; ++x) {
            // The neighbours are a to the left, b above and c above left, each the same channel of
            // its pixel. They are read from bytes already decoded, so the rows must go downwards
            // and the bytes from left to right.
            const int a = x >= bpp ? out[x - bpp] : 0, b = up ? up[x] : 0, c = up && x >= bpp ? up[x - bpp] : 0;
            int pr = 0;
            switch (filter) {
            case 1: pr = a; break;
            case 2: pr = b; break;
            case 3: pr = (a + b) / 2; break;
            case 4: {
                // The Paeth filter takes the neighbour nearest to a + b - c, and on a tie prefers
                // a, then b. With a 10, b 20 and c 12, q is 18 and the distances are 8, 2 and 6,
                // so b is taken.
                const int q = a + b - c, pa = std::abs(q - a), pb = std::abs(q - b), pc = std::abs(q - c);
                pr = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            // Filter 0 stores the bytes as they are, so nothing is added.
            default: break;
            }
            // The sum wraps at 256, as the filters are defined: 200 + 100 gives 44.
            out[x] = static_cast<std::uint8_t>(in[x] + pr);
        }
    }
    return p;
}

// Rows of blocks in colours, shades, box lines across the cells, text.
std::string testPicture()
{
    std::string s = "\x1b[2J";
    // Each row is 40 full, 20 lower half and 19 upper half blocks, 79 columns in all, so the last
    // column of an 80-column screen stays free.
    for (int row = 1; row <= 6; ++row)
        s += "\x1b[" + std::to_string(row) + ";1H\x1b[0;" + std::to_string(30 + row) + ";4" + std::to_string(row % 8) +
             "m" + std::string(40, '\xDB') + std::string(20, '\xDC') + std::string(19, '\xDF');
    // All three rows of the frame are 32 columns wide. The middle one has 17 columns of text, 3
    // shades and 10 spaces between its sides, so its sides stand under the corners.
    s += "\x1b[8;1H\x1b[0;1;33;44m\xC9" + std::string(30, '\xCD') +
         "\xBB\x1b[9;1H\xBA Box lines meet  \xB0\xB1\xB2   " + "       \xBA\x1b[10;1H\xC8" + std::string(30, '\xCD') +
         "\xBC";
    s += "\x1b[12;1H\x1b[0mThe quick brown fox jumps over the lazy dog. 0123456789 {}[]|\\~";
    s += "\x1b[14;5H\x1b[1;37;41m\x04 Brisquell \x04\x1b[0m\x1b[22;1H";
    return s;
}

TEST(HtmlFont, AScreenInChromiumIsItsPngPixelForPixel)
{
    const std::string chromium = findOnPath({"chromium", "chromium-browser"});
    if (chromium.empty())
        GTEST_SKIP() << "chromium is not installed (Debian package chromium): the page is not drawn";
    TempDir dir;
    ASSERT_TRUE(writeWholeFile(dir.file("art.ans"), testPicture()));
    ASSERT_EQ(runTool({"show", "--html", dir.file("art.html"), dir.file("art.ans")}).status, 0);
    ASSERT_EQ(runTool({"show", "--png", dir.file("art.png"), dir.file("art.ans")}).status, 0);
    constexpr int Margin = 16;  // the page's padding
    const Pixels want = decodePng(readFile(dir.file("art.png")));
    // The PNG is decoded first, because its size sets the size of the browser's window.
    ASSERT_EQ(want.error, "");
    const std::string shot = dir.file("shot.png");
    std::vector<std::string> argv = {chromium,
                                     "--headless",
                                     "--disable-gpu",
                                     "--hide-scrollbars",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + dir.file("profile"),
                                     "--window-size=" + std::to_string(want.width + 2 * Margin) + "," +
                                         std::to_string(want.height + 2 * Margin),
                                     "--screenshot=" + shot,
                                     "file://" + dir.file("art.html")};
    // Chromium does not start as root with its sandbox on. The switch goes in right after the
    // program's name.
    if (::geteuid() == 0)
        argv.insert(argv.begin() + 1, "--no-sandbox");
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The browser's own messages would otherwise mix with the test's output.
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // `execv` wants plain pointers. These point into the strings of `argv`, which must not
        // change until the call.
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        ::alarm(120);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The alarm set in the child outlives `execv`, so a browser that hangs for 120 seconds is
    // ended by a signal and fails `WIFEXITED`. One that cannot be started gives status 127.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Pixels got = decodePng(readFile(shot));
    ASSERT_EQ(got.error, "");
    // The shot may be larger than needed, but it must hold the left and top margin and the whole
    // picture, or the loop below would read past its end.
    ASSERT_GE(got.width, want.width + Margin);
    ASSERT_GE(got.height, want.height + Margin);
    int differ = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            // `at` steps by each picture's own channel count, so an RGB picture can be compared
            // with an RGBA one. Alpha is left out.
            const std::uint8_t* a = want.at(x, y);
            const std::uint8_t* b = got.at(x + Margin, y + Margin);
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
                // Every differing pixel is counted, but only the first, from the top row down, is
                // kept for the message.
                if (differ++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    EXPECT_EQ(differ, 0) << "pixels differ from the PNG, the first at x " << firstX << ", y " << firstY;
}

TEST(HtmlFont, TheSiteCarriesTheFontOnceBesideItsPages)
{
    TempDir dir;
    const ToolRun r = runTool({"export", "--html", dir.file("site"), "--manifest",
                               BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small/issue.manifest"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("vga.ttf\n"), std::string::npos) << r.out;
    const std::string font = readFile(dir.file("site/vga.ttf"));
    ASSERT_GT(font.size(), 12u);
    // The length is given because the first byte is a null, at which a plain C string would end.
    EXPECT_EQ(font.substr(0, 4), std::string("\0\1\0\0", 4));
    for (const char* page : {"index.html", "main-menu.html"}) {
        const std::string html = readFile(dir.file(std::string("site/") + page));
        EXPECT_NE(html.find("src:url(vga.ttf) format(\"truetype\")"), std::string::npos) << page;
        // No base64 in the page means the font is linked to and not also embedded.
        EXPECT_EQ(html.find("base64"), std::string::npos) << page;
    }
    // a page of its own (show --html) carries the font inside it
    const ToolRun one = runTool({"show", "--html", dir.file("one.html"),
                                 BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small/issue/main-menu.ans"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(readFile(dir.file("one.html")).find("src:url(data:font/ttf;base64,AAEAAA"), std::string::npos);
}

}  // namespace
