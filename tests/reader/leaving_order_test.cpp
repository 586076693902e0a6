// Leaving the terminal, in order: the shell's terminal modes go back and the
// keys typed ahead are dropped before the shell's screen comes back. A person
// (or a test) who sees the shell's screen and types gets every key to the
// shell, however long the reader then takes to end on a loaded machine.
// The reader runs on a pseudo-terminal of the test's own, traced, and the
// order of its system calls on the way out is read.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "support/own_pty.h"

namespace {

// What the reader did on its way out that matters here, in order.
enum class Step { ModesBack, TypedAheadDropped, ShellScreenBack };

const char* name(Step s)
{
    return s == Step::ModesBack           ? "modes back"
           : s == Step::TypedAheadDropped ? "typed-ahead keys dropped"
                                          : "shell's screen back";
}

// The bytes a write of the traced process sends, read from its memory.
std::string writtenBytes(pid_t pid, std::uint64_t address, std::uint64_t size)
{
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(size, 4096)), '\0');
    iovec local{bytes.data(), bytes.size()};
    iovec remote{reinterpret_cast<void*>(address), bytes.size()};
    const ssize_t n = ::process_vm_readv(pid, &local, 1, &remote, 1, 0);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

// The step a system call entry is, if any: an ioctl setting the modes of
// standard input or flushing its input, a write to the terminal that
// leaves the alternate screen (through standard output, or through the
// second descriptor of the terminal that a signal leaves by).
bool stepOf(pid_t pid, const __ptrace_syscall_info& info, Step& step)
{
    if (info.op != PTRACE_SYSCALL_INFO_ENTRY)
        return false;
    const std::uint64_t nr = info.entry.nr;
    const std::uint64_t* a = info.entry.args;
    if (nr == SYS_ioctl && a[0] == 0 && (a[1] == TCSETS || a[1] == TCSETSW || a[1] == TCSETSF)) {
        step = Step::ModesBack;
        return true;
    }
    if (nr == SYS_ioctl && a[0] == 0 && a[1] == TCFLSH && (a[2] == TCIFLUSH || a[2] == TCIOFLUSH)) {
        step = Step::TypedAheadDropped;
        return true;
    }
    if (nr == SYS_write && writtenBytes(pid, a[1], a[2]).find("\x1b[?1049l") != std::string::npos) {
        step = Step::ShellScreenBack;
        return true;
    }
    return false;
}

struct Case {
    const char* name;
    int signal;       // sent to the reader...
    const char* key;  // ...or typed
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Leaving : public ::testing::TestWithParam<Case> {};

TEST_P(Leaving, ModesBackAndTypedAheadDroppedBeforeTheShellsScreen)
{
    const Case& c = GetParam();
    ChildSetup setup{.env = {{"LANG", "C.UTF-8"}, {"TERM", "xterm-256color"}}, .alarmSeconds = 60};
    const auto [pid, master] = startReaderOnPty({"/0"}, setup);
    ASSERT_GE(pid, 0) << "forkpty: " << std::strerror(errno);
    ASSERT_TRUE(drainUntilKeyWait(master, pid));
    if (::ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD) != 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        GTEST_SKIP() << "the reader cannot be traced here: " << std::strerror(errno);
    }
    // Held still while the way out is taken, then followed call by call.
    int st = 0;
    ASSERT_EQ(::ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr), 0);
    ASSERT_EQ(::waitpid(pid, &st, 0), pid);
    if (c.signal)
        ::kill(pid, c.signal);
    else
        ASSERT_EQ(::write(master, c.key, std::strlen(c.key)), static_cast<ssize_t>(std::strlen(c.key)));
    ASSERT_EQ(::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr), 0);

    std::vector<Step> steps;
    int deliver = 0;
    for (int stops = 0; stops < 100000; ++stops) {
        ASSERT_EQ(::waitpid(pid, &st, 0), pid);
        if (WIFEXITED(st) || WIFSIGNALED(st))
            break;
        ASSERT_TRUE(WIFSTOPPED(st));
        const int sig = WSTOPSIG(st);
        deliver = 0;
        if (sig == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            ::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info);
            Step step;
            if (stepOf(pid, info, step))
                steps.push_back(step);
        } else if (st >> 16 == 0 && sig != SIGTRAP) {
            deliver = sig;  // a signal on its way to the reader: let it arrive
        }
        // What it draws meanwhile is taken, so that it never waits to write.
        char buf[4096];
        pollfd p{master, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && ::read(master, buf, sizeof buf) > 0) {}
        ASSERT_EQ(::ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver))), 0);
    }
    ::close(master);
    ASSERT_TRUE(WIFEXITED(st) || WIFSIGNALED(st)) << "the reader did not end";

    std::string order;
    for (Step s : steps)
        order += std::string(name(s)) + "\n";
    auto first = [&](Step s) {
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i] == s)
                return static_cast<int>(i);
        return -1;
    };
    const int modes = first(Step::ModesBack), dropped = first(Step::TypedAheadDropped),
              screen = first(Step::ShellScreenBack);
    ASSERT_GE(screen, 0) << "the shell's screen never came back; the way out:\n" << order;
    EXPECT_GE(modes, 0) << order;
    EXPECT_GE(dropped, 0) << order;
    EXPECT_LT(modes, screen) << "the shell's screen came back before its modes; the way out:\n" << order;
    EXPECT_LT(dropped, screen) << "the shell's screen came back before the keys typed ahead were dropped; the way "
                                  "out:\n"
                               << order;
}

INSTANTIATE_TEST_SUITE_P(Reader, Leaving,
                         ::testing::Values(Case{"Sigterm", SIGTERM, nullptr}, Case{"CtrlC", 0, "\x03"},
                                           Case{"InstantQuit", 0, "I"}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
