/*
 * Starts the reader on a new pseudo-terminal and then, from the parent, gathers what it draws.
 * Each round empties the master side first and looks at the process second, so the state is judged
 * after the output already waiting.
 */
#include "support/own_pty.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "support/process_watch.h"
#include "support/wait_for.h"

::testing::AssertionResult drainUntilKeyWait(int fd, int pid, std::string* drawn)
{
    std::string all;
    int quietPolls = 0;
    const auto r = waitFor("the reader to draw and sit in its key wait", [&]() -> std::string {
        pollfd p{fd, POLLIN, 0};
        bool more = false;
        // A zero timeout takes only what has already arrived, so the read does not hold up the
        // look at the process.
        while (::poll(&p, 1, 0) > 0) {
            char buf[4096];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                return "the terminal has gone (" + describe(lookAt(pid)) + ")";
            all.append(buf, static_cast<std::size_t>(n));
            more = true;
        }
        quietPolls = more ? 0 : quietPolls + 1;
        const ProcessView v = lookAt(pid);
        const KeyWait k = keyWait(v);
        // Something must have been drawn before a wait counts. With Unknown, ten rounds in a row
        // without output are needed; one round with output sets quietPolls back to 0.
        if (!all.empty() && (k == KeyWait::Yes || (k == KeyWait::Unknown && quietPolls >= 10)))
            return "";
        return std::to_string(all.size()) + " bytes drawn; the reader: " + describe(v);
    });
    if (drawn)
        *drawn = all;
    return r;
}

PtyChild startReaderOnPty(const std::vector<std::string>& args, const ChildSetup& setup, int rows, int cols)
{
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    PtyChild c;
    c.pid = ::forkpty(&c.master, nullptr, nullptr, &ws);
    if (c.pid == 0) {
        prepareChild(setup);
        execReader(args);
    }
    return c;
}
