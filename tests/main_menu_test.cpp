// Start-up, the main menu and the ways out, driven as a user would: a key
// recording on standard input, standard output to a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/issue.h"
#include "reader/main_menu.h"
#include "reader/run_mode.h"
#include "reader/ways_out.h"
#include "support/issue_views.h"
#include "support/run_reader.h"
#include "support/scripted_keys.h"

namespace {

std::string intro() { return shown(issue().introScreens[0]) + shown(issue().introScreens[1]); }
std::string closing(bool plain)
{
    std::string out;
    if (!plain)
        out += shown(issue().closingScreens[0]) + shown(issue().closingScreens[1]);
    return out + shown(issue().closingScreens[2]) + shown("\x1b[0;m");
}

struct ArgCase {
    const char* name;
    std::vector<std::string> args;
    bool plain;
};

class Arguments : public ::testing::TestWithParam<ArgCase> {};

TEST_P(Arguments, OnlySlashZeroAsTheWholeFirstArgumentIsPlainMode)
{
    const auto& c = GetParam();
    // In normal mode z and z dismiss the intro screens; in plain mode they do nothing.
    const RunResult r = runReader(c.args, "zzI");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, (c.plain ? "" : intro()) + mainMenu());
}

INSTANTIATE_TEST_SUITE_P(Table, Arguments,
                         ::testing::Values(ArgCase{"Switch", {"/0"}, true},
                                           ArgCase{"SwitchThenMore", {"/0", "more"}, true},
                                           ArgCase{"SwitchWithTail", {"/0x"}, false}, ArgCase{"Hyphen", {"-0"}, false},
                                           ArgCase{"LetterO", {"/O"}, false}, ArgCase{"NoArgument", {}, false},
                                           ArgCase{"SwitchSecond", {"x", "/0"}, false}, ArgCase{"Empty", {""}, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(MainMenu, InstantQuitWritesNothingMore)
{
    EXPECT_EQ(runReader({"/0"}, "I").out, mainMenu());
    EXPECT_EQ(runReader({"/0"}, "i").out, mainMenu());
    const RunResult normal = runReader({}, "abI");
    EXPECT_EQ(normal.out, intro() + mainMenu());
    EXPECT_EQ(normal.status, 0);
}

TEST(MainMenu, QuitShowsTheClosingScreensAndResetsTwice)
{
    const RunResult plain = runReader({"/0"}, "Qk");
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, mainMenu() + closing(true) + shown("\x1b[0;m"));
    EXPECT_EQ(plain.out.substr(plain.out.size() - 14), "\x1b[0;m\r\n\x1b[0;m\r\n");

    const RunResult normal = runReader({}, "xyqabc");
    EXPECT_EQ(normal.status, 0);
    EXPECT_EQ(normal.out, intro() + mainMenu() + closing(false) + shown("\x1b[0;m"));
}

TEST(MainMenu, EndOfInputAtAClosingScreenEndsWithoutTheReset)
{
    const RunResult r = runReader({}, "xyQa");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, intro() + mainMenu() + shown(issue().closingScreens[0]) + shown(issue().closingScreens[1]));
}

TEST(MainMenu, ExtendedKeyAtAClosingScreenAnswersTwoWaits)
{
    // 0 ends the first closing wait, its second code the next one at once
    const RunResult r = runReader({}, "xyQ" + ext(0x3C) + "k");
    EXPECT_EQ(r.out, intro() + mainMenu() + closing(false) + shown("\x1b[0;m"));
}

TEST(MainMenu, UnknownKeysWriteNothing)
{
    std::string keys = "\x1b"
                       "Zz0123456789 \r\x08\tJjKkLlMmOoPpTtUuXxYy";
    for (int c = 0x80; c <= 0xFF; ++c)
        keys += static_cast<char>(c);
    for (int scan : {0x3C, 0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x3D, 0x44, 0x85, 0x00, 0x41})
        keys += ext(scan);
    // an extended key whose second code is a section letter or I does nothing either
    keys += ext('W') + ext('I') + ext('Q');
    EXPECT_EQ(runReader({"/0"}, keys + "I").out, mainMenu());
    EXPECT_EQ(runReader({}, "ab" + keys + "I").out, intro() + mainMenu());
    // in plain mode F1 is one more key that does nothing
    EXPECT_EQ(runReader({"/0"}, ext(0x3B) + "I").out, mainMenu());
}

TEST(MainMenu, LowerCaseLettersActAsUpperCase)
{
    for (int i = 0; i < issue().sectionCount; ++i) {
        const Section& s = issue().sections[i];
        if (s.kind != MenuSection)
            continue;
        const std::string lower(1, static_cast<char>(s.key + 0x20));
        const RunResult a = runReader({"/0"}, lower + "\x1bI");
        const RunResult b = runReader({"/0"}, std::string(1, s.key) + "\x1bI");
        EXPECT_EQ(a.out, mainMenu() + shown(s.menu->menuScreen) + mainMenu()) << s.key;
        EXPECT_EQ(a.out, b.out);
    }
}

TEST(MainMenu, RSelectsRoundaboutInTheMainMenu)
{
    const Section* r = findSection(issue(), 'R');
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(runReader({"/0"}, "rI").out, mainMenu() + shown(r->menu->menuScreen));
}

TEST(Lookups, MatchLettersInEitherCaseAndNothingElse)
{
    struct Case {
        int key;
        char section;  // 0: none
    };
    const Case cases[] = {{'A', 'A'}, {'a', 'A'}, {'W', 'W'}, {'w', 'W'}, {'R', 'R'},      {'r', 'R'}, {'N', 'N'},
                          {'n', 'N'}, {'I', 0},   {'q', 0},   {'Z', 0},   {'@', 0},        {'[', 0},   {'`', 0},
                          {'{', 0},   {0, 0},     {0xC1, 0},  {0xE1, 0},  {'A' + 0x80, 0}, {27, 0}};
    for (const Case& c : cases) {
        const Section* s = findSection(issue(), c.key);
        if (c.section == 0) {
            EXPECT_EQ(s, nullptr) << c.key;
        } else {
            ASSERT_NE(s, nullptr) << c.key;
            EXPECT_EQ(s->key, c.section);
        }
    }
    const Menu& fillers = *findSection(issue(), 'F')->menu;
    EXPECT_EQ(findItem(fillers, 'b')->key, 'B');
    EXPECT_EQ(findItem(fillers, 'a')->kind, SubmenuItem);
    EXPECT_EQ(findItem(fillers, 'R'), nullptr);
    EXPECT_EQ(findItem(fillers, 'Z'), nullptr);
    EXPECT_EQ(findItem(fillers, 0xC2), nullptr);
    const Menu& ads = *findSection(issue(), 'B')->menu;
    EXPECT_EQ(findItem(ads, 'I'), nullptr);
    EXPECT_EQ(findItem(ads, 'j')->key, 'J');
}

// Keys typed while a screen is still being written: the in-process keyboard
// marks them as already pending.
TEST(TypedAhead, KeysTypedDuringStartUpAreDropped)
{
    ScriptedKeys keys;
    // one typed ahead at each intro screen, then W typed while the main menu is written
    keys.key('x', true).key('y').key('x', true).key('y').key('W', true).key('I');
    char* argv[] = {const_cast<char*>("brisquell"), nullptr};
    const RunResult r = runInChild(keys, [&] { runMainMenu(1, argv); });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, intro() + mainMenu());
}

TEST(TypedAhead, KeyTypedWhileTheMenuIsWrittenAgainIsDropped)
{
    ScriptedKeys keys;
    keys.key('W').key(27).key('V', true).key('I');
    char* argv[] = {const_cast<char*>("brisquell"), const_cast<char*>("/0"), nullptr};
    const RunResult r = runInChild(keys, [&] { runMainMenu(2, argv); });
    EXPECT_EQ(r.out, mainMenu() + shown(findSection(issue(), 'W')->menu->menuScreen) + mainMenu());
}

TEST(TypedAhead, KeysTypedAheadAnswerTheClosingScreens)
{
    // three keys already waiting when Q is pressed: one code for each closing wait
    ScriptedKeys keys;
    keys.key('a', true).key('b', true).key('c', true);
    plainMode = 0;
    const RunResult r = runInChild(keys, [] { runClosing(); });
    EXPECT_EQ(r.out, closing(false));
}

}  // namespace
