// With no display, standard output reaches the emulated screen only when
// something reads it. Whatever is read then is the screen that interpreting
// every byte at once would have given, and standard output is unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "content/issue.h"
#include "dos/console.h"
#include "dos/services.h"
#include "reader/main_menu.h"
#include "support/issue_views.h"
#include "support/issue_walk_keys.h"
#include "support/run_reader.h"
#include "support/scripted_keys.h"

namespace {

using namespace std::string_literals;

// One step of a run: a stream write, or a console window operation.
struct Step {
    enum Kind { Write, WriteWithLineFeed, Lasting, Window, Colour, Clear, Text } kind;
    std::string bytes;
    int a = 0, b = 0, c = 0, d = 0;
    const char* lasting = nullptr;  // a built-in text, deferred by reference
};

void apply(const Step& s)
{
    switch (s.kind) {
    case Step::Write: streamWrite(s.bytes.data(), s.bytes.size()); break;
    case Step::WriteWithLineFeed: streamWrite(s.bytes.data(), s.bytes.size(), {.lineFeed = true}); break;
    case Step::Lasting: streamWrite(s.lasting, std::strlen(s.lasting), {.lineFeed = true, .lasting = true}); break;
    case Step::Window: setTextWindow(s.a, s.b, s.c, s.d); break;
    case Step::Colour:
        setTextColor(s.a);
        setTextBackground(s.b);
        break;
    case Step::Clear: clearWindow(); break;
    case Step::Text: writeInWindow(s.bytes.c_str()); break;
    }
}

// Bytes the interpreter takes seriously: sequences of its subset, broken and
// foreign ones, cursor saves and restores, clears, line ends, glyphs.
std::string randomText(std::mt19937& rng, bool startWithClear)
{
    static const char* const pieces[] = {
        "\x1b[2J",     "\x1b[s",  "\x1b[u",  "\x1b[0m",      "\x1b[1;33;44m", "\x1b[5m", "\x1b[31",    "m",
        "\x1b[12;70H", "\x1b[3C", "\x1b[2A", "\x1b[?2J",     "\x1b[0;2J",     "\x1b(",   "\x1b[3\x01", "\r",
        "\n",          "\n\n",    "Hello ",  "\xDB\xB1\xB0", "\x1b",          "[",       "2",          "J",
    };
    std::string t = startWithClear ? "\x1b[2J" : "";
    for (int n = 1 + static_cast<int>(rng() % 40); n > 0; --n) {
        if (rng() % 6 == 0)
            t += std::string(rng() % 90, static_cast<char>('a' + rng() % 26));
        else
            t += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
    }
    return t;
}

// The issue's screens in reading order, then random texts and console
// window operations among them.
std::vector<Step> mixedRun(unsigned seed, int randomSteps)
{
    std::mt19937 rng(seed);
    std::vector<Step> steps;
    const Issue& issue = theIssue();
    auto screen = [&](const char* t) {
        Step s{Step::Lasting, ""};
        s.lasting = t;
        steps.push_back(s);
    };
    for (const char* t : issue.introScreens)
        screen(t);
    screen(issue.mainMenuScreen);
    for (int i = 0; i < issue.sectionCount; ++i) {
        const Section& s = issue.sections[i];
        if (s.kind == ArticleSection) {
            for (int p = 0; p < s.article->pageCount; ++p)
                screen(s.article->pages[p]);
            continue;
        }
        screen(s.menu->menuScreen);
        for (int j = 0; j < s.menu->itemCount; ++j)
            if (s.menu->items[j].kind == ScreenItem)
                screen(s.menu->items[j].screen);
    }
    for (int i = 0; i < randomSteps; ++i) {
        switch (rng() % 8) {
        case 0:
            steps.push_back({Step::Window, "", 1 + int(rng() % 40), 1 + int(rng() % 12), 41 + int(rng() % 40),
                             13 + int(rng() % 13)});
            break;
        case 1: steps.push_back({Step::Colour, "", int(rng() % 256), int(rng() % 8)}); break;
        case 2: steps.push_back({Step::Clear, ""}); break;
        case 3: steps.push_back({Step::Text, "win\n\rdow " + std::to_string(i)}); break;
        default: steps.push_back({rng() % 2 ? Step::Write : Step::WriteWithLineFeed, randomText(rng, rng() % 2 == 0)});
        }
    }
    return steps;
}

// The screen after each step where look(i) says so, the console deferring
// its output or not.
std::vector<Screen> screensOf(const std::vector<Step>& steps, bool onDemand, int stride)
{
    resetConsole({.screenOnDemand = onDemand});
    std::vector<Screen> seen;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        apply(steps[i]);
        if (static_cast<int>(i % static_cast<std::size_t>(stride)) == stride - 1 || i + 1 == steps.size())
            seen.push_back(consoleScreen());
    }
    return seen;
}

bool sameScreen(const Screen& a, const Screen& b)
{
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 && a.row == b.row && a.col == b.col && a.attr == b.attr &&
           a.savedRow == b.savedRow && a.savedCol == b.savedCol && a.window == b.window && a.windowAttr == b.windowAttr;
}

TEST(ScreenOnDemand, ReadsTheScreenThatEveryByteWouldHaveGiven)
{
    // The last run defers more texts, and more copied bytes, than the console
    // keeps before it settles some.
    for (const auto& [seed, randomSteps] : {std::pair{1u, 400}, {2u, 400}, {3u, 3000}}) {
        const std::vector<Step> steps = mixedRun(seed, randomSteps);
        // Looked at after every step, every few steps, and only at the end:
        // the bytes deferred between looks differ each time.
        for (int stride : {1, 3, 17, 1 << 20}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", a look every " << stride << " steps");
            const std::vector<Screen> want = screensOf(steps, false, stride);
            const std::vector<Screen> got = screensOf(steps, true, stride);
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i)
                ASSERT_TRUE(sameScreen(got[i], want[i])) << "look " << i << "\n"
                                                         << screenRows(got[i]) << "instead of\n"
                                                         << screenRows(want[i]);
        }
    }
}

TEST(ScreenOnDemand, DefersTheBytesUntilTheScreenIsRead)
{
    resetConsole({.screenOnDemand = true});
    static const char lasting[] = "\x1b[2J\x1b[1;32mfirst";
    const std::string passing = "\x1b[2Jsecond";
    streamWrite(lasting, sizeof lasting - 1, {.lineFeed = true, .lasting = true});
    streamWrite(passing.data(), passing.size());
    // nothing interpreted yet; the built-in text deferred by reference, the other copied
    ASSERT_EQ(console().deferred.texts.size(), 2u);
    EXPECT_EQ(console().deferred.texts[0].text, lasting);
    EXPECT_EQ(console().deferred.texts[0].copy, "");
    EXPECT_EQ(console().deferred.texts[1].copy, passing);
    EXPECT_EQ(console().interpretedSoFar().attr, NormalAttr);
    EXPECT_EQ(console().interpretedSoFar().cells[0][0].ch, ' ');
    // read: the second screen, cleared in the colour the first one left
    EXPECT_EQ(row(consoleScreen(), 1).substr(0, 7), "second ");
    EXPECT_EQ(consoleScreen().cells[0][0].attr, 0x0A);
    EXPECT_EQ(consoleScreen().cells[0][10].attr, 0x0A);
    EXPECT_TRUE(console().deferred.texts.empty());
}

TEST(ScreenOnDemand, TheWholeIssueWalkWritesTheSameBytes)
{
    // The reader as built (standard output a file: the screen on demand),
    // against the same walk in a child process whose console interprets
    // every byte.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string keys;
    };
    const std::string walk = wholeIssueWalk();
    const std::string f1 = "\0;"s;
    const Place article = firstItem(ArticleItem);
    const std::string section(1, article.section->key), item(1, article.item->key);
    const Case cases[] = {
        {"with the intro", {}, "  " + walk + "Q   "},
        {"plain", {"/0"}, walk + "Q "},
        // help popups over menus and pages: console windows among the screens
        {"with popups",
         {"/0"},
         section + f1 + "x" + item + f1 + "yD" + f1 + "z\x1b\x1b" + section + f1 + "w" + item + "D\x1bQ "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult built = runReader(c.args, c.keys);
        EXPECT_EQ(built.status, 0);
        ScriptedKeys keys;
        keys.keys(c.keys);
        std::vector<std::string> args = {"brisquell"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult eager = runInChild(keys, [&] {
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            runMainMenu(static_cast<int>(args.size()), argv.data());
        });
        EXPECT_EQ(eager.status, 0);
        EXPECT_TRUE(built.out == eager.out) << built.out.size() << " bytes against " << eager.out.size();
    }
}

}  // namespace
