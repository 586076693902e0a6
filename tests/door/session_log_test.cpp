// The door's record of each session: the line's form, the log file opened
// safely, and the line each way out of a session leaves, on a clock the
// test controls.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "door/door_caller.h"
#include "door/door_session.h"
#include "door/session_log.h"
#include "dos/console.h"
#include "reader/door_warning.h"
#include "reader/main_menu.h"
#include "reader/run_mode.h"
#include "support/door_run.h"
#include "support/process_watch.h"
#include "support/run_reader.h"
#include "support/session_line.h"
#include "support/wait_for.h"

namespace {

// These tests drive the door's session record from three sides: the text of one line, the file it
// is appended to, and whole sessions run to their end. The line and file tests build a
// SessionRecord by hand. The session tests take rows of Ways through runWay, which forks a real
// reader, plays the caller over a socket pair and reads the log from a pipe. StepClock stands in
// for time, so limits of many minutes pass at once in rows without keys. The parent keeps reading
// the socket while it waits, since a full socket would stall the child.
constexpr std::int64_t M = MinuteMs;

TEST(SessionLogLine, HoldsEveryFieldWithTheNameEscaped)
{
    struct Case {
        const char* name;
        std::string callerName;
        int node;
        SessionEnd end;
        const char* caller;  // the field as written
        const char* nodeField;
        const char* endField;
    };
    // Quotes and backslashes come out as \x22 and \x5c, so a name cannot close its own field
    // early, and a line break becomes \x0a, so it cannot begin a second record. An empty name and
    // node -1 are both written as a bare dash without quotes, which keeps them apart from a caller
    // whose name really is "-".
    const Case cases[] = {
        {"plain", "ada", 3, SessionEnd::Quit, "\"ada\"", "3", "quit"},
        {"blanks kept", "Ada Lovelace", 12, SessionEnd::InstantQuit, "\"Ada Lovelace\"", "12", "instant-quit"},
        {"escape sequence", "\x1b[2J\x07", 1, SessionEnd::Idle, "\"\\x1b[2J\\x07\"", "1", "idle"},
        {"quote, backslash, CP437", "a\"b\\c\x8e", 1, SessionEnd::TimeUp, "\"a\\x22b\\x5cc\\x8e\"", "1", "time-up"},
        {"line break", "ada\nbrisquell: forged", 1, SessionEnd::HangUp, "\"ada\\x0abrisquell: forged\"", "1",
         "hang-up"},
        {"no name, no node", "", -1, SessionEnd::AsciiRefused, "-", "-", "ascii-refused"},
        {"cut short", std::string(200, 'a'), 2, SessionEnd::BadDropFile,
         "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\"", "2", "bad-drop-file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord r;
        r.startedAt = 1700000000;
        r.callerName = c.callerName;
        r.node = c.node;
        // One millisecond short of 755 seconds: the field must read 754, so the duration is cut to
        // whole seconds and not rounded.
        r.durationMs = 754999;
        r.bytesSent = 183022;
        r.end = c.end;
        const std::string text = sessionLogLine(r);
        ASSERT_EQ(text.back(), '\n');
        // The first newline found must also be the last character, so none can come from inside
        // the name.
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
        for (char ch : text.substr(0, text.size() - 1))
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << "a raw byte " << int(static_cast<unsigned char>(ch));
        const SessionLine line = parseSessionLine(text.substr(0, text.size() - 1));
        ASSERT_TRUE(line.wellFormed) << text;
        EXPECT_EQ(line["caller"], c.caller);
        EXPECT_EQ(line["node"], c.nodeField);
        EXPECT_EQ(line["end"], c.endField);
        EXPECT_EQ(line["terminal"], "bbs");
        EXPECT_EQ(line["duration"], "754");
        EXPECT_EQ(line["sent"], "183022");
        // the start, in local time
        std::tm local{};
        // localtime_r wants a pointer to time_t, hence the copy. The offset from %z is part of the
        // comparison, so the line must name the zone its local time is in.
        const std::time_t t = r.startedAt;
        ::localtime_r(&t, &local);
        char want[40];
        std::strftime(want, sizeof want, "%Y-%m-%dT%H:%M:%S%z", &local);
        EXPECT_EQ(line.when, want);
    }
}

TEST(SessionLogLine, TheReadersWayOutAndTheDoorsLimitMakeTheEnd)
{
    struct Case {
        WayOut how;
        LimitEnd limit;
        SessionEnd want;
    };
    // The limit decides whenever there is one: HangUp with LimitEnd::Idle is logged as idle, not
    // as hang-up. Only with LimitEnd::None does the reader's own way out name the end.
    const Case cases[] = {
        {WayOut::Quit, LimitEnd::None, SessionEnd::Quit},
        {WayOut::InstantQuit, LimitEnd::None, SessionEnd::InstantQuit},
        {WayOut::TimeUp, LimitEnd::Idle, SessionEnd::Idle},
        {WayOut::TimeUp, LimitEnd::TimeOver, SessionEnd::TimeUp},
        {WayOut::HangUp, LimitEnd::None, SessionEnd::HangUp},
        // given up on a caller who did not read
        {WayOut::HangUp, LimitEnd::Idle, SessionEnd::Idle},
        {WayOut::HangUp, LimitEnd::TimeOver, SessionEnd::TimeUp},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(sessionEndName(sessionEndOf(c.how, c.limit)), sessionEndName(c.want))
            << static_cast<int>(c.how) << " " << static_cast<int>(c.limit);
}

TEST(SessionLog, AppendsToARegularFileMadeWithMode0640)
{
    TempDir dir;
    // The mask is fixed so that the mode seen below does not depend on the shell that runs the
    // tests: 0640 has no bit in common with 022 and passes whole. It belongs to the whole process,
    // so the old one is put back afterwards.
    const mode_t before = ::umask(022);
    const std::string path = dir.file("door.log");
    std::string error;
    // The file is opened afresh for each record. The first pass creates it and the second must add
    // to it; an open that truncated would leave only node 1.
    for (int i = 0; i < 2; ++i) {
        const int fd = openSessionLog(path, error);
        ASSERT_GE(fd, 0) << error;
        SessionRecord r;
        r.node = i;
        writeSessionLog(fd, r);
        ::close(fd);
    }
    ::umask(before);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    const std::vector<SessionLine> lines = sessionLines(readFile(path));
    ASSERT_EQ(lines.size(), 2u) << readFile(path);
    EXPECT_EQ(lines[0]["node"], "0");
    EXPECT_EQ(lines[1]["node"], "1");
}

TEST(SessionLog, RefusesALinkAndWhatIsNoRegularFile)
{
    TempDir dir;
    // An ordinary file that link.log points to. Its contents are compared at the end to show that
    // nothing was written through the link.
    const std::string target = dir.file("passwd");
    {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_EQ(::write(fd, "root\n", 5), 5);
        ::close(fd);
    }
    ASSERT_EQ(::symlink(target.c_str(), dir.file("link.log").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("nowhere").c_str(), dir.file("dangling.log").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo.log").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("dir.log").c_str(), 0700), 0);
    struct Case {
        const char* name;
        const char* message;
    };
    // The first three messages come from checks on the kind of file, the last two are the system's
    // own error texts. The FIFO has no reader, so a plain blocking open for writing would hang
    // here instead of returning -1.
    const Case cases[] = {{"link.log", "symbolic link"},
                          {"dangling.log", "symbolic link"},
                          {"fifo.log", "not a regular file"},
                          {"dir.log", "Is a directory"},
                          {"no/such/dir.log", "No such file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(openSessionLog(dir.file(c.name), error), -1);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_EQ(readFile(target), "root\n");
    EXPECT_FALSE(fileExists(dir.file("nowhere"))) << "the dangling link's target was created";
}

// The door's clock: it moves only in waits. With real waits a wait blocks
// as poll does (for the caller's keys); without, a wait with nothing ready
// moves the clock on by its whole timeout at once.
class StepClock final : public DoorClock {
public:
    explicit StepClock(bool realWaits) : real_(realWaits) {}
    // An arbitrary start. The minutes test sets the clock to this same number plus an offset, so
    // the two must change together.
    std::int64_t now = 1000000;
    std::int64_t nowMs() override { return now; }
    int wait(pollfd* fds, nfds_t n, int timeoutMs) override
    {
        // A timeout of 0 makes poll only look. Ready descriptors and errors are passed on with the
        // clock left alone; time moves only when nothing happened.
        const int r = ::poll(fds, n, real_ ? timeoutMs : 0);
        if (r != 0)
            return r;
        // A negative timeout means poll would wait for ever. Stepped time needs some finite amount
        // for it, so a whole day goes by.
        now += timeoutMs < 0 ? 24 * 60 * M : timeoutMs;
        return 0;
    }

private:
    bool real_;
};

// What the caller does at each of the door's key waits: keys, or hanging up.
constexpr const char* HangUp = nullptr;

struct WayCase {
    const char* name;
    int minutesLeft, idleMinutes;
    std::vector<const char*> atKeyWaits;  // with any, the clock's waits are real
    bool callerReads;
    const char* end;
    std::int64_t durationS;  // -1: not known beforehand (real waits)
};

// Durations are known where the clock is stepped: 10 idle minutes give 600 seconds, and with 30
// minutes left but 3 idle minutes the idle limit comes first, at 180. A time left of -1 means no
// limit, while 0 ends the session at once.
const WayCase Ways[] = {
    {"Quit", -1, 0, {"Q", "x"}, true, "quit", -1},
    {"InstantQuit", -1, 0, {"i"}, true, "instant-quit", -1},
    {"QuitFromASection", -1, 0, {"F", "q", "x"}, true, "quit", -1},
    {"HangUpAtTheMainMenu", -1, 0, {HangUp}, true, "hang-up", -1},
    {"HangUpInTheClosingScreens", -1, 0, {"Q", HangUp}, true, "hang-up", -1},
    {"Idle", -1, 10, {}, true, "idle", 600},
    {"TimeUp", 5, 10, {}, true, "time-up", 300},
    {"IdleBeforeTheTimeIsUp", 30, 3, {}, true, "idle", 180},
    {"NoTimeLeft", 0, 10, {}, true, "time-up", 0},
    // given up some time after the output stopped moving (not at a set time)
    {"ACallerWhoNeverReadsIsGivenUp", -1, 10, {}, false, "idle", -1},
};

// The status stays -1 if the sockets cannot be made, or if the child is killed or ends by a
// signal, so each of these fails the test's check for 0.
struct Outcome {
    int status = -1;
    std::string log;
    std::size_t received = 0;
};

// The reader as a door in a child process, on one end of a socket pair,
// its sessions' lines into a pipe; the caller on the other end.
Outcome runWay(const WayCase& c)
{
    Outcome o;
    int sv[2], log[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0 || ::pipe2(log, O_CLOEXEC) != 0)
        return o;
    if (!c.callerReads) {
        // The kernel raises such a tiny size to its own minimum. The buffers then fill after
        // little output, and the door soon finds that it cannot send.
        const int small = 1;
        ::setsockopt(sv[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        ::setsockopt(sv[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    const pid_t pid = ::fork();
    // Each process closes the ends that belong to the other. If the child kept sv[1], the caller's
    // close would not look like a hang-up; if the parent kept log[1], reading the log would never
    // reach its end.
    if (pid == 0) {
        ::close(sv[1]);
        ::close(log[0]);
        // Rows with keys need real waits: the parent has to find the child blocked in its key
        // wait, and stepped time would run past before a key could arrive.
        StepClock clock(!c.atKeyWaits.empty());
        DoorSession door({sv[0], sv[0], false, c.minutesLeft, c.idleMinutes}, clock);
        DoorCaller caller(door, clock, {"ada", 3, log[1]});
        DoorLimitsAnswered side(caller);
        resetConsole({.keys = &door, .outFd = sv[0], .toFile = false, .display = &door, .side = &side});
        doorMode = true;
        char program[] = "brisquell", plain[] = "/0";
        char* argv[] = {program, plain, nullptr};
        // This call has to end the process. Were it to return, the child would go on into the
        // parent's half of the function.
        runMainMenu(2, argv);
    }
    ::close(sv[0]);
    ::close(log[1]);
    ::fcntl(sv[1], F_SETFL, O_NONBLOCK);
    int status = -1;
    bool exited = false;
    // The socket is non-blocking, so the loop stops as soon as nothing is left. It does nothing
    // for a caller who never reads, or once the descriptor has been closed.
    auto drain = [&] {
        char buf[1 << 16];
        ssize_t n;
        while (c.callerReads && sv[1] >= 0 && (n = ::read(sv[1], buf, sizeof buf)) > 0)
            o.received += static_cast<std::size_t>(n);
    };
    // The result is remembered because a child can be reaped only once; a second waitpid would
    // fail and the exit would seem not to have happened.
    auto checkExit = [&] {
        if (!exited && ::waitpid(pid, &status, WNOHANG) == pid)
            exited = true;
        return exited;
    };
    for (const char* action : c.atKeyWaits) {
        // An empty string means the condition is met, any other text says what the door is doing
        // instead. Output is drained first, as a door stuck on sending would never come to its key
        // wait. An early exit is never taken for a key wait.
        const auto waiting = waitFor("the door's key wait", [&]() -> std::string {
            drain();
            if (checkExit())
                return "ended early";
            const ProcessView p = lookAt(pid);
            return keyWait(p) == KeyWait::Yes && unreadBytes(sv[1]) == 0 ? "" : describe(p);
        });
        EXPECT_TRUE(waiting);
        if (!waiting)
            break;
        // HangUp is a null pointer, so it is told from keys by comparing pointers and must never
        // reach strlen.
        if (action == HangUp) {
            ::close(sv[1]);
            // Marks the end as closed, so that neither drain nor the cleanup uses the old number
            // again.
            sv[1] = -1;
        } else {
            EXPECT_EQ(::write(sv[1], action, std::strlen(action)), static_cast<ssize_t>(std::strlen(action)));
        }
    }
    const auto ended = waitFor("the door to end", [&]() -> std::string {
        drain();
        return checkExit() ? "" : describe(lookAt(pid));
    });
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // The door may have written its last bytes between the previous drain and its exit. They still
    // lie in the socket and must count towards the total compared with the "sent" field.
    drain();
    o.status = exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after the child is gone, so all write ends are closed and the read comes to an
    // end.
    o.log = readAll(log[0]);
    ::close(log[0]);
    if (sv[1] >= 0)
        ::close(sv[1]);
    return o;
}

// A row of the table by its name in gtest's messages.
void PrintTo(const WayCase& row, std::ostream* os) { *os << row.name; }

class WaysOut : public ::testing::TestWithParam<WayCase> {};

TEST_P(WaysOut, LeaveOneLineThatSaysHow)
{
    const WayCase& c = GetParam();
    const Outcome o = runWay(c);
    EXPECT_EQ(o.status, 0) << "every way out of a session ends with status 0";
    const std::vector<SessionLine> lines = sessionLines(o.log);
    ASSERT_EQ(lines.size(), 1u) << o.log;
    const SessionLine& line = lines[0];
    ASSERT_TRUE(line.wellFormed) << line.text;
    EXPECT_EQ(line["end"], c.end);
    EXPECT_EQ(line["caller"], "\"ada\"");
    EXPECT_EQ(line["node"], "3");
    EXPECT_EQ(line["terminal"], "bbs");
    if (c.durationS >= 0) {
        EXPECT_EQ(line["duration"], std::to_string(c.durationS));
    }
    // Only a caller who read to the end can vouch for the exact count. One who hung up or never
    // read may have left sent bytes unread, so there the field need only be above zero.
    if (c.callerReads && std::string(c.end) != "hang-up") {
        EXPECT_EQ(line["sent"], std::to_string(o.received)) << "what the caller received";
    } else {
        EXPECT_GT(std::stoull(line["sent"]), 0u);
    }
    // the start: now, give or take the run
    std::tm local{};
    const std::time_t now = std::time(nullptr);
    ::localtime_r(&now, &local);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    // Only the ten characters of the date are compared. The start must come from the system's
    // clock, not from StepClock, whose count begins near zero.
    EXPECT_EQ(line.when.substr(0, 10), today) << line.when;
}

// gtest builds test names from these, so each row's name must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, WaysOut, ::testing::ValuesIn(Ways),
                         [](const auto& param) { return std::string(param.param.name); });

// The door's answers to the reader: the name for its windows, the minutes
// by the limits.
TEST(DoorCaller, GivesTheNameShownAndTheMinutesLeft)
{
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    StepClock clock(false);
    DoorSession door({sv[0], sv[0], false, 5, 10}, clock);
    DoorCaller caller(door, clock, {"Ada\x1b[2J\x07\x8e", 1, -1});
    // Unlike the log line, which escapes such bytes as \x1b, the name for display puts one
    // character in place of each control byte.
    EXPECT_EQ(caller.callerName(), "Ada?[2J?\x8e") << "control bytes as '?', CP437 as it is";
    struct At {
        std::int64_t ms;
        int minutes;
    };
    // Minutes are rounded up: one millisecond in, 4:59.999 still shows as 5, and the last
    // millisecond shows as 1. Zero appears only when the time is really over, and it never goes
    // below that.
    for (const At& a :
         {At{0, 5}, At{1, 5}, At{60 * 1000, 4}, At{4 * M + 1, 1}, At{5 * M - 1, 1}, At{5 * M, 0}, At{6 * M, 0}}) {
        clock.now = 1000000 + a.ms;
        EXPECT_EQ(caller.minutesLeft(), a.minutes) << a.ms << " ms in";
    }
    DoorSession unlimited({sv[0], sv[0], false, -1, 10}, clock);
    DoorCaller noLimit(unlimited, clock, {"", -1, -1});
    // Without a limit the answer is -1, which must stay distinct from 0, the answer for time used
    // up.
    EXPECT_EQ(noLimit.minutesLeft(), -1);
    EXPECT_EQ(noLimit.callerName(), "");
    ::close(sv[0]);
    ::close(sv[1]);
}

}  // namespace
