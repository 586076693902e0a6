// Start-up, the main menu and the ways out, driven as a user would: a key
// recording on standard input, standard output to a file.
#include <gtest/gtest.h>

#include <algorithm>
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

// A row of the table by its name in gtest's messages.
void PrintTo(const ArgCase& row, std::ostream* os) { *os << row.name; }

class Arguments : public ::testing::TestWithParam<ArgCase> {};

TEST_P(Arguments, OnlySlashZeroAsTheWholeFirstArgumentIsPlainMode)
{
    const auto& c = GetParam();
    // In normal mode z and z dismiss the intro screens; in plain mode they do nothing.
    const RunResult r = runReader(c.args, "zzI");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, (c.plain ? "" : intro()) + mainMenu());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Arguments,
    ::testing::Values(
        ArgCase{"Switch", {"/0"}, true}, ArgCase{"SwitchThenMore", {"/0", "more"}, true},
        ArgCase{"SwitchWithTail", {"/0x"}, false}, ArgCase{"Hyphen", {"-0"}, false}, ArgCase{"LetterO", {"/O"}, false},
        ArgCase{"NoArgument", {}, false}, ArgCase{"SwitchSecond", {"x", "/0"}, false}, ArgCase{"Empty", {""}, false},
        // behind /0 nothing is read, the start's options neither
        ArgCase{"SwitchThenIdleWithoutMinutes", {"/0", "--idle"}, true},
        ArgCase{"SwitchThenLogWithoutFile", {"/0", "--log"}, true},
        ArgCase{"SwitchThenAMissingDropFile", {"/0", "--door", "/nonexistent"}, true},
        ArgCase{"SwitchThenHelp", {"/0", "--help"}, true}, ArgCase{"SwitchThenAt", {"/0", "--at", "W"}, true},
        // and /0 behind them is not the first argument
        ArgCase{"TelnetThenSwitch", {"--telnet", "/0"}, false}, ArgCase{"IdleThenSwitch", {"--idle", "5", "/0"}, false},
        ArgCase{"AMistypedOption", {"--idel", "5"}, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(StartOptions, HelpAndVersionTellAndEnd)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"x", "--help", "--idle"}}) {
        const RunResult help = runReader(args, "I");
        EXPECT_EQ(help.status, 0);
        for (const char* told : {"/0", "--at", "--door", "--telnet", "--idle", "--terminal", "--log", "--version",
                                 "DOOR32.SYS", "DOOR.SYS", "DORINFO1.DEF", "--idel 5"})
            EXPECT_NE(help.out.find(told), std::string::npos) << told << " in:\n" << help.out;
        // text for a person, not a screen: no escape byte, no CR
        EXPECT_EQ(help.out.find_first_of("\x1b\r"), std::string::npos) << help.out;
        EXPECT_LE(std::count(help.out.begin(), help.out.end(), '\n'), 24) << "a few lines";
    }
    const RunResult version = runReader({"--version"}, "I");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("brisquell ", 0), 0u) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;
    // an option that needs a value says so, before anything is shown
    const RunResult at = runReader({"--at"}, "I");
    EXPECT_EQ(at.status, 2);
    EXPECT_EQ(at.out, "");
}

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
    // Esc, digits and signs, and every letter that is no section's key
    std::string keys = "\x1b"
                       "0123456789 \r\x08\t@[`{" +
                       bothCases(idleLetters());
    for (int c = 0x80; c <= 0xFF; ++c)
        keys += static_cast<char>(c);
    for (int scan : {0x3C, 0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x3D, 0x44, 0x85, 0x00, 0x41})
        keys += ext(scan);
    // an extended key whose second code is a section letter or I does nothing either
    keys += ext(issue().sections[0].key) + ext('I') + ext('Q');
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

// R, which returns from a section menu, is a section key like any other in
// the main menu.
TEST(MainMenu, RSelectsItsSectionInTheMainMenu)
{
    const Section* r = findSection(issue(), 'R');
    if (!r)
        GTEST_SKIP() << "no section of this issue has the key R";
    const std::string opened = r->kind == MenuSection ? shown(r->menu->menuScreen) : shown(r->article->pages[0]);
    EXPECT_EQ(runReader({"/0"}, "rI").out, mainMenu() + opened);
}

TEST(Lookups, MatchLettersInEitherCaseAndNothingElse)
{
    struct Case {
        int key;
        char section;  // 0: none
    };
    std::vector<Case> cases = {{'I', 0}, {'q', 0}, {'@', 0},  {'[', 0},  {'`', 0},
                               {'{', 0}, {0, 0},   {0xC1, 0}, {0xE1, 0}, {27, 0}};
    for (int i = 0; i < issue().sectionCount; ++i) {
        const char key = issue().sections[i].key;
        cases.insert(cases.end(), {{key, key}, {key + 0x20, key}, {key + 0x80, 0}, {key + 0xA0, 0}});
    }
    for (char idle : idleLetters())
        cases.insert(cases.end(), {{idle, 0}, {idle + 0x20, 0}});
    for (const Case& c : cases) {
        const Section* s = findSection(issue(), c.key);
        if (c.section == 0) {
            EXPECT_EQ(s, nullptr) << c.key;
        } else {
            ASSERT_NE(s, nullptr) << c.key;
            EXPECT_EQ(s->key, c.section);
        }
    }
    forEachItem([](const Place& p) {
        const Menu& m = p.menu();
        const char key = p.item->key;
        SCOPED_TRACE(p.keys());
        EXPECT_EQ(findItem(m, key), p.item);
        EXPECT_EQ(findItem(m, key + 0x20), p.item);
        EXPECT_EQ(findItem(m, key + 0x80), nullptr);
        EXPECT_EQ(findItem(m, 'R'), nullptr);
        EXPECT_EQ(findItem(m, 'i'), nullptr);
        EXPECT_EQ(findItem(m, 'Q'), nullptr);
        EXPECT_EQ(findItem(m, '@'), nullptr);
        for (char idle : idleLetters(m))
            EXPECT_EQ(findItem(m, idle), nullptr) << idle;
    });
    const Place sub = firstItem(SubmenuItem);
    EXPECT_EQ(findItem(sub.menu(), sub.item->key + 0x20)->kind, SubmenuItem);
}

// Keys typed while a screen is still being written: the in-process keyboard
// marks them as already pending.
TEST(TypedAhead, KeysTypedDuringStartUpAreDropped)
{
    ScriptedKeys keys;
    // one typed ahead at each intro screen, then a section's key typed while the main menu is written
    keys.key('x', true).key('y').key('x', true).key('y').key(issue().sections[0].key, true).key('I');
    char* argv[] = {const_cast<char*>("brisquell"), nullptr};
    const RunResult r = runInChild(keys, [&] { runMainMenu(1, argv); });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, intro() + mainMenu());
}

TEST(TypedAhead, KeyTypedWhileTheMenuIsWrittenAgainIsDropped)
{
    ScriptedKeys keys;
    const Section& s = firstMenuSection();
    keys.key(s.key).key(27).key(s.key, true).key('I');
    char* argv[] = {const_cast<char*>("brisquell"), const_cast<char*>("/0"), nullptr};
    const RunResult r = runInChild(keys, [&] { runMainMenu(2, argv); });
    EXPECT_EQ(r.out, mainMenu() + shown(s.menu->menuScreen) + mainMenu());
}

TEST(TypedAhead, KeysTypedAheadAnswerTheClosingScreens)
{
    // three keys already waiting when Q is pressed: one code for each closing wait
    ScriptedKeys keys;
    keys.key('a', true).key('b', true).key('c', true);
    plainMode = false;
    const RunResult r = runInChild(keys, [] { runClosing(); });
    EXPECT_EQ(r.out, closing(false));
}

}  // namespace
