/*
 * Starts the reader as a child process wired to given descriptors and watches it from outside, and
 * separately works out in a forked-off run what the same presses should show. LoopbackCall
 * supplies the socket such a child talks over; DoorProcess tells from /proc whether the child is
 * blocked and collects its end. doorReference runs the menu on an emulated console instead, and
 * its screens come back to the parent as raw bytes through a pipe.
 */
#include "support/door_run.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "dos/console.h"
#include "dos/key_source.h"
#include "reader/door_warning.h"
#include "reader/main_menu.h"
#include "reader/run_mode.h"
#include "support/child_process.h"
#include "support/run_reader.h"

namespace {

using Clock = std::chrono::steady_clock;
long msSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

}  // namespace

LoopbackCall::LoopbackCall()
{
    listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // Port 0 in the address lets the kernel choose, so getsockname has to follow bind to learn the
    // number. When a step fails, port stays 0 and the destructor still closes the socket.
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listenFd, 4) != 0 ||
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    port = ntohs(a.sin_port);
}

LoopbackCall::~LoopbackCall()
{
    if (boardFd >= 0)
        ::close(boardFd);
    if (listenFd >= 0)
        ::close(listenFd);
}

bool LoopbackCall::accept()
{
    pollfd p{listenFd, POLLIN, 0};
    // The 20 second limit keeps a client that never connects from hanging the test.
    if (::poll(&p, 1, 20000) != 1)
        return false;
    boardFd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    return boardFd >= 0;
}

std::string door32Sys(int handle, int minutesLeft, int emulation, int commType)
{
    std::ostringstream s;
    s << commType << "\r\n"
      << handle << "\r\n38400\r\nTest Board 1.0\r\n1\r\nAda Lovelace\r\nada\r\n20\r\n"
      << minutesLeft << "\r\n"
      << emulation << "\r\n1\r\n";
    return s.str();
}

DoorProcess::DoorProcess(const std::vector<std::string>& args, int in, int out, int extra, int extraAs,
                         const std::string& dir)
{
    int err[2];
    if (::pipe2(err, O_CLOEXEC) != 0)
        return;
    ChildSetup setup{.fds = {{in, 0}, {out, 1}, {err[1], 2}}, .dir = dir};
    if (extra >= 0 && extraAs >= 0)
        setup.fds.push_back({extra, extraAs});
    pid_ = startReader(args, setup);
    ::close(err[1]);
    errFd_ = err[0];
}

DoorProcess::~DoorProcess()
{
    // A status of -2 means no end has been recorded yet. Once one has, the pid may belong to
    // another process, so it is not killed.
    if (status_ == -2)
        killChild(pid_);
    if (errFd_ >= 0)
        ::close(errFd_);
}

std::string DoorProcess::where() const
{
    std::ifstream f("/proc/" + std::to_string(pid_) + "/syscall");
    std::string line;
    std::getline(f, line);
    return line.empty() ? "(gone)" : line;
}

bool DoorProcess::blockedInKeyWait() const { return blockedLong(true); }

bool DoorProcess::blockedWaiting() const { return blockedLong(false); }

bool DoorProcess::blockedLong(bool forKey) const
{
    std::istringstream in(where());
    long nr = -1;
    std::string a0, a1, a2;
    // A blocked process gives the call number and its arguments in hex; "running" fails at the
    // number, and a process blocked outside a system call has too few fields.
    if (!(in >> nr >> a0 >> a1 >> a2))
        return false;  // running, or gone
    // For poll and ppoll the second argument is the number of descriptors and the third the
    // timeout. On x86-64, "7 0x7ffc0010 0x2 0xffffffff" is poll on two descriptors without a
    // limit, which counts as a key wait.
    const unsigned long count = std::stoul(a1, nullptr, 16), timeout = std::stoul(a2, nullptr, 16);
    // The door's key wait watches the stop signals' pipe and the caller: two
    // descriptors at most; its wait to send watches three. Both are longer
    // than its wait for the caller's answers to the opening (AnswerWaitMs)
    // or an Esc's wait for the rest of a key.
    if (forKey && count > 2)
        return false;
#if defined(__x86_64__)
    // A timeout of -1 may show as 64 one bits or only 32; the second test takes in the shorter
    // form. A poll of 1000 ms or less is a short look.
    if (nr == SYS_poll)
        return timeout == ~0UL || timeout > 1000;
#endif
    return nr == SYS_ppoll;  // its timeout is behind a pointer: any ppoll counts
}

bool DoorProcess::running()
{
    if (status_ != -2)
        return false;
    const ChildEnd e = endIfEnded(pid_);
    if (e.ended)
        status_ = e.status;
    return !e.ended;
}

int DoorProcess::waitForExit(int deadlineMs)
{
    const auto begin = Clock::now();
    // The end is checked before the deadline, so a process already gone gives its status even with
    // a deadline of 0. A timeout leaves the child running, and a later call can wait again.
    while (running()) {
        if (msSince(begin) > deadlineMs)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

std::string DoorProcess::stderrText()
{
    // Non-blocking reads take what is there now without waiting for the child to end. The text
    // gathers in err_, so each call returns everything read so far.
    if (errFd_ >= 0) {
        ::fcntl(errFd_, F_SETFL, O_NONBLOCK);
        char buf[4096];
        ssize_t n;
        while ((n = ::read(errFd_, buf, sizeof buf)) > 0)
            err_.append(buf, static_cast<std::size_t>(n));
    }
    return err_;
}

int unreadBytes(int fd)
{
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

int unsentBytes(int fd)
{
    int n = 0;
    // For TCP this counts only bytes not yet sent, while SIOCOUTQ would also count those sent but
    // not acknowledged, so it is tried first.
    if (::ioctl(fd, SIOCOUTQNSD, &n) == 0)
        return n;
    return ::ioctl(fd, SIOCOUTQ, &n) == 0 ? n : -1;  // a Unix socket: what its peer has not read
}

int sendRoom(int fd)
{
    int n = 0;
    socklen_t len = sizeof n;
    return ::getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &n, &len) == 0 ? n : -1;
}

namespace {

// Codes of the presses one by one; at the first code of each press (and
// after the last) the screen as the reader shows it goes down the pipe.
class WaitRecorder final : public KeySource {
public:
    WaitRecorder(const std::vector<DoorPress>& presses, int fd) : fd_(fd)
    {
        // Presses are flattened into one list: codes {0, 0x3B} become 0 with rest false and 0x3B
        // with rest true, so only the 0 triggers a screen.
        for (const DoorPress& p : presses)
            for (std::size_t i = 0; i < p.codes.size(); ++i)
                codes_.push_back({p.codes[i], i > 0});
    }
    int next() override
    {
        // The end is tested first so that codes_ is not read past its last entry. Each call after
        // the last code sends another screen.
        if (at_ == codes_.size() || !codes_[at_].rest) {
            const Screen& s = consoleScreen();
            // _exit skips the exit handlers, so no closing screen follows one that was cut short.
            if (::write(fd_, &s, sizeof s) != static_cast<ssize_t>(sizeof s))
                ::_exit(125);
        }
        return at_ == codes_.size() ? KeyEndOfInput : codes_[at_++].value;
    }
    bool pending() override { return at_ < codes_.size() && codes_[at_].rest; }

private:
    struct Code {
        int value;
        bool rest;  // the second code of a press: waiting already
    };
    std::vector<Code> codes_;
    std::size_t at_ = 0;
    int fd_;
};

}  // namespace

DoorReference doorReference(const std::vector<std::string>& args, const std::vector<DoorPress>& presses,
                            ConsoleSide* caller)
{
    TempDir here;
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = startChild({.dir = here.path}, [&] {
        ::close(fds[0]);
        WaitRecorder keys(presses, fds[1]);
        const int out = ::open("/dev/null", O_WRONLY);
        ConsoleSide knowsNothing;
        DoorLimitsAnswered side(caller ? *caller : knowsNothing);
        resetConsole({.keys = &keys, .outFd = out, .side = &side});
        doorMode = true;
        // the screen as it ends, after everything
        static int screenFd = fds[1];
        // atexit takes a plain function pointer, so the lambda cannot capture the descriptor and
        // reads it from a static.
        std::atexit([] {
            const Screen& s = consoleScreen();
            if (::write(screenFd, &s, sizeof s) != static_cast<ssize_t>(sizeof s))
                ::_exit(125);
        });
        std::vector<std::string> all = {"brisquell"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // These pointers lead into the strings of all, which must not change while the menu runs.
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        runMainMenu(static_cast<int>(all.size()), argv.data());
    });
    ::close(fds[1]);
    // The parent has closed its write end, so reading stops when the child's end closes. Waiting
    // for the child first could hang both once the pipe is full.
    const std::string data = readAll(fds[0]);
    ::close(fds[0]);
    DoorReference r;
    r.status = waitForEnd(pid).status;
    std::vector<Screen> screens(data.size() / sizeof(Screen));
    for (std::size_t i = 0; i < screens.size(); ++i)
        std::memcpy(static_cast<void*>(&screens[i]), data.data() + i * sizeof(Screen), sizeof(Screen));
    // The exit handler writes last, so the final screen is the end and the rest are waits: four
    // screens give three waits and one end.
    if (!screens.empty()) {
        r.end = screens.back();
        screens.pop_back();
    }
    r.waits = std::move(screens);
    return r;
}
