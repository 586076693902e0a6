#include "support/tmux_pane.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/find_on_path.h"
#include "support/run_reader.h"

namespace {

constexpr const char* Session = TmuxPane::SessionName;
// The pane itself, named exactly: a bare name could also be taken for a
// window whose name starts with it.
const std::string Pane = std::string("=") + TmuxPane::SessionName + ":0.0";

std::vector<char*> pointers(std::vector<std::string>& v)
{
    std::vector<char*> p;
    for (auto& s : v)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

std::string firstLine(std::string s)
{
    const std::size_t nl = s.find('\n');
    return nl == std::string::npos ? s : s.substr(0, nl);
}

}  // namespace

std::string terminalToolsMissing()
{
    if (findOnPath({"tmux"}).empty())
        return "tmux is not installed (or not on PATH); the terminal tests need it (Debian package tmux)";
    const locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!l)
        return "there is no C.UTF-8 locale; the terminal tests run tmux in it (Debian packages libc-bin, locales)";
    freelocale(l);
    return "";
}

TermGrid parseCapture(const std::string& capture, int rows, int cols)
{
    TerminalModel model(rows, cols, Widths::Locale);
    std::size_t start = 0;
    for (int y = 0; y < rows && start < capture.size(); ++y) {
        std::size_t end = capture.find('\n', start);
        if (end == std::string::npos)
            end = capture.size();
        model.feed("\x1b[" + std::to_string(y + 1) + ";1H");
        model.feed(std::string_view(capture).substr(start, end - start));
        start = end + 1;
    }
    return model.grid();
}

TmuxPane::TmuxPane(int cols, int rows, std::vector<std::string> extraEnv) : cols_(cols), rows_(rows)
{
    tmuxBinary_ = findOnPath({"tmux"});
    if (tmuxBinary_.empty())
        error_ = terminalToolsMissing();
    char tmpl[] = "/tmp/brisquell-tmux-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        error_ = std::string("cannot make a temporary directory: ") + std::strerror(errno);
        return;
    }
    dir_ = tmpl;
    socket_ = dir_ + "/sock";
    const char* path = std::getenv("PATH");
    env_ = {std::string("PATH=") + (path ? path : "/usr/bin:/bin"), "HOME=" + dir_, "LANG=C.UTF-8",
            "TERM=xterm-256color", "TMUX_TMPDIR=" + dir_};
    for (auto& e : extraEnv) {
        const std::string name = e.substr(0, e.find('=') + 1);
        std::erase_if(env_, [&](const std::string& have) { return have.rfind(name, 0) == 0; });
        env_.push_back(std::move(e));
    }
}

TmuxPane::~TmuxPane()
{
    if (started_)
        tmux({"kill-server"});
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::vector<std::string> TmuxPane::commandLine(const std::vector<std::string>& args) const
{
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
    std::vector<std::string> env = env_;
    std::vector<char*> argv = pointers(all), envp = pointers(env);
    // Standard output goes to a file, not a pipe: the server that a first
    // command starts keeps the descriptors it was given, and a pipe would
    // never reach its end. One file per call, so that calls may overlap.
    char outFile[] = "/tmp/brisquell-tmux-out-XXXXXX";
    const int out = ::mkstemp(outFile);
    const std::string errLog = dir_ + "/tmux.err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int err = ::open(errLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        if (err >= 0)
            ::dup2(err, 2);
        ::alarm(WaitCeilingMs / 1000);  // a tmux command that hangs ends here, not at the test run's limit
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {}
    if (status)
        *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    ::close(out);
    std::string text = readFile(outFile);
    ::unlink(outFile);
    return text;
}

bool TmuxPane::start(const std::string& script)
{
    if (!error_.empty())
        return false;
    const std::string scriptFile = file("pane.sh");
    {
        std::ofstream f(scriptFile, std::ios::binary);
        f << script;
    }
    // No status line. Should this process die without cleaning up (killed
    // at a time limit, say), a second window takes the server down once it
    // is gone. The pane's window keeps the size it is given: a client that
    // attaches to look, or goes, never resizes it (set after the second
    // window, which tmux 3.3 cannot make in a manual size with no client).
    // That client is told it takes 24-bit colour, so it draws every colour
    // as the pane holds it.
    const std::string cleanup = "trap '' HUP; while kill -0 " + std::to_string(::getpid()) +
                                " 2>/dev/null; do sleep 1; done; '" + tmuxBinary_ + "' -S '" + socket_ +
                                "' kill-server; rm -rf '" + dir_ + "'";
    int st = 0;
    tmux({"new-session", "-d",
          "-s",          Session,
          "-x",          std::to_string(cols_),
          "-y",          std::to_string(rows_),
          "-c",          dir_,
          "sh",          scriptFile,
          ";",           "set-option",
          "-g",          "status",
          "off",         ";",
          "new-window",  "-d",
          cleanup,       ";",
          "set-option",  "-g",
          "window-size", "manual",
          ";",           "set-option",
          "-as",         "terminal-features",
          ",*:RGB"},
         &st);
    if (st != 0) {
        error_ = "tmux new-session failed: " + readFile(file("tmux.err"));
        return false;
    }
    started_ = true;
    tty_ = firstLine(tmux({"display-message", "-p", "-t", Pane, "#{pane_tty}"}));
    return true;
}

void TmuxPane::sendKeys(const std::vector<std::string>& args) const
{
    std::vector<std::string> all = {"send-keys", "-t", Pane};
    all.insert(all.end(), args.begin(), args.end());
    tmux(all);
}

void TmuxPane::resize(int cols, int rows)
{
    tmux({"resize-window", "-t", Pane, "-x", std::to_string(cols), "-y", std::to_string(rows)});
    cols_ = cols;
    rows_ = rows;
}

TermGrid TmuxPane::capture() const
{
    const std::string out = tmux({"capture-pane", "-p", "-e", "-N", "-t", Pane, ";", "display-message", "-p", "-t",
                                  Pane, "#{cursor_x} #{cursor_y} #{alternate_on} #{cursor_flag} #{wrap_flag}"});
    // The last line is the display-message answer; everything before it is the capture.
    std::string body = out;
    if (!body.empty() && body.back() == '\n')
        body.pop_back();
    const std::size_t nl = body.rfind('\n');
    const std::string info = nl == std::string::npos ? body : body.substr(nl + 1);
    body = nl == std::string::npos ? std::string() : body.substr(0, nl + 1);
    TermGrid g = parseCapture(body, rows_, cols_);
    int cx = 0, cy = 0, alt = 0, cur = 1, wrap = 1;
    if (std::sscanf(info.c_str(), "%d %d %d %d %d", &cx, &cy, &alt, &cur, &wrap) == 5) {
        g.cursorCol = cx;
        g.cursorRow = cy;
        g.alternateScreen = alt != 0;
        g.cursorVisible = cur != 0;
        g.autoWrap = wrap != 0;
    }
    return g;
}

::testing::AssertionResult TmuxPane::clientView(const std::function<std::string(const TermGrid&)>& done, TermGrid* view,
                                                int ceilingMs) const
{
    std::vector<std::string> args = commandLine({"attach-session", "-r", "-t", std::string("=") + Session});
    std::vector<std::string> env = env_;
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(cols_);
    int fd = -1;
    const pid_t pid = ::forkpty(&fd, nullptr, nullptr, &ws);
    if (pid < 0)
        return ::testing::AssertionFailure() << "forkpty: " << std::strerror(errno);
    if (pid == 0) {
        ::alarm(ceilingMs / 1000 + 5);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // The client draws the window in full once it is attached; its picture
    // is complete when it shows what is asked for.
    TerminalModel model(rows_, cols_, Widths::Locale);
    bool drew = false;
    std::string last = "the client drew nothing";
    ::testing::AssertionResult r = waitFor(
        "an attached client to draw the pane",
        [&]() -> std::string {
            pollfd p{fd, POLLIN, 0};
            while (::poll(&p, 1, 0) > 0) {
                char buf[65536];
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n <= 0)
                    return last + "\n(the client has gone)";
                model.feed(std::string_view(buf, static_cast<std::size_t>(n)));
                drew = true;
            }
            if (!drew)
                return last;
            last = done(model.grid());
            return last.empty() ? "" : last + "the client drew:\n" + model.grid().allText();
        },
        ceilingMs);
    ::kill(pid, SIGTERM);
    ::close(fd);
    int st = 0;
    ::waitpid(pid, &st, 0);
    if (view)
        *view = model.grid();
    return r;
}

int TmuxPane::unreadInput() const
{
    // The terminal's input queue, looked at from the pane's side without
    // taking anything from it.
    const int fd = ::open(tty_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return 0;  // no terminal any more: nothing waits on it
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) != 0)
        waiting = 0;
    ::close(fd);
    return waiting;
}

::testing::AssertionResult TmuxPane::waitForFile(const std::string& name, int ceilingMs) const
{
    return waitFor(
        "the file " + name + " in the pane's directory",
        [&]() -> std::string { return fileExists(file(name)) ? "" : "the pane shows:\n" + capture().allText(); },
        ceilingMs);
}
