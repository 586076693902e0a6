// The door end to end: the built reader behind a real TCP connection on the
// loopback, a telnet client that negotiates as real ones do, and what its
// BBS terminal shows compared with the emulated screen at every key wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "content/issue.h"
#include "door/flood_guard.h"
#include "dos/key_codes.h"
#include "dos/key_source.h"
#include "support/bbs_screen_match.h"
#include "support/door_run.h"
#include "support/process_watch.h"
#include "support/run_reader.h"
#include "support/session_line.h"
#include "support/telnet_client.h"
#include "support/wait_for.h"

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

void writeFile(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

// How the board hands the caller to the door.
enum class Via {
    Door32,  // DOOR32.SYS naming the connection as socket handle 5
    Stdio,   // the connection on standard input and output, with --telnet
    // standard input and output on one end of a socket pair (as socat's
    // EXEC gives it), with --telnet; the caller on the other end
    SocketPair,
};

struct CallOptions {
    Via via = Via::Door32;
    std::vector<std::string> args = {"--idle", "0"};  // besides --door FILE or --telnet
    int minutes = 600;
    bool nonBlocking = false;  // the board's descriptor non-blocking, as some boards pass it
    int clientReceiveBuffer = 0, boardSendBuffer = 0;
    std::string dropFile;  // its text; empty: a good DOOR32.SYS
};

// The caller's side of a door started on the board's end of a loopback
// connection, in a working directory of its own.
struct Call {
    explicit Call(const CallOptions& o = {})
    {
        if (o.via == Via::SocketPair) {
            int sv[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
                return;
            line.boardFd = sv[0];
            client = std::make_unique<TelnetClient>(sv[1], true, true);
            client->sendRaw("\xFF\xFB\x1F\xFF\xFB\x18");  // WILL NAWS, WILL TTYPE
        } else {
            client = std::make_unique<TelnetClient>(line.port, true, o.clientReceiveBuffer);
            if (!line.accept())
                return;
        }
        if (o.nonBlocking)
            ::fcntl(line.boardFd, F_SETFL, ::fcntl(line.boardFd, F_GETFL) | O_NONBLOCK);
        if (o.boardSendBuffer > 0)
            ::setsockopt(line.boardFd, SOL_SOCKET, SO_SNDBUF, &o.boardSendBuffer, sizeof o.boardSendBuffer);
        ::mkdir(dir.file("work").c_str(), 0700);
        std::vector<std::string> args;
        if (o.via == Via::Door32) {
            dropFile = dir.file("DOOR32.SYS");
            writeFile(dropFile, o.dropFile.empty() ? door32Sys(5, o.minutes) : o.dropFile);
            args = {"--door", dropFile};
        } else {
            args = {"--telnet"};
        }
        args.insert(args.end(), o.args.begin(), o.args.end());
        if (o.via == Via::Door32)
            door = std::make_unique<DoorProcess>(args, -1, -1, line.boardFd, 5, dir.file("work"));
        else
            door = std::make_unique<DoorProcess>(args, line.boardFd, line.boardFd, -1, -1, dir.file("work"));
    }

    // The door has taken every byte sent to it and waits (for a key, or
    // for room to send in).
    ::testing::AssertionResult waitForDoorToTakeInput(int deadlineMs = 30000)
    {
        const auto begin = Clock::now();
        // Input all taken before the door is seen waiting: the wait came
        // after that input was dealt with.
        while (!(unreadBytes(line.boardFd) == 0 && door->blockedWaiting())) {
            if (!door->running())
                return ::testing::AssertionFailure() << "the door has ended";
            if (std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count() > deadlineMs)
                return ::testing::AssertionFailure() << "the door did not take its input; it is at " << door->where()
                                                     << ", " << unreadBytes(line.boardFd) << " bytes unread";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return ::testing::AssertionSuccess();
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
            if (shows && unreadBytes(line.boardFd) == 0 && door->blockedInKeyWait() && unsentBytes(line.boardFd) == 0 &&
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
    EXPECT_NE(call.client->commands.find("\xFF\xFD\x18"), std::string::npos) << "DO TTYPE";
    EXPECT_NE(call.client->commands.find("\xFF\xFA"), std::string::npos) << "TTYPE SEND";
    EXPECT_EQ(call.client->commands.find("\xFF\xFE\x18"), std::string::npos) << "no DONT TTYPE";
    // standard error holds the session's line, and nothing else
    const std::string err = call.door->stderrText();
    const std::vector<SessionLine> lines = sessionLines(err);
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_EQ(lines[0].text + "\n", err);
    EXPECT_TRUE(lines[0].wellFormed) << err;
    EXPECT_EQ(lines[0]["end"], "quit");
    EXPECT_EQ(lines[0]["caller"], "\"ada\"");
    EXPECT_EQ(lines[0]["node"], "1");
    EXPECT_EQ(lines[0]["sent"], std::to_string(call.client->received));
    EXPECT_EQ(call.client->data.find("\x1b[?"), std::string::npos) << "no private modes (alternate screen...)";
}

// Every file and directory under dir, by its path below dir, sorted.
std::vector<std::string> filesUnder(const std::string& dir)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        out.push_back(std::filesystem::relative(e.path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
}

// The presses to the first savable article's first page, and then F2 in
// both forms with a path typed in between.
std::vector<DoorPress> tryingToSave()
{
    std::vector<DoorPress> out = {letter('x'), Enter};
    const Issue& issue = theIssue();
    for (int i = 0; i < issue.sectionCount && out.size() == 2; ++i) {
        const Section& s = issue.sections[i];
        for (int j = 0; s.kind == MenuSection && j < s.menu->itemCount; ++j)
            if (s.menu->items[j].kind == ArticleItem && s.menu->items[j].article->savable) {
                out.push_back(letter(s.key));
                out.push_back(letter(s.menu->items[j].key));
                break;
            }
    }
    out.push_back(F2);
    for (char c : std::string("../x"))
        out.push_back(letter(c));
    out.push_back(Enter);
    out.push_back(dosForm(scan::F2, "F2"));
    for (char c : std::string("/tmp/brisquell-door-x"))
        out.push_back(letter(c));
    out.push_back(Enter);
    out.push_back(PgDn);
    out.push_back(letter('I'));
    return out;
}

void walkAndCompare(Call& call, const std::vector<DoorPress>& presses, const DoorReference& want)
{
    ASSERT_EQ(want.waits.size(), presses.size());
    for (std::size_t i = 0; i < presses.size(); ++i) {
        ASSERT_TRUE(call.waitForWait(want.waits[i], presses[i].label + " (press " + std::to_string(i) + ")"));
        call.client->send(presses[i].bytes);
    }
}

TEST(DoorSafety, F2AndATypedPathWriteNothingAnywhere)
{
    const std::vector<DoorPress> presses = tryingToSave();
    const DoorReference want = doorReference({}, presses);
    ASSERT_EQ(want.waits.size(), presses.size());
    // F2, in both forms, shows the door's note over the page and no
    // dialog; the key after it takes the note down, and the page is as it
    // was, nothing typed going anywhere.
    const std::size_t f2 = 4, dosF2 = f2 + 6;
    for (std::size_t i : {f2 + 1, dosF2 + 1})
        EXPECT_NE(screenRows(want.waits[i]).find("Saving an article is for readers of"), std::string::npos)
            << screenRows(want.waits[i]);
    for (std::size_t i : {f2 + 2, f2 + 3, f2 + 4, f2 + 5, dosF2, dosF2 + 2})
        EXPECT_EQ(std::memcmp(want.waits[i].cells, want.waits[f2].cells, sizeof want.waits[f2].cells), 0) << i;

    for (Via via : {Via::Door32, Via::Stdio}) {
        SCOPED_TRACE(via == Via::Door32 ? "DOOR32.SYS" : "standard input and output");
        CallOptions o;
        o.via = via;
        Call call(o);
        ASSERT_TRUE(call.door);
        walkAndCompare(call, presses, want);
        EXPECT_EQ(call.door->waitForExit(), 0);
        const std::vector<std::string> expected =
            via == Via::Door32 ? std::vector<std::string>{"DOOR32.SYS", "work"} : std::vector<std::string>{"work"};
        EXPECT_EQ(filesUnder(call.dir.path), expected);
        EXPECT_FALSE(fileExists("/tmp/brisquell-door-x"));
    }
}

TEST(DoorSafety, NonBlockingDescriptorsBothWays)
{
    // Through the pages of an article and back: the whole of every screen
    // arrives, and no EAGAIN is taken for the end of input.
    std::vector<DoorPress> presses = tryingToSave();
    presses.resize(4);
    for (int i = 0; i < 6; ++i)
        presses.push_back(i < 3 ? PgDn : dosForm(scan::PgUp, "PgUp"));
    presses.push_back(F1);
    presses.push_back(letter('.'));
    presses.push_back(Esc);
    presses.push_back(letter('Q'));
    for (char c : std::string("xyz"))
        presses.push_back(letter(c));
    const DoorReference want = doorReference({}, presses);
    for (Via via : {Via::Door32, Via::Stdio}) {
        SCOPED_TRACE(via == Via::Door32 ? "DOOR32.SYS" : "standard input and output");
        CallOptions o;
        o.via = via;
        o.nonBlocking = true;
        Call call(o);
        ASSERT_TRUE(call.door);
        walkAndCompare(call, presses, want);
        EXPECT_EQ(call.door->waitForExit(), 0);
        call.hangUpBoard();
        while (call.client->pump(20000)) {}
        EXPECT_TRUE(bbsShowsScreen(call.client->screen, want.end, false));
    }
}

TEST(DoorSafety, ACallerThatStopsReadingGetsTheRestWhenReadingAgain)
{
    // Through the pages of a long article, then Q and the closing screens.
    std::vector<DoorPress> presses = tryingToSave();
    presses.resize(4);
    for (int i = 0; i < 12; ++i)
        presses.push_back(PgDn);
    const DoorReference want = doorReference({}, presses);
    ASSERT_EQ(want.waits.size(), presses.size() + 1);

    // A socket pair whose buffer is as small as the kernel allows, so that
    // the screens cannot all wait in it (and nothing frees room in it but
    // the caller's reading).
    CallOptions o;
    o.via = Via::SocketPair;
    o.boardSendBuffer = 1;

    // Once reading all along: how many bytes the caller has at each key wait.
    std::vector<std::size_t> bytesAt;
    {
        Call call(o);
        ASSERT_TRUE(call.door);
        for (std::size_t i = 0; i < presses.size(); ++i) {
            ASSERT_TRUE(call.waitForWait(want.waits[i], presses[i].label));
            bytesAt.push_back(call.client->received);
            call.client->send(presses[i].bytes);
        }
    }

    // Now not reading: each key is sent once the door has written all of
    // the screen before it, until it cannot.
    Call call(o);
    ASSERT_TRUE(call.door);
    // Everything the door has handed to the connection.
    auto held = [&] { return call.client->received + static_cast<std::size_t>(unreadBytes(call.client->fd())); };
    std::size_t blockedBefore = presses.size();
    for (std::size_t i = 0; i < presses.size(); ++i) {
        ASSERT_TRUE(call.waitForDoorToTakeInput());
        if (held() < bytesAt[i]) {
            blockedBefore = i;  // the door waits for room to send the rest of this screen
            break;
        }
        ASSERT_EQ(held(), bytesAt[i]);
        call.client->send(presses[i].bytes);
    }
    if (blockedBefore == presses.size() && bytesAt.back() <= static_cast<std::size_t>(sendRoom(call.line.boardFd)))
        GTEST_SKIP() << "the screens of the issue built in on this walk (" << bytesAt.back()
                     << " bytes) fit in the connection: nothing is held back";
    ASSERT_LT(blockedBefore, presses.size()) << "the screens all fitted in the connection; nothing was held back";

    // While it waits: a window-size report and a request that needs an
    // answer. (A key here would cut the screen short: DoorSlowLine.)
    call.client->sendRaw(windowSize(100, 30) + "\xFF\xFD\x18");
    ASSERT_TRUE(call.waitForDoorToTakeInput());
    EXPECT_LT(held(), bytesAt[blockedBefore]);

    // Reading again: the rest of the screen, whole, then the key wait.
    ASSERT_TRUE(call.waitForWait(want.waits[blockedBefore], presses[blockedBefore].label));
    EXPECT_EQ(call.client->received, bytesAt[blockedBefore] + 3) << "nothing lost; the answer (WONT TTYPE) added";
    EXPECT_NE(call.client->commands.find("\xFF\xFC\x18"), std::string::npos) << "WONT TTYPE";

    // Reading: on to the end of the pages, and out to the section menu.
    for (std::size_t i = blockedBefore; i < presses.size(); ++i) {
        ASSERT_TRUE(call.waitForWait(want.waits[i], presses[i].label));
        call.client->send(presses[i].bytes);
    }
    std::vector<DoorPress> all = presses;
    all.push_back(Esc);
    for (char c : std::string("Qabc"))
        all.push_back(letter(c));
    const DoorReference closing = doorReference({}, all);
    ASSERT_EQ(closing.waits.size(), all.size());
    ASSERT_TRUE(call.waitForWait(closing.waits[presses.size()], "Esc"));
    call.client->send("\x1b");
    ASSERT_TRUE(call.waitForWait(closing.waits[presses.size() + 1], "Q"));

    // Not reading again: Q and three keys at once. The closing screens'
    // waits take them one by one, though the door cannot send it all.
    call.client->send("Qabc");
    const ::testing::AssertionResult took = call.waitForDoorToTakeInput();
    std::size_t closingText = 0;
    for (ScreenText s : theIssue().closingScreens)
        closingText += std::strlen(s);
    if (!took && closingText <= static_cast<std::size_t>(sendRoom(call.line.boardFd)))
        GTEST_SKIP() << "the closing screens of the issue built in (" << closingText
                     << " bytes) fit in the connection: the door never waits for the caller to read them";
    ASSERT_TRUE(took);
    EXPECT_TRUE(call.door->running()) << "the door waits for the caller to read";
    // Reading again: the door finishes and ends.
    const auto begin = Clock::now();
    while (call.door->running() && Clock::now() - begin < std::chrono::seconds(30))
        call.client->pump(10);
    EXPECT_EQ(call.door->waitForExit(), 0);
    call.hangUpBoard();
    while (call.client->pump(20000)) {}
    EXPECT_TRUE(bbsShowsScreen(call.client->screen, closing.end, false));
}

TEST(DoorSafety, ACallerWhoSendsWithoutReadingCannotGrowTheDoor)
{
    // A caller who never reads and sends request after request (IAC DO 5,
    // which the door refuses once) as fast as the connection takes them:
    // the door holds no more for it, and ends the session as a flood.
    CallOptions o;
    o.clientReceiveBuffer = o.boardSendBuffer = 1;
    Call call(o);
    ASSERT_TRUE(call.door);
    ASSERT_TRUE(call.waitForDoorToTakeInput()) << "the door stuck on its first screen";
    const ProcessView before = lookAt(call.door->pid());
    ASSERT_TRUE(before.memoryKnown);

    const int fd = call.client->fd();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string requests;
    for (int i = 0; i < 21845; ++i)
        requests += "\xFF\xFD\x05";
    // Far more than the door may hold; a door that takes it all in holds
    // its answers too.
    constexpr std::size_t Flood = 64u << 20;
    std::size_t sent = 0;
    long peakKb = before.peakResidentKb;
    while (sent < Flood && call.door->running()) {
        const std::size_t at = sent % 3;  // whole requests, however the sends are cut
        const ssize_t w = ::send(fd, requests.data() + at, requests.size() - at, MSG_NOSIGNAL);
        if (w > 0) {
            sent += static_cast<std::size_t>(w);
            continue;
        }
        ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK || errno == EPIPE || errno == ECONNRESET)
            << std::strerror(errno);
        const ProcessView now = lookAt(call.door->pid());
        if (now.memoryKnown)
            peakKb = std::max(peakKb, now.peakResidentKb);
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
    }
    EXPECT_LT(peakKb - before.peakResidentKb, 2048)
        << sent << " bytes of requests sent; the door's peak resident memory went from " << before.peakResidentKb
        << " kB to " << peakKb << " kB";
    EXPECT_LT(sent, Flood) << "the door took in every request";
    EXPECT_EQ(call.door->waitForExit(), 0);
    const std::vector<SessionLine> lines = sessionLines(call.door->stderrText());
    ASSERT_EQ(lines.size(), 1u) << call.door->stderrText();
    EXPECT_EQ(lines[0]["end"], "flood");
}

TEST(DoorSafety, NoiseFromACallerEndsTheSessionAsAFlood)
{
    // What a hostile caller may send for ever: keys the main menu ignores,
    // Are You There, a subnegotiation that never ends, requests for
    // options. The door holds it back and ends the session, with its line.
    std::string ays, openSub = "\xFF\xFA\x18";
    for (int i = 0; i < 2048; ++i)
        ays += "\xFF\xF6";
    for (int i = 0; i < 4096; ++i)
        openSub += 'A';
    std::string storm, resizes;
    for (int i = 0; i < 1365; ++i) {
        storm += "\xFF\xFD";
        storm += static_cast<char>(40 + i % 200);
    }
    // windows too small, each drawing the notice again: the caller's own doing
    for (int i = 0; i < 200; ++i)
        resizes += windowSize(60 + i % 2, 20);
    const std::pair<const char*, std::string> noises[] = {{"keys", std::string(4096, 'x')},
                                                          {"are you there", ays},
                                                          {"an open subnegotiation", openSub},
                                                          {"requests", storm},
                                                          {"window sizes", resizes}};
    for (const auto& [name, noise] : noises) {
        SCOPED_TRACE(name);
        Call call;
        ASSERT_TRUE(call.door);
        ASSERT_TRUE(call.waitForDoorToTakeInput());
        const int fd = call.client->fd();
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        std::size_t sent = 0;
        while (call.door->running()) {
            const ssize_t w = ::send(fd, noise.data(), noise.size(), MSG_NOSIGNAL);
            if (w > 0) {
                sent += static_cast<std::size_t>(w);
                continue;
            }
            call.client->pump(0);  // the caller reads what comes (answers, lines)
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 20);
        }
        EXPECT_EQ(call.door->waitForExit(), 0);
        const std::vector<SessionLine> lines = sessionLines(call.door->stderrText());
        ASSERT_EQ(lines.size(), 1u) << call.door->stderrText();
        EXPECT_EQ(lines[0]["end"], "flood") << sent << " bytes sent";
        EXPECT_GE(sent, FloodGuard::FloodBytes * FloodGuard::FloodEndAfter);
    }
}

TEST(DoorSafety, HangUpsAtRandomMomentsEndTheDoor)
{
    const std::vector<DoorPress> walk = wholeIssueWalk();
    const DoorReference want = doorReference({}, walk);
    ASSERT_EQ(want.waits.size(), walk.size());
    std::mt19937 rng(1993);
    for (int run = 0; run < 10; ++run) {
        // A walk shorter than 40 presses (a small issue) is cut at its last wait.
        const int presses = static_cast<int>(rng() % std::min<std::size_t>(40, walk.size())), how = run % 5;
        SCOPED_TRACE(testing::Message() << "run " << run << ": " << presses << " presses, hang-up kind " << how);
        CallOptions o;
        o.via = run % 2 ? Via::Door32 : Via::Stdio;
        o.nonBlocking = run % 3 == 0;
        if (how == 3)
            o.clientReceiveBuffer = o.boardSendBuffer = 1;
        Call call(o);
        ASSERT_TRUE(call.door);
        for (int i = 0; i < presses; ++i) {
            ASSERT_TRUE(
                call.waitForWait(want.waits[static_cast<std::size_t>(i)], walk[static_cast<std::size_t>(i)].label));
            call.client->send(walk[static_cast<std::size_t>(i)].bytes);
        }
        switch (how) {
        case 0: break;                                // at a key wait, or while a screen goes out
        case 1: call.client->sendRaw("\x1b"); break;  // while an Esc waits for the rest
        case 2: call.client->sendRaw(std::string("\xFF\xFA\x1F\x00", 4)); break;  // inside a window-size report
        case 3: call.client->send("R"); break;     // while the door waits to send (not read)
        case 4: call.client->send("\xFF"); break;  // half an IAC IAC
        }
        if (how == 3) {
            const linger hard{1, 0};  // a reset, not a close
            ::setsockopt(call.client->fd(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        call.client->close();
        EXPECT_EQ(call.door->waitForExit(), 0) << call.door->where();
        const std::string err = call.door->stderrText();
        const std::vector<SessionLine> lines = sessionLines(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        EXPECT_EQ(lines[0].text + "\n", err) << "the session's line, and nothing else";
        EXPECT_EQ(lines[0]["end"], "hang-up");
    }
}

TEST(DoorSafety, AStopSignalEndsTheSessionAsASession)
{
    // What a board, a service manager or a sysop sends, at the main menu
    // and in an article: the session ends at once with its line, the
    // caller's attributes reset, status 0.
    const std::vector<DoorPress> toMenu = {letter('x'), letter('x')};
    const std::vector<DoorPress> toArticle = {letter('x'), letter('x'), letter('f'), letter('b'), PgDn};
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        for (const std::vector<DoorPress>* before : {&toMenu, &toArticle}) {
            SCOPED_TRACE(testing::Message()
                         << "signal " << sig << (before == &toMenu ? " at the main menu" : " in an article"));
            const DoorReference want = doorReference({}, *before);
            ASSERT_GE(want.waits.size(), before->size() + 1);
            CallOptions o;
            o.via = sig == SIGINT ? Via::Stdio : Via::Door32;
            Call call(o);
            ASSERT_TRUE(call.door);
            for (std::size_t i = 0; i < before->size(); ++i) {
                ASSERT_TRUE(call.waitForWait(want.waits[i], (*before)[i].label));
                call.client->send((*before)[i].bytes);
            }
            ASSERT_TRUE(call.waitForWait(want.waits[before->size()], "the signal"));
            ASSERT_EQ(::kill(call.door->pid(), sig), 0);
            EXPECT_EQ(call.door->waitForExit(), 0) << call.door->where();
            call.hangUpBoard();
            while (call.client->pump(20000)) {}
            EXPECT_EQ(call.client->screen.attr(), 0x07) << "the caller's attributes are reset";
            const std::string err = call.door->stderrText();
            const std::vector<SessionLine> lines = sessionLines(err);
            ASSERT_EQ(lines.size(), 1u) << err;
            EXPECT_EQ(lines[0].text + "\n", err) << "the session's line, and nothing else";
            EXPECT_EQ(lines[0]["end"], sig == SIGHUP ? "hang-up" : "stopped");
            EXPECT_EQ(lines[0]["sent"], std::to_string(call.client->received));
        }
}

TEST(DoorStart, ABadDropFileEndsWithStatusTwoBeforeAnythingIsSent)
{
    struct Case {
        const char* name;
        std::string dropFile;  // DOOR32.SYS text; empty: none at the path
        std::vector<std::string> args;
        const char* message;
        bool logged;  // a bad drop file leaves a session line; a bad option does not
    };
    const Case cases[] = {
        {"handle not open", door32Sys(77, 30), {}, "socket handle 77 is not open", true},
        {"nonsense time", "2\r\n5\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nsoon\r\n1\r\n", {}, "line 9", true},
        {"missing lines", "2\r\n5\r\n", {}, "missing", true},
        {"serial line on a socket", door32Sys(5, 30, 1, 1), {}, "serial line handle 5 is not a terminal", true},
        {"unknown comm type", door32Sys(5, 30, 1, 3), {}, "line 1", true},
        {"no such file", "", {}, "cannot read the drop file", true},
        {"bad idle", door32Sys(5, 30), {"--idle", "ten"}, "--idle needs a number", false},
        {"log without a name", door32Sys(5, 30), {"--log="}, "--log needs the name of a file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        LoopbackCall line;
        TelnetClient client(line.port);
        ASSERT_TRUE(line.accept());
        const std::string path = dir.file("DOOR32.SYS");
        if (!c.dropFile.empty())
            writeFile(path, c.dropFile);
        std::vector<std::string> args = {"--door", path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        DoorProcess door(args, -1, -1, line.boardFd, 5, dir.path);
        EXPECT_EQ(door.waitForExit(), 2);
        const std::string err = door.stderrText();
        EXPECT_EQ(err.rfind("brisquell: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        const std::vector<SessionLine> lines = sessionLines(err);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.logged ? 2 : 1) << err;
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u) << err;
        if (c.logged) {
            EXPECT_TRUE(lines[0].wellFormed) << err;
            EXPECT_EQ(lines[0]["end"], "bad-drop-file");
        }
        ::close(line.boardFd);
        line.boardFd = -1;
        while (client.pump(20000)) {}
        EXPECT_EQ(client.received, 0u) << "nothing reaches the caller";
    }
}

TEST(DoorStart, AHandleThatIsNoSocketIsABadDropFile)
{
    // DOOR32.SYS names handle 5, which is open but is a log file of the
    // board's, a pipe or a terminal: the door refuses it and writes nothing to it.
    enum class Kind { LogFile, Pipe, Terminal };
    for (Kind kind : {Kind::LogFile, Kind::Pipe, Kind::Terminal}) {
        SCOPED_TRACE(kind == Kind::LogFile ? "a log file" : kind == Kind::Pipe ? "a pipe" : "a terminal");
        TempDir dir;
        const std::string logText = "the board's log\n";
        int handle = -1, other = -1;
        if (kind == Kind::LogFile) {
            writeFile(dir.file("board.log"), logText);
            handle = ::open(dir.file("board.log").c_str(), O_WRONLY | O_CLOEXEC);
        } else if (kind == Kind::Pipe) {
            int p[2];
            ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
            other = p[0];
            handle = p[1];
        } else {
            other = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            ASSERT_GE(other, 0);
            ASSERT_EQ(::grantpt(other), 0);
            ASSERT_EQ(::unlockpt(other), 0);
            handle = ::open(::ptsname(other), O_RDWR | O_NOCTTY | O_CLOEXEC);
        }
        ASSERT_GE(handle, 0);
        const std::string path = dir.file("DOOR32.SYS");
        writeFile(path, door32Sys(5, 30));
        DoorProcess door({"--door", path}, -1, -1, handle, 5, dir.path);
        EXPECT_EQ(door.waitForExit(), 2);
        const std::string err = door.stderrText();
        EXPECT_NE(err.find("handle 5 is not a socket"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << "the message and the session's line: " << err;
        ASSERT_EQ(sessionLines(err).size(), 1u) << err;
        EXPECT_EQ(sessionLines(err)[0]["end"], "bad-drop-file");
        std::string written;
        if (kind == Kind::LogFile) {
            written = readFile(dir.file("board.log"));
            EXPECT_EQ(written, logText);
            written.clear();
        } else if (kind == Kind::Pipe) {
            ::close(handle);
            handle = -1;
            written = readAll(other);
        } else {
            // What the door wrote would come out of the master before this mark.
            ASSERT_EQ(::write(handle, "|", 1), 1);
            char c = 0;
            while (::read(other, &c, 1) == 1 && c != '|')
                written += c;
        }
        EXPECT_EQ(written, "") << "written to the handle";
        if (handle >= 0)
            ::close(handle);
        if (other >= 0)
            ::close(other);
    }
}

TEST(DoorStart, AnAsciiCallerIsToldInOneLineThatStaysUntilAKey)
{
    CallOptions o;
    o.dropFile = door32Sys(5, 30, 0);
    Call call(o);
    ASSERT_TRUE(call.door);
    // the line is out, and the door waits (for a key, or its time) with it on screen
    EXPECT_TRUE(waitFor("the line, then the door's wait", [&]() -> std::string {
        call.client->pump(10);
        if (call.client->data.find('\n') == std::string::npos)
            return "the line not yet received: " + call.client->data;
        return call.door->blockedInKeyWait() && unreadBytes(call.line.boardFd) == 0 ? "" : call.door->where();
    }));
    EXPECT_TRUE(call.door->running()) << "ended before a key or its time";
    call.client->send("k");
    EXPECT_EQ(call.door->waitForExit(), 0);
    call.hangUpBoard();
    while (call.client->pump(20000)) {}
    const std::string& got = call.client->data;
    EXPECT_NE(got.find("needs an ANSI terminal"), std::string::npos) << got;
    EXPECT_EQ(got.find('\x1b'), std::string::npos);
    EXPECT_EQ(got.find('\n'), got.size() - 1) << "one line";
    const std::vector<SessionLine> lines = sessionLines(call.door->stderrText());
    ASSERT_EQ(lines.size(), 1u) << call.door->stderrText();
    EXPECT_EQ(lines[0]["end"], "ascii-refused");
    EXPECT_EQ(lines[0]["sent"], std::to_string(call.client->received));
}

TEST(DoorStart, TheLogFileTakesTheLinesInsteadOfStandardError)
{
    TempDir dir;
    const std::string log = dir.file("door.log");
    struct Case {
        const char* name;
        std::string dropFile;
        int status;
        const char* end;
    };
    const Case cases[] = {
        {"a bad drop file", "2\r\n", 2, "bad-drop-file"},
        {"an instant quit", door32Sys(5, 30), 0, "instant-quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallOptions o;
        o.dropFile = c.dropFile;
        o.args = {"--idle", "0", "--log", log};
        Call call(o);
        ASSERT_TRUE(call.door);
        if (c.status == 0) {
            // through the intro screens to the main menu, and I there
            const std::vector<DoorPress> presses = {letter(' '), letter(' '), letter('I')};
            const DoorReference want = doorReference({}, presses);
            ASSERT_EQ(want.waits.size(), presses.size());
            for (std::size_t i = 0; i < presses.size(); ++i) {
                ASSERT_TRUE(call.waitForWait(want.waits[i], presses[i].label));
                call.client->send(presses[i].bytes);
            }
        }
        EXPECT_EQ(call.door->waitForExit(), c.status);
        const std::string err = call.door->stderrText();
        EXPECT_TRUE(sessionLines(err).empty()) << err;
    }
    const std::vector<SessionLine> lines = sessionLines(readFile(log));
    ASSERT_EQ(lines.size(), 2u) << readFile(log);
    EXPECT_EQ(lines[0]["end"], "bad-drop-file");
    EXPECT_EQ(lines[1]["end"], "instant-quit");
    EXPECT_EQ(lines[1]["caller"], "\"ada\"");
    struct stat st {};
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0027, 0u) << "no more than 0640";

    // a log that is a link is refused: status 2, the link's target untouched
    const std::string target = dir.file("target");
    writeFile(target, "kept\n");
    ASSERT_EQ(::symlink(target.c_str(), dir.file("link.log").c_str()), 0);
    CallOptions o;
    o.args = {"--log", dir.file("link.log")};
    Call call(o);
    ASSERT_TRUE(call.door);
    EXPECT_EQ(call.door->waitForExit(), 2);
    EXPECT_NE(call.door->stderrText().find("symbolic link"), std::string::npos) << call.door->stderrText();
    EXPECT_EQ(readFile(target), "kept\n");
}

TEST(DoorStart, ALogThatCannotTakeTheLineGetsItOnStandardError)
{
    // A log at the file-size limit (as a full disk): the whole line does
    // not fit, or nothing does. The session still ends with status 0, and
    // the line and the reason go to standard error.
    for (const rlim_t room : {rlim_t{0}, rlim_t{10}}) {
        SCOPED_TRACE(room);
        TempDir dir;
        const std::string log = dir.file("door.log"), earlier = "an earlier session's line\n";
        writeFile(log, earlier);
        CallOptions o;
        o.args = {"--idle", "0", "--log", log};
        Call call(o);
        ASSERT_TRUE(call.door);
        // through the intro screens to the main menu, and I there
        const std::vector<DoorPress> presses = {letter(' '), letter(' '), letter('I')};
        const DoorReference want = doorReference({}, presses);
        ASSERT_EQ(want.waits.size(), presses.size());
        for (std::size_t i = 0; i + 1 < presses.size(); ++i) {
            ASSERT_TRUE(call.waitForWait(want.waits[i], presses[i].label));
            call.client->send(presses[i].bytes);
        }
        ASSERT_TRUE(call.waitForWait(want.waits[2], "I"));
        const rlimit limit{earlier.size() + room, earlier.size() + room};
        ASSERT_EQ(::prlimit(call.door->pid(), RLIMIT_FSIZE, &limit, nullptr), 0) << std::strerror(errno);
        call.client->send("I");
        EXPECT_EQ(call.door->waitForExit(), 0) << "not ended by the file-size limit's signal";
        const std::string err = call.door->stderrText();
        EXPECT_NE(err.find("could not be written to the log"), std::string::npos) << err;
        const std::vector<SessionLine> lines = sessionLines(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        EXPECT_TRUE(lines[0].wellFormed) << err;
        EXPECT_EQ(lines[0]["end"], "instant-quit");
        EXPECT_EQ(readFile(log).size(), earlier.size() + room);
    }
}

TEST(DoorStart, OtherArgumentsKeepTheirMeaning)
{
    // /0 behind the door's own options is not the first argument: normal
    // mode, the first intro screen; unknown arguments are ignored.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--idle=0", "/0", "--frobnicate"}, {"--telnet", "/0"}, {"--idle", "5", "/0"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const std::vector<DoorPress> presses = {letter(' '), letter(' '), letter('I')};
        const DoorReference want = doorReference({}, presses);
        ASSERT_EQ(want.waits.size(), presses.size());
        CallOptions o;
        o.args = args;
        Call call(o);
        ASSERT_TRUE(call.door);
        for (std::size_t i = 0; i < presses.size(); ++i) {
            ASSERT_TRUE(call.waitForWait(want.waits[i], presses[i].label));
            call.client->send(presses[i].bytes);
        }
        EXPECT_EQ(call.door->waitForExit(), 0);
    }
}

TEST(DoorTime, ARealRunWithTheShortestTimeLeft)
{
    // One minute left: the warning at the first key wait, a key takes it
    // down, and a minute after the start the last closing screen ends it.
    const DoorPress timeWarning{"", {KeyTimeWarning}, "the time warning"};
    const DoorPress timeUp{"", {KeyTimeUp}, "the end of time"};
    // the drop file's alias, and the minute left, in the warning
    KnownCaller ada("ada", 1, "Test Board 1.0");
    const DoorReference want = doorReference({}, {timeWarning, letter('x'), timeUp}, &ada);
    ASSERT_EQ(want.waits.size(), 3u);
    EXPECT_NE(screenRows(want.waits[1]).find("ada: 1 minute is left"), std::string::npos) << screenRows(want.waits[1]);
    // the last screen sends the caller back to the board (by the drop file's
    // name for it), and asks for no key
    EXPECT_NE(screenRows(want.end).find("Returning you to Test Board 1.0"), std::string::npos) << screenRows(want.end);
    EXPECT_EQ(screenRows(want.end).find("Strike a key"), std::string::npos) << screenRows(want.end);
    const auto start = Clock::now();
    CallOptions o;
    o.minutes = 1;
    o.args = {};
    Call call(o);
    ASSERT_TRUE(call.door);
    ASSERT_TRUE(call.waitForWait(want.waits[1], "the key that takes the warning down"));
    call.client->send("x");
    ASSERT_TRUE(call.waitForWait(want.waits[2], "the end of time", 90000));
    while (call.door->running() && Clock::now() - start < std::chrono::seconds(120))
        call.client->pump(50);
    EXPECT_EQ(call.door->waitForExit(), 0);
    EXPECT_GE(Clock::now() - start, std::chrono::seconds(59));
    call.hangUpBoard();
    while (call.client->pump(20000)) {}
    EXPECT_TRUE(bbsShowsScreen(call.client->screen, want.end, false));
    EXPECT_EQ(call.client->screen.attr(), 0x07) << "the caller's attributes are reset";
    const std::vector<SessionLine> lines = sessionLines(call.door->stderrText());
    ASSERT_EQ(lines.size(), 1u) << call.door->stderrText();
    EXPECT_EQ(lines[0]["end"], "time-up");
    EXPECT_EQ(lines[0]["duration"], "60");
}

}  // namespace
