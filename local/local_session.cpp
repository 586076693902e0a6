#include "local/local_session.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "dos/write_all.h"
#include "keys/raw_modes.h"

namespace {

// Entering: alternate screen (the shell's screen is kept aside), auto-wrap
// off (a glyph in the bottom-right cell cannot scroll), cursor shown.
constexpr char EnterBytes[] = "\x1b[?1049h\x1b[?7l\x1b[?25h";
// Leaving: attributes reset, the alternate screen cleared (for a terminal
// that has none), cursor shown, auto-wrap on, the shell's screen back.
constexpr char LeaveBytes[] = "\x1b[0m\x1b[2J\x1b[H\x1b[?25h\x1b[?7h\x1b[?1049l";

// How long a signal's way out may wait for a terminal that does not read
// before it gives up on the leave sequence (the modes are put back anyway).
constexpr long LeaveWaitMs = 300;

// Terminals known not to take OSC 4, by TERM (the name alone, or with a
// "-variant" or ".variant"): the Linux console sets its palette another way;
// GNU screen passes no palette on (tmux, which says TERM=screen too but sets
// TMUX, keeps one for each pane).
struct NoPaletteTerm {
    const char* name;
    bool unlessTmux;
};
constexpr NoPaletteTerm NoPaletteTerms[] = {{"linux", false}, {"screen", true}, {"dumb", false}};

constexpr int EndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

class TerminalDisplay final : public Display {
public:
    void present(const Screen& s) override;
    void restore() override { endTerminalSession(); }
    void catchUp()
    {
        if (last_)
            present(*last_);
    }
    TerminalView view;
    TerminalCaps caps;

private:
    const Screen* last_ = nullptr;
    std::string out_;
};

// The one session of the process. Signal handlers reach it here, and only
// through async-signal-safe calls (write, poll, clock_gettime, tcsetattr,
// tcflush, sigaction).
struct Session {
    int rawFd = -1, drawFd = -1;
    termios saved{}, raw{};
    // The drawing terminal is not the raw one and makes CR LF of every LF
    // itself: the CR of each CR LF drawn is left out, so that one arrives.
    bool terminalAddsCr = false;
    // The drawing terminal opened once more, non-blocking: the signal paths
    // write the leave sequence through it without touching the flags that
    // drawFd shares with the shell. -1: none could be opened.
    int leaveFd = -1;
    volatile std::sig_atomic_t active = 0;   // begun, not yet ended
    volatile std::sig_atomic_t entered = 0;  // raw mode and the alternate screen are on
    volatile std::sig_atomic_t resized = 0;  // SIGWINCH came
    volatile std::sig_atomic_t redraw = 0;   // the terminal's picture is lost
    TerminalDisplay display;
};

Session session;

// Signal handlers write too: writeAll uses write() alone.
void writeAll(int fd, const char* p, std::size_t n) { ::writeAll(fd, reinterpret_cast<const std::uint8_t*>(p), n); }

// Writes the bytes within LeaveWaitMs through the non-blocking descriptor
// (or, without one, while the terminal says it takes bytes); what does not
// go out by then is dropped.
void writeBriefly(const char* p, std::size_t n)
{
    const int fd = session.leaveFd >= 0 ? session.leaveFd : session.drawFd;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    while (n > 0) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long left = LeaveWaitMs - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
        pollfd out{fd, POLLOUT, 0};
        const int ready = left > 0 ? ::poll(&out, 1, static_cast<int>(left)) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !(out.revents & POLLOUT))
            return;
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno != EINTR && errno != EAGAIN)
            return;
        if (w > 0) {
            p += w;
            n -= static_cast<std::size_t>(w);
        }
    }
}

// A second, non-blocking descriptor of the terminal fd: the same terminal
// (checked), opened afresh so that its flags are its own.
int openNonBlocking(int fd)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    const int again = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat a {};
    struct stat b {};
    if (again >= 0 && (::fstat(fd, &a) != 0 || ::fstat(again, &b) != 0 || a.st_rdev != b.st_rdev ||
                       a.st_ino != b.st_ino || a.st_dev != b.st_dev)) {
        ::close(again);
        return -1;
    }
    return again;
}

bool sameTerminal(int a, int b)
{
    struct stat sa {};
    struct stat sb {};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

void enter()
{
    if (session.rawFd >= 0)
        ::tcsetattr(session.rawFd, TCSANOW, &session.raw);
    if (session.drawFd >= 0 && !session.entered) {
        writeAll(session.drawFd, EnterBytes, sizeof EnterBytes - 1);
        if (session.display.caps.depth == ColourDepth::VgaPalette)
            writeAll(session.drawFd, SetVgaPalette, sizeof SetVgaPalette - 1);
    }
    session.entered = 1;
}

// Leaving. The modes go back and the keys typed ahead are dropped before
// the shell's screen comes back: whatever is typed once that screen shows is
// the shell's, however long the process then takes to end. From a signal
// (fromSignal) the leave sequence waits for the terminal only briefly, so
// that a terminal that does not read cannot hold the process.
void leave(bool atEnd, bool fromSignal)
{
    const bool wasEntered = session.entered;
    if (wasEntered && session.rawFd >= 0)
        ::tcsetattr(session.rawFd, TCSANOW, &session.saved);
    if (atEnd && session.rawFd >= 0)
        ::tcflush(session.rawFd, TCIFLUSH);  // typed ahead: not for the shell
    if (wasEntered && session.drawFd >= 0) {
        // the terminal's own palette back (where it was set), then its screen
        char bytes[sizeof ResetPalette + sizeof LeaveBytes];
        std::size_t n = 0;
        if (session.display.caps.depth == ColourDepth::VgaPalette) {
            std::memcpy(bytes, ResetPalette, sizeof ResetPalette - 1);
            n = sizeof ResetPalette - 1;
        }
        std::memcpy(bytes + n, LeaveBytes, sizeof LeaveBytes - 1);
        n += sizeof LeaveBytes - 1;
        if (fromSignal)
            writeBriefly(bytes, n);
        else
            writeAll(session.drawFd, bytes, n);
    }
    session.entered = 0;
}

void handle(int sig, void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
}

// The default action of sig, now: the process dies (or stops) by it as it
// would have without us.
void raiseByDefault(int sig)
{
    handle(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
}

void onEndSignal(int sig)
{
    if (session.active) {
        leave(true, true);
        session.active = 0;
    }
    raiseByDefault(sig);
}

void onStop(int)
{
    const int savedErrno = errno;
    leave(false, true);
    raiseByDefault(SIGTSTP);  // stops here; SIGCONT resumes, and onContinue enters again
    handle(SIGTSTP, onStop);
    if (session.active && !session.entered) {
        // No stop happened: the kernel drops it in a process group that no
        // shell controls (the reader leads its own session, as in a fresh
        // terminal window). Back at once, as after a return from a stop.
        enter();
        session.redraw = 1;
    }
    errno = savedErrno;
}

void onContinue(int)
{
    const int savedErrno = errno;
    if (session.active) {
        // Whatever stopped us, the shell has had the terminal meanwhile.
        enter();
        session.redraw = 1;
    }
    errno = savedErrno;
}

void onResize(int) { session.resized = 1; }

void endAtExit() { endTerminalSession(); }

void querySize(TerminalView& view)
{
    winsize ws{};
    int rows = ScreenRows, cols = ScreenCols;
    if (::ioctl(session.drawFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = ws.ws_row;
        cols = ws.ws_col;
    }
    resizeView(view, rows, cols);
}

void dropCrBeforeLf(std::string& bytes)
{
    std::size_t to = 0;
    for (std::size_t from = 0; from < bytes.size(); ++from)
        if (!(bytes[from] == '\r' && from + 1 < bytes.size() && bytes[from + 1] == '\n'))
            bytes[to++] = bytes[from];
    bytes.resize(to);
}

void TerminalDisplay::present(const Screen& s)
{
    last_ = &s;
    for (;;) {
        if (!session.active || !session.entered)
            return;
        if (session.resized) {
            session.resized = 0;
            querySize(view);
        }
        if (session.redraw) {
            session.redraw = 0;
            forgetView(view);
        }
        out_.clear();
        renderFrame(view, s, caps, out_);
        if (session.terminalAddsCr)
            dropCrBeforeLf(out_);
        if (!out_.empty())  // nothing changed: no write at all
            writeAll(session.drawFd, out_.data(), out_.size());
        if (!session.resized && !session.redraw)
            return;
    }
}

bool containsUtf8(const char* s)
{
    std::string v;
    for (; *s; ++s)
        if (*s != '-')
            v += static_cast<char>(*s >= 'A' && *s <= 'Z' ? *s - 'A' + 'a' : *s);
    return v.find("utf8") != std::string::npos;
}

}  // namespace

TerminalCaps terminalCapsFrom(const char* colorterm, const char* lcAll, const char* lcCtype, const char* lang)
{
    TerminalCaps caps;
    caps.depth = colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)
                     ? ColourDepth::TrueColour
                     : ColourDepth::Basic;
    const char* locale = nullptr;
    for (const char* v : {lcAll, lcCtype, lang})
        if (!locale && v && *v)
            locale = v;
    caps.utf8 = locale && containsUtf8(locale);
    // Chinese, Japanese and Korean locales draw the East Asian ambiguous
    // characters - nearly all of CP437 beyond ASCII - two cells wide.
    caps.wideAmbiguous = caps.utf8 && (std::strncmp(locale, "ja", 2) == 0 || std::strncmp(locale, "ko", 2) == 0 ||
                                       std::strncmp(locale, "zh", 2) == 0);
    return caps;
}

bool takesPaletteSetting(const char* term, const char* tmux)
{
    if (!term)
        return true;
    for (const NoPaletteTerm& t : NoPaletteTerms) {
        const std::size_t n = std::strlen(t.name);
        const bool named = std::strncmp(term, t.name, n) == 0 && (term[n] == '\0' || term[n] == '-' || term[n] == '.');
        if (named && !(t.unlessTmux && tmux && *tmux))
            return false;
    }
    return true;
}

TerminalCaps terminalCapsFromEnvironment()
{
    TerminalCaps caps =
        terminalCapsFrom(std::getenv("COLORTERM"), std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    if (caps.depth == ColourDepth::TrueColour && takesPaletteSetting(std::getenv("TERM"), std::getenv("TMUX")))
        caps.depth = ColourDepth::VgaPalette;
    return caps;
}

Display* beginTerminalSession(int rawFd, int drawFd, const TerminalCaps& caps)
{
    if (session.active || (rawFd < 0 && drawFd < 0))
        return drawFd >= 0 && session.active ? &session.display : nullptr;
    session.rawFd = rawFd;
    session.drawFd = drawFd;
    if (rawFd >= 0) {
        if (::tcgetattr(rawFd, &session.saved) != 0) {
            session.rawFd = -1;
        } else {
            // Ctrl-C, Ctrl-\ and Ctrl-Z act as usual.
            session.raw = rawModes(session.saved, true);
        }
    }
    // A drawing terminal of its own keeps its modes (the reader may even
    // draw on it from the background); what it adds is left out instead.
    termios drawModes{};
    if (drawFd >= 0 && (session.rawFd < 0 || !sameTerminal(session.rawFd, drawFd)) &&
        ::tcgetattr(drawFd, &drawModes) == 0)
        session.terminalAddsCr = (drawModes.c_oflag & OPOST) && (drawModes.c_oflag & ONLCR);
    if (drawFd >= 0)
        session.leaveFd = openNonBlocking(drawFd);
    session.display.caps = caps;
    // Raw mode turns output processing off on the keyboard's terminal; where
    // that is also the terminal drawn on, a line feed is a plain move down.
    struct stat rawTty {
    }, drawTty{};
    session.display.caps.bareLineFeed = session.rawFd >= 0 && drawFd >= 0 && ::fstat(session.rawFd, &rawTty) == 0 &&
                                        ::fstat(drawFd, &drawTty) == 0 && rawTty.st_rdev == drawTty.st_rdev &&
                                        S_ISCHR(drawTty.st_mode);
    if (drawFd >= 0)
        querySize(session.display.view);

    for (int sig : EndSignals) {
        struct sigaction old {};
        ::sigaction(sig, nullptr, &old);
        if (old.sa_handler != SIG_IGN)  // a signal ignored by whoever started us stays ignored
            handle(sig, onEndSignal);
    }
    struct sigaction old {};
    ::sigaction(SIGTSTP, nullptr, &old);
    if (old.sa_handler != SIG_IGN)
        handle(SIGTSTP, onStop);
    handle(SIGCONT, onContinue);
    if (drawFd >= 0)
        handle(SIGWINCH, onResize);
    std::atexit(endAtExit);

    session.active = 1;
    enter();
    return drawFd >= 0 ? &session.display : nullptr;
}

void endTerminalSession()
{
    if (!session.active)
        return;
    leave(true, false);
    session.active = 0;
}

void terminalCatchUp()
{
    if (session.active && session.drawFd >= 0)
        session.display.catchUp();
}

// An ignored hangup signal stays ignored: raising it then does nothing, and
// the end of input ends the reader.
void terminalHungUp() { ::raise(SIGHUP); }
