// Standard output as the DOS stream: CR LF, 512-byte blocks, the rest at exit,
// failures ignored.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "content/issue.h"
#include "dos/stdout_stream.h"
#include "support/bbs_screen_match.h"
#include "support/door_run.h"
#include "support/run_reader.h"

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
    // standard output a pipe nobody reads: writes fail, the reader carries on
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::execl(BRISQUELL_BINARY, BRISQUELL_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st)) << "ended by signal " << WTERMSIG(st);
    EXPECT_EQ(WEXITSTATUS(st), 0);
}

TEST(ReaderOutput, FullDiskOnStandardOutputStillEndsWithStatusZero)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int full = ::open("/dev/full", O_WRONLY);
        ::dup2(full, 1);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::execl(BRISQUELL_BINARY, BRISQUELL_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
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
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sock), 0);
    ASSERT_EQ(::pipe(keys), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(keys[0], 0);
        ::dup2(sock[1], 1);
        ::close(keys[1]);
        ::close(sock[0]);
        ::execl(BRISQUELL_BINARY, BRISQUELL_BINARY, "/0", static_cast<char*>(nullptr));
        ::_exit(127);
    }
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
    int st = 0;
    ::waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    ::close(sock[0]);
}

}  // namespace
