/*
 * Rebuilds the picture a tmux client draws, so that tests can look at cells and not at escape
 * sequences. clientView attaches a read-only client on a pseudo-terminal, collects its output
 * until it falls quiet, and feeds it to a TerminalModel whose grid is the result. In the model,
 * feed cuts the stream into glyphs for put and control sequences for csi, and keeps an unfinished
 * tail in partial_ for the next call. Drawing, erasing and scrolling share the cursor, the
 * scrolling region top_ to bottom_, the current colours and the pending wrap.
 */
#include "support/e2e_client.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

namespace {

// Splits at semicolons and colons, with -1 for a parameter left out: "5;;7" gives {5, -1, 7}, "5;"
// gives {5, -1}, and an empty string gives an empty list.
std::vector<int> numbers(const std::string& params)
{
    std::vector<int> v;
    int cur = 0;
    bool any = false;
    for (char c : params) {
        if (c == ';' || c == ':') {
            v.push_back(any ? cur : -1);
            cur = 0;
            any = false;
        } else if (c >= '0' && c <= '9') {
            cur = cur * 10 + (c - '0');
            any = true;
        }
    }
    if (any || !params.empty())
        v.push_back(any ? cur : -1);
    return v;
}

// For counts and positions, where a 0 means the default just as a missing parameter does.
int arg(const std::vector<int>& v, std::size_t i, int dflt) { return i < v.size() && v[i] > 0 ? v[i] : dflt; }

// For the modes of J and K, where 0 is a value of its own and also the default.
int arg0(const std::vector<int>& v, std::size_t i) { return i < v.size() && v[i] >= 0 ? v[i] : 0; }

}  // namespace

TerminalModel::TerminalModel(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows * cols)), bottom_(rows - 1)
{
    for (PaneCell& c : cells_)
        c.glyph = " ";
}

PaneCell TerminalModel::blank() const
{
    PaneCell c;
    c.glyph = " ";
    c.bg = bg_;  // erasing fills in the current background
    return c;
}

void TerminalModel::erase(int row, int from, int to)
{
    // The end is exclusive and both ends are clamped, so callers may overshoot: 10 cells from
    // column 78 of 80 erase columns 78 and 79. The row is not checked and must be valid.
    from = std::clamp(from, 0, cols_);
    to = std::clamp(to, 0, cols_);
    for (int x = from; x < to; ++x)
        cells_[static_cast<std::size_t>(row * cols_ + x)] = blank();
}

void TerminalModel::scrollUp(int top, int bottom)
{
    // Works downwards so that each row is read before it is overwritten. Rows outside top to
    // bottom stay put, and the row on top is lost.
    for (int y = top; y < bottom; ++y)
        std::copy_n(cells_.begin() + (y + 1) * cols_, cols_, cells_.begin() + y * cols_);
    erase(bottom, 0, cols_);
}

void TerminalModel::scrollDown(int top, int bottom)
{
    // Works upwards for the same reason, since here the rows move down.
    for (int y = bottom; y > top; --y)
        std::copy_n(cells_.begin() + (y - 1) * cols_, cols_, cells_.begin() + y * cols_);
    erase(top, 0, cols_);
}

void TerminalModel::lineFeed()
{
    pendingWrap_ = false;
    // Just the bottom row of the region scrolls. A cursor below the region moves down to the last
    // row of the screen and then stays there.
    if (row_ == bottom_)
        scrollUp(top_, bottom_);
    else if (row_ < rows_ - 1)
        ++row_;
}

void TerminalModel::put(char32_t, const std::string& utf8)
{
    // A glyph in the last column leaves the cursor on it, and the wrap waits for the next glyph.
    // Filling the bottom right cell therefore does not scroll by itself.
    if (pendingWrap_) {
        col_ = 0;
        lineFeed();
    }
    PaneCell& c = cells_[static_cast<std::size_t>(row_ * cols_ + col_)];
    c.glyph = utf8;
    c.fg = fg_;
    c.bg = bg_;
    c.blink = blink_;
    c.wideTail = false;
    if (col_ == cols_ - 1)
        pendingWrap_ = true;
    else
        ++col_;
}

void TerminalModel::csi(char final, const std::string& params, char marker)
{
    if (marker)
        return;  // modes, queries: nothing drawn
    const std::vector<int> p = numbers(params);
    const int n = arg(p, 0, 1);
    // A colour change between two glyphs must not cancel the waiting wrap, or the second glyph
    // would overwrite the last column. The other sequences drop it.
    if (final != 'm')
        pendingWrap_ = false;
    switch (final) {
    case 'H':
    case 'f':
        // Positions count from 1 in the sequence and from 0 here. The clamp keeps the cursor on
        // the screen, as the cell indexing needs.
        row_ = std::clamp(arg(p, 0, 1) - 1, 0, rows_ - 1);
        col_ = std::clamp(arg(p, 1, 1) - 1, 0, cols_ - 1);
        break;
    case 'A': row_ = std::max(row_ - n, 0); break;
    case 'B': row_ = std::min(row_ + n, rows_ - 1); break;
    case 'C': col_ = std::min(col_ + n, cols_ - 1); break;
    case 'D': col_ = std::max(col_ - n, 0); break;
    case 'E':
        row_ = std::min(row_ + n, rows_ - 1);
        col_ = 0;
        break;
    case 'F':
        row_ = std::max(row_ - n, 0);
        col_ = 0;
        break;
    case 'G':
    case '`': col_ = std::clamp(n - 1, 0, cols_ - 1); break;
    case 'd': row_ = std::clamp(n - 1, 0, rows_ - 1); break;
    case 'J': {
        const int mode = arg0(p, 0);
        if (mode == 0) {
            erase(row_, col_, cols_);
            for (int y = row_ + 1; y < rows_; ++y)
                erase(y, 0, cols_);
        } else if (mode == 1) {
            for (int y = 0; y < row_; ++y)
                erase(y, 0, cols_);
            // The cursor's own cell is erased too, hence the + 1 on the exclusive end.
            erase(row_, 0, col_ + 1);
        } else {
            for (int y = 0; y < rows_; ++y)
                erase(y, 0, cols_);
        }
        break;
    }
    case 'K': {
        const int mode = arg0(p, 0);
        if (mode == 0)
            erase(row_, col_, cols_);
        else if (mode == 1)
            erase(row_, 0, col_ + 1);
        else
            erase(row_, 0, cols_);
        break;
    }
    case 'X': erase(row_, col_, col_ + n); break;
    case '@': {
        auto rowBegin = cells_.begin() + row_ * cols_;
        // No more than the rest of the row: at column 78 of 80 a count of 5 becomes 2.
        const int k = std::min(n, cols_ - col_);
        // The ranges overlap and the cells move right, so the move has to start at the right end.
        std::move_backward(rowBegin + col_, rowBegin + cols_ - k, rowBegin + cols_);
        erase(row_, col_, col_ + k);
        break;
    }
    case 'P': {
        auto rowBegin = cells_.begin() + row_ * cols_;
        const int k = std::min(n, cols_ - col_);
        // Cells move left here, so a forward move is the right order. The k cells freed at the end
        // of the row are blanked next.
        std::move(rowBegin + col_ + k, rowBegin + cols_, rowBegin + col_);
        erase(row_, cols_ - k, cols_);
        break;
    }
    case 'L':
        // Inserting works only inside the region and uses the cursor's row as its top. With the
        // region's bottom at row 10 and the cursor on row 5, rows 5-9 move to 6-10 and row 5
        // becomes blank.
        if (row_ >= top_ && row_ <= bottom_)
            for (int i = 0; i < n; ++i)
                scrollDown(row_, bottom_);
        break;
    case 'M':
        if (row_ >= top_ && row_ <= bottom_)
            for (int i = 0; i < n; ++i)
                scrollUp(row_, bottom_);
        break;
    case 'S':
        for (int i = 0; i < n; ++i)
            scrollUp(top_, bottom_);
        break;
    case 'T':
        for (int i = 0; i < n; ++i)
            scrollDown(top_, bottom_);
        break;
    case 'r':
        top_ = std::clamp(arg(p, 0, 1) - 1, 0, rows_ - 1);
        // The bottom can't end up above the top: "5;3" gives top 4 and bottom 4. Without a second
        // parameter the region reaches the last row.
        bottom_ = std::clamp(arg(p, 1, rows_) - 1, top_, rows_ - 1);
        row_ = col_ = 0;
        break;
    case 's':
        savedRow_ = row_;
        savedCol_ = col_;
        break;
    case 'u':
        row_ = savedRow_;
        col_ = savedCol_;
        break;
    case 'm': {
        std::vector<int> q = p;
        if (q.empty())
            q.push_back(0);
        // Codes are applied in order, so a 0 also resets what came before it in the same sequence.
        // Codes with no branch below, such as 1 and 7, leave the cell's look unchanged.
        for (std::size_t i = 0; i < q.size(); ++i) {
            const int v = q[i] < 0 ? 0 : q[i];
            if (v == 0) {
                fg_ = bg_ = DefaultColour;
                blink_ = false;
            } else if (v == 5 || v == 6) {
                blink_ = true;
            } else if (v == 25) {
                blink_ = false;
            } else if (v >= 30 && v <= 37) {
                fg_ = v - 30;
            } else if (v == 39) {
                fg_ = DefaultColour;
            } else if (v >= 40 && v <= 47) {
                bg_ = v - 40;
            } else if (v == 49) {
                bg_ = DefaultColour;
            } else if (v >= 90 && v <= 97) {
                fg_ = v - 90 + 8;
            } else if (v >= 100 && v <= 107) {
                bg_ = v - 100 + 8;
            } else if (v == 38 || v == 48) {
                int& target = v == 38 ? fg_ : bg_;
                // The operands must be skipped, or they would be read as codes themselves: in
                // 38;5;5 the last 5 would switch blinking on.
                if (i + 2 < q.size() && q[i + 1] == 5) {
                    target = q[i + 2];
                    i += 2;
                } else if (i + 4 < q.size() && q[i + 1] == 2) {
                    // Packs the three parts into one number above RgbColour: 38;2;1;2;3 gives
                    // RgbColour + 66051 (0x010203).
                    target = RgbColour + (q[i + 2] << 16) + (q[i + 3] << 8) + q[i + 4];
                    i += 4;
                }
            }
        }
        break;
    }
    default: break;
    }
}

void TerminalModel::feed(const std::string& more)
{
    // A sequence cut off by the end of a chunk is kept from its ESC and parsed again from there:
    // "ESC[3" followed by "1m" acts as one ESC[31m.
    const std::string s = partial_ + more;
    partial_.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b == 0x1B) {
            if (i + 1 >= s.size()) {
                partial_ = s.substr(i);
                return;
            }
            const char k = s[i + 1];
            if (k == '[') {
                std::size_t j = i + 2;
                char marker = 0;
                if (j < s.size() && (s[j] == '?' || s[j] == '>' || s[j] == '=' || s[j] == '<'))
                    marker = s[j++];
                const std::size_t paramsAt = j;
                // Parameter and intermediate bytes lie in 0x20-0x3F, so the first byte outside
                // that range is taken as the final one.
                while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x20 &&
                       static_cast<unsigned char>(s[j]) < 0x40)
                    ++j;
                if (j >= s.size()) {
                    partial_ = s.substr(i);
                    return;
                }
                csi(s[j], s.substr(paramsAt, j - paramsAt), marker);
                i = j + 1;
            } else if (k == ']' || k == 'P' || k == '_' || k == '^') {
                // a string: up to BEL or ESC backslash
                std::size_t j = i + 2;
                // An ESC as the very last byte is not yet a terminator. The loop then reaches the
                // end, and the whole string waits for more input.
                while (j < s.size() && s[j] != '\a' && !(s[j] == '\x1b' && j + 1 < s.size() && s[j + 1] == '\\'))
                    ++j;
                if (j >= s.size()) {
                    partial_ = s.substr(i);
                    return;
                }
                i = s[j] == '\a' ? j + 1 : j + 2;
            } else if (k == '(' || k == ')' || k == '*' || k == '+' || k == '#') {
                if (i + 2 >= s.size()) {
                    partial_ = s.substr(i);
                    return;
                }
                // These take one more byte, as in ESC ( B. Skipping just two would draw the B as a
                // glyph.
                i += 3;
            } else {
                if (k == '7') {
                    savedRow_ = row_;
                    savedCol_ = col_;
                } else if (k == '8') {
                    row_ = savedRow_;
                    col_ = savedCol_;
                } else if (k == 'M') {
                    // The mirror of a line feed: at the top of the region the rows move down,
                    // elsewhere the cursor goes up.
                    if (row_ == top_)
                        scrollDown(top_, bottom_);
                    else if (row_ > 0)
                        --row_;
                } else if (k == 'D') {
                    lineFeed();
                } else if (k == 'E') {
                    col_ = 0;
                    lineFeed();
                }
                i += 2;
            }
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            if (b == '\r') {
                col_ = 0;
                pendingWrap_ = false;
            } else if (b == '\n' || b == 0x0B || b == 0x0C) {
                lineFeed();
            } else if (b == '\b' && col_ > 0) {
                --col_;
                pendingWrap_ = false;
            }
            ++i;
            continue;
        }
        // The lead byte tells the length of a UTF-8 character: 0xE2 >> 4 is 0xE, so three bytes. A
        // stray continuation byte counts as one, so the loop still advances.
        const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        if (i + static_cast<std::size_t>(len) > s.size()) {
            partial_ = s.substr(i);
            return;
        }
        put(0, s.substr(i, static_cast<std::size_t>(len)));
        i += static_cast<std::size_t>(len);
    }
}

PaneGrid TerminalModel::grid() const
{
    PaneGrid g;
    g.rows = rows_;
    g.cols = cols_;
    g.cells = cells_;
    g.cursorRow = row_;
    g.cursorCol = col_;
    // The glyphs row after row, with no separator between rows.
    for (const PaneCell& c : cells_)
        g.raw += c.glyph;
    return g;
}

bool clientView(const TmuxPane& pane, PaneGrid& view, std::string* error)
{
    // The strings must outlive argv, which just points into them. The same holds for env and envp
    // below.
    std::vector<std::string> args = pane.commandLine({"attach-session", "-r", "-t", TmuxPane::SessionName});
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = pane.environment();
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // The client's terminal gets the size of the pane, which is also the size of the model its
    // output is fed to.
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(pane.rows());
    ws.ws_col = static_cast<unsigned short>(pane.cols());
    int fd = -1;
    const pid_t pid = ::forkpty(&fd, nullptr, nullptr, &ws);
    if (pid < 0) {
        if (error)
            *error = std::string("forkpty: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        ::alarm(20);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // The client draws the window in full once it is attached; what it
    // sends then, until it has been quiet a while, is the picture.
    TerminalModel model(pane.rows(), pane.cols());
    std::string all;
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    auto lastByte = begin;
    for (;;) {
        const auto now = Clock::now();
        const auto sinceLast = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastByte).count();
        const auto total = std::chrono::duration_cast<std::chrono::milliseconds>(now - begin).count();
        // Silence counts only once something has arrived, so a slow start is not taken for a
        // finished picture. The 5 seconds limit the whole wait, even for a client that keeps
        // drawing.
        if ((!all.empty() && sinceLast >= 60) || total >= 5000)
            break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char buf[65536];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            // On Linux, reading the pseudo-terminal fails once the client has closed its side, so
            // an error here is treated as the end of output.
            if (n <= 0)
                break;
            all.append(buf, static_cast<std::size_t>(n));
            lastByte = Clock::now();
        }
    }
    ::kill(pid, SIGTERM);
    ::close(fd);
    int st = 0;
    ::waitpid(pid, &st, 0);
    // Without a byte drawn the grid would be all blanks and look like an empty screen, so this is
    // a failure, and view keeps its old contents.
    if (all.empty()) {
        if (error)
            *error = "the attached client drew nothing";
        return false;
    }
    model.feed(all);
    view = model.grid();
    return true;
}

}  // namespace e2e
