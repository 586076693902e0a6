#include "support/tmux_pane.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "dos/cp437.h"
#include "support/run_reader.h"
#include "support/utf8_text.h"
#include "terminal/ascii_fallback.h"

namespace {

std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

char32_t glyph(std::uint8_t ch, bool utf8)
{
    return utf8 ? Cp437ToUnicode[ch] : static_cast<char32_t>(Cp437ToAscii[ch]);
}

int vga(int dos)
{
    const Rgb& c = DosPalette[dos].vga;
    return PaneRgb | c.r << 16 | c.g << 8 | c.b;
}

}  // namespace

TmuxServer::TmuxServer() : socket(dir.file("sock")) {}

TmuxServer::~TmuxServer() { stop(); }

void TmuxServer::stop()
{
    run({"kill-server"});
    // a server that is still on its way out keeps its socket: the next one gets another
    socket = dir.file("sock" + std::to_string(++generation_));
}

bool TmuxServer::available()
{
    const int st = std::system("tmux -V > /dev/null 2>&1");
    return st == 0;
}

std::string TmuxServer::run(const std::vector<std::string>& args, int* status) const
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        ::close(fds[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        ::setenv("LANG", "C.UTF-8", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("TMUX");
        std::vector<const char*> argv = {"tmux", "-f", "/dev/null", "-S", socket.c_str(), "-u"};
        for (const auto& a : args)
            argv.push_back(a.c_str());
        argv.push_back(nullptr);
        ::execvp("tmux", const_cast<char* const*>(argv.data()));
        ::_exit(127);
    }
    ::close(fds[1]);
    const std::string out = readAll(fds[0]);
    ::close(fds[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    if (status)
        *status = st;
    return out;
}

bool TmuxServer::start(const std::string& command, int cols, int rows)
{
    int st = 0;
    run({"new-session", "-d", "-x", std::to_string(cols), "-y", std::to_string(rows), command}, &st);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

void TmuxServer::key(const std::string& tmuxKey) const { run({"send-keys", tmuxKey}); }
void TmuxServer::type(const std::string& text) const { run({"send-keys", "-l", text}); }

std::string TmuxServer::display(const std::string& format) const
{
    std::string s = run({"display-message", "-p", format});
    if (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

std::string TmuxServer::capture(bool escapes) const
{
    if (escapes)
        return run({"capture-pane", "-p", "-e", "-N"});
    return run({"capture-pane", "-p"});
}

std::string TmuxServer::settled(bool escapes) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string last = capture(escapes);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::string now = capture(escapes);
        if (now == last || std::chrono::steady_clock::now() > deadline)
            return now;
        last = std::move(now);
    }
}

bool TmuxServer::waitFor(const std::function<bool(const std::string&)>& done, std::string* last, bool escapes,
                         int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::string c = capture(escapes);
        if (last)
            *last = c;
        if (done(c))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

PaneCells parseCapture(const std::string& text)
{
    PaneCells lines(1);
    PaneCell pen;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        if (b == '\n') {
            lines.emplace_back();
        } else if (b == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            std::size_t j = i + 2;
            std::vector<int> p(1, 0);
            for (; j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == ';'); ++j) {
                if (text[j] == ';')
                    p.push_back(0);
                else
                    p.back() = p.back() * 10 + (text[j] - '0');
            }
            if (j < text.size() && text[j] == 'm') {
                for (std::size_t k = 0; k < p.size(); ++k) {
                    const int v = p[k];
                    if (v == 0)
                        pen = PaneCell{};
                    else if (v == 5)
                        pen.blink = true;
                    else if (v == 25)
                        pen.blink = false;
                    else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97))
                        pen.fg = v;
                    else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107))
                        pen.bg = v;
                    else if (v == 39)
                        pen.fg = -1;
                    else if (v == 49)
                        pen.bg = -1;
                    else if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
                        (v == 38 ? pen.fg : pen.bg) = PaneRgb | p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4];
                        k += 4;
                    } else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
                        (v == 38 ? pen.fg : pen.bg) = 1000 + p[k + 2];  // not ours: never matches
                        k += 2;
                    }
                }
            }
            i = j;
        } else {
            char32_t u = b;
            int more = 0;
            if ((b & 0xE0) == 0xC0)
                u = b & 0x1F, more = 1;
            else if ((b & 0xF0) == 0xE0)
                u = b & 0x0F, more = 2;
            else if ((b & 0xF8) == 0xF0)
                u = b & 0x07, more = 3;
            for (int k = 0; k < more && i + 1 < text.size(); ++k)
                u = u << 6 | (static_cast<std::uint8_t>(text[++i]) & 0x3F);
            PaneCell c = pen;
            c.ch = u;
            lines.back().push_back(c);
        }
    }
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

std::string screenText(const Screen& s, int paneRows, bool utf8Glyphs)
{
    std::string out;
    for (int y = 0; y < paneRows; ++y) {
        std::string line;
        if (y < ScreenRows)
            for (int x = 0; x < ScreenCols; ++x)
                line += utf8(glyph(s.cells[y][x].ch, utf8Glyphs));
        out += rtrim(line) + "\n";
    }
    return out;
}

std::string compareColours(const PaneCells& pane, const Screen& s, ColourDepth depth, int paneRows, int paneCols,
                           bool utf8Glyphs)
{
    auto fg = [&](int dos) { return depth == ColourDepth::Basic ? DosPalette[dos].sgr : vga(dos); };
    auto bg = [&](int dos) { return depth == ColourDepth::Basic ? DosPalette[dos].sgr + 10 : vga(dos); };
    for (int y = 0; y < paneRows; ++y)
        for (int x = 0; x < paneCols; ++x) {
            // tmux leaves out a line's trailing cells that were only ever
            // erased, whatever their background: blanks of unknown colour.
            const bool reported = y < static_cast<int>(pane.size()) && x < static_cast<int>(pane[y].size());
            const PaneCell got = reported ? pane[y][x] : PaneCell{};
            std::ostringstream where;
            where << " at row " << y + 1 << ", column " << x + 1 << ": ";
            if (y >= ScreenRows || x >= ScreenCols) {
                if (got.ch != ' ' || got.bg != -1)
                    return "not blank outside the screen" + where.str() + utf8(got.ch);
                continue;
            }
            const Cell& want = s.cells[y][x];
            const char32_t g = glyph(want.ch, utf8Glyphs);
            if (got.ch != g)
                return "glyph" + where.str() + utf8(got.ch) + " for " + utf8(g);
            if (reported && got.bg != bg((want.attr >> 4) & 7))
                return "background" + where.str() + std::to_string(got.bg);
            if (g != ' ' && got.fg != fg(want.attr & 15))
                return "foreground" + where.str() + std::to_string(got.fg);
            if (g != ' ' && got.blink != ((want.attr & BlinkBit) != 0))
                return "blink" + where.str();
        }
    return "";
}
