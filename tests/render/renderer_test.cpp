// The renderer's bytes, played back on a small model of a terminal (auto-wrap
// off, the sequences a VT-style terminal knows) and compared with the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "dos/ansi.h"
#include "dos/console.h"
#include "dos/cp437.h"
#include "local/local_session.h"
#include "reader/main_menu.h"
#include "render/ascii_fallback.h"
#include "render/renderer.h"
#include "support/issue_views.h"
#include "support/issue_walk_keys.h"
#include "support/run_reader.h"
#include "support/screen_on_terminal.h"
#include "support/scripted_keys.h"
#include "support/terminal_model.h"

namespace {

// A terminal as the renderer finds it: auto-wrap off (the session turns it
// off before the first frame) and full of someone else's text.
TerminalModel terminal(int rows, int cols, Widths widths = Widths::Narrow)
{
    TerminalModel t(rows, cols, widths);
    t.feed("\x1b[?7l");
    t.fill(TermCell{'#', 1, 4, true});
    return t;
}

// Every cell of the screen as the terminal shows it, the rest blank in the
// terminal's own colours, the cursor where the screen has it, and nothing
// sent that a terminal would not understand or that scrolls it.
::testing::AssertionResult showsScreen(const TerminalModel& t, const Screen& s, const TerminalCaps& caps)
{
    if (!t.problems().empty())
        return ::testing::AssertionFailure() << "terminal did not understand: " << t.problems().front();
    const std::string d = screenDifferences(t.grid(), s, caps);
    if (!d.empty())
        return ::testing::AssertionFailure() << d;
    return ::testing::AssertionSuccess();
}

Screen feedAnsi(Screen s, const std::string& bytes)
{
    AnsiState st;
    ansiFeed(st, s, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return s;
}

// A busy picture: every one of the 256 bytes in many attributes, box
// lines, blinking text, blank runs in several backgrounds.
Screen picture()
{
    Screen s;
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x) {
            const int i = y * ScreenCols + x;
            std::uint8_t ch = static_cast<std::uint8_t>(i);
            std::uint8_t attr = static_cast<std::uint8_t>((i / 7) % 256);
            if (y % 5 == 3)
                ch = x % 11 < 6 ? ' ' : 0xC4;  // blank runs among lines
            if (y == 24)
                ch = 0xFF, attr = 0x1F;
            s.cells[y][x] = {ch, attr};
        }
    s.row = 12;
    s.col = 40;
    return s;
}

struct Mode {
    const char* name;
    TerminalCaps caps;
    int rows, cols;
    Widths widths;  // how the terminal draws: the odd glyphs wide, where the renderer allows for it
};
const Mode Modes[] = {
    {"utf8 basic 80x25", {true, ColourDepth::Basic, false}, 25, 80, Widths::OddGlyphsWide},
    {"utf8 truecolour 80x25", {true, ColourDepth::TrueColour, false}, 25, 80, Widths::Narrow},
    {"utf8 vga palette 80x25, bare line feeds",
     [] {
         TerminalCaps c{true, ColourDepth::VgaPalette, false};
         c.bareLineFeed = true;
         return c;
     }(),
     25, 80, Widths::OddGlyphsWide},
    {"ascii basic 80x25", {false, ColourDepth::Basic, false}, 25, 80, Widths::Narrow},
    {"utf8 basic 120x40, bare line feeds",
     [] {
         TerminalCaps c{true, ColourDepth::Basic, false};
         c.bareLineFeed = true;
         return c;
     }(),
     40, 120, Widths::OddGlyphsWide},
    {"ascii truecolour 81x26", {false, ColourDepth::TrueColour, false}, 26, 81, Widths::Narrow},
    {"utf8 cjk 80x25", {true, ColourDepth::Basic, true}, 25, 80, Widths::AllWide},
};

std::string render(TerminalView& v, const Screen& s, const TerminalCaps& caps)
{
    std::string out;
    renderFrame(v, s, caps, out);
    return out;
}

TEST(Renderer, FullPictureInEveryMode)
{
    const Screen s = picture();
    for (const Mode& m : Modes) {
        SCOPED_TRACE(m.name);
        TerminalView v;
        resizeView(v, m.rows, m.cols);
        TerminalModel t = terminal(m.rows, m.cols, m.widths);
        t.feed(render(v, s, m.caps));
        EXPECT_TRUE(showsScreen(t, s, m.caps));
        // drawn: the same screen again sends nothing
        EXPECT_EQ(render(v, s, m.caps), "");
    }
}

TEST(Renderer, ChangingFramesStayInStep)
{
    // Random edits, scrolls and clears, each frame rendered as a change of the last.
    std::mt19937 rng(7);
    // a number in 0..n-1
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (const Mode& m : Modes) {
        SCOPED_TRACE(m.name);
        TerminalView v;
        resizeView(v, m.rows, m.cols);
        TerminalModel t = terminal(m.rows, m.cols, m.widths);
        Screen s = picture();
        t.feed(render(v, s, m.caps));
        for (int frame = 0; frame < 300; ++frame) {
            const int kind = below(10);
            if (kind == 0) {
                scrollRect(s, FullScreen, static_cast<std::uint8_t>(rng()));
            } else if (kind == 1) {
                s.attr = static_cast<std::uint8_t>(rng());
                clearScreen(s);
            } else {
                for (int k = 1 + below(kind * 4); k > 0; --k) {
                    Cell& c = s.cells[rng() % ScreenRows][rng() % ScreenCols];
                    c.ch = rng() % 3 ? static_cast<std::uint8_t>(rng()) : ' ';
                    if (rng() % 2)
                        c.attr = static_cast<std::uint8_t>(rng());
                }
            }
            s.row = below(ScreenRows);
            s.col = below(ScreenCols);
            t.feed(render(v, s, m.caps));
            ASSERT_TRUE(showsScreen(t, s, m.caps)) << "frame " << frame;
        }
    }
}

// The reader's display played on a terminal model: every frame must leave
// the model showing the emulated screen. The first mismatch is reported on
// standard output and ends the process.
class ModelDisplay final : public Display {
public:
    ModelDisplay(const TerminalCaps& caps, Widths widths) : caps_(caps), model_(terminal(25, 80, widths)) {}
    void present(const Screen& s) override
    {
        std::string out;
        renderFrame(view_, s, caps_, out);
        model_.feed(out);
        ++frames_;
        const ::testing::AssertionResult shown = showsScreen(model_, s, caps_);
        if (!shown) {
            const std::string why = "frame " + std::to_string(frames_) + ": " + shown.message() + "\n";
            ::fwrite(why.data(), 1, why.size(), stdout);
            ::fflush(stdout);
            ::_exit(1);
        }
    }
    void restore() override
    {
        const std::string end = "frames " + std::to_string(frames_) + "\n";
        ::fwrite(end.data(), 1, end.size(), stdout);
        ::fflush(stdout);
    }

private:
    TerminalCaps caps_;
    TerminalModel model_;
    TerminalView view_;
    int frames_ = 0;
};

TEST(Renderer, TheWholeIssueWalkKeepsATerminalShowingTheScreen)
{
    // Every screen, with help popups and a save dialog among them, in each
    // mode: after every write, the terminal model shows what the console has.
    using namespace std::string_literals;
    const Place menu = firstItem(ArticleItem, 2);
    const Place saved = savableArticle();
    const std::string keys = "\0;x"s + wholeIssueWalk() + menu.section->key + "\0;"s + menu.item->key +
                             "D\0;y\x1b\x1b" + saved.section->key + "\0<"s + saved.item->key + "\0<ab\bc\x1b\x1bQ ";
    // A frame at least for each press of the whole-issue walk, and one more
    // for each article page it shows (the page, then its pager prompt).
    int framesAtLeast = static_cast<int>(wholeIssueWalk().size());
    for (int i = 0; i < issue().sectionCount; ++i)
        if (issue().sections[i].kind == ArticleSection)
            framesAtLeast += issue().sections[i].article->pageCount;
    forEachArticleItem([&](const Section&, const MenuItem& it) { framesAtLeast += it.article->pageCount; });
    for (const Mode& m : Modes) {
        if (m.rows != ScreenRows || m.cols != ScreenCols)
            continue;
        SCOPED_TRACE(m.name);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ScriptedKeys script;
            script.keys(keys);
            ModelDisplay display(m.caps, m.widths);
            resetConsole({.keys = &script, .toFile = false, .display = &display});
            char name[] = "brisquell", plain[] = "/0";
            char* argv[] = {name, plain, nullptr};
            runMainMenu(2, argv);
            ::_exit(2);
        }
        ::close(fds[1]);
        const std::string said = readAll(fds[0]);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
        EXPECT_EQ(said.rfind("frames ", 0), 0u) << said;
        EXPECT_GE(std::atoi(said.c_str() + 7), framesAtLeast) << said;
    }
}

TEST(Renderer, OneCellChangeSendsThatCellAlone)
{
    const TerminalCaps caps;
    TerminalView v;
    TerminalModel t = terminal(25, 80);
    Screen s = feedAnsi(Screen{}, "\x1b[44m\x1b[2J\x1b[1;33mMain menu\x1b[10;5H\xC9\xCD\xCD\xBB");
    t.feed(render(v, s, caps));
    const int cursorRow = s.row, cursorCol = s.col;
    struct Case {
        int y, x;
        Cell c;
    };
    const Case cases[] = {
        {0, 4, {'X', 0x1E}},     // a letter in the text's own colours
        {9, 6, {0xCB, 0x1E}},    // a box line among box lines
        {20, 70, {'!', 0xCF}},   // blinking, new colours, far from the cursor
        {24, 79, {0xDB, 0x17}},  // the bottom-right cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "," << c.x);
        s.cells[c.y][c.x] = c.c;
        t.clearMarks();
        const std::string out = render(v, s, caps);
        t.feed(out);
        EXPECT_TRUE(showsScreen(t, s, caps));
        for (int i = 0; i < 25 * 80; ++i)
            EXPECT_EQ(t.grid().cells[i].drawn, i == c.y * 80 + c.x) << "cell " << i / 80 << "," << i % 80;
        // a move there, the attributes if new, the glyph, the move back
        EXPECT_LE(out.size(), 36u) << out;
        EXPECT_EQ(t.grid().cursorRow, cursorRow);
        EXPECT_EQ(t.grid().cursorCol, cursorCol);
    }
}

TEST(Renderer, GlyphsAreTheCp437Pictures)
{
    struct Case {
        std::uint8_t ch;
        const char* utf8;
        char ascii;
    };
    const Case cases[] = {
        {0x01, "\u263A", 'o'}, {0x03, "\u2665", 'v'}, {0x04, "\u2666", '+'}, {0x0F, "\u263C", '*'},
        {0x1B, "\u2190", '<'}, {0x7F, "\u2302", '^'}, {0x9F, "\u0192", 'f'}, {0xB0, "\u2591", ':'},
        {0xB3, "\u2502", '|'}, {0xC4, "\u2500", '-'}, {0xC9, "\u2554", '+'}, {0xCD, "\u2550", '='},
        {0xDB, "\u2588", '#'}, {0xE8, "\u03A6", 'F'}, {0xF8, "\u00B0", 'o'}, {0xFE, "\u25A0", '#'},
        {'A', "A", 'A'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ch));
        Screen s;
        s.cells[0][0] = {c.ch, 0x70};
        for (bool utf8 : {true, false}) {
            TerminalView v;
            const std::string out = render(v, s, TerminalCaps{utf8, ColourDepth::Basic});
            const std::string glyph = utf8 ? std::string(c.utf8) : std::string(1, c.ascii);
            EXPECT_NE(out.find("m" + glyph), std::string::npos) << out;
        }
    }
    // NUL and 0xFF are blanks; the ASCII stand-ins are all printable
    EXPECT_EQ(Cp437ToUnicode[0x00], U' ');
    EXPECT_EQ(Cp437ToUnicode[0xFF], U' ');
    for (int b = 0; b < 256; ++b)
        EXPECT_TRUE(Cp437ToAscii[b] >= 0x20 && Cp437ToAscii[b] < 0x7F) << b;
}

TEST(Renderer, TheContentsEscapeBytesNeverReachTheTerminal)
{
    // Window writes draw any byte as a glyph, ESC and the controls included.
    Screen s;
    for (int x = 0; x < 32; ++x)
        s.cells[2][x] = {static_cast<std::uint8_t>(x), 0x07};
    for (bool utf8 : {true, false}) {
        TerminalView v;
        const std::string out = render(v, s, TerminalCaps{utf8, ColourDepth::Basic});
        TerminalModel t = terminal(25, 80);
        t.feed(out);  // fails on any control byte other than our own sequences
        EXPECT_TRUE(showsScreen(t, s, TerminalCaps{utf8, ColourDepth::Basic}));
    }
}

TEST(Renderer, AttributesAreSentOnlyWhenTheyChange)
{
    const TerminalCaps caps;
    TerminalView v;
    render(v, Screen{}, caps);
    auto sgrCount = [](const std::string& out) {
        int n = 0;
        for (std::size_t i = 0; (i = out.find("\x1b[", i)) != std::string::npos; ++i) {
            std::size_t j = i + 2;
            while (j < out.size() && (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == ';'))
                ++j;
            n += out[j] == 'm';
        }
        return n;
    };
    // one run of red on black, then blinking white on blue
    Screen s = feedAnsi(Screen{}, "\x1b[31mRED TEXT IN ONE RUN\x1b[1;37;44;5mBLINK");
    const std::string out = render(v, s, caps);
    EXPECT_EQ(sgrCount(out), 2) << out;
    EXPECT_NE(out.find("\x1b[31m"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[97;44;5m"), std::string::npos) << out;
    EXPECT_NE(out.find("RED TEXT IN ONE RUN"), std::string::npos) << out;
}

TEST(Renderer, GlyphsThatMayBeDrawnWideDoNotShiftTheRow)
{
    // Picture symbols that a terminal takes for emoji, and, in a CJK locale,
    // every glyph beyond ASCII: drawn two cells wide, each still followed by
    // the next cell in its own column, because that one is placed absolutely.
    const Screen s = feedAnsi(Screen{}, "\x1b[2J\x01\x02\x03 Hearts\x03\x04"
                                        "abc\x7F"
                                        "d\r\n"
                                        "\xC9\xCD\xCD\xBB Box\xB3"
                                        "abc\xDB"
                                        "d\x0E\x0Ez\r\n\xB0\xB1\xB2 x\x01y");
    const char32_t rows[3][20] = {U"\u263A\u263B\u2665 Hearts\u2665\u2666abc\u2302d",
                                  U"\u2554\u2550\u2550\u2557 Box\u2502abc\u2588d\u266B\u266Bz",
                                  U"\u2591\u2592\u2593 x\u263Ay"};
    struct Case {
        const char* name;
        Widths widths;
        bool cjk;
    };
    for (const Case& c :
         {Case{"odd glyphs wide", Widths::OddGlyphsWide, false}, Case{"CJK locale, all wide", Widths::AllWide, true}}) {
        SCOPED_TRACE(c.name);
        TerminalView v;
        TerminalModel t = terminal(25, 80, c.widths);
        TerminalCaps caps;
        caps.wideAmbiguous = c.cjk;
        t.feed(render(v, s, caps));
        ASSERT_TRUE(t.problems().empty()) << t.problems().front();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; rows[y][x]; ++x)
                EXPECT_EQ(t.grid().at(y, x).ch, rows[y][x]) << y << "," << x;
        EXPECT_EQ(t.grid().cursorRow, s.row);
        EXPECT_EQ(t.grid().cursorCol, s.col);
    }
}

TEST(Renderer, WhichGlyphsMayBeWide)
{
    TerminalCaps utf8, cjk, ascii;
    cjk.wideAmbiguous = true;
    ascii.utf8 = false;
    struct Case {
        std::uint8_t ch;
        bool inUtf8, inCjk;
    };
    const Case cases[] = {
        {0x01, true, true},  {0x03, true, true},  {0x1F, true, true},   {0x7F, true, true},
        {'A', false, false}, {' ', false, false}, {0xC4, false, true},  {0xDB, false, true},
        {0xB0, false, true}, {0x82, false, true}, {0xFF, false, false},  // a blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ch));
        EXPECT_EQ(mayBeDrawnWide(c.ch, utf8), c.inUtf8);
        EXPECT_EQ(mayBeDrawnWide(c.ch, cjk), c.inCjk);
        EXPECT_FALSE(mayBeDrawnWide(c.ch, ascii));  // stand-ins are ASCII
    }
}

TEST(Renderer, CapabilitiesFromTheEnvironment)
{
    struct Case {
        const char *colorterm, *lcAll, *lcCtype, *lang;
        bool utf8, wide;
        ColourDepth depth;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, false, false, ColourDepth::Basic},  // the POSIX locale
        {"truecolor", nullptr, nullptr, "en_US.UTF-8", true, false, ColourDepth::TrueColour},
        {"24bit", nullptr, nullptr, "C.utf8", true, false, ColourDepth::TrueColour},
        {"yes", nullptr, nullptr, "C.UTF-8", true, false, ColourDepth::Basic},
        {nullptr, "C", nullptr, "en_US.UTF-8", false, false, ColourDepth::Basic},  // LC_ALL first
        {nullptr, "", "de_DE.UTF-8", "C", true, false, ColourDepth::Basic},        // then LC_CTYPE
        {nullptr, nullptr, nullptr, "en_GB.ISO-8859-1", false, false, ColourDepth::Basic},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", true, true, ColourDepth::Basic},
        {nullptr, nullptr, "zh_CN.utf8", nullptr, true, true, ColourDepth::Basic},
        {nullptr, nullptr, nullptr, "ko_KR.EUC-KR", false, false, ColourDepth::Basic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.colorterm ? c.colorterm : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
                                        << (c.lcCtype ? c.lcCtype : "-") << " " << (c.lang ? c.lang : "-"));
        const TerminalCaps caps = terminalCapsFrom(c.colorterm, c.lcAll, c.lcCtype, c.lang);
        EXPECT_EQ(caps.utf8, c.utf8);
        EXPECT_EQ(caps.wideAmbiguous, c.wide);
        EXPECT_EQ(caps.depth, c.depth);
    }
}

TEST(Renderer, TooSmallTerminalShowsTheNoticeThenTheScreen)
{
    const TerminalCaps caps;
    const Screen s = picture();
    for (auto [rows, cols] : {std::pair{24, 80}, std::pair{25, 79}, std::pair{10, 30}, std::pair{2, 12}}) {
        SCOPED_TRACE(testing::Message() << cols << "x" << rows);
        TerminalView v;
        resizeView(v, rows, cols);
        TerminalModel t = terminal(rows, cols);
        t.feed(render(v, s, caps));
        ASSERT_TRUE(t.problems().empty()) << t.problems().front();
        std::string shown;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < cols; ++x)
                shown += static_cast<char>(t.grid().at(y, x).ch < 0x80 ? t.grid().at(y, x).ch : '?');
            shown += '\n';
        }
        if (cols >= 30) {
            EXPECT_NE(shown.find("80 x 25"), std::string::npos) << shown;
            EXPECT_NE(shown.find(std::to_string(cols) + " x " + std::to_string(rows)), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown.substr(0, 12), std::string(TooSmallNotice[0]).substr(0, 12));
        }
        // nothing of the screen itself
        EXPECT_EQ(shown.find('\xC4'), std::string::npos);
        // the notice stays up without being sent again
        EXPECT_EQ(render(v, s, caps), "");
        // large enough again: the whole screen
        resizeView(v, 25, 80);
        TerminalModel big = terminal(25, 80);
        big.feed(render(v, s, caps));
        EXPECT_TRUE(showsScreen(big, s, caps));
    }
}

TEST(Renderer, LargerTerminalKeepsTheRestBlank)
{
    const TerminalCaps caps{true, ColourDepth::TrueColour};
    Screen s = feedAnsi(Screen{}, "\x1b[46m\x1b[2J\x1b[25;1Hbottom row\x1b[1;80H|");
    TerminalView v;
    resizeView(v, 40, 120);
    TerminalModel t = terminal(40, 120);
    t.feed(render(v, s, caps));
    EXPECT_TRUE(showsScreen(t, s, caps));  // the cells beyond 80 x 25 blank, default colours
    // a change next to the edge does not spill over it
    s.cells[0][79] = {0xDB, 0x4E};
    t.feed(render(v, s, caps));
    EXPECT_TRUE(showsScreen(t, s, caps));
}

TEST(Renderer, CursorMovesAreShort)
{
    // The cursor follows typing along a row: each step is the glyph alone,
    // or the glyph and a short move back to the emulated cursor.
    const TerminalCaps caps;
    TerminalView v;
    Screen s;
    TerminalModel t = terminal(25, 80);
    t.feed(render(v, s, caps));
    std::size_t total = 0;
    const std::string typed = "filename.txt";
    for (std::size_t i = 0; i < typed.size(); ++i) {
        s.cells[10][20 + i] = {static_cast<std::uint8_t>(typed[i]), 0x07};
        s.row = 10;
        s.col = 21 + static_cast<int>(i);
        const std::string out = render(v, s, caps);
        t.feed(out);
        ASSERT_TRUE(showsScreen(t, s, caps));
        if (i > 0) {
            EXPECT_EQ(out, std::string(1, typed[i]));
        }
        total += out.size();
    }
    EXPECT_LT(total, typed.size() + 12);
}

}  // namespace
