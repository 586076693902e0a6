// Where 24-bit colour is announced, the reader sets the terminal's sixteen
// palette slots to the VGA values once and draws in sixteen colours; on
// every way out the terminal gets its own palette back (OSC 104) after the
// last frame. The reader runs on a pseudo-terminal of the test's own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "render/palette.h"
#include "support/own_pty.h"
#include "support/run_reader.h"

namespace {

// What the reader sends as it leaves the terminal (its session's leaving bytes).
const std::string Leaving = "\x1b[0m\x1b[2J\x1b[H\x1b[?25h\x1b[?7h\x1b[?1049l";

struct WayOut {
    const char* name;
    const char* keys;  // typed once the reader waits for a key...
    int signal;        // ...or this sent to it then
    bool noInput;      // or standard input is /dev/null, whose end is the way out
    int diesBy;        // the signal that ends the reader; 0: it exits with status 0
};

const WayOut WaysOut[] = {
    {"I", "I", 0, false, 0},
    {"Q through the closing screen", "Q ", 0, false, 0},
    {"Ctrl-C", "\x03", 0, false, SIGINT},
    {"Ctrl-Backslash", "\x1c", 0, false, SIGQUIT},
    {"SIGTERM", nullptr, SIGTERM, false, SIGTERM},
    {"SIGHUP", nullptr, SIGHUP, false, SIGHUP},
    {"SIGSEGV", nullptr, SIGSEGV, false, SIGSEGV},
    {"SIGABRT", nullptr, SIGABRT, false, SIGABRT},
    {"end of input", nullptr, 0, true, 0},
};

// The reader waits for a key: it sleeps in a poll without a time limit, or
// in a read of standard input.
bool waitsForKey(pid_t pid)
{
    const std::string s = readFile("/proc/" + std::to_string(pid) + "/syscall");
    long call = -1;
    unsigned long long a0 = 0, a1 = 0, a2 = 0;
    if (std::sscanf(s.c_str(), "%ld %llx %llx %llx", &call, &a0, &a1, &a2) < 4)
        return false;
    return (call == 7 && static_cast<int>(a2) < 0) || (call == 0 && a0 == 0);
}

// A row of the table by its name in gtest's messages.
void PrintTo(const WayOut& row, std::ostream* os) { *os << row.name; }

class PaletteRestore : public ::testing::TestWithParam<WayOut> {};

TEST_P(PaletteRestore, TheTerminalGetsItsOwnPaletteBackAfterTheLastFrame)
{
    const WayOut& w = GetParam();
    ChildSetup setup;
    useTestTerminal(setup);
    setup.env.push_back({"COLORTERM", "truecolor"});
    if (w.noInput)
        setup.fds.push_back({-1, 0});
    const auto [pid, master] = startReaderOnPty({"/0"}, setup);
    ASSERT_GE(pid, 0) << std::strerror(errno);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    std::string out;
    auto drain = [&] {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0)
            out.append(buf, static_cast<std::size_t>(n));
        return n == 0 || (n < 0 && errno == EIO);  // the reader's side is closed
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool acted = w.noInput;
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() < deadline) {
        closed = drain();
        if (!acted && out.find(SetVgaPalette) != std::string::npos && waitsForKey(pid)) {
            if (w.keys)
                ASSERT_EQ(::write(master, w.keys, std::strlen(w.keys)), static_cast<ssize_t>(std::strlen(w.keys)));
            else
                ::kill(pid, w.signal);
            acted = true;
        }
        pollfd p{master, POLLIN, 0};
        ::poll(&p, 1, 10);  // until more output, or a look at the reader's state again
    }
    ::close(master);
    ASSERT_TRUE(closed) << "the reader did not end; it had sent " << out.size() << " bytes";
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (w.diesBy)
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == w.diesBy) << status;
    else
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // the palette set once, before the first frame; reset once, last of all
    const std::size_t set = out.find(SetVgaPalette);
    ASSERT_NE(set, std::string::npos);
    EXPECT_EQ(out.find(SetVgaPalette, set + 1), std::string::npos);
    EXPECT_EQ(out.find("\x1b[2J"), out.find("\x1b[2J", set)) << "a frame came before the palette";
    const std::string end = std::string(ResetPalette) + Leaving;
    ASSERT_GE(out.size(), end.size());
    EXPECT_EQ(out.substr(out.size() - end.size()), end) << "the output does not end with the palette put back";
    EXPECT_EQ(out.find(ResetPalette), out.size() - end.size());
    // drawn in sixteen colours: no 24-bit colour sequence at all
    EXPECT_EQ(out.find("38;2;"), std::string::npos);
    EXPECT_EQ(out.find("48;2;"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, PaletteRestore, ::testing::ValuesIn(WaysOut), [](const auto& test) {
    std::string n;
    for (char c : std::string(test.param.name))
        if (std::isalnum(static_cast<unsigned char>(c)))
            n += c;
    return n;
});

}  // namespace
