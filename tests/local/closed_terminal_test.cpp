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

#include "support/issue_views.h"
#include "support/own_pty.h"
#include "support/process_watch.h"
#include "support/run_reader.h"
#include "support/wait_for.h"

namespace {

// Where the reader is when its terminal goes.
enum class Where {
    FirstIntroScreen,
    Article,    // the first page of an article (started with /0: no intro)
    HelpPopup,  // over a section menu
};

struct Case {
    const char* name;
    bool ignoreHangup;
    bool plain;  // started with /0
    Where where;
};

// The keys typed before the terminal goes, each as the terminal sends it:
// into the issue built in, to the place the case names.
std::vector<std::string> keysTo(Where where)
{
    switch (where) {
    case Where::FirstIntroScreen: return {};
    case Where::Article: {
        const Place a = firstItem(ArticleItem);
        return {std::string(1, a.section->key), std::string(1, a.item->key)};
    }
    case Where::HelpPopup: return {"x", " ", std::string(1, firstMenuSection().key), "\x1bOP"};
    }
    return {};
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ClosedTerminal : public ::testing::TestWithParam<Case> {};

TEST_P(ClosedTerminal, EndsTheReader)
{
    const Case& c = GetParam();
    ChildSetup setup{.env = {{"LANG", "C.UTF-8"}, {"TERM", "xterm-256color"}}, .alarmSeconds = 60};
    if (c.ignoreHangup)
        setup.ignoredSignals = {SIGHUP};
    const auto [pid, master] =
        startReaderOnPty(c.plain ? std::vector<std::string>{"/0"} : std::vector<std::string>{}, setup);
    ASSERT_GE(pid, 0) << "forkpty: " << std::strerror(errno);
    ASSERT_TRUE(drainUntilKeyWait(master, pid));
    for (const std::string& k : keysTo(c.where)) {
        const unsigned long long before = lookAt(pid).bytesRead;
        ASSERT_EQ(::write(master, k.data(), k.size()), static_cast<ssize_t>(k.size()));
        ASSERT_TRUE(waitFor("the reader to read " + k, [&]() -> std::string {
            const ProcessView v = lookAt(pid);
            return !v.ioKnown || v.bytesRead >= before + k.size() ? "" : describe(v);
        }));
        ASSERT_TRUE(drainUntilKeyWait(master, pid)) << "after " << k;
    }
    int st = 0;
    ASSERT_EQ(::waitpid(pid, &st, WNOHANG), 0) << "the reader ended before its terminal went away";

    ::close(master);
    bool gone = false;
    const auto ended = waitFor("the reader to end once its terminal went away", [&]() -> std::string {
        gone = gone || ::waitpid(pid, &st, WNOHANG) == pid;
        return gone ? "" : describe(lookAt(pid));
    });
    EXPECT_TRUE(ended);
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

INSTANTIATE_TEST_SUITE_P(
    Reader, ClosedTerminal,
    ::testing::Values(Case{"PlainInAnArticleHangupSignalled", false, true, Where::Article},
                      Case{"PlainInAnArticleHangupIgnored", true, true, Where::Article},
                      Case{"AtTheFirstIntroScreenHangupSignalled", false, false, Where::FirstIntroScreen},
                      Case{"AtTheFirstIntroScreenHangupIgnored", true, false, Where::FirstIntroScreen},
                      Case{"InTheHelpPopupHangupIgnored", true, false, Where::HelpPopup}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
