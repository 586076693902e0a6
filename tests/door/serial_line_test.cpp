// A caller on a serial line (DOOR32.SYS comm type 1), on a pseudo-terminal
// pair: the door sets the line raw, leaves its speed, speaks no telnet,
// shows the emulated screen, and ends as a hang-up when the carrier goes.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "dos/key_codes.h"
#include "support/bbs_screen_match.h"
#include "support/bbs_screen_model.h"
#include "support/door_run.h"
#include "support/process_watch.h"
#include "support/run_reader.h"
#include "support/session_line.h"
#include "support/wait_for.h"

namespace {

// A pseudo-terminal pair: the caller's end (the master) and the board's
// serial line (the slave), at 2400 baud with the usual cooked modes.
struct Line {
    // A failure leaves board at -1 and throws nothing, so each test checks line.board before it
    // starts a door.
    Line()
    {
        // O_CLOEXEC keeps the master out of the door's process. If the door held a copy, closing
        // it here would not be the last close, and hangUp would not hang up the line.
        caller = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (caller < 0 || ::grantpt(caller) != 0 || ::unlockpt(caller) != 0)
            return;
        board = ::open(::ptsname(caller), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios t{};
        ::tcgetattr(board, &t);
        // These modes are the opposite of what the door needs, so a door that left the line alone
        // would fail the raw-mode checks. They are read back after being set, because boardModes
        // must hold what the terminal really took for the comparison at the end.
        t.c_lflag |= ECHO | ICANON | ISIG;
        t.c_oflag |= OPOST | ONLCR;
        ::cfsetispeed(&t, B2400);
        ::cfsetospeed(&t, B2400);
        ::tcsetattr(board, TCSANOW, &t);
        ::tcgetattr(board, &boardModes);
        ::fcntl(caller, F_SETFL, O_NONBLOCK);
    }
    ~Line()
    {
        // It does nothing if a test has already hung up, since caller is then -1.
        hangUp();
        if (board >= 0)
            ::close(board);
    }
    // Closing the master's only descriptor is what the slave side sees as the loss of the carrier.
    void hangUp()
    {
        if (caller >= 0)
            ::close(caller);
        caller = -1;
    }
    // What has come to the caller, onto its terminal.
    void read()
    {
        char buf[1 << 16];
        ssize_t n;
        // The master does not block, so the loop takes what is there and stops when nothing is
        // left, at the end or on an error. After hangUp it does not run at all.
        while (caller >= 0 && (n = ::read(caller, buf, sizeof buf)) > 0) {
            // The same bytes go two ways: data keeps them raw, for the telnet search and the byte
            // count, and screen interprets them. A read can end inside an escape sequence, so the
            // screen model is fed in pieces.
            data.append(buf, static_cast<std::size_t>(n));
            screen.feed(reinterpret_cast<const std::uint8_t*>(buf), static_cast<std::size_t>(n));
        }
    }
    int caller = -1, board = -1;
    termios boardModes{};
    std::string data;
    BbsScreenModel screen;
};

// The door on the line: as a serial line (comm type 1, handle 5), or, with
// stdio, as a board's stdio door on a pseudo-terminal (comm type 0, the
// line on standard input and output).
struct Door {
    explicit Door(Line& line, bool stdio = false)
    {
        const std::string path = dir.file("DOOR32.SYS");
        // The file's handle 5 is the number under which the serial door is given the line below;
        // the two must agree. With comm type 0 the line is passed as standard input and output
        // instead.
        const std::string text = door32Sys(5, 30, 1, stdio ? 0 : 1);
        writeFileText(path, text);
        // --telnet too: a serial line carries no telnet whatever is asked
        const std::vector<std::string> args{"--door", path, "--telnet", "--idle", "0"};
        if (stdio)
            process = std::make_unique<DoorProcess>(std::vector<std::string>{"--door", path, "--idle", "0"}, line.board,
                                                    line.board, -1, -1, dir.path);
        else
            process = std::make_unique<DoorProcess>(args, -1, -1, line.board, 5, dir.path);
    }
    static void writeFileText(const std::string& path, const std::string& text)
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
    }
    // Declared before process and so destroyed after it: the directory with the drop file outlasts
    // the door's process object.
    TempDir dir;
    std::unique_ptr<DoorProcess> process;
};

// Waits until the caller's terminal shows want and the door, having read
// every byte the caller typed, sits in its key wait. A key's bytes reach
// the line's input a moment after the caller writes them, so what the door
// has read is counted (after its start-up's reads, *readBase, set at the
// first wait), not what waits in the line.
::testing::AssertionResult waitForScreen(Line& line, Door& door, const Screen& want, const std::string& label,
                                         unsigned long long& readBase, std::size_t typed)
{
    // The function passed in returns an empty string when everything holds, else the reason it
    // does not yet.
    return waitFor("the key wait before " + label, [&]() -> std::string {
        // Draining on each try does more than update the screen: if nobody read the master, its
        // buffer would fill and the door would block in its output.
        line.read();
        const auto shows = bbsShowsScreen(line.screen, want);
        if (!shows)
            return shows.message();
        const ProcessView p = lookAt(door.process->pid());
        if (!p.ioKnown)
            return "the door's reads unknown";
        // The caller passes 0 for the first wait, before it has typed anything, so this count is
        // the start-up's reads alone. It is taken once the first screen shows.
        if (readBase == 0)
            readBase = p.bytesRead;
        // With a base of 900 and 4 bytes typed the door must have read 904; at 903 one is still to
        // come. Without this, a key that leaves the screen unchanged would look handled before the
        // door had seen it.
        if (p.bytesRead < readBase + typed)
            return std::to_string(readBase + typed - p.bytesRead) + " bytes not yet read by the door";
        return door.process->blockedInKeyWait() ? "" : "the door at " + door.process->where();
    });
}

struct Press {
    std::string bytes;
    std::vector<int> codes;
    const char* label;
};

TEST(SerialLine, AWalkOnAPseudoTerminalPair)
{
    const std::vector<Press> walk = {
        {"x", {'x'}, "x (first intro screen)"},
        {"\r", {13}, "Enter (second intro screen)"},
        {"f", {'f'}, "f: the Fillers menu"},
        {"b", {'b'}, "b: an article"},
        {"\x1b[U", {0, scan::PgDn}, "PgDn"},
        {"\x1bOP", {0, scan::F1}, "F1"},
        {"k", {'k'}, "k: the help down"},
        {"\x1b", {27}, "Esc: back to the menu"},
        // keys, not signals or flow control
        {"\x03", {3}, "Ctrl-C"},
        {"\x11", {17}, "Ctrl-Q"},
        {"\x13", {19}, "Ctrl-S"},
        {"\x1a", {26}, "Ctrl-Z"},
        {"r", {'r'}, "r: the main menu"},
        {"Q", {'Q'}, "Q"},
        {"a", {'a'}, "a (closing)"},
        {"b", {'b'}, "b (closing)"},
        {"c", {'c'}, "c (closing)"},
    };
    std::vector<DoorPress> presses;
    for (const Press& p : walk)
        presses.push_back({p.bytes, p.codes, p.label});
    KnownCaller ada("ada", 30);
    const DoorReference want = doorReference({}, presses, &ada);
    // One wait for each key and none after the last, since the closing keys end the program;
    // waits[i] is the screen before key i.
    ASSERT_EQ(want.waits.size(), walk.size());
    ASSERT_EQ(want.status, 0);

    Line line;
    // line is declared before door, so the door's process object goes first and the
    // pseudo-terminal after it.
    ASSERT_GE(line.board, 0);
    Door door(line);
    unsigned long long readBase = 0;
    std::size_t typed = 0;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        ASSERT_TRUE(waitForScreen(line, door, want.waits[i], walk[i].label, readBase, typed));
        // The first key wait is the earliest point at which the door is known to have finished
        // setting the line.
        if (i == 0) {
            // raw, with the board's speed
            termios t{};
            ASSERT_EQ(::tcgetattr(line.board, &t), 0);
            EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u) << "no echo, no line editing, no signal keys";
            EXPECT_EQ(t.c_oflag & OPOST, 0u) << "no output processing";
            EXPECT_EQ(t.c_iflag & (ICRNL | IXON | ISTRIP), 0u);
            EXPECT_EQ(t.c_cflag & (CSIZE | PARENB), static_cast<tcflag_t>(CS8)) << "8 bits, no parity";
            EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B2400));
            EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B2400));
        }
        // A key's bytes go in one write, so that Esc and the rest of a sequence such as PgDn are
        // not split by the test into an Esc key and some letters.
        ASSERT_EQ(::write(line.caller, walk[i].bytes.data(), walk[i].bytes.size()),
                  static_cast<ssize_t>(walk[i].bytes.size()));
        typed += walk[i].bytes.size();
    }
    EXPECT_EQ(door.process->waitForExit(), 0);
    // The last output may still wait in the terminal after the door has ended, so it is drained
    // before the final screen is compared.
    line.read();
    EXPECT_TRUE(bbsShowsScreen(line.screen, want.end, false));
    // 0xFF 0xFB and 0xFF 0xFD open telnet negotiations. None may appear even though the door was
    // started with --telnet.
    EXPECT_EQ(line.data.find("\xFF\xFB"), std::string::npos) << "no telnet WILL";
    EXPECT_EQ(line.data.find("\xFF\xFD"), std::string::npos) << "no telnet DO";
    EXPECT_TRUE(line.screen.errors().empty()) << line.screen.errors().front();
    // the board's modes are back
    termios after{};
    // The test has held board open all along, so the modes read here are those the door left and
    // not those of a newly opened terminal.
    ASSERT_EQ(::tcgetattr(line.board, &after), 0);
    EXPECT_EQ(after.c_lflag, line.boardModes.c_lflag);
    EXPECT_EQ(after.c_oflag, line.boardModes.c_oflag);
    EXPECT_EQ(after.c_iflag, line.boardModes.c_iflag);
    EXPECT_EQ(after.c_cflag, line.boardModes.c_cflag);
    const std::vector<SessionLine> lines = sessionLines(door.process->stderrText());
    ASSERT_EQ(lines.size(), 1u) << door.process->stderrText();
    EXPECT_EQ(lines[0]["end"], "quit");
    // The two counts can agree just because output processing is off: with ONLCR at work the
    // terminal would add a carriage return to each line feed, and more would arrive than the door
    // sent.
    EXPECT_EQ(lines[0]["sent"], std::to_string(line.data.size()));
}

TEST(SerialLine, TheLossOfTheCarrierIsAHangUp)
{
    // at the main menu, and in the middle of an article
    const std::vector<std::vector<Press>> befores = {
        {{"x", {'x'}, "x"}, {"x", {'x'}, "x"}},
        {{"x", {'x'}, "x"}, {"x", {'x'}, "x"}, {"f", {'f'}, "f"}, {"b", {'b'}, "b"}},
    };
    for (const auto& before : befores) {
        SCOPED_TRACE(before.size());
        std::vector<DoorPress> presses;
        for (const Press& p : before)
            presses.push_back({p.bytes, p.codes, p.label});
        const DoorReference want = doorReference({}, presses);
        // One wait more than there are keys: the door must still be waiting after the last one, as
        // that is where the line is dropped.
        ASSERT_GE(want.waits.size(), before.size() + 1);
        Line line;
        ASSERT_GE(line.board, 0);
        Door door(line);
        unsigned long long readBase = 0;
        std::size_t typed = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            ASSERT_TRUE(waitForScreen(line, door, want.waits[i], before[i].label, readBase, typed));
            ASSERT_EQ(::write(line.caller, before[i].bytes.data(), before[i].bytes.size()),
                      static_cast<ssize_t>(before[i].bytes.size()));
            typed += before[i].bytes.size();
        }
        // Hanging up only when the door sits in its key wait makes the place of the loss the same
        // in every run.
        ASSERT_TRUE(waitForScreen(line, door, want.waits[before.size()], "the hang-up", readBase, typed));
        line.hangUp();
        EXPECT_EQ(door.process->waitForExit(), 0) << door.process->where();
        const std::string err = door.process->stderrText();
        const std::vector<SessionLine> lines = sessionLines(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        // Comparing all of standard error shows that the door writes no complaint about the dead
        // line, neither for a failed write nor for modes it cannot restore.
        EXPECT_EQ(lines[0].text + "\n", err) << "the session's line, and nothing else";
        EXPECT_EQ(lines[0]["end"], "hang-up");
    }
}

TEST(SerialLine, ControlCAndControlBackslashAreKeysOnAPseudoTerminal)
{
    // A board's stdio door on a pseudo-terminal with the usual cooked
    // modes: the two keys move on past the intro screens as any key does.
    const std::vector<Press> walk = {
        {"\x03", {3}, "Ctrl-C (first intro screen)"},
        {"\x1c", {0x1C}, "Ctrl-\\ (second intro screen)"},
        {"\x1a", {26}, "Ctrl-Z (the main menu, ignored)"},
        {"I", {'I'}, "I"},
    };
    std::vector<DoorPress> presses;
    for (const Press& p : walk)
        presses.push_back({p.bytes, p.codes, p.label});
    const DoorReference want = doorReference({}, presses);
    ASSERT_EQ(want.waits.size(), walk.size());
    Line line;
    ASSERT_GE(line.board, 0);
    // The line is now the door's standard input and output, and the drop file says comm type 0, so
    // the door has to set the modes without being told of a serial line.
    Door door(line, true);
    unsigned long long readBase = 0;
    std::size_t typed = 0;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        ASSERT_TRUE(waitForScreen(line, door, want.waits[i], walk[i].label, readBase, typed));
        if (i == 0) {
            termios t{};
            ASSERT_EQ(::tcgetattr(line.board, &t), 0);
            EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u) << "no echo, no line editing, no signal keys";
        }
        ASSERT_EQ(::write(line.caller, walk[i].bytes.data(), walk[i].bytes.size()),
                  static_cast<ssize_t>(walk[i].bytes.size()));
        typed += walk[i].bytes.size();
    }
    EXPECT_EQ(door.process->waitForExit(), 0);
    const std::vector<SessionLine> lines = sessionLines(door.process->stderrText());
    ASSERT_EQ(lines.size(), 1u) << door.process->stderrText();
    EXPECT_EQ(lines[0]["end"], "instant-quit");
    termios after{};
    ASSERT_EQ(::tcgetattr(line.board, &after), 0);
    EXPECT_EQ(after.c_lflag, line.boardModes.c_lflag);
}

TEST(SerialLine, AStopSignalEndsTheSessionWithTheModesBack)
{
    struct Case {
        int sig;
        bool stdio, inArticle;
        const char* end;
    };
    // SIGHUP is reported like a lost carrier, and the other three as a stop. The rows mix both
    // kinds of line and both places, though not in every combination.
    const Case cases[] = {
        {SIGHUP, false, false, "hang-up"}, {SIGTERM, false, true, "stopped"}, {SIGINT, true, false, "stopped"},
        {SIGQUIT, true, true, "stopped"},  {SIGHUP, true, true, "hang-up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.sig
                                        << (c.stdio ? " on a stdio pseudo-terminal" : " on a serial line")
                                        << (c.inArticle ? " in an article" : " at the main menu"));
        std::vector<Press> before = {{"x", {'x'}, "x"}, {"x", {'x'}, "x"}};
        if (c.inArticle) {
            before.push_back({"f", {'f'}, "f"});
            before.push_back({"b", {'b'}, "b"});
        }
        std::vector<DoorPress> presses;
        for (const Press& p : before)
            presses.push_back({p.bytes, p.codes, p.label});
        const DoorReference want = doorReference({}, presses);
        ASSERT_GE(want.waits.size(), before.size() + 1);
        Line line;
        ASSERT_GE(line.board, 0);
        Door door(line, c.stdio);
        unsigned long long readBase = 0;
        std::size_t typed = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            ASSERT_TRUE(waitForScreen(line, door, want.waits[i], before[i].label, readBase, typed));
            ASSERT_EQ(::write(line.caller, before[i].bytes.data(), before[i].bytes.size()),
                      static_cast<ssize_t>(before[i].bytes.size()));
            typed += before[i].bytes.size();
        }
        // The signal is sent from a settled key wait, when the door has long changed the modes;
        // earlier, the check that they are restored could pass with nothing to restore.
        ASSERT_TRUE(waitForScreen(line, door, want.waits[before.size()], "the signal", readBase, typed));
        ASSERT_EQ(::kill(door.process->pid(), c.sig), 0);
        // Status 0 means that the door caught the signal and ended by itself, not that the signal
        // killed it.
        EXPECT_EQ(door.process->waitForExit(), 0) << door.process->where();
        const std::string err = door.process->stderrText();
        const std::vector<SessionLine> lines = sessionLines(err);
        ASSERT_EQ(lines.size(), 1u) << err;
        EXPECT_EQ(lines[0].text + "\n", err) << "the session's line, and nothing else";
        EXPECT_EQ(lines[0]["end"], c.end);
        // The bytes that reset the caller's colours are sent on the way out, so they are read
        // after the exit; 0x07 is light grey on black.
        line.read();
        EXPECT_EQ(line.screen.attr(), 0x07) << "the caller's attributes are reset";
        termios after{};
        ASSERT_EQ(::tcgetattr(line.board, &after), 0);
        EXPECT_EQ(after.c_lflag, line.boardModes.c_lflag);
        EXPECT_EQ(after.c_oflag, line.boardModes.c_oflag);
        EXPECT_EQ(after.c_iflag, line.boardModes.c_iflag);
        EXPECT_EQ(after.c_cflag, line.boardModes.c_cflag);
    }
}

}  // namespace
