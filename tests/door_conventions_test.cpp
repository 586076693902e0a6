// The boards' conventions, with the built door on the loopback: a socket
// without telnet (--raw) and the window size asked by ANSI, the drop files
// of other boards found in the board's directory, the node by a DORINFO
// file's letter, pacing to the line's speed and the key that cuts a screen
// short, and a caller's name in UTF-8 shown in CP437.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "content/issue.h"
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

// A caller's connection on the loopback handed to the door: as DOOR32.SYS's
// socket handle 5, or on standard input and output.
struct RawCall {
    RawCall(bool onHandle, std::vector<std::string> args, bool negotiate = false) : client(line.port, negotiate)
    {
        if (!line.accept())
            return;
        if (onHandle)
            door = std::make_unique<DoorProcess>(args, -1, -1, line.boardFd, 5, dir.path);
        else
            door = std::make_unique<DoorProcess>(args, line.boardFd, line.boardFd, -1, -1, dir.path);
    }

    // The caller's screen shows s and the door waits for a key with
    // nothing left to read or send.
    ::testing::AssertionResult waitForWait(const Screen& s, const std::string& label)
    {
        return waitFor(label, [&]() -> std::string {
            client.pump(10);
            const ::testing::AssertionResult shows = bbsShowsScreen(client.screen, s);
            if (!shows)
                return shows.message();
            return door->blockedInKeyWait() && unreadBytes(line.boardFd) == 0 && unsentBytes(line.boardFd) == 0 &&
                           unreadBytes(client.fd()) == 0
                       ? ""
                       : door->where();
        });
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
    const DoorReference want = doorReference({"/0"}, {letter('I')});
    ASSERT_EQ(want.waits.size(), 1u);
    for (bool onHandle : {true, false}) {
        SCOPED_TRACE(onHandle ? "DOOR32.SYS comm type 2, --raw" : "standard input and output, --raw");
        TempDir files;
        writeFile(files.file("DOOR32.SYS"), door32Sys(5, 30));
        std::vector<std::string> args = {"--raw", "--idle", "0", "/0"};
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
        // A 0xFF from the caller is a key like any other (telnet would take
        // it and the next byte as a command): then I quits.
        call.client.sendRaw("\xFF");
        ASSERT_TRUE(waitFor("the door's key wait", [&]() -> std::string {
            call.client.pump(10);
            return call.door->blockedInKeyWait() && unreadBytes(call.line.boardFd) == 0 ? "" : call.door->where();
        }));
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

    // A window large enough: the main menu, as the reader draws it.
    RawCall call(false, {"--raw", "--idle", "0", "/0"});
    ASSERT_TRUE(call.door);
    ASSERT_TRUE(call.answerWindowSize(50, 132));
    ASSERT_TRUE(call.waitForWait(want.waits[0], "the main menu"));
    call.client.send("I");
    EXPECT_EQ(call.door->waitForExit(), 0);
}

TEST(DoorRaw, ATerminalThatDoesNotAnswerGetsTheScreenAfterASecond)
{
    const DoorReference want = doorReference({"/0"}, {letter('I')});
    RawCall call(false, {"--raw", "--idle", "0", "/0"});
    ASSERT_TRUE(call.door);
    ASSERT_TRUE(call.waitForWait(want.waits[0], "the main menu without an answer"));
    EXPECT_EQ(call.client.data.rfind("\x1b[s\x1b[999;999H\x1b[6n\x1b[u", 0), 0u) << "asked first, nothing before";
    call.client.send("I");
    EXPECT_EQ(call.door->waitForExit(), 0);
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
    const DoorReference want = doorReference({"/0"}, {letter('I')});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir board;
        writeFile(board.file(c.file), c.text);
        std::vector<std::string> args = {"--telnet", "--idle", "0", "/0"};
        args.insert(args.begin(), c.byDir ? "--dropdir" : "--door");
        args.insert(args.begin() + 1, c.byDir ? board.path : board.file(c.file));
        RawCall call(false, args, true);
        ASSERT_TRUE(call.door);
        ASSERT_TRUE(call.waitForWait(want.waits[0], "the main menu"));
        call.client.send("I");
        EXPECT_EQ(call.door->waitForExit(), 0);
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
    const std::string key(1, section);
    const DoorReference want = doorReference({"/0"}, {letter(section), letter('I')});
    ASSERT_EQ(want.waits.size(), 2u);
    // Unpaced: what the main menu and then the section menu take.
    std::size_t mainMenuBytes = 0, bothBytes = 0;
    {
        TempDir board;
        writeFile(board.file("DOOR32.SYS"), door32AtBaud(9600));
        RawCall call(true, {"--door", board.file("DOOR32.SYS"), "--idle", "0", "/0"}, true);
        ASSERT_TRUE(call.door);
        ASSERT_TRUE(call.waitForWait(want.waits[0], "the main menu"));
        mainMenuBytes = call.client.received;
        call.client.send(key);
        ASSERT_TRUE(call.waitForWait(want.waits[1], "the section menu"));
        bothBytes = call.client.received;
        call.client.send("I");
        EXPECT_EQ(call.door->waitForExit(), 0);
    }

    TempDir board;
    writeFile(board.file("DOOR32.SYS"), door32AtBaud(9600));
    RawCall call(true, {"--door", board.file("DOOR32.SYS"), "--pace", "--idle", "0", "/0"}, true);
    ASSERT_TRUE(call.door);
    // The main menu is on its way (at 960 bytes a second it takes seconds):
    // the section's key then. The menu is cut and the key opens the
    // section, whose menu comes whole.
    ASSERT_TRUE(waitFor("the main menu's first bytes", [&]() -> std::string {
        call.client.pump(10);
        return call.client.data.size() > 100 ? "" : "received " + std::to_string(call.client.data.size());
    }));
    call.client.send(key);
    ASSERT_TRUE(call.waitForWait(want.waits[1], "the section menu after the cut"));
    EXPECT_LT(call.client.received, bothBytes) << "the main menu was sent whole (" << mainMenuBytes << " bytes)";

    // A key that draws nothing: the cut screen is drawn again, whole, before the wait.
    call.client.send("\x1b");
    const std::size_t atSection = call.client.received;
    ASSERT_TRUE(waitFor("the main menu's first bytes again", [&]() -> std::string {
        call.client.pump(10);
        return call.client.received > atSection + 100 ? "" : "waiting";
    }));
    call.client.send(".");  // nothing at the main menu
    ASSERT_TRUE(call.waitForWait(want.waits[0], "the main menu, whole after the cut"));
    call.client.send("I");
    EXPECT_EQ(call.door->waitForExit(), 0);
}

// A paced door sends slowly; a caller who floods it with requests the door
// answers (DO 5, refused each) is read only while the answers have room,
// and then held back in the connection.
TEST(DoorPace, AFloodingCallerIsHeldBackWhileTheDoorIsPaced)
{
    TempDir board;
    writeFile(board.file("DOOR32.SYS"), door32AtBaud(300));
    RawCall call(true, {"--door", board.file("DOOR32.SYS"), "--pace", "--idle", "0", "/0"}, true);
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
    RawCall call(true, {"--door", board.file("DOOR32.SYS"), "--idle", "0", "/0"}, true);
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
