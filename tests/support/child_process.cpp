/*
 * Starts child processes for the tests and reports how they ended. The two start functions fork
 * and run prepareChild in the child before the body or the reader takes over. The parent gets the
 * pid, and the end can be collected only once, through waitForEnd, endIfEnded or killChild.
 */
#include "support/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

void useTestTerminal(ChildSetup& setup)
{
    setup.env.push_back({"LANG", "C.UTF-8"});
    setup.env.push_back({"TERM", "xterm-256color"});
    for (const char* name : {"COLORTERM", "LC_ALL", "LC_CTYPE"})
        setup.unsetEnv.push_back(name);
}

void prepareChild(const ChildSetup& setup)
{
    // Every descriptor handed on is first moved above any the child will
    // take, so that no dup2 below overwrites one still to be handed on.
    std::vector<std::pair<int, int>> moved;
    for (const auto& [here, there] : setup.fds) {
        const int from = here >= 0 ? here : ::open("/dev/null", O_RDWR | O_CLOEXEC);
        // With the pairs 3 to 4 and 4 to 3, a direct dup2 would destroy the second source. The
        // copies start at 100, so target numbers must stay below that.
        moved.push_back({::fcntl(from, F_DUPFD_CLOEXEC, 100), there});
    }
    for (const auto& [copy, there] : moved)
        ::dup2(copy, there);
    // Needed for a body that runs without exec, where close-on-exec does not help.
    for (const auto& [copy, there] : moved)
        ::close(copy);
    for (const std::string& name : setup.unsetEnv)
        ::unsetenv(name.c_str());
    for (const auto& [name, value] : setup.env)
        ::setenv(name.c_str(), value.c_str(), 1);
    for (const int sig : setup.ignoredSignals)
        std::signal(sig, SIG_IGN);
    if (!setup.dir.empty() && ::chdir(setup.dir.c_str()) != 0)
        ::_exit(126);
    if (setup.alarmSeconds > 0)
        ::alarm(setup.alarmSeconds);
}

pid_t startChild(const ChildSetup& setup, const std::function<void()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        prepareChild(setup);
        body();
        // Runs the exit handlers and flushes stdio, so buffered output of the body is not lost.
        std::exit(0);
    }
    return pid;
}

void execReader(const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(BRISQUELL_BINARY)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(BRISQUELL_BINARY, argv.data());
    ::_exit(127);
}

pid_t startReader(const std::vector<std::string>& args, const ChildSetup& setup)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        prepareChild(setup);
        execReader(args);
    }
    return pid;
}

ChildEnd childEnd(int raw)
{
    ChildEnd e;
    e.ended = true;
    e.raw = raw;
    if (WIFEXITED(raw))
        e.status = WEXITSTATUS(raw);
    else if (WIFSIGNALED(raw))
        e.signal = WTERMSIG(raw);
    return e;
}

ChildEnd waitForEnd(pid_t pid)
{
    int st = 0;
    pid_t r;
    // A signal may interrupt the wait, which is then repeated.
    while ((r = ::waitpid(pid, &st, 0)) < 0 && errno == EINTR) {}
    return r == pid ? childEnd(st) : ChildEnd{};
}

ChildEnd endIfEnded(pid_t pid)
{
    int st = 0;
    // A child that has ended is reaped here, so a later wait will not find it.
    return ::waitpid(pid, &st, WNOHANG) == pid ? childEnd(st) : ChildEnd{};
}

void killChild(pid_t pid)
{
    // A failed fork gives -1, and kill would take that as every process it may signal.
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    waitForEnd(pid);
}
