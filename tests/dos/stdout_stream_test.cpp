// Standard output as the DOS stream: CR LF, 512-byte blocks, the rest at exit,
// a full pipe waited for, failures ignored but for a reader that has gone,
// which ends the session.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "content/issue.h"
#include "dos/stdout_stream.h"
#include "support/bbs_screen_match.h"
#include "support/child_process.h"
#include "support/door_run.h"
#include "support/issue_walk_keys.h"
#include "support/own_pty.h"
#include "support/process_watch.h"
#include "support/run_reader.h"
#include "support/wait_for.h"

namespace {

std::size_t readable(int fd)
{
    std::string got;
    char buf[2048];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got.size();
}

TEST(DosStream, LineFeedsGoOutAsCarriageReturnLineFeed)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        DosStream out(fds[1]);
        const std::string text = "\x1b[2Jone\ntwo\r\n\n";
        out.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        out.flush();
    }
    ::close(fds[1]);
    char buf[64];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    ::close(fds[0]);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "\x1b[2Jone\r\ntwo\r\r\n\r\n");
}

TEST(DosStream, WritesWholeBlocksOfFiveHundredTwelveBytes)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    DosStream out(fds[1]);
    const std::string a(300, 'a');
    out.write(reinterpret_cast<const std::uint8_t*>(a.data()), a.size());
    EXPECT_EQ(readable(fds[0]), 0u);
    // 211 more bytes and a LF: the LF's CR completes the block, the LF starts the next
    const std::string b = std::string(211, 'b') + "\n";
    out.write(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
    EXPECT_EQ(readable(fds[0]), 512u);
    const std::string c(1024, 'c');
    out.write(reinterpret_cast<const std::uint8_t*>(c.data()), c.size());
    EXPECT_EQ(readable(fds[0]), 1024u);
    out.flush();
    EXPECT_EQ(readable(fds[0]), 1u);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(DosStream, StopsWritingAfterTheFirstFailure)
{
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    DosStream out(full);
    const std::string a(600, 'a');
    out.write(reinterpret_cast<const std::uint8_t*>(a.data()), a.size());
    EXPECT_TRUE(out.failed());
    out.flush();
    EXPECT_TRUE(out.failed());
    ::close(full);
}

TEST(DosStream, ABrokenPipeIsGoneAndAFullDiskIsNot)
{
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    const std::string a(600, 'a');
    DosStream toPipe(fds[1]);
    toPipe.write(reinterpret_cast<const std::uint8_t*>(a.data()), a.size());
    EXPECT_TRUE(toPipe.failed());
    EXPECT_TRUE(toPipe.gone());
    ::close(fds[1]);
    std::signal(SIGPIPE, oldPipe);

    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    DosStream toFull(full);
    toFull.write(reinterpret_cast<const std::uint8_t*>(a.data()), a.size());
    EXPECT_TRUE(toFull.failed());
    EXPECT_FALSE(toFull.gone());
    ::close(full);
}

// A child that runs the reader with these descriptors as standard input and
// output (and the arguments after the program name).
pid_t startOn(int in, int out, const std::vector<std::string>& args)
{
    return startReader(args, {.fds = {{in, 0}, {out, 1}}, .alarmSeconds = 120});
}

// Waits for pid to end; its wait status in *st, or false (and it is killed).
::testing::AssertionResult ended(pid_t pid, int* st, const std::string& what)
{
    bool gone = false;
    const auto r = waitFor(what, [&]() -> std::string {
        gone = gone || ::waitpid(pid, st, WNOHANG) == pid;
        return gone ? "" : describe(lookAt(pid));
    });
    if (!gone) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, st, 0);
    }
    return r;
}

TEST(ReaderOutput, ANonBlockingPipeGetsEveryByte)
{
    // The walk through the whole issue, as a file gets it.
    const std::string keys = wholeIssueWalk();
    const RunResult want = runReader({"/0"}, keys);
    ASSERT_EQ(want.status, 0);
    TempDir dir;
    {
        const int k = ::open(dir.file("keys").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_EQ(::write(k, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        ::close(k);
    }
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
    const int room = ::fcntl(fds[1], F_GETPIPE_SZ);
    if (static_cast<std::size_t>(room) >= want.out.size())
        GTEST_SKIP() << "the issue built in has no walk longer than the pipe's " << room
                     << " bytes, which this test needs";
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    const int in = ::open(dir.file("keys").c_str(), O_RDONLY | O_CLOEXEC);
    const pid_t pid = startOn(in, fds[1], {"/0"});
    ::close(in);
    ::close(fds[1]);
    // Nothing is read until the pipe is full (or the reader has ended,
    // having dropped what did not fit).
    EXPECT_TRUE(waitFor("the pipe to fill", [&]() -> std::string {
        int queued = 0;
        ::ioctl(fds[0], FIONREAD, &queued);
        const ProcessView v = lookAt(pid);
        return queued >= room || v.state == 'Z' ? "" : std::to_string(queued) + " bytes in the pipe; " + describe(v);
    }));
    const std::string got = readAll(fds[0]);
    ::close(fds[0]);
    int st = 0;
    ASSERT_TRUE(ended(pid, &st, "the reader to end"));
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "wait status " << st;
    EXPECT_EQ(got.size(), want.out.size());
    EXPECT_TRUE(got == want.out);
}

TEST(ReaderOutput, AReaderWhoseOutputHasGoneEnds)
{
    // yes W | brisquell /0 | head -c 100: keys without end, and standard
    // output read for 100 bytes and closed.
    int keys[2], out[2];
    ASSERT_EQ(::pipe2(keys, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const pid_t yes = ::fork();
    if (yes == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        ::close(out[0]);
        ::close(out[1]);
        for (;;)
            if (::write(keys[1], "W\n", 2) < 0)
                ::_exit(0);
    }
    const pid_t pid = startOn(keys[0], out[1], {"/0"});
    ::close(keys[0]);
    ::close(keys[1]);
    ::close(out[1]);
    std::string head;
    while (head.size() < 100) {
        char buf[100];
        const ssize_t n = ::read(out[0], buf, 100 - head.size());
        if (n <= 0)
            break;
        head.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    EXPECT_EQ(head.size(), 100u);
    int st = 0;
    EXPECT_TRUE(ended(pid, &st, "the reader to end once its output has gone"));
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "wait status " << st;
    ::kill(yes, SIGKILL);
    ::waitpid(yes, nullptr, 0);
}

TEST(ReaderOutput, AReaderOnATerminalEndsWhenItsOutputPipeCloses)
{
    // Keys from a terminal, standard output into a pipe that is closed
    // while the reader waits for a key: it ends, the terminal put back.
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ChildSetup setup{.fds = {{out[1], 1}}, .alarmSeconds = 120};
    setup.env = {{"LANG", "C.UTF-8"}, {"TERM", "xterm-256color"}};
    const auto [pid, master] = startReaderOnPty({}, setup);
    ASSERT_GE(pid, 0);
    ::close(out[1]);
    // Both are read meanwhile, so that the reader never waits to write.
    ::fcntl(out[0], F_SETFL, ::fcntl(out[0], F_GETFL) | O_NONBLOCK);
    std::string drawn;
    auto drain = [&] {
        pollfd p{master, POLLIN, 0};
        char buf[4096];
        ssize_t n = 0;
        while (::poll(&p, 1, 0) > 0 && (n = ::read(master, buf, sizeof buf)) > 0)
            drawn.append(buf, static_cast<std::size_t>(n));
        while (out[0] >= 0 && ::read(out[0], buf, sizeof buf) > 0) {}
    };
    ASSERT_TRUE(waitFor("the first intro screen's key wait", [&]() -> std::string {
        drain();
        const ProcessView v = lookAt(pid);
        return keyWait(v) == KeyWait::Yes ? "" : describe(v);
    }));
    ::close(out[0]);
    out[0] = -1;
    int st = 0;
    EXPECT_TRUE(ended(pid, &st, "the reader to end once nobody reads its output"));
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "wait status " << st;
    drain();
    ::close(master);
    EXPECT_NE(drawn.find("\x1b[?1049l"), std::string::npos) << "the terminal's own screen back: " << drawn.size();
}

TEST(ReaderOutput, RestIsWrittenAtExit)
{
    // 'I' in plain mode: the main menu and nothing else; far less than a block,
    // so it can only reach the file at exit
    const RunResult r = runReader({"/0"}, "I");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "\r\n");
}

TEST(ReaderOutput, VanishedOutputStillEndsWithStatusZero)
{
    // standard output a pipe nobody reads: the first write ends the session
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]);
    const pid_t pid = startOn(-1, fds[1], {});
    ::close(fds[1]);
    const ChildEnd end = waitForEnd(pid);
    ASSERT_EQ(end.signal, 0) << "ended by signal " << end.signal;
    EXPECT_EQ(end.status, 0);
}

TEST(ReaderOutput, FullDiskOnStandardOutputStillEndsWithStatusZero)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const pid_t pid = startOn(-1, full, {});
    ::close(full);
    const ChildEnd end = waitForEnd(pid);
    ASSERT_EQ(end.signal, 0) << "ended by signal " << end.signal;
    EXPECT_EQ(end.status, 0);
}

}  // namespace

namespace {

// Behind a board the caller's connection is a socket: it is the door, and
// each screen reaches the caller's terminal whole before the key wait.
TEST(ReaderOutput, SocketIsACallersConnection)
{
    const DoorReference want = doorReference({"/0"}, {});
    ASSERT_FALSE(want.waits.empty());
    int sock[2], keys[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sock), 0);
    ASSERT_EQ(::pipe2(keys, O_CLOEXEC), 0);
    const pid_t pid = startReader({"/0"}, {.fds = {{keys[0], 0}, {sock[1], 1}}});
    ::close(keys[0]);
    ::close(sock[1]);
    // No key yet: the main menu must still arrive whole.
    BbsScreenModel caller;
    pollfd p{sock[0], POLLIN, 0};
    while (!bbsShowsScreen(caller, want.waits[0]) && ::poll(&p, 1, 20000) == 1) {
        char buf[4096];
        const ssize_t n = ::read(sock[0], buf, sizeof buf);
        if (n <= 0)
            break;
        caller.feed(std::string(buf, static_cast<std::size_t>(n)));
    }
    EXPECT_TRUE(bbsShowsScreen(caller, want.waits[0]));
    ASSERT_EQ(::write(keys[1], "I", 1), 1);
    ::close(keys[1]);
    EXPECT_EQ(waitForEnd(pid).status, 0);
    ::close(sock[0]);
}

}  // namespace
