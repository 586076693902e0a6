// The reader on a pseudo-terminal of the test's own, as a terminal window
// runs it: it leads its own session there, so a stop cannot happen; the
// terminal may stop reading; and the bytes that arrive are exactly what the
// terminal gets, line breaks included.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "content/screen_stream.h"
#include "dos/console.h"
#include "local/local_session.h"
#include "render/renderer.h"
#include "support/issue_views.h"
#include "support/issue_walk_keys.h"
#include "support/own_pty.h"
#include "support/run_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int CeilingMs = 30000;

// What the session writes on entering and on leaving.
const std::string EnterBytes = "\x1b[?1049h\x1b[?7l\x1b[?25h";
const std::string LeaveBytes = "\x1b[0m\x1b[2J\x1b[H\x1b[?25h\x1b[?7h\x1b[?1049l";

long msSince(Clock::time_point t)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// The last bytes of a stream, control bytes spelled out, for messages.
std::string tail(const std::string& bytes, std::size_t n = 300)
{
    const std::string t = bytes.size() > n ? bytes.substr(bytes.size() - n) : bytes;
    std::string out;
    for (unsigned char c : t) {
        if (c == 0x1b) {
            out += "\\e";
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::size_t count(const std::string& bytes, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1))
        ++n;
    return n;
}

// The reader on a pseudo-terminal of 80 x 25 in a UTF-8 locale with basic
// colours. Its keys come from the terminal, or from a recording when one is
// given. Everything it sends is collected in seen while the test waits.
struct PtyReader {
    explicit PtyReader(const std::vector<std::string>& args, const std::string* recording = nullptr)
    {
        if (recording) {
            keysFile = keysDir.file("keys");
            std::FILE* f = std::fopen(keysFile.c_str(), "wb");
            std::fwrite(recording->data(), 1, recording->size(), f);
            std::fclose(f);
        }
        ChildSetup setup{.alarmSeconds = 120};
        useTestTerminal(setup);
        const int in = recording ? ::open(keysFile.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        if (recording)
            setup.fds.push_back({in, 0});
        const PtyChild child = startReaderOnPty(args, setup);
        if (in >= 0)
            ::close(in);
        pid = child.pid;
        master = child.master;
    }
    ~PtyReader()
    {
        if (pid > 0 && !gone) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        if (master >= 0)
            ::close(master);
    }

    // Takes in what has arrived, waiting up to ms for something.
    void pump(int ms)
    {
        pollfd p{master, POLLIN, 0};
        if (ended || ::poll(&p, 1, ms) <= 0)
            return;
        char buf[65536];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0)
            seen.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            ended = true;  // the reader's side is closed
    }

    // Reads on (unless reading is false) until state holds; false when it
    // did not within the ceiling.
    bool waitFor(const std::function<bool()>& state, bool reading = true)
    {
        const auto start = Clock::now();
        while (!state()) {
            if (msSince(start) > CeilingMs)
                return false;
            if (reading)
                pump(20);
            else
                ::poll(nullptr, 0, 10);
        }
        return true;
    }

    // The system call the reader sleeps in, from /proc: its number and
    // arguments; none while it runs.
    std::vector<unsigned long> syscallNow() const
    {
        const std::string s = readFile("/proc/" + std::to_string(pid) + "/syscall");
        std::vector<unsigned long> call;
        if (s.empty() || s.compare(0, 7, "running") == 0 || s[0] == '-')
            return call;
        const char* p = s.c_str();
        for (char* end = nullptr; *p && call.size() < 4; p = end) {
            call.push_back(std::strtoul(p, &end, 0));
            if (end == p)
                break;
        }
        return call;
    }
    // It sleeps waiting for a key from the terminal, for as long as it takes
    // (not the short wait that tells a lone Esc from a key's sequence).
    bool inKeyWait() const
    {
        const std::vector<unsigned long> c = syscallNow();
        if (c.size() < 4)
            return false;
#ifdef SYS_poll
        if (c[0] == SYS_poll)
            return static_cast<int>(c[3]) == -1;
#endif
        return c[0] == SYS_ppoll && c[3] == 0;
    }
    bool inWrite() const
    {
        const std::vector<unsigned long> c = syscallNow();
        return !c.empty() && c[0] == SYS_write;
    }
    // How often it has gone to sleep so far.
    long sleeps() const
    {
        const std::string s = readFile("/proc/" + std::to_string(pid) + "/status");
        const std::size_t at = s.find("voluntary_ctxt_switches:");
        return at == std::string::npos ? -1 : std::strtol(s.c_str() + at + 24, nullptr, 10);
    }
    std::string where() const
    {
        std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
        if (stat.size() > 60)
            stat.resize(60);
        return "state: " + stat + "\nsyscall: " + readFile("/proc/" + std::to_string(pid) + "/syscall");
    }

    // Types bytes at the reader's key wait and waits until it has woken,
    // taken them, and waits for the next key.
    bool type(const std::string& bytes)
    {
        const long before = sleeps();
        if (::write(master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            return false;
        return waitFor([&] { return sleeps() > before && inKeyWait(); });
    }

    // Reads until the reader has ended and been reaped.
    bool waitForEnd()
    {
        return waitFor([&] {
            if (!gone)
                gone = ::waitpid(pid, &status, WNOHANG) == pid;
            return gone && ended;
        });
    }

    termios modes() const
    {
        termios t{};
        ::tcgetattr(master, &t);
        return t;
    }

    TempDir keysDir;
    std::string keysFile;
    int master = -1;
    pid_t pid = -1;
    bool ended = false, gone = false;
    int status = 0;
    std::string seen;
};

// The bytes that draw the first intro screen, as the reader holds it at its
// first key wait, on a terminal that shows nothing of it yet.
std::string firstIntroInFull()
{
    resetConsole({});
    showScreen(issue().introScreens[0]);
    auto view = std::make_unique<TerminalView>();
    resizeView(*view, 25, 80);
    std::string frame;
    // the terminal the reader reads its keys from is the one it draws on: a
    // line feed is a plain move down there
    TerminalCaps caps = terminalCapsFrom(nullptr, nullptr, nullptr, "C.UTF-8");
    caps.bareLineFeed = true;
    renderFrame(*view, consoleScreen(), caps, frame);
    return frame;
}

// Ctrl-Z with the reader leading its own session (a fresh terminal window
// started on it): the kernel drops the stop, so the reader takes the
// terminal back at once: raw mode, the alternate screen, the picture whole.
TEST(TerminalSession, CtrlZWhereNoStopCanHappenGivesThePictureBackAtOnce)
{
    const std::string frame = firstIntroInFull();
    PtyReader r({});
    ASSERT_GT(r.pid, 0) << std::strerror(errno);
    ASSERT_TRUE(r.waitFor([&] { return r.seen.find(EnterBytes + frame) != std::string::npos && r.inKeyWait(); }))
        << "waited for the first intro screen and the key wait; saw last: " << tail(r.seen) << "\n"
        << r.where();

    const std::size_t mark = r.seen.size();
    ASSERT_EQ(::write(r.master, "\x1a", 1), 1);
    auto back = [&] {
        const std::size_t left = r.seen.find(LeaveBytes, mark);
        const std::size_t entered = left == std::string::npos ? left : r.seen.find(EnterBytes, left);
        return entered != std::string::npos && r.seen.find(frame, entered) != std::string::npos && r.inKeyWait();
    };
    ASSERT_TRUE(r.waitFor(back)) << "waited for the leave sequence, the enter sequence and the first intro screen "
                                    "drawn in full after Ctrl-Z; saw last: "
                                 << tail(r.seen.substr(mark)) << "\n"
                                 << r.where();

    const termios t = r.modes();
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u) << "the terminal is not in raw mode again";
    const std::size_t beforeKey = r.seen.size();
    ASSERT_TRUE(r.type(" ")) << "waited for the answer to a key; saw last: " << tail(r.seen.substr(beforeKey)) << "\n"
                             << r.where();
    ASSERT_TRUE(r.waitFor([&] { return r.seen.size() > beforeKey; })) << "nothing came after the key";
    EXPECT_EQ(r.seen[beforeKey], '\x1b') << "the key was echoed: " << tail(r.seen.substr(beforeKey));
}

// SIGTERM while the terminal takes no more output: the reader is blocked
// writing a frame, and its way out must not wait for the terminal.
TEST(TerminalSession, TerminationEndsTheReaderWhenTheTerminalDoesNotRead)
{
    const std::string frame = firstIntroInFull();
    PtyReader r({});
    ASSERT_GT(r.pid, 0) << std::strerror(errno);
    ASSERT_TRUE(r.waitFor([&] { return r.seen.find(EnterBytes + frame) != std::string::npos && r.inKeyWait(); }))
        << "waited for the first intro screen; saw last: " << tail(r.seen) << "\n"
        << r.where();

    // From now on nothing is read. The terminal's buffers are filled to the
    // last byte (the master's line discipline holds 4095 bytes, the rest
    // waits before it), then a change of the window's size makes the reader
    // draw the whole screen again, into a terminal that takes nothing.
    const int slave = ::open(::ptsname(r.master), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0) << std::strerror(errno);
    const auto start = Clock::now();
    const std::string filler(1024, '.');
    bool full = false;
    while (!full && msSince(start) < CeilingMs) {
        for (std::size_t chunk = filler.size(); chunk > 0; chunk /= 2)
            while (::write(slave, filler.data(), chunk) > 0) {}
        int queued = 0;
        ::ioctl(r.master, FIONREAD, &queued);
        pollfd p{slave, POLLOUT, 0};
        full = queued >= 4095 && ::poll(&p, 1, 20) == 0;
    }
    ::close(slave);
    ASSERT_TRUE(full) << "waited for the terminal to take no more bytes";
    winsize ws{};
    ws.ws_row = 26;
    ws.ws_col = 80;
    ASSERT_EQ(::ioctl(r.master, TIOCSWINSZ, &ws), 0);
    ASSERT_TRUE(r.waitFor([&] { return r.inWrite(); }, false))
        << "waited for the reader to block writing to a terminal that does not read\n"
        << r.where();

    ASSERT_EQ(::kill(r.pid, SIGTERM), 0);
    const auto signalled = Clock::now();
    while (!r.gone && msSince(signalled) < 2000)
        r.gone = ::waitpid(r.pid, &r.status, WNOHANG) == r.pid;
    ASSERT_TRUE(r.gone) << "the reader still runs 2 s after SIGTERM, its terminal not reading\n" << r.where();
    EXPECT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGTERM) << "wait status " << r.status;
    // the modes are put back even though the leave sequence could not go out
    EXPECT_EQ(r.modes().c_lflag & (ECHO | ICANON), static_cast<tcflag_t>(ECHO | ICANON));
}

// The line breaks of the texts a walk shows. The renderer sends a good part
// of them as CR LF (where a CR LF is the cheapest move), a third of them at
// the least: enough that a walk without CR LF does not pass unseen.
std::size_t lineBreaks(const std::vector<const char*>& texts)
{
    std::size_t n = 0;
    for (const char* t : texts)
        n += count(t, "\n");
    return n;
}
std::size_t aThirdOf(std::size_t lineBreaks) { return lineBreaks / 3; }

// Every line break reaches the terminal as one CR LF: none doubled into
// CR CR LF, and (unless the terminal passes LF on as a plain move down,
// which the renderer then uses: linesFeedDown) none a bare LF.
void expectOneCrLfPerLineBreak(const std::string& bytes, std::size_t atLeast, bool linesFeedDown = false)
{
    EXPECT_EQ(count(bytes, "\r\r\n"), 0u);
    if (!linesFeedDown) {
        EXPECT_EQ(count(bytes, "\n"), count(bytes, "\r\n"));
    }
    EXPECT_GE(count(bytes, "\r\n"), atLeast) << "too few line breaks for the walk: " << tail(bytes);
}

TEST(TerminalSession, WholeWalkFromARecordingSendsOneCrLfPerLineBreak)
{
    const std::string keys = "  " + wholeIssueWalk() + "Q   ";  // intro, every screen, closing
    PtyReader r({}, &keys);
    ASSERT_GT(r.pid, 0) << std::strerror(errno);
    ASSERT_TRUE(r.waitForEnd()) << "waited for the walk to end; saw last: " << tail(r.seen) << "\n" << r.where();
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "wait status " << r.status;
    EXPECT_NE(r.seen.find(LeaveBytes), std::string::npos) << tail(r.seen);
    std::vector<const char*> pages;  // every page of every article, once
    for (int i = 0; i < issue().sectionCount; ++i)
        if (issue().sections[i].kind == ArticleSection)
            for (int p = 0; p < issue().sections[i].article->pageCount; ++p)
                pages.push_back(issue().sections[i].article->pages[p]);
    forEachArticleItem([&](const Section&, const MenuItem& it) {
        for (int p = 0; p < it.article->pageCount; ++p)
            pages.push_back(it.article->pages[p]);
    });
    expectOneCrLfPerLineBreak(r.seen, aThirdOf(lineBreaks(pages)));
}

TEST(TerminalSession, KeysFromTheTerminalSendOneCrLfPerLineBreak)
{
    PtyReader r({});
    ASSERT_GT(r.pid, 0) << std::strerror(errno);
    ASSERT_TRUE(r.waitFor([&] { return r.seen.find(EnterBytes) != std::string::npos && r.inKeyWait(); }))
        << "waited for the first key wait; saw last: " << tail(r.seen) << "\n"
        << r.where();
    // the intro screens, a section menu, two pages of an article, back
    const Place a = firstItem(ArticleItem, 2);
    for (const std::string& k :
         {std::string(" "), std::string(" "), std::string(1, a.section->key), std::string(1, a.item->key),
          std::string("D"), std::string("\x1b"), std::string("\x1b")})
        ASSERT_TRUE(r.type(k)) << "waited for the answer to " << tail(k) << "; saw last: " << tail(r.seen) << "\n"
                               << r.where();
    ASSERT_EQ(::write(r.master, "I", 1), 1);
    ASSERT_TRUE(r.waitForEnd()) << "waited for the reader to end; saw last: " << tail(r.seen) << "\n" << r.where();
    // raw mode on the terminal it draws on: no output processing there
    const char* menu = a.menu().menuScreen;
    const char* main = issue().mainMenuScreen;
    const std::vector<const char*> shown = {issue().introScreens[0],   issue().introScreens[1],   main, menu,
                                            a.item->article->pages[0], a.item->article->pages[1], menu, main};
    expectOneCrLfPerLineBreak(r.seen, aThirdOf(lineBreaks(shown)), true);
}

}  // namespace
