// The boards' conventions, with the built door on the loopback: a socket
// without telnet (--raw) and the window size asked by ANSI, the drop files
// of other boards found in the board's directory, the node by a DORINFO
// file's letter, pacing to the line's speed and the key that cuts a screen
// short, and a caller's name in UTF-8 shown in CP437.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "content/issue.h"
#include "door/cursor_report.h"
#include "door/door_caller.h"
#include "door/session_log.h"
#include "dos/key_codes.h"
#include "support/bbs_screen_match.h"
#include "support/door_run.h"
#include "support/process_watch.h"
#include "support/run_reader.h"
#include "support/session_line.h"
#include "support/telnet_client.h"
#include "support/wait_for.h"

namespace {

void writeFile(const std::string& path, const std::string& text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

std::string example(const std::string& name)
{
    return readFile(std::string(BRISQUELL_SOURCE_DIR) + "/docs/examples/" + name);
}

DoorPress letter(char c) { return {std::string(1, c), {static_cast<unsigned char>(c)}, std::string("key ") + c}; }

// From the start: a key for each intro screen, then I at the main menu.
const std::vector<DoorPress>& startToQuit()
{
    static const std::vector<DoorPress> presses = {letter(' '), letter(' '), letter('I')};
    return presses;
}
const DoorReference& startToQuitScreens()
{
    static const DoorReference want = doorReference({}, startToQuit());
    return want;
}

// The caller's screen shows s and the door waits for a key with nothing
// left to read or send.
::testing::AssertionResult waitForKeyWait(TelnetClient& client, int boardFd, DoorProcess& door, const Screen& s,
                                          const std::string& label)
{
    return waitFor(label, [&]() -> std::string {
        client.pump(10);
        const ::testing::AssertionResult shows = bbsShowsScreen(client.screen, s);
        if (!shows)
            return shows.message();
        return door.blockedInKeyWait() && unreadBytes(boardFd) == 0 && unsentBytes(boardFd) == 0 &&
                       unreadBytes(client.fd()) == 0
                   ? ""
                   : door.where();
    });
}

// A caller's connection on the loopback handed to the door: as DOOR32.SYS's
// socket handle 5, or on standard input and output.
struct RawCall {
    // receiveBuffer: the caller's (SO_RCVBUF), and as much for the board's
    // sending (SO_SNDBUF); 0: the kernel's own.
    RawCall(bool onHandle, std::vector<std::string> args, bool negotiate = false, int receiveBuffer = 0)
        : client(line.port, negotiate, receiveBuffer)
    {
        if (!line.accept())
            return;
        if (receiveBuffer > 0)
            ::setsockopt(line.boardFd, SOL_SOCKET, SO_SNDBUF, &receiveBuffer, sizeof receiveBuffer);
        if (onHandle)
            door = std::make_unique<DoorProcess>(args, -1, -1, line.boardFd, 5, dir.path);
        else
            door = std::make_unique<DoorProcess>(args, line.boardFd, line.boardFd, -1, -1, dir.path);
    }

    ::testing::AssertionResult waitForWait(const Screen& s, const std::string& label)
    {
        return waitForKeyWait(client, line.boardFd, *door, s, label);
    }

    // The presses of startToQuit(), each at its key wait; then the end.
    ::testing::AssertionResult quitFromTheStart()
    {
        const DoorReference& want = startToQuitScreens();
        if (want.waits.size() != startToQuit().size())
            return ::testing::AssertionFailure() << "the reference run ended early";
        for (std::size_t i = 0; i < want.waits.size(); ++i) {
            const ::testing::AssertionResult waited = waitForWait(want.waits[i], startToQuit()[i].label);
            if (!waited)
                return waited;
            client.send(startToQuit()[i].bytes);
        }
        const int status = door->waitForExit();
        if (status != 0)
            return ::testing::AssertionFailure() << "status " << status;
        ::close(line.boardFd);
        line.boardFd = -1;
        while (client.pump(20000)) {}
        return ::testing::AssertionSuccess();
    }

    // The door asks the window's size by ANSI; the caller's terminal answers.
    ::testing::AssertionResult answerWindowSize(int rows, int cols)
    {
        const ::testing::AssertionResult asked = waitFor("the question for the window size", [&]() -> std::string {
            client.pump(10);
            return client.data.find("\x1b[6n") != std::string::npos ? "" : "not asked: " + client.data;
        });
        if (asked)
            client.sendRaw("\x1b[" + std::to_string(rows) + ";" + std::to_string(cols) + "R");
        return asked;
    }

    TempDir dir;
    LoopbackCall line;
    TelnetClient client;
    std::unique_ptr<DoorProcess> door;
};

TEST(DoorRaw, NoTelnetOnTheSocketAndTheWindowAskedByAnsi)
{
    for (bool onHandle : {true, false}) {
        SCOPED_TRACE(onHandle ? "DOOR32.SYS comm type 2, --raw" : "standard input and output, --raw");
        TempDir files;
        writeFile(files.file("DOOR32.SYS"), door32Sys(5, 30));
        std::vector<std::string> args = {"--raw", "--idle", "0"};
        if (onHandle)
            args.insert(args.begin(), {"--door", files.file("DOOR32.SYS")});
        RawCall call(onHandle, args);
        ASSERT_TRUE(call.door);
        // A window smaller than the screen gets the too-small notice; the
        // door knows it only from the terminal's answer.
        ASSERT_TRUE(call.answerWindowSize(24, 80));
        ASSERT_TRUE(waitFor("the too-small notice", [&]() -> std::string {
            call.client.pump(10);
            std::string rows;
            for (int y = 0; y < BbsScreenModel::Rows; ++y)
                rows += call.client.screen.rowText(y) + "\n";
            return rows.find("of at least 80 x 25;") != std::string::npos ? "" : rows;
        }));
        EXPECT_EQ(call.client.data.find("\xFF"), std::string::npos) << "no telnet negotiation";
        // No window reports itself without telnet: a key while the notice
        // is up asks again, and a window large enough brings the screen
        // (the second intro screen: the key ended the first one's wait).
        ASSERT_TRUE(waitFor("the first intro screen's key wait", [&]() -> std::string {
            call.client.pump(10);
            return call.door->blockedInKeyWait() && unreadBytes(call.line.boardFd) == 0 ? "" : call.door->where();
        }));
        call.client.data.clear();
        call.client.send(" ");
        ASSERT_TRUE(call.answerWindowSize(25, 80));
        ASSERT_TRUE(call.waitForWait(startToQuitScreens().waits.at(1), "the second intro screen, the window grown"));
        call.client.close();
        EXPECT_EQ(call.door->waitForExit(), 0);
        const std::vector<SessionLine> lines = sessionLines(call.door->stderrText());
        ASSERT_EQ(lines.size(), 1u) << call.door->stderrText();
        EXPECT_EQ(lines[0]["end"], "hang-up");
    }

    // A window large enough: the screens as the reader draws them. A 0xFF
    // from the caller is a key like any other (telnet would take it and the
    // next byte for a command): it ends the first intro screen's wait.
    const DoorReference& want = startToQuitScreens();
    ASSERT_EQ(want.waits.size(), 3u);
    RawCall call(false, {"--raw", "--idle", "0"});
    ASSERT_TRUE(call.door);
    ASSERT_TRUE(call.answerWindowSize(50, 132));
    ASSERT_TRUE(call.waitForWait(want.waits[0], "the first intro screen"));
    call.client.sendRaw("\xFF");
    ASSERT_TRUE(call.waitForWait(want.waits[1], "the second intro screen, after 0xFF"));
    call.client.sendRaw(" ");
    ASSERT_TRUE(call.waitForWait(want.waits[2], "the main menu"));
    call.client.sendRaw("I");
    EXPECT_EQ(call.door->waitForExit(), 0);
    ::close(call.line.boardFd);
    call.line.boardFd = -1;
    while (call.client.pump(20000)) {}
    const std::vector<SessionLine> lines = sessionLines(call.door->stderrText());
    ASSERT_EQ(lines.size(), 1u) << call.door->stderrText();
    EXPECT_EQ(lines[0]["end"], "instant-quit");
    EXPECT_EQ(lines[0]["sent"], std::to_string(call.client.received));
}

TEST(DoorRaw, ATerminalThatDoesNotAnswerGetsTheScreenAfterASecond)
{
    RawCall call(false, {"--raw", "--idle", "0"});
    ASSERT_TRUE(call.door);
    ASSERT_TRUE(call.waitForWait(startToQuitScreens().waits.at(0), "the first screen without an answer"));
    EXPECT_EQ(call.client.data.rfind("\x1b[s\x1b[999;999H\x1b[6n\x1b[u", 0), 0u) << "asked first, nothing before";
    EXPECT_TRUE(call.quitFromTheStart());
}

// The terminal's answer, taken out of what else the caller typed meanwhile.
TEST(DoorRaw, TheCursorReportIsTakenOutOfTheKeys)
{
    struct Case {
        std::string bytes;
        bool found;
        int rows, cols;
        std::string left;  // the keys that stay
    };
    const Case cases[] = {
        {"\x1b[24;80R", true, 24, 80, ""},
        {"ab\x1b[50;132Rcd", true, 50, 132, "abcd"},
        {"\x1b[A\x1b[25;80R", true, 25, 80, "\x1b[A"},  // an arrow key first
        {"\x1b[24;8", false, 0, 0, "\x1b[24;8"},        // not whole yet
        {"\x1b[;80R", false, 0, 0, "\x1b[;80R"},
        {"\x1b[0;80R", false, 0, 0, "\x1b[0;80R"},
        {"\x1b[12345;80R", false, 0, 0, "\x1b[12345;80R"},
        {"\x1b[24;80H", false, 0, 0, "\x1b[24;80H"},
    };
    for (const Case& c : cases) {
        std::string bytes = c.bytes;
        int rows = 0, cols = 0;
        EXPECT_EQ(takeCursorReport(bytes, rows, cols), c.found) << c.bytes;
        EXPECT_EQ(bytes, c.left) << c.bytes;
        EXPECT_EQ(rows, c.rows) << c.bytes;
        EXPECT_EQ(cols, c.cols) << c.bytes;
    }
}

TEST(DoorRaw, RawAndTelnetCannotGoTogether)
{
    RawCall call(false, {"--raw", "--telnet"});
    ASSERT_TRUE(call.door);
    EXPECT_EQ(call.door->waitForExit(), 2);
    EXPECT_NE(call.door->stderrText().find("--raw and --telnet cannot go together"), std::string::npos)
        << call.door->stderrText();
}

// Each board's file, by --door or found by --dropdir: the caller and node in
// the session's line.
TEST(DoorDropFiles, EachKindStartsASessionWithItsCallerAndNode)
{
    struct Case {
        const char* file;  // as the board names it
        std::string text;
        bool byDir;  // --dropdir rather than --door
        const char* caller;
        const char* node;
    };
    const Case cases[] = {
        {"CHAIN.TXT", example("CHAIN.TXT"), true, "\"ada\"", "-"},
        {"doorfile.sr", example("DOORFILE.SR"), true, "\"ada\"", "-"},
        {"CALLINFO.BBS", example("CALLINFO.BBS"), true, "\"ADA LOVELACE\"", "3"},
        {"DOOR.SYS", example("DOOR.SYS"), true, "\"ada\"", "3"},
        {"DORINFOA.DEF", example("DORINFO1.DEF"), false, "\"ADA LOVELACE\"", "10"},
        {"dorinfoc.def", example("DORINFO1.DEF"), true, "\"ADA LOVELACE\"", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir board;
        writeFile(board.file(c.file), c.text);
        std::vector<std::string> args = {"--telnet", "--idle", "0"};
        args.insert(args.begin(), c.byDir ? "--dropdir" : "--door");
        args.insert(args.begin() + 1, c.byDir ? board.path : board.file(c.file));
        RawCall call(false, args, true);
        ASSERT_TRUE(call.door);
        ASSERT_TRUE(call.quitFromTheStart());
        const std::vector<SessionLine> lines = sessionLines(call.door->stderrText());
        ASSERT_EQ(lines.size(), 1u) << call.door->stderrText();
        EXPECT_EQ(lines[0]["caller"], c.caller);
        EXPECT_EQ(lines[0]["node"], c.node);
        EXPECT_EQ(lines[0]["end"], "instant-quit");
    }
}

TEST(DoorDropFiles, ADirectoryWithoutOneOrAFifoIsABadDropFile)
{
    TempDir board;
    ASSERT_EQ(::mkfifo(board.file("DOOR.SYS").c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--dropdir", board.file("nowhere")}, "cannot read the drop directory"},
        {{"--door", board.file("DOOR.SYS")}, "it is not a regular file"},
        {{"--dropdir", board.path}, "it is not a regular file"},  // the FIFO is what it finds
    };
    ::mkdir(board.file("empty").c_str(), 0700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        RawCall call(false, c.args, true);
        ASSERT_TRUE(call.door);
        EXPECT_EQ(call.door->waitForExit(), 2);
        const std::string err = call.door->stderrText();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        ASSERT_EQ(sessionLines(err).size(), 1u) << err;
        EXPECT_EQ(sessionLines(err)[0]["end"], "bad-drop-file");
        ::close(call.line.boardFd);
        call.line.boardFd = -1;
        while (call.client.pump(20000)) {}
        EXPECT_EQ(call.client.received, 0u) << "nothing reaches the caller";
    }
    // the empty directory, found to hold nothing
    RawCall call(false, {"--dropdir", board.file("empty")}, true);
    ASSERT_TRUE(call.door);
    EXPECT_EQ(call.door->waitForExit(), 2);
    EXPECT_NE(call.door->stderrText().find("holds no drop file"), std::string::npos) << call.door->stderrText();
}

// A DOOR32.SYS for a telnet caller on handle 5 whose line runs at baud.
std::string door32AtBaud(int baud)
{
    return "2\r\n5\r\n" + std::to_string(baud) +
           "\r\nTest Board 1.0\r\n1\r\nAda Lovelace\r\nada\r\n20\r\n30\r\n1\r\n1\r\n";
}

// Paced to a slow line, a screen takes seconds; a key that comes while it
// is being sent cuts the rest and acts.
TEST(DoorPace, AKeyCutsTheScreenBeingSentAndActs)
{
    // the first section with a menu of its own
    char section = 0;
    for (int i = 0; i < theIssue().sectionCount && !section; ++i)
        if (theIssue().sections[i].kind == MenuSection)
            section = theIssue().sections[i].key;
    ASSERT_NE(section, 0);
    const DoorPress esc{"\x1b", {27}, "Esc"};
    const std::vector<DoorPress> presses = {letter(' '), letter(' '), letter(section), esc, letter('.'), letter('I')};
    const DoorReference want = doorReference({}, presses);
    ASSERT_EQ(want.waits.size(), presses.size());
    // Unpaced: what the first intro screen takes.
    std::size_t firstScreenBytes = 0;
    {
        TempDir board;
        writeFile(board.file("DOOR32.SYS"), door32AtBaud(9600));
        RawCall call(true, {"--door", board.file("DOOR32.SYS"), "--idle", "0"}, true);
        ASSERT_TRUE(call.door);
        ASSERT_TRUE(call.waitForWait(want.waits[0], "the first intro screen"));
        firstScreenBytes = call.client.received;
    }
    // A key after the first 100 bytes cuts a screen that takes a second
    // more to send; the issue's first screen and main menu decide it.
    for (ScreenText s : {theIssue().introScreens[0], theIssue().mainMenuScreen})
        if (std::strlen(s) < 1100)
            GTEST_SKIP() << "the issue built in has a first intro screen or main menu of " << std::strlen(s)
                         << " bytes, too short to be cut while it is sent at 960 bytes a second";

    TempDir board;
    writeFile(board.file("DOOR32.SYS"), door32AtBaud(9600));
    RawCall call(true, {"--door", board.file("DOOR32.SYS"), "--pace", "--idle", "0"}, true);
    ASSERT_TRUE(call.door);
    // A key soon after the screen has begun to come, at 960 bytes a second.
    auto keyWhileSending = [&](const DoorPress& press) {
        const std::size_t from = call.client.received;
        const ::testing::AssertionResult begun = waitFor("the screen's first bytes", [&]() -> std::string {
            call.client.pump(10);
            return call.client.received > from + 100 ? "" : "received " + std::to_string(call.client.received - from);
        });
        call.client.send(press.bytes);
        return begun;
    };
    // The first intro screen cut short: the key is not dropped, as keys
    // typed ahead are, but ends its wait; the second screen comes whole.
    ASSERT_TRUE(keyWhileSending(presses[0]));
    ASSERT_TRUE(call.waitForWait(want.waits[1], "the second intro screen after the cut"));
    EXPECT_LT(call.client.received, firstScreenBytes) << "the first screen was sent whole";
    call.client.send(presses[1].bytes);
    // The main menu cut short by a section's key: the section's menu.
    ASSERT_TRUE(keyWhileSending(presses[2]));
    ASSERT_TRUE(call.waitForWait(want.waits[3], "the section menu after the cut"));
    // Back to the main menu, cut short by a key that draws nothing there:
    // the main menu drawn again, whole, before the wait.
    call.client.send(presses[3].bytes);
    ASSERT_TRUE(keyWhileSending(presses[4]));
    ASSERT_TRUE(call.waitForWait(want.waits[5], "the main menu, whole after the cut"));
    call.client.send(presses[5].bytes);
    EXPECT_EQ(call.door->waitForExit(), 0);
}

// A caller who does not read: the connection fills, and the door waits
// with part of a screen unsent; a key that comes meanwhile cuts the rest.
TEST(DoorSlowLine, AKeyWhileTheDoorWaitsToSendCutsTheScreen)
{
    char section = 0;
    for (int k = 0; k < theIssue().sectionCount && !section; ++k)
        if (theIssue().sections[k].kind == MenuSection)
            section = theIssue().sections[k].key;
    ASSERT_NE(section, 0);
    const std::vector<DoorPress> presses = {letter(' '),           letter(' '),     letter(section),
                                            {"\x1b", {27}, "Esc"}, letter(section), letter('I')};
    const DoorReference want = doorReference({}, presses);
    ASSERT_EQ(want.waits.size(), presses.size());
    // One end of a socket pair on standard input and output, as socat's
    // EXEC gives it, without telnet (nothing comes before the first screen),
    // with as little room for the door's sending as the kernel allows; the
    // caller on the other end. What the door sends is at once in the
    // caller's queue.
    struct Pair {
        Pair()
        {
            int sv[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
                return;
            boardFd = sv[0];
            const int small = 1;
            ::setsockopt(boardFd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
            client = std::make_unique<TelnetClient>(sv[1], false, true);
            door = std::make_unique<DoorProcess>(std::vector<std::string>{"--idle", "0"}, boardFd, boardFd);
        }
        ~Pair()
        {
            if (boardFd >= 0)
                ::close(boardFd);
        }
        int boardFd = -1;
        std::unique_ptr<TelnetClient> client;
        std::unique_ptr<DoorProcess> door;
    };
    // Read all along: how many bytes the caller has at each key wait.
    std::vector<std::size_t> bytesAt;
    {
        Pair call;
        ASSERT_TRUE(call.door);
        for (std::size_t i = 0; i < presses.size(); ++i) {
            ASSERT_TRUE(waitForKeyWait(*call.client, call.boardFd, *call.door, want.waits[i], presses[i].label));
            bytesAt.push_back(call.client->received);
            call.client->send(presses[i].bytes);
        }
    }
    // Not reading: each key once the door has taken the one before, until
    // the door cannot send a screen whole.
    Pair call;
    ASSERT_TRUE(call.door);
    auto held = [&] { return call.client->received + static_cast<std::size_t>(unreadBytes(call.client->fd())); };
    auto taken = [&]() -> std::string {
        // in its key wait, or waiting for room to send the screen that key drew
        return unreadBytes(call.boardFd) == 0 && call.door->blockedWaiting() ? "" : call.door->where();
    };
    std::size_t cut = presses.size();
    for (std::size_t i = 0; i + 1 < presses.size(); ++i) {
        ASSERT_TRUE(waitFor("the door's wait before " + presses[i].label, taken));
        const bool blocked = held() < bytesAt[i];
        call.client->send(presses[i].bytes);
        if (blocked) {
            cut = i;
            break;
        }
    }
    if (cut == presses.size() && bytesAt.back() <= static_cast<std::size_t>(sendRoom(call.boardFd)))
        GTEST_SKIP() << "the screens of the issue built in on this walk (" << bytesAt.back()
                     << " bytes) fit in the connection: nothing is held back";
    ASSERT_LT(cut, presses.size()) << "every screen fitted in the connection; nothing was held back";
    // Reading again: the screen the key led to, whole, with less sent than
    // when every screen went out whole.
    ASSERT_TRUE(waitForKeyWait(*call.client, call.boardFd, *call.door, want.waits[cut + 1],
                               presses[cut].label + ", sent while the door waited"));
    EXPECT_LT(call.client->received, bytesAt[cut + 1]) << "the screen before it was sent whole";
}

// A paced door sends slowly; a caller who floods it with requests the door
// answers (DO 5, refused each) is read only while the answers have room,
// and then held back in the connection.
TEST(DoorPace, AFloodingCallerIsHeldBackWhileTheDoorIsPaced)
{
    TempDir board;
    writeFile(board.file("DOOR32.SYS"), door32AtBaud(300));
    // The flood comes while the first screen goes out, which takes a
    // minute or more at 30 bytes a second: the issue's first screen decides it.
    if (std::strlen(theIssue().introScreens[0]) < 1800)
        GTEST_SKIP() << "the issue built in has a first intro screen of " << std::strlen(theIssue().introScreens[0])
                     << " bytes, sent too soon at 30 bytes a second to be sending all through the flood";
    RawCall call(true, {"--door", board.file("DOOR32.SYS"), "--pace", "--idle", "0"}, true);
    ASSERT_TRUE(call.door);
    ASSERT_TRUE(waitFor("the first bytes, at 30 a second", [&]() -> std::string {
        call.client.pump(10);
        return call.client.received > 0 ? "" : "nothing yet";
    }));
    const ProcessView before = lookAt(call.door->pid());
    ASSERT_TRUE(before.memoryKnown);
    const int fd = call.client.fd();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // as little room in the connection as the kernel allows: what the door
    // does not read soon stops the sender
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &one, sizeof one);
    ::setsockopt(call.line.boardFd, SOL_SOCKET, SO_RCVBUF, &one, sizeof one);
    std::string requests;
    for (int i = 0; i < 1365; ++i)
        requests += "\xFF\xFD\x05";
    constexpr std::size_t Flood = 2u << 20;  // a door that reads it all holds half a megabyte of answers
    std::size_t sent = 0;
    int heldBack = 0;  // waits in a row in which the door took nothing
    while (sent < Flood && heldBack < 20) {
        const std::size_t at = sent % 3;  // whole requests, however the sends are cut
        const ssize_t w = ::send(fd, requests.data() + at, requests.size() - at, MSG_NOSIGNAL);
        if (w > 0) {
            sent += static_cast<std::size_t>(w);
            heldBack = 0;
            continue;
        }
        ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
        const int unread = unreadBytes(call.line.boardFd);
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 50);
        heldBack = unreadBytes(call.line.boardFd) >= unread ? heldBack + 1 : 0;
    }
    EXPECT_LT(sent, Flood) << "the paced door took in every request";
    EXPECT_TRUE(call.door->running());
    const ProcessView after = lookAt(call.door->pid());
    ASSERT_TRUE(after.memoryKnown);
    EXPECT_LT(after.peakResidentKb - before.peakResidentKb, 1024);
}

// A board on a UTF-8 host writes the alias in UTF-8; the time-left warning
// (one minute left: at once) shows it in CP437.
TEST(DoorNames, AUtf8AliasReachesTheWarningInCp437)
{
    TempDir board;
    writeFile(board.file("DOOR32.SYS"),
              "2\r\n5\r\n38400\r\nTest Board 1.0\r\n1\r\nZoe Smith\r\nZo\xC3\xAB\r\n20\r\n1\r\n1\r\n1\r\n");
    RawCall call(true, {"--door", board.file("DOOR32.SYS"), "--idle", "0"}, true);
    ASSERT_TRUE(call.door);
    std::string rows;
    ASSERT_TRUE(waitFor("the warning with the caller's name", [&]() -> std::string {
        call.client.pump(10);
        rows.clear();
        for (int y = 0; y < BbsScreenModel::Rows; ++y)
            rows += call.client.screen.rowText(y) + "\n";
        return rows.find("Zo\x89") != std::string::npos ? "" : rows;
    }));
    EXPECT_EQ(rows.find("Zo\xC3"), std::string::npos) << rows;
}

TEST(DoorNames, AUtf8NameIsShownInCp437)
{
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"Zo\xC3\xAB", "Zo\x89"},                    // UTF-8 ë: its CP437 glyph
        {"Ren\xC3\xA9\xE2\x96\x91", "Ren\x82\xB0"},  // é and a shade block
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},          // no glyph in CP437
        {"Zo\x89", "Zo\x89"},                        // CP437 as a DOS board writes it
        {"\xC3", "\xC3"},                            // half a UTF-8 character: CP437 bytes
        {"\xC0\xAB", "\xC0\xAB"},                    // an overlong form is no UTF-8
        {"\xE2\x98\xBA x", "? x"},                   // a glyph of the control range
        {"a\x1b[31m\xC3\xAB", "a?[31m\x89"},         // control bytes never reach the console
        {"ada", "ada"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shownName(c.name), c.shown) << c.name;
}

}  // namespace

namespace {

// The log is not opened through a second name of a file (a hard link),
// which is how a file the door may write is made to stand for another; a
// directory on the way may be a link, as /var/log often is (and as
// systemd's LogsDirectory= with DynamicUser= makes it).
TEST(DoorLog, AHardLinkIsRefusedADirectoryLinkIsNot)
{
    TempDir dir;
    writeFile(dir.file("other"), "kept\n");
    ASSERT_EQ(::link(dir.file("other").c_str(), dir.file("door.log").c_str()), 0);
    std::string error;
    EXPECT_EQ(openSessionLog(dir.file("door.log"), error), -1);
    EXPECT_EQ(error, "cannot open the log " + dir.file("door.log") + ": it has another name (a hard link)");
    EXPECT_EQ(readFile(dir.file("other")), "kept\n");

    ASSERT_EQ(::mkdir(dir.file("private").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("private", dir.file("logs").c_str()), 0);
    error.clear();
    const int fd = openSessionLog(dir.file("logs/door.log"), error);
    EXPECT_GE(fd, 0) << error;
    if (fd >= 0)
        ::close(fd);
    EXPECT_TRUE(fileExists(dir.file("private/door.log")));
}

}  // namespace
