// The terminal goes away under the reader (its window is closed, the line
// drops): the reader must end, whether the hangup signal reaches it or
// whoever started it had it ignored. The reader runs on a pseudo-terminal
// of the test's own, so closing it is exactly the kernel's hangup and
// nothing in between decides when it happens.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/run_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

long msSince(Clock::time_point t)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// Reads what the reader draws until it has been quiet for quietMs (once it
// has drawn anything) or maxMs have passed.
std::string drain(int fd, int quietMs, int maxMs)
{
    std::string all;
    const auto begin = Clock::now();
    auto last = begin;
    while (msSince(begin) < maxMs && (all.empty() || msSince(last) < quietMs)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        all.append(buf, static_cast<std::size_t>(n));
        last = Clock::now();
    }
    return all;
}

// What the kernel says the process is doing, for a reader that did not end.
std::string whereItIs(int pid)
{
    const std::string base = "/proc/" + std::to_string(pid);
    std::string stat = readFile(base + "/stat");
    if (stat.size() > 60)
        stat.resize(60);
    return "state: " + stat + "\nwaiting in: " + readFile(base + "/wchan") +
           "\nsyscall: " + readFile(base + "/syscall");
}

struct Case {
    const char* name;
    bool ignoreHangup;
    bool plain;                     // started with /0
    std::vector<std::string> keys;  // typed before the terminal goes, each as the terminal sends it
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ClosedTerminal : public ::testing::TestWithParam<Case> {};

TEST_P(ClosedTerminal, EndsTheReader)
{
    const Case& c = GetParam();
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
    ASSERT_GE(pid, 0) << "forkpty: " << std::strerror(errno);
    if (pid == 0) {
        std::signal(SIGHUP, c.ignoreHangup ? SIG_IGN : SIG_DFL);
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv("TERM", "xterm-256color", 1);
        ::alarm(60);  // a reader that never ends is ended here, not by the test run's limit
        if (c.plain)
            ::execl(BRISQUELL_BINARY, BRISQUELL_BINARY, "/0", static_cast<char*>(nullptr));
        else
            ::execl(BRISQUELL_BINARY, BRISQUELL_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string first = drain(master, 150, 10000);
    EXPECT_FALSE(first.empty()) << "the reader drew nothing";
    for (const std::string& k : c.keys) {
        ASSERT_EQ(::write(master, k.data(), k.size()), static_cast<ssize_t>(k.size()));
        drain(master, 150, 5000);
    }
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, WNOHANG), 0) << "the reader ended before its terminal went away";

    ::close(master);
    bool gone = false;
    const auto closed = Clock::now();
    while (!gone && msSince(closed) < 10000) {
        gone = ::waitpid(pid, &st, WNOHANG) == pid;
        if (!gone)
            ::usleep(10000);
    }
    EXPECT_TRUE(gone) << "the reader still runs 10 s after its terminal went away\n" << whereItIs(pid);
    if (!gone) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &st, 0);
        return;
    }
    if (c.ignoreHangup) {
        // no key will ever come: the reader ends as at the end of its input
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "wait status " << st;
    } else {
        // it dies by the signal, as it would have without its handlers
        EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGHUP) << "wait status " << st;
    }
}

INSTANTIATE_TEST_SUITE_P(Reader, ClosedTerminal,
                         ::testing::Values(Case{"PlainInAnArticleHangupSignalled", false, true, {"S", "A"}},
                                           Case{"PlainInAnArticleHangupIgnored", true, true, {"S", "A"}},
                                           Case{"AtTheFirstIntroScreenHangupSignalled", false, false, {}},
                                           Case{"AtTheFirstIntroScreenHangupIgnored", true, false, {}},
                                           Case{"InTheHelpPopupHangupIgnored", true, false, {"x", " ", "E", "\x1bOP"}}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
