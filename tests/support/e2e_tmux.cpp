/*
 * Drives a private tmux server by running one tmux command at a time in a child process, and turns
 * what the pane shows into a grid of cells. The constructor only prepares a temporary directory, a
 * socket path and an environment; start() must succeed before keys are sent or the pane is
 * captured. A capture is text with escape sequences, which parseCapture walks line by line with
 * one colour state carried through. The waiting methods poll against a steady clock, so a test can
 * send keys, wait and then look.
 */
#include "support/e2e_tmux.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/run_reader.h"

namespace e2e {

namespace {

constexpr const char* Session = TmuxPane::SessionName;

using Clock = std::chrono::steady_clock;

int msSince(Clock::time_point t)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

// The colours and blink in force at one point of the capture. One instance lasts the whole
// capture, so a colour set on one row still holds on the next until a code changes it.
struct SgrState {
    int fg = DefaultColour, bg = DefaultColour;
    bool blink = false;
};

// A 38 / 48 extended colour starting at params[i] (the 38 or 48 itself);
// returns how many parameters it used.
int extendedColour(const std::vector<int>& p, std::size_t i, int& colour)
{
    if (i + 1 < p.size() && p[i + 1] == 5 && i + 2 < p.size()) {
        colour = p[i + 2];
        return 3;
    }
    if (i + 1 < p.size() && p[i + 1] == 2 && i + 4 < p.size()) {
        // The base keeps 24-bit colours apart from indexes: 38;2;255;128;0 gives 0x1000000 +
        // 0xFF0000 + 0x8000 + 0 = 0x1FF8000, and black is 0x1000000, not index 0.
        colour = RgbColour + (p[i + 2] << 16) + (p[i + 3] << 8) + p[i + 4];
        return 5;
    }
    // A cut-short or unknown form leaves the colour alone and uses up just the 38 or 48, so the
    // caller's loop still moves on.
    return 1;
}

// Applies the codes from left to right, so a later one wins: 0;31;44 clears the state, then sets
// fg 1 and bg 4. Codes without a branch, such as bold, are skipped.
void applySgr(SgrState& st, const std::vector<int>& p)
{
    // ESC[m without parameters means the same as ESC[0m.
    if (p.empty()) {
        st = SgrState{};
        return;
    }
    for (std::size_t i = 0; i < p.size();) {
        const int v = p[i];
        int used = 1;
        if (v == 0) {
            st = SgrState{};
        } else if (v == 5 || v == 6) {
            st.blink = true;
        } else if (v == 25) {
            st.blink = false;
        } else if (v >= 30 && v <= 37) {
            st.fg = v - 30;
        } else if (v == 38) {
            // The extended form takes its arguments with it; otherwise the 5 in 38;5;208 would be
            // read as blink.
            used = extendedColour(p, i, st.fg);
        } else if (v == 39) {
            st.fg = DefaultColour;
        } else if (v >= 40 && v <= 47) {
            st.bg = v - 40;
        } else if (v == 48) {
            used = extendedColour(p, i, st.bg);
        } else if (v == 49) {
            st.bg = DefaultColour;
        } else if (v >= 90 && v <= 97) {
            // Bright colours follow the eight plain ones: 91 becomes 9.
            st.fg = v - 90 + 8;
        } else if (v >= 100 && v <= 107) {
            st.bg = v - 100 + 8;
        }
        i += static_cast<std::size_t>(used);
    }
}

// Decodes one UTF-8 character at s[i]; returns its length (1 for a stray byte).
int decodeUtf8(const std::string& s, std::size_t i, char32_t& u)
{
    const auto b = static_cast<unsigned char>(s[i]);
    // The leading one bits give the length: 0xC3 starts two bytes, 0xE2 three, 0xF0 four.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the string counts as one byte, which keeps the loop below
    // within bounds.
    if (i + static_cast<std::size_t>(len) > s.size())
        len = 1;
    // The mask keeps the lead byte's payload bits. For 0xC3 0xA9, 0xC3 & 0x1F is 3, and the loop
    // makes it (3 << 6) | 0x29 = 0xE9.
    u = len == 1 ? b : static_cast<char32_t>(b & (0x7F >> len));
    for (int k = 1; k < len; ++k)
        u = (u << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    return len;
}

// Fills one row from one captured line. i counts bytes and x counts columns; they part at escapes,
// multi-byte characters and wide glyphs. Cells the line does not reach keep their defaults, and st
// carries over to the next row.
void parseLine(const std::string& line, int row, SgrState& st, PaneGrid& g, locale_t utf8)
{
    int x = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\x1b') {
            std::size_t j = i + 1;
            if (j < line.size() && line[j] == '[') {
                ++j;
                std::vector<int> params;
                int cur = 0;
                bool any = false;
                while (j < line.size() &&
                       (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == ';' || line[j] == ':')) {
                    if (line[j] == ';' || line[j] == ':') {
                        params.push_back(cur);
                        cur = 0;
                        any = false;
                    } else {
                        cur = cur * 10 + (line[j] - '0');
                        any = true;
                    }
                    ++j;
                }
                // An empty number after a separator counts as 0, so "1;" gives {1, 0}, while a
                // bare ESC[m leaves the list empty.
                if (any || !params.empty())
                    params.push_back(cur);
                if (j < line.size() && line[j] == 'm')
                    applySgr(st, params);
                // Passes the final byte too, so sequences other than SGR are read over without
                // effect.
                i = j + 1;
            } else {
                i = j + 1;  // some other escape: not a cell
            }
            continue;
        }
        char32_t u = 0;
        const int len = decodeUtf8(line, i, u);
        // wcwidth answers for the thread's current locale, so the UTF-8 one is in force just for
        // this call. A null utf8 changes nothing.
        const locale_t old = uselocale(utf8);
        int width = ::wcwidth(static_cast<wchar_t>(u));
        uselocale(old);
        if (width < 1)
            width = 1;
        // Columns past the right edge are dropped; stored, they would land in the next row's
        // cells.
        if (x < g.cols) {
            PaneCell& c = g.cells[static_cast<std::size_t>(row * g.cols + x)];
            c.glyph = line.substr(i, static_cast<std::size_t>(len));
            c.fg = st.fg;
            c.bg = st.bg;
            c.blink = st.blink;
            // The right half takes the colours and blink but no glyph, so text() can skip it and
            // give the glyph once. In the last column there is no room for a tail.
            if (width == 2 && x + 1 < g.cols) {
                PaneCell& t = g.cells[static_cast<std::size_t>(row * g.cols + x + 1)];
                t = c;
                t.glyph.clear();
                t.wideTail = true;
            }
        }
        x += width;
        i += static_cast<std::size_t>(len);
    }
}

}  // namespace

std::string PaneGrid::text(int row) const
{
    std::string t;
    for (int x = 0; x < cols; ++x) {
        const PaneCell& c = at(row, x);
        if (c.wideTail)
            continue;
        // Positions in the result are bytes, not columns, once a row holds wide or multi-byte
        // glyphs.
        t += c.glyph.empty() ? std::string(" ") : c.glyph;
    }
    return t;
}

std::string PaneGrid::allText() const
{
    std::string all;
    for (int y = 0; y < rows; ++y) {
        std::string t = text(y);
        // A blank row shrinks to an empty line but is not dropped, so line y of the result is
        // still row y.
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        all += t + "\n";
    }
    return all;
}

PaneGrid parseCapture(const std::string& capture, int rows, int cols)
{
    PaneGrid g;
    g.rows = rows;
    g.cols = cols;
    g.cells.assign(static_cast<std::size_t>(rows * cols), PaneCell{});
    g.raw = capture;
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    SgrState st;
    std::size_t start = 0;
    // Lines beyond the grid are ignored, and rows the capture lacks stay at default cells.
    for (int y = 0; y < rows && start < capture.size(); ++y) {
        std::size_t end = capture.find('\n', start);
        if (end == std::string::npos)
            end = capture.size();
        parseLine(capture.substr(start, end - start), y, st, g, utf8);
        start = end + 1;
    }
    if (utf8)
        freelocale(utf8);
    return g;
}

std::string findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream ss(path ? path : "/usr/bin:/bin");
    std::string d;
    while (std::getline(ss, d, ':')) {
        // An empty PATH entry means the current directory, as in the shell.
        const std::string f = (d.empty() ? "." : d) + "/" + name;
        if (::access(f.c_str(), X_OK) == 0)
            return f;
    }
    return {};
}

// Failures are kept in error_ instead of thrown, and start() refuses to run while it is set.
TmuxPane::TmuxPane(int cols, int rows, std::vector<std::string> extraEnv) : cols_(cols), rows_(rows)
{
    tmuxBinary_ = findOnPath("tmux");
    if (tmuxBinary_.empty())
        error_ = "tmux is not installed (or not on PATH); the terminal tests need it";
    char tmpl[] = "/tmp/brisquell-e2e-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        error_ = "cannot make a temporary directory";
        return;
    }
    // Set only once the directory exists: the destructor takes an empty dir_ to mean there is
    // nothing to remove.
    dir_ = tmpl;
    socket_ = dir_ + "/sock";
    const char* path = std::getenv("PATH");
    // This is the whole environment, since execve passes nothing else on; the test's own variables
    // do not leak into the pane.
    env_ = {std::string("PATH=") + (path ? path : "/usr/bin:/bin"), "HOME=" + dir_, "LANG=C.UTF-8",
            "TERM=xterm-256color", "TMUX_TMPDIR=" + dir_};
    for (auto& e : extraEnv)
        env_.push_back(std::move(e));
}

TmuxPane::~TmuxPane()
{
    // The server has to go before the directory, which holds the socket that kill-server needs to
    // reach it.
    if (started_)
        tmux({"kill-server"});
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::vector<std::string> TmuxPane::commandLine(const std::vector<std::string>& args) const
{
    // -f /dev/null keeps the user's configuration out, -S picks this server's own socket, and -u
    // makes tmux assume UTF-8.
    std::vector<std::string> all = {tmuxBinary_, "-f", "/dev/null", "-S", socket_, "-u"};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

std::string TmuxPane::tmux(const std::vector<std::string>& args, int* status) const
{
    if (tmuxBinary_.empty()) {
        if (status)
            *status = -1;
        return {};
    }
    std::vector<std::string> all = commandLine(args);
    // These pointers reach into all and env_, so neither may change before execve.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env_)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // Standard output goes to a file, not a pipe: the server that a first
    // command starts keeps the descriptors it was given, and a pipe would
    // never reach its end.
    const std::string outFile = dir_ + "/tmux.out", errLog = dir_ + "/tmux.err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Errors are appended, so the log gathers those of earlier commands too, whereas tmux.out
        // is emptied for each command.
        const int err = ::open(errLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        if (err >= 0)
            ::dup2(err, 2);
        ::alarm(20);  // a tmux command that hangs ends the wait, not the test run
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {}
    // -1 stands for a command ended by a signal, such as the alarm; 127 means that tmux could not
    // be executed.
    if (status)
        *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return readFile(outFile);
}

bool TmuxPane::start(const std::string& script)
{
    if (!error_.empty())
        return false;
    const std::string scriptFile = dir_ + "/pane.sh";
    {
        std::ofstream f(scriptFile, std::ios::binary);
        f << script;
    }
    int st = 0;
    tmux({"new-session", "-d", "-s", Session, "-x", std::to_string(cols_), "-y", std::to_string(rows_), "-c", dir_,
          "sh", scriptFile},
         &st);
    if (st != 0) {
        error_ = "tmux new-session failed: " + readFile(dir_ + "/tmux.err");
        return false;
    }
    // Set as soon as the server exists, so the destructor stops it whatever the later steps do.
    started_ = true;
    // No status line, and a client that attaches to look is told it takes
    // 24-bit colour, so it draws every colour as the pane holds it.
    tmux({"set-option", "-g", "status", "off", ";", "set-option", "-as", "terminal-features", ",*:RGB"});
    // Should this process die without cleaning up (killed at a time limit,
    // say), a second window takes the server down once it is gone.
    tmux({"new-window", "-d",
          "trap '' HUP; while kill -0 " + std::to_string(::getpid()) + " 2>/dev/null; do sleep 0.5; done; '" +
              tmuxBinary_ + "' -S '" + socket_ + "' kill-server; rm -rf '" + dir_ + "'"});
    // The window above was opened with -d, so the session's current window is still the script's,
    // and -t with the session name finds its pane. The newline is cut off because the path is
    // opened as it stands.
    paneTty_ = tmux({"display-message", "-p", "-t", Session, "#{pane_tty}"});
    while (!paneTty_.empty() && paneTty_.back() == '\n')
        paneTty_.pop_back();
    return true;
}

// Returns when the tmux command has ended, which does not mean that the pane's program has read
// the keys; waitUntilInputRead() checks for that.
void TmuxPane::sendKeys(const std::vector<std::string>& args) const
{
    std::vector<std::string> all = {"send-keys", "-t", Session};
    all.insert(all.end(), args.begin(), args.end());
    tmux(all);
}

PaneGrid TmuxPane::capture() const
{
    const std::string out = tmux({"capture-pane", "-p", "-e", "-N", "-t", Session, ";", "display-message", "-p", "-t",
                                  Session, "#{cursor_x} #{cursor_y} #{alternate_on} #{cursor_flag} #{wrap_flag}"});
    // The last line is the display-message answer; everything before it is the capture.
    std::string body = out;
    if (!body.empty() && body.back() == '\n')
        body.pop_back();
    // From "ab\ncd\n3 1 0 1 1\n" this leaves "ab\ncd\n" as the body and "3 1 0 1 1" as info.
    const std::size_t nl = body.rfind('\n');
    const std::string info = nl == std::string::npos ? body : body.substr(nl + 1);
    body = nl == std::string::npos ? std::string() : body.substr(0, nl + 1);
    PaneGrid g = parseCapture(body, rows_, cols_);
    int cx = 0, cy = 0, alt = 0, cur = 1, wrap = 1;
    // The answer counts only when all five numbers are there; otherwise the grid keeps its
    // defaults.
    if (std::sscanf(info.c_str(), "%d %d %d %d %d", &cx, &cy, &alt, &cur, &wrap) == 5) {
        g.cursorCol = cx;
        g.cursorRow = cy;
        g.alternateScreen = alt != 0;
        g.cursorVisible = cur != 0;
        g.autoWrap = wrap != 0;
    }
    // With the answer in raw, sameAs() also notices a change of cursor visibility or wrap mode,
    // which it does not compare as fields.
    g.raw += info;
    return g;
}

PaneGrid TmuxPane::settle(const std::function<bool(const PaneGrid&)>& until, int stableMs, int deadlineMs) const
{
    const auto begin = Clock::now();
    PaneGrid last = capture();
    auto lastChange = Clock::now();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        PaneGrid now = capture();
        // Any change starts the quiet time anew, so a pane that keeps redrawing runs until the
        // deadline.
        if (!now.sameAs(last)) {
            last = std::move(now);
            lastChange = Clock::now();
        }
        // The condition is asked only about a picture that has been quiet long enough, and again
        // each round while it fails.
        if (msSince(lastChange) >= stableMs && (!until || until(last)))
            return last;
        // A timeout looks like success to the caller, who has to check the returned grid.
        if (msSince(begin) >= deadlineMs)
            return last;
    }
}

// Opens the terminal afresh each round, so a pane that closes meanwhile ends the wait.
bool TmuxPane::waitUntilInputRead(int deadlineMs) const
{
    const auto begin = Clock::now();
    for (;;) {
        // The terminal's input queue, looked at from the pane's side without
        // taking anything from it.
        const int fd = ::open(paneTty_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return true;  // no terminal any more: nothing waits on it
        int waiting = 0;
        const int r = ::ioctl(fd, FIONREAD, &waiting);
        ::close(fd);
        if (r != 0 || waiting == 0)
            return true;
        if (msSince(begin) >= deadlineMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool TmuxPane::waitForFile(const std::string& name, int deadlineMs) const
{
    const auto begin = Clock::now();
    struct stat st;
    // The name existing is enough; the file may still be empty or in the middle of being written.
    while (::stat(file(name).c_str(), &st) != 0) {
        if (msSince(begin) >= deadlineMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    return true;
}

}  // namespace e2e
