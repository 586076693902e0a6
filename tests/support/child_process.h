// A child process of a test: the built reader (or a function of the test)
// started with its descriptors, environment and directory set up in one
// place, and its end waited for. Every test that runs the reader in a
// process of its own starts it here (on a pseudo-terminal: own_pty.h).
#pragma once
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct ChildSetup {
    // {descriptor here, descriptor in the child}; a descriptor here of -1
    // gives the child /dev/null there. Any order: none overwrites another.
    std::vector<std::pair<int, int>> fds{};
    std::vector<std::pair<std::string, std::string>> env{};  // set in the child
    std::vector<std::string> unsetEnv{};                     // removed in the child
    std::string dir{};                                       // the child's directory; empty: this one
    std::vector<int> ignoredSignals{};                       // ignored in the child (and after exec)
    // A child still running after this many seconds is ended by SIGALRM
    // (0: never), so that a reader that never ends is ended here, not by
    // the test run's limit.
    unsigned alarmSeconds = 0;
};

// The environment of a reader on a terminal in the tests: a UTF-8 locale
// (whatever the test run's own) and an xterm with basic colours.
void useTestTerminal(ChildSetup& setup);

// Done in the child before what it runs: the descriptors, environment,
// directory and alarm. A directory that cannot be entered ends it (126).
void prepareChild(const ChildSetup& setup);

// Runs body in a child process set up as setup says; the child ends when
// body returns (status 0), unless body ends it itself. -1 when fork fails.
pid_t startChild(const ChildSetup& setup, const std::function<void()>& body);

// Starts the built reader with these arguments (after the program name).
pid_t startReader(const std::vector<std::string>& args, const ChildSetup& setup = {});
// In a child already set up: replaces it with the built reader (127 when it cannot).
[[noreturn]] void execReader(const std::vector<std::string>& args);

struct ChildEnd {
    bool ended = false;  // false: still running (or not ours)
    int status = -1;     // exit status, or -1 when it did not exit normally
    int signal = 0;      // the signal that ended it, if any
    int raw = 0;         // the wait status as waitpid gave it
};
ChildEnd childEnd(int rawStatus);
// Waits for the child's end.
ChildEnd waitForEnd(pid_t pid);
// Its end when it has ended already, without waiting.
ChildEnd endIfEnded(pid_t pid);
// Ends a child that is still running (SIGKILL) and reaps it.
void killChild(pid_t pid);
