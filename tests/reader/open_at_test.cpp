// Opening the reader at a place (--at PATH): the path read against the issue
// (its rules for steps the issue does not have), what standard output gets,
// and on a terminal only the screen reached drawn.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "dos/key_codes.h"
#include "dos/key_source.h"
#include "reader/main_menu.h"
#include "reader/open_at.h"
#include "reader/place_keys.h"
#include "reader/place_tracking.h"
#include "support/emulated_waits.h"
#include "support/issue_views.h"
#include "support/own_pty.h"
#include "support/process_watch.h"
#include "support/run_reader.h"
#include "support/screen_on_terminal.h"
#include "support/terminal_model.h"
#include "support/wait_for.h"

namespace {

std::string key(char c) { return std::string(1, c); }
std::string pgDn(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += ext(scan::PgDn);
    return s;
}

// A letter that selects nothing in this menu.
char notAnItem(const Menu& m)
{
    for (char c = 'A'; c <= 'Z'; ++c)
        if (!findItem(m, c))
            return c;
    issueLacks("menu without every letter taken");
}

char notASection()
{
    for (char c = 'A'; c <= 'Z'; ++c)
        if (!findSection(issue(), c) && c != 'Q' && c != 'I')
            return c;
    issueLacks("main menu without every letter taken");
}

const Section* articleSection(int minPages)
{
    for (int i = 0; i < issue().sectionCount; ++i)
        if (issue().sections[i].kind == ArticleSection && issue().sections[i].article->pageCount >= minPages)
            return &issue().sections[i];
    issueLacks("single-article section of that many pages");
}

struct PathCase {
    std::string path;
    std::string place;    // the place reached
    std::string presses;  // from the main menu on
    std::string stopAt = "";
};

// The place the reader names where it waits for the first key of its own,
// opened at path: the reader runs in a child process, given no key after
// the path's.
std::string placeReachedAt(const std::string& path)
{
    class PlaceAtFirstKey final : public KeySource {
    public:
        explicit PlaceAtFirstKey(std::string file) : file_(std::move(file)) {}
        int next() override
        {
            if (FILE* f = std::fopen(file_.c_str(), "w")) {
                std::fputs(placeText(), f);
                std::fclose(f);
            }
            return KeyEndOfInput;
        }
        bool pending() override { return false; }

    private:
        std::string file_;
    };
    TempDir dir;
    PlaceAtFirstKey keys(dir.file("place"));
    runInChild(keys, [&] {
        openAt(path.c_str());
        char name[] = "brisquell";
        char* argv[] = {name, nullptr};
        runMainMenu(1, argv);
    });
    return fileExists(dir.file("place")) ? readFile(dir.file("place")) : "(no key wait)";
}

TEST(PlaceKeys, APathIsReadAgainstTheIssue)
{
    const Place a = firstItem(ArticleItem, 3);
    const std::string s = key(a.section->key), i = key(a.item->key), si = s + "/" + i;
    const int pages = a.item->article->pageCount;
    const Place screen = firstItem(ScreenItem);
    const Place sub = firstItem(SubmenuItem);
    const MenuItem& subItem = sub.item->submenu->items[0];
    const Section& single = *articleSection(2);
    const std::string lower = std::string(1, static_cast<char>(a.section->key - 'A' + 'a')) + "/" +
                              static_cast<char>(a.item->key - 'A' + 'a') + "/3";
    const std::string f1 = ext(scan::F1);
    const PathCase cases[] = {
        {"", "", ""},
        {s, s, s},
        {si + "/3", si + "/3", s + i + pgDn(2)},
        {lower, si + "/3", s + i + pgDn(2)},
        {"#/" + si + "/3", si + "/3", s + i + pgDn(2)},
        {"/" + s + "//" + i + "/3/", si + "/3", s + i + pgDn(2)},
        // a page past the end is the last page; page 1 has no number
        {si + "/99999999999999999999", si + "/" + std::to_string(pages), s + i + pgDn(pages - 1)},
        {si + "/1", si, s + i},
        // a step the issue does not have there ends the path
        {si + "/03", si, s + i},
        {si + "/0", si, s + i},
        {si + "/three", si, s + i},
        {s + "/" + notAnItem(a.menu()) + "/3", s, s},
        {key(notASection()) + "/" + i, "", ""},
        {si + "%2F3", s, s},
        // the help popup over a screen, and nothing after it
        {"help", "help", f1},
        {s + "/help/" + i, s + "/help", s + f1},
        {si + "/3/help", si + "/3/help", s + i + pgDn(2) + f1},
        // a single screen takes any key down: nothing follows it
        {key(screen.section->key) + "/" + screen.item->key + "/3", key(screen.section->key) + "/" + screen.item->key,
         screen.keys()},
        {key(sub.section->key) + "/" + sub.item->key + "/" + subItem.key,
         key(sub.section->key) + "/" + sub.item->key + "/" + subItem.key, sub.keys() + subItem.key},
        {key(single.key) + "/2", key(single.key) + "/2", key(single.key) + pgDn(1)},
        // the screens outside the menus
        {"intro", "intro/1", "", "intro/1"},
        {"intro/2", "intro/2", "", "intro/2"},
        {"intro/7", "intro/2", "", "intro/2"},
        {"closing", "closing/1", "Q"},
        {"closing/2", "closing/2", "Q "},
        {"closing/9", "closing/3", "Q  "},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE("path \"" + c.path + "\"");
        const PlaceKeys k = placeKeys(issue(), c.path);
        EXPECT_EQ(k.place, c.place);
        EXPECT_EQ(k.presses, c.presses);
        EXPECT_EQ(k.stopAt, c.stopAt);
        // and the reader, given those keys, is there and names it so
        EXPECT_EQ(placeReachedAt(c.path), c.place);
    }
}

TEST(OpenAt, StandardOutputGetsTheScreenReached)
{
    // Only what the last key of the path wrote reaches standard output;
    // the reader then goes on from there.
    const Place a = firstItem(ArticleItem, 4);
    const Article& art = *a.item->article;
    const std::string si = key(a.section->key) + "/" + a.item->key;
    auto page = [&](int n) { return shown(art.pages[n]) + Prompt; };
    struct Case {
        std::string path, keys, out;
    };
    const Case cases[] = {
        {"", "", mainMenu()},
        {key(a.section->key), "", menuOf(a.section->key)},
        {si + "/3", "", page(2)},
        {si + "/3", "D", page(2) + page(3)},
        {key(a.section->key) + "/" + notAnItem(a.menu()) + "/3", "", menuOf(a.section->key)},
        {"intro/2", "", shown(issue().introScreens[1])},
        {"closing/2", "", shown(issue().closingScreens[1])},
        // the popup is drawn on the console, not written to the stream
        {si + "/3/help", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("--at \"" + c.path + "\", keys \"" + c.keys + "\"");
        const RunResult r = runReader({"--at", c.path}, c.keys);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out == c.out) << r.out.size() << " bytes written, " << c.out.size() << " wanted";
    }
}

TEST(OpenAt, ATerminalIsDrawnOnlyTheScreenReached)
{
    const Place a = firstItem(ArticleItem, 3);
    const std::string path = key(a.section->key) + "/" + a.item->key + "/3";
    const std::vector<Screen> waits = emulatedWaits(
        {}, {letter(' '), letter(' '), letter(a.section->key), letter(a.item->key), named("NPage"), named("NPage")});
    ASSERT_EQ(waits.size(), 7u);
    const Screen& reached = waits.back();

    ChildSetup setup{
        .env = {{"LANG", "C.UTF-8"}, {"TERM", "xterm-256color"}}, .unsetEnv = {"COLORTERM"}, .alarmSeconds = 60};
    const auto [pid, master] = startReaderOnPty({"--at", path}, setup);
    ASSERT_GE(pid, 0) << std::strerror(errno);
    // Every byte drawn is played on the model one at a time: no glyph of
    // another screen may ever show on the row being drawn.
    TerminalModel model(25, 80);
    std::string wrong;
    auto play = [&](const std::string& bytes) {
        for (const char b : bytes) {
            model.feed(std::string_view(&b, 1));
            const TermGrid& g = model.grid();
            if (!wrong.empty() || !g.alternateScreen || g.cursorRow >= 25)
                continue;
            for (int col = 0; col < 80; ++col) {
                const char32_t shownGlyph = g.at(g.cursorRow, col).ch;
                if (shownGlyph != U' ' && shownGlyph != expectedGlyph(reached.cells[g.cursorRow][col].ch))
                    wrong = "row " + std::to_string(g.cursorRow + 1) + ", column " + std::to_string(col + 1);
            }
        }
    };
    const auto drawn = waitFor("the reader to draw and wait for a key", [&]() -> std::string {
        // in the key wait first: then all it drew is there to read
        const ProcessView v = lookAt(pid);
        pollfd p{master, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0) {
            char buf[4096];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                return "the terminal has gone";
            play(std::string(buf, static_cast<std::size_t>(n)));
        }
        return keyWait(v) == KeyWait::Yes && screenDifferences(model.grid(), reached).empty()
                   ? ""
                   : describe(v) + "; " + screenDifferences(model.grid(), reached, {}, 3);
    });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(wrong, "") << "a glyph of another screen was drawn";
    ::kill(pid, SIGTERM);
    int st = 0;
    ::waitpid(pid, &st, 0);
    ::close(master);
}

}  // namespace
