// The door end to end: the built reader behind a real TCP connection on the
// loopback, a telnet client that negotiates as real ones do, and what its
// BBS terminal shows compared with the emulated screen at every key wait.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "content/issue.h"
#include "dos/key_codes.h"
#include "support/bbs_screen_match.h"
#include "support/door_run.h"
#include "support/run_reader.h"
#include "support/telnet_client.h"

namespace {

using Clock = std::chrono::steady_clock;

DoorPress letter(char c) { return {std::string(1, c), {static_cast<unsigned char>(c)}, std::string("key ") + c}; }
DoorPress extended(const std::string& bytes, int scan, const std::string& label) { return {bytes, {0, scan}, label}; }
DoorPress dosForm(int scan, const std::string& label)
{
    return {std::string(1, '\0') + static_cast<char>(scan), {0, scan}, label + " (DOS form)"};
}
const DoorPress F1 = extended("\x1bOP", scan::F1, "F1");
const DoorPress F2 = extended("\x1bOQ", scan::F2, "F2");
const DoorPress PgDn = extended("\x1b[U", scan::PgDn, "PgDn");
const DoorPress PgUp = extended("\x1b[V", scan::PgUp, "PgUp");
const DoorPress Home = extended("\x1b[H", scan::Home, "Home");
const DoorPress End = extended("\x1b[K", scan::End, "End");
const DoorPress Esc{"\x1b", {27}, "Esc"};
const DoorPress Enter{std::string("\r\0", 2), {13}, "Enter (CR NUL)"};

void walkArticle(const Article& a, bool withHelp, std::vector<DoorPress>& out)
{
    if (withHelp) {
        out.push_back(F1);
        out.push_back(letter('k'));  // closes the popup, does nothing else
    }
    if (a.pageCount > 1) {
        out.push_back(PgDn);
        out.push_back(End);
        out.push_back(PgUp);
        out.push_back(dosForm(scan::Home, "Home"));
        out.push_back(dosForm(scan::PgDn, "PgDn"));
        out.push_back(Home);
    }
    out.push_back(Esc);
}

void walkMenu(const Menu& m, bool& helpInPager, std::vector<DoorPress>& out)
{
    for (int i = 0; i < m.itemCount; ++i) {
        const MenuItem& it = m.items[i];
        out.push_back(letter(static_cast<char>(it.key + ('a' - 'A') * (i % 2))));
        switch (it.kind) {
        case ArticleItem:
            walkArticle(*it.article, !helpInPager, out);
            helpInPager = true;
            break;
        case ScreenItem: out.push_back(letter(' ')); break;
        case SubmenuItem:
            walkMenu(*it.submenu, helpInPager, out);
            out.push_back(letter('R'));
            break;
        }
    }
}

// Every section, every item in it, F1 in the main menu, a section menu
// and the pager, the keys in the forms BBS terminals send, then Q and the
// closing screens.
std::vector<DoorPress> wholeIssueWalk()
{
    std::vector<DoorPress> out = {letter('x'), Enter, F1, letter('z')};
    bool helpInMenu = false, helpInPager = false;
    const Issue& issue = theIssue();
    for (int i = 0; i < issue.sectionCount; ++i) {
        const Section& s = issue.sections[i];
        out.push_back(letter(s.key));
        if (s.kind == ArticleSection) {
            walkArticle(*s.article, false, out);
            continue;
        }
        if (!helpInMenu) {
            out.push_back(dosForm(scan::F1, "F1"));
            out.push_back(letter('q'));  // closes the popup; does not quit
            helpInMenu = true;
        }
        walkMenu(*s.menu, helpInPager, out);
        out.push_back(i % 2 ? letter('r') : Esc);
    }
    out.push_back(letter('Q'));
    out.push_back(letter('a'));
    out.push_back(letter('b'));
    out.push_back(letter('c'));
    return out;
}

// The caller's side of a door started through DOOR32.SYS on the board's end
// of a loopback connection.
struct Call {
    explicit Call(std::vector<std::string> extraArgs = {"--idle", "0"}, int minutes = 600, bool nonBlocking = false)
    {
        client = std::make_unique<TelnetClient>(line.port);
        if (!line.accept())
            return;
        if (nonBlocking)
            ::fcntl(line.boardFd, F_SETFL, ::fcntl(line.boardFd, F_GETFL) | O_NONBLOCK);
        dropFile = dir.file("DOOR32.SYS");
        const std::string text = door32Sys(5, minutes);
        const int fd = ::open(dropFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
        std::vector<std::string> args = {"--door", dropFile};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        ::mkdir(dir.file("work").c_str(), 0700);
        door = std::make_unique<DoorProcess>(args, -1, -1, line.boardFd, 5, dir.file("work"));
    }

    // Waits until the caller's terminal shows s and the door sits in its
    // key wait with nothing left to read or send.
    ::testing::AssertionResult waitForWait(const Screen& s, const std::string& label, int deadlineMs = 30000)
    {
        const auto begin = Clock::now();
        ::testing::AssertionResult shows = ::testing::AssertionFailure();
        for (;;) {
            client->pump(10);
            shows = bbsShowsScreen(client->screen, s);
            if (shows && door->blockedInKeyWait() && unreadBytes(line.boardFd) == 0 && unsentBytes(line.boardFd) == 0 &&
                unreadBytes(client->fd()) == 0)
                return ::testing::AssertionSuccess();
            if (std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count() > deadlineMs)
                return ::testing::AssertionFailure()
                       << "waited for the key wait before " << label << "; the caller's screen: " << shows.message()
                       << "; the door: " << door->where();
        }
    }

    // The board's end closed too, once the door is over: the caller reads to the end.
    void hangUpBoard()
    {
        ::close(line.boardFd);
        line.boardFd = -1;
    }

    TempDir dir;
    LoopbackCall line;
    std::unique_ptr<TelnetClient> client;
    std::unique_ptr<DoorProcess> door;
    std::string dropFile;
};

// A window-size report, as clients send one whenever the window changes.
std::string windowSize(int cols, int rows)
{
    std::string s = "\xFF\xFA\x1F";
    for (int v : {cols >> 8, cols & 0xFF, rows >> 8, rows & 0xFF})
        s += static_cast<char>(v);
    return s + "\xFF\xF0";
}

TEST(DoorOverTelnet, WalkThroughTheWholeIssueMatchesTheEmulatedScreen)
{
    const std::vector<DoorPress> walk = wholeIssueWalk();
    const DoorReference want = doorReference({}, walk);
    ASSERT_EQ(want.waits.size(), walk.size()) << "the reference run ended early";
    ASSERT_EQ(want.status, 0);

    Call call;
    ASSERT_TRUE(call.door) << "no connection";
    for (std::size_t i = 0; i < walk.size(); ++i) {
        ASSERT_TRUE(call.waitForWait(want.waits[i], walk[i].label + " (press " + std::to_string(i) + ")"));
        std::string bytes = walk[i].bytes;
        if (i % 5 == 2) {
            // a window-size report at an awkward moment: inside the key's bytes
            bytes.insert(bytes.size() > 1 ? 1 : 0, windowSize(80 + static_cast<int>(i % 40), 25));
            call.client->sendRaw(bytes);
        } else if (i % 5 == 4 && walk[i].codes[0] == ' ') {
            // while a single screen waits for any key: a report and a
            // repeated request must not dismiss it
            call.client->sendRaw(windowSize(132, 50) + "\xFF\xFD\x01");
            ASSERT_TRUE(call.waitForWait(want.waits[i], "the report before " + walk[i].label));
            call.client->send(bytes);
        } else {
            call.client->send(bytes);
        }
    }
    EXPECT_EQ(call.door->waitForExit(), 0);
    call.hangUpBoard();
    while (call.client->pump(20000)) {}
    EXPECT_TRUE(bbsShowsScreen(call.client->screen, want.end, false));
    EXPECT_EQ(call.client->screen.attr(), 0x07) << "the caller's attributes are reset at the end";
    // character mode was asked for; the client's offers were answered
    EXPECT_TRUE(call.client->serverWillEcho && call.client->serverWillSga && call.client->serverDoSga);
    EXPECT_NE(call.client->commands.find("\xFF\xFD\x1F"), std::string::npos) << "DO NAWS";
    EXPECT_NE(call.client->commands.find("\xFF\xFE\x18"), std::string::npos) << "DONT TTYPE";
    EXPECT_EQ(call.door->stderrText(), "");
    EXPECT_EQ(call.client->data.find("\x1b[?"), std::string::npos) << "no private modes (alternate screen...)";
}

}  // namespace
