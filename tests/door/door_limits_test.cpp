// The door's time left and inactivity limit on a clock the test controls
// (it moves only while the door waits), and what the reader makes of them.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "content/issue.h"
#include "door/ascii_refusal.h"
#include "door/door_session.h"
#include "dos/ansi.h"
#include "dos/key_codes.h"
#include "dos/key_source.h"
#include "reader/ways_out.h"
#include "support/door_run.h"
#include "support/process_watch.h"
#include "support/run_reader.h"
#include "support/wait_for.h"

namespace {

// Time passes only in waits: a wait with nothing ready moves the clock on
// by its whole timeout. onWait runs first at every wait (a caller's doings).
class TestClock final : public DoorClock {
public:
    std::int64_t now = 1000000;
    std::function<void()> onWait;
    std::int64_t nowMs() override { return now; }
    int wait(pollfd* fds, nfds_t n, int timeoutMs) override
    {
        if (onWait)
            onWait();
        const int r = ::poll(fds, n, 0);
        if (r != 0)
            return r;
        now += timeoutMs < 0 ? 24 * 60 * MinuteMs : timeoutMs;
        return 0;
    }
};

struct Pair {
    Pair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fd), 0); }
    ~Pair()
    {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    int fd[2];
};

struct Event {
    int code;
    std::int64_t atMs;  // since the start
};

std::string name(int code)
{
    switch (code) {
    case KeyIdleWarning: return "idle warning";
    case KeyTimeWarning: return "time warning";
    case KeyTimeUp: return "time up";
    case KeyEndOfInput: return "end of input";
    default: return "key " + std::to_string(code);
    }
}

struct Case {
    const char* name;
    int minutesLeft, idleMinutes;
    std::vector<Event> events;  // what the key waits bring, and when
};

constexpr std::int64_t S = 1000, M = MinuteMs;
const Case Cases[] = {
    {"IdleLimitOnly", -1, 10, {{KeyIdleWarning, 9 * M}, {KeyTimeUp, 10 * M}}},
    {"TimeLeftBeforeIdle", 5, 10, {{KeyTimeWarning, 4 * M}, {KeyTimeUp, 5 * M}}},
    {"IdleBeforeTimeLeft", 30, 3, {{KeyIdleWarning, 2 * M}, {KeyTimeUp, 3 * M}}},
    {"AMinuteLeftIsToldAtOnce", 1, 10, {{KeyTimeWarning, 0}, {KeyTimeUp, 1 * M}}},
    {"ShortestIdleWarnsHalfway", -1, 1, {{KeyIdleWarning, 30 * S}, {KeyTimeUp, 1 * M}}},
    {"NoTimeLeft", 0, 10, {{KeyTimeUp, 0}}},
    {"NoIdleLimit", 30, 0, {{KeyTimeWarning, 29 * M}, {KeyTimeUp, 30 * M}}},
    {"BothWarningsThenTheEnd", 10, 9, {{KeyIdleWarning, 8 * M}, {KeyTimeUp, 9 * M}}},
};

// A row of the table by its name in gtest's messages.
void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }

class Limits : public ::testing::TestWithParam<Case> {};

TEST_P(Limits, ComeAtTheirTime)
{
    const Case& c = GetParam();
    Pair pair;
    TestClock clock;
    const std::int64_t start = clock.now;
    DoorSession door({pair.fd[0], pair.fd[0], false, c.minutesLeft, c.idleMinutes}, clock);
    for (const Event& e : c.events) {
        const int got = door.next();
        EXPECT_EQ(name(got), name(e.code));
        EXPECT_EQ(clock.now - start, e.atMs) << name(e.code);
    }
    // once over, it stays over
    EXPECT_EQ(name(door.next()), name(KeyTimeUp));
}

INSTANTIATE_TEST_SUITE_P(Table, Limits, ::testing::ValuesIn(Cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Limits, AKeyStartsTheInactivityClockAgain)
{
    Pair pair;
    TestClock clock;
    const std::int64_t start = clock.now;
    DoorSession door({pair.fd[0], pair.fd[0], false, 60, 10}, clock);
    EXPECT_EQ(name(door.next()), name(KeyIdleWarning));
    EXPECT_EQ(clock.now - start, 9 * M);
    clock.now += 30 * S;  // the caller reads the warning, then presses a key
    ASSERT_EQ(::write(pair.fd[1], "k", 1), 1);
    EXPECT_EQ(name(door.next()), name('k'));
    const std::int64_t key = clock.now;
    EXPECT_EQ(name(door.next()), name(KeyIdleWarning));
    EXPECT_EQ(clock.now - key, 9 * M);
    EXPECT_EQ(name(door.next()), name(KeyTimeUp));
    EXPECT_EQ(clock.now - key, 10 * M);
}

TEST(Limits, TelnetNegotiationIsNoActivity)
{
    Pair pair;
    TestClock clock;
    const std::int64_t start = clock.now;
    DoorSession door({pair.fd[0], pair.fd[0], true, -1, 5}, clock);
    // a window-size report every minute does not keep an idle caller in
    std::int64_t reported = -1;
    clock.onWait = [&] {
        const std::int64_t minute = (clock.now - start) / M;
        if (minute != reported && minute < 5) {
            reported = minute;
            ASSERT_EQ(::write(pair.fd[1], "\xFF\xFA\x1F\x00\x50\x00\x19\xFF\xF0", 9), 9);
        }
    };
    EXPECT_EQ(name(door.next()), name(KeyIdleWarning));
    EXPECT_EQ(name(door.next()), name(KeyTimeUp));
    EXPECT_EQ(clock.now - start, 5 * M);
}

Screen bigScreen(int seed)
{
    Screen s;
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x)
            s.cells[y][x] = {static_cast<std::uint8_t>('A' + (x + y + seed) % 26),
                             static_cast<std::uint8_t>((x * 7 + y + seed) % 128)};
    return s;
}

TEST(Limits, ACallerWhoNeverReadsIsGivenUpAfterTheIdleLimit)
{
    Pair pair;
    const int small = 1;
    ::setsockopt(pair.fd[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    TestClock clock;
    DoorSession door({pair.fd[0], pair.fd[0], false, -1, 10}, clock);
    std::int64_t before = 0;
    for (int i = 0; i < 20 && !door.hungUp(); ++i) {
        before = clock.now;
        door.present(bigScreen(i));
    }
    ASSERT_TRUE(door.hungUp()) << "the screens all fitted";
    EXPECT_EQ(clock.now - before, 10 * M) << "given up after the idle limit without progress";
    EXPECT_EQ(name(door.next()), name(KeyEndOfInput));
}

TEST(Limits, ACallerWhoFloodsRequestsWithoutReadingIsHeldBackAndGivenUp)
{
    Pair pair;
    const int small = 1;
    ::setsockopt(pair.fd[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    ::fcntl(pair.fd[1], F_SETFL, O_NONBLOCK);
    TestClock clock;
    DoorSession door({pair.fd[0], pair.fd[0], true, -1, 10}, clock);
    // At every wait the caller sends requests (DO 5, which the door
    // refuses once) for as long as the connection takes them, up to far more
    // than the door may hold; it never reads.
    std::string requests;
    for (int i = 0; i < 1365; ++i)
        requests += "\xFF\xFD\x05";
    constexpr std::size_t Flood = 8u << 20;
    std::size_t sent = 0;
    clock.onWait = [&] {
        ssize_t w = 0;
        while (sent < Flood && (w = ::write(pair.fd[1], requests.data() + sent % 3, requests.size() - sent % 3)) > 0)
            sent += static_cast<std::size_t>(w);
    };
    std::int64_t before = 0;
    for (int i = 0; i < 20 && !door.hungUp(); ++i) {
        before = clock.now;
        door.present(bigScreen(i));
    }
    ASSERT_TRUE(door.hungUp()) << "the screens all fitted";
    EXPECT_EQ(clock.now - before, 10 * M) << "given up after the idle limit without progress";
    const std::size_t taken = sent - static_cast<std::size_t>(unreadBytes(pair.fd[0]));
    // Refused once, the requests draw no answers to hold; they are noise,
    // and the flood guard stops reading them.
    EXPECT_LE(taken, FloodGuard::FloodBytes * FloodGuard::FloodEndAfter + 4096)
        << "of " << sent << " bytes of requests, the door took in " << taken;
    EXPECT_TRUE(door.flooded());
    EXPECT_EQ(name(door.next()), name(KeyEndOfInput));
}

// A stdio door on a pipe or terminal that nobody reads, in whatever mode
// the board left it, is ended by its limits like any other: one minute
// left and a one-minute inactivity limit end it a minute after the start.
// It runs in a child process, so that a door stuck in a write fails the
// test instead of hanging it.
struct Output {
    const char* name;
    bool terminal;     // a pseudo-terminal whose master nobody reads; else a pipe
    bool nonBlocking;  // the board's descriptor so
};
const Output Outputs[] = {
    {"BlockingPipe", false, false},
    {"NonBlockingPipe", false, true},
    {"BlockingTerminal", true, false},
};

// A row of the table by its name in gtest's messages.
void PrintTo(const Output& row, std::ostream* os) { *os << row.name; }

class UnreadOutput : public ::testing::TestWithParam<Output> {};

TEST_P(UnreadOutput, EndsAtTheLimits)
{
    const Output& o = GetParam();
    int in[2], out[2], report[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(report), 0);
    if (o.terminal) {
        out[0] = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(out[0], 0);
        ASSERT_EQ(::grantpt(out[0]), 0);
        ASSERT_EQ(::unlockpt(out[0]), 0);
        out[1] = ::open(::ptsname(out[0]), O_RDWR | O_NOCTTY);
        ASSERT_GE(out[1], 0);
    } else {
        ASSERT_EQ(::pipe(out), 0);
    }
    if (o.nonBlocking)
        ::fcntl(out[1], F_SETFL, ::fcntl(out[1], F_GETFL) | O_NONBLOCK);
    const int flags = ::fcntl(out[1], F_GETFL);
    struct Result {
        bool hungUp;
        std::int64_t elapsedMs;
        int next;
    };
    const pid_t pid = ::fork();
    if (pid == 0) {
        TestClock clock;
        const std::int64_t start = clock.now;
        DoorSession door({o.terminal ? out[1] : in[0], out[1], false, 1, 1}, clock);
        for (int i = 0; i < 200 && !door.hungUp(); ++i)
            door.present(bigScreen(i));
        const Result r{door.hungUp(), clock.now - start, door.next()};
        ::_exit(::write(report[1], &r, sizeof r) == sizeof r ? 0 : 1);
    }
    ::close(report[1]);
    int status = -1;
    const auto ended = waitFor("the door to end", [&]() -> std::string {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return "";
        return describe(lookAt(pid));
    });
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    EXPECT_TRUE(ended);
    Result r{};
    EXPECT_EQ(::read(report[0], &r, sizeof r), static_cast<ssize_t>(sizeof r));
    EXPECT_TRUE(r.hungUp);
    EXPECT_EQ(r.elapsedMs, 1 * M);
    EXPECT_EQ(name(r.next), name(KeyEndOfInput));
    EXPECT_EQ(::fcntl(out[1], F_GETFL), flags) << "the board's descriptor is as it was";
    if (!o.terminal) {
        EXPECT_GT(unreadBytes(out[0]), 0) << "the screens went into the pipe until it was full";
    }
    for (int fd : {in[0], in[1], out[0], out[1], report[0]})
        ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Table, UnreadOutput, ::testing::ValuesIn(Outputs),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Limits, KeysArriveWhileTheDoorWaitsToSend)
{
    Pair pair;
    const int small = 1;
    ::setsockopt(pair.fd[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    TestClock clock;
    DoorSession door({pair.fd[0], pair.fd[0], true, -1, 10}, clock);
    // A slow caller: reads only while the door waits for room, and has
    // typed two keys and a negotiation before the screens went out.
    std::string got;
    int waits = 0;
    clock.onWait = [&] {
        ++waits;
        char buf[1 << 16];
        const ssize_t n = ::recv(pair.fd[1], buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0)
            got.append(buf, static_cast<std::size_t>(n));
    };
    ASSERT_EQ(::write(pair.fd[1],
                      "a\xFF\xFD\x18"
                      "b",
                      5),
              5);
    for (int i = 0; i < 6; ++i)
        door.present(bigScreen(i));
    EXPECT_FALSE(door.hungUp());
    EXPECT_GT(waits, 0) << "the door never had to wait";
    EXPECT_EQ(name(door.next()), name('a'));
    EXPECT_EQ(name(door.next()), name('b'));
    EXPECT_NE(got.find("\xFF\xFC\x18"), std::string::npos) << "WONT TTYPE, among the screens";
}

// The line for a caller without ANSI stays until a key or ten seconds,
// whichever comes first; telnet negotiation is no key; a hang-up ends the
// wait at once.
TEST(AsciiRefusal, StaysUntilAKeyOrTenSeconds)
{
    struct Refusal {
        const char* name;
        bool telnet;
        std::string sent;  // by the caller, after readMs
        std::int64_t readMs;
        bool hangUp;
        std::int64_t wantMs;
    };
    const Refusal cases[] = {
        {"NothingPressed", false, "", 0, false, 10 * S},
        {"AKeyAfterThreeSeconds", false, "k", 3 * S, false, 3 * S},
        {"AKeyAtOnce", false, "\r", 0, false, 0},
        {"NegotiationIsNoKey", true, "\xFF\xFB\x1F\xFF\xFB\x18", 2 * S, false, 10 * S},
        {"AKeyAfterNegotiation", true, "\xFF\xFB\x1Fk", 2 * S, false, 2 * S},
        {"AHangUp", false, "", 4 * S, true, 4 * S},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair;
        TestClock clock;
        const std::int64_t start = clock.now;
        DoorSession door({pair.fd[0], pair.fd[0], c.telnet, 30, 10}, clock);
        bool acted = false;
        clock.onWait = [&] {
            if (acted || (c.sent.empty() && !c.hangUp))
                return;
            acted = true;
            clock.now += c.readMs;
            if (c.hangUp)
                ::shutdown(pair.fd[1], SHUT_WR);
            else
                ASSERT_EQ(::write(pair.fd[1], c.sent.data(), c.sent.size()), static_cast<ssize_t>(c.sent.size()));
        };
        refuseAsciiCaller(door, clock, pair.fd[0]);
        EXPECT_EQ(clock.now - start, c.wantMs);
        char got[512] = {};
        const ssize_t n = ::recv(pair.fd[1], got, sizeof got - 1, MSG_DONTWAIT);
        ASSERT_GT(n, 0);
        const std::string text(got, static_cast<std::size_t>(n));
        EXPECT_NE(text.find(NeedsAnsi), std::string::npos) << text;
        EXPECT_EQ(door.pending(), false) << "the key that ended the wait was taken";
    }
}

// The reader's answer, in door mode: the warning over the screen, taken
// down by one key, and the last closing screen at the end of time.
DoorPress limit(int event) { return {"", {event}, name(event)}; }
DoorPress press(std::vector<int> codes) { return {"", codes, "key"}; }

TEST(DoorWarning, OverTheScreenAndTakenDownByAnyKey)
{
    const DoorReference r = doorReference({}, {limit(KeyTimeWarning), press({'x'}), limit(KeyTimeUp)});
    ASSERT_EQ(r.waits.size(), 3u);
    EXPECT_EQ(r.status, 0);
    const std::string text = screenRows(r.waits[1]);
    EXPECT_NE(text.find("Your time on the board is nearly up:"), std::string::npos) << text;
    EXPECT_EQ(screenRows(r.waits[2]), screenRows(r.waits[0]));
    EXPECT_EQ(std::memcmp(&r.waits[2], &r.waits[0], sizeof(Screen)), 0) << "cells, cursor, window and colours";

    // The end: the last closing screen as a door shows it (no board's name
    // known here) and the reset text, no key awaited.
    Screen want = r.waits[2];
    AnsiState st;
    const std::string out = shown(doorsLastScreen(theIssue().closingScreens[2], "").c_str()) + shown("\x1b[0;m");
    ansiFeed(st, want, reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
    EXPECT_EQ(screenRows(r.end), screenRows(want));
}

TEST(DoorWarning, AnExtendedKeyTakesItDownWhole)
{
    // PgDn's second code (0x51, 'Q') must not reach the main menu as Q.
    const DoorReference r =
        doorReference({}, {press({'x'}), press({13}), limit(KeyIdleWarning), press({0, scan::PgDn}), press({'I'})});
    ASSERT_EQ(r.waits.size(), 5u);
    EXPECT_NE(screenRows(r.waits[3]).find("Are you still there?"), std::string::npos);
    EXPECT_EQ(std::memcmp(&r.waits[4], &r.waits[2], sizeof(Screen)), 0) << "the main menu, as it was";
}

// The warnings speak to the caller by name and say the minutes left; the
// text stays inside the panel, however long the name.
TEST(DoorWarning, NamesTheCallerAndTheMinutesLeft)
{
    struct Warning {
        const char* name;
        std::string callerName;
        int minutes;
        int event;
        std::vector<std::string> want;  // in the panel's text, in this order
    };
    const Warning cases[] = {
        {"IdleByName", "Ada", 1, KeyIdleWarning, {"Are you still there, Ada? Brisquell", "Press any key"}},
        {"IdleWithoutName", "", 1, KeyIdleWarning, {"Are you still there? Brisquell", "Press any key"}},
        {"OneMinute", "Ada", 1, KeyTimeWarning, {"Your time on the board is nearly up,", "Ada: 1 minute is left"}},
        {"SomeMinutes", "Ada", 3, KeyTimeWarning, {"Ada: 3 minutes are left"}},
        {"LessThanAMinute", "", 0, KeyTimeWarning, {"nearly up:", "less than a minute is left"}},
        {"LongName", std::string(60, 'W'), 1, KeyIdleWarning, {"Are you still there,", std::string(20, 'W') + "?"}},
    };
    for (const Warning& c : cases) {
        SCOPED_TRACE(c.name);
        KnownCaller caller(c.callerName, c.minutes);
        const DoorReference r = doorReference({"/0"}, {limit(c.event), press({'x'}), press({'I'})}, &caller);
        ASSERT_EQ(r.waits.size(), 3u);
        std::string panel;
        for (int y = 9; y <= 15; ++y) {
            const std::string line = row(r.waits[1], y);
            EXPECT_EQ(line.substr(0, 19), row(r.waits[0], y).substr(0, 19)) << "left of the box, row " << y;
            EXPECT_EQ(line.substr(61), row(r.waits[0], y).substr(61)) << "right of the box, row " << y;
            panel += line.substr(20, 40) + "\n";
        }
        std::size_t at = 0;
        for (const std::string& w : c.want) {
            const std::size_t found = panel.find(w, at);
            EXPECT_NE(found, std::string::npos) << "\"" << w << "\" in\n" << panel;
            at = found == std::string::npos ? at : found + w.size();
        }
        if (c.callerName.size() > 20) {
            EXPECT_EQ(panel.find(std::string(21, 'W')), std::string::npos) << panel;
        }
        EXPECT_EQ(std::memcmp(&r.waits[2], &r.waits[0], sizeof(Screen)), 0) << "taken down whole";
    }
}

}  // namespace

namespace {

TEST(Limits, NoiseIsHeldBackAndThenEndsTheSession)
{
    FloodGuard g;
    inputTaken(g, FloodGuard::FloodBytes - 1, 0);
    EXPECT_EQ(readingPausedMs(g, 0), 0) << "short of the amount";
    inputTaken(g, 1, 0);
    EXPECT_EQ(readingPausedMs(g, 0), FloodGuard::FloodPauseMs);
    EXPECT_EQ(readingPausedMs(g, FloodGuard::FloodPauseMs), 0) << "reading again after the pause";
    // output counts the noise from nought: a caller whose keys draw screens is never held back for long
    for (int i = 0; i < 100; ++i) {
        outputMade(g);
        inputTaken(g, FloodGuard::FloodBytes - 1, 1000 + i);
    }
    EXPECT_FALSE(g.flooded);
    EXPECT_EQ(readingPausedMs(g, 1000), 0);
    outputMade(g);
    for (int i = 1; i < FloodGuard::FloodEndAfter; ++i) {
        inputTaken(g, FloodGuard::FloodBytes, 2000);
        EXPECT_FALSE(g.flooded) << i;
    }
    inputTaken(g, FloodGuard::FloodBytes, 3000);
    EXPECT_TRUE(g.flooded);
}

}  // namespace

namespace {

TEST(Limits, TheDoorsLastScreenSendsTheCallerBackToTheBoard)
{
    const std::string asking = "\x1b[2J\x1b[17C\x1b[1;37mStrike a key to return to the operating system\x1b[23;1H";
    const std::string longName(60, 'B');
    struct Ending {
        std::string screen, board, want;
    };
    const Ending cases[] = {
        {asking, "Tallowick BBS", "\x1b[2J\x1b[17C\x1b[1;37mReturning you to Tallowick BBS\x1b[23;1H"},
        {asking, "", "\x1b[2J\x1b[17C\x1b[1;37mReturning you to the board\x1b[23;1H"},
        {asking, longName,
         "\x1b[2J\x1b[17C\x1b[1;37mReturning you to " + longName.substr(0, MaxBoardBytes) + "\x1b[23;1H"},
        {"\x1b[2JGoodbye", "Tallowick BBS", "\x1b[2JGoodbye\r\nReturning you to Tallowick BBS"},
    };
    for (const Ending& c : cases)
        EXPECT_EQ(doorsLastScreen(c.screen, c.board), c.want) << c.board;
}

}  // namespace

namespace {

TEST(Limits, EscapeAndAKeyInOnePacketAreBothKeysAtOnce)
{
    // A BBS terminal sends Esc alone: Esc and a letter typed after it come
    // as two keys without the wait for the rest of a sequence, and a lone
    // Esc comes after that wait.
    Pair pair;
    TestClock clock;
    DoorSession door({pair.fd[0], pair.fd[0], false, -1, 10}, clock);
    door.open();
    ASSERT_EQ(::write(pair.fd[1], "\x1bI", 2), 2);
    const std::int64_t before = clock.now;
    EXPECT_EQ(door.next(), 27);
    EXPECT_EQ(door.next(), 'I');
    EXPECT_EQ(clock.now, before) << "no wait for the rest of a sequence";
    ASSERT_EQ(::write(pair.fd[1], "\x1b", 1), 1);
    EXPECT_EQ(door.next(), 27);
    EXPECT_EQ(clock.now, before + DoorSession::EscapeWaitMs);
}

}  // namespace
