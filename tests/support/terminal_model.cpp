/*
 * Emulates a terminal closely enough to tell what a stream of output leaves on the display. feed()
 * splits the bytes into control bytes, escape sequences and UTF-8 glyphs; put() writes a glyph in
 * the current colours, csi() moves, erases and scrolls, and sgr() changes the colours that later
 * glyphs and erasures use. An unfinished sequence waits in partial_ for the next feed(), so output
 * may be cut at any byte. Scrolling and sequences the model does not handle are noted in problems_
 * while parsing goes on.
 */
#include "support/terminal_model.h"

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <locale.h>

#include "dos/cp437.h"
#include "support/utf8_text.h"

namespace {

// CSI parameters: an empty one is -1.
std::vector<int> numbers(const std::string& params)
{
    // "1;;5" gives 1, -1, 5, and an empty string gives an empty list. A colon separates like a
    // semicolon.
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
    // A trailing separator still ends in an empty parameter: "5;" gives 5, -1.
    if (any || !params.empty())
        v.push_back(any ? cur : -1);
    return v;
}

// The i-th parameter, missing or 0 counting as dflt (counts and positions).
int count(const std::vector<int>& v, std::size_t i, int dflt) { return i < v.size() && v[i] > 0 ? v[i] : dflt; }

// The i-th parameter, missing counting as 0 (modes).
int mode(const std::vector<int>& v, std::size_t i) { return i < v.size() && v[i] >= 0 ? v[i] : 0; }

// True for the glyphs CP437 gives the control codes 1 to 31 and 127. The loop starts at 1 because
// NUL shows as a blank, which must stay narrow.
bool oddGlyph(char32_t u)
{
    for (int b = 1; b < 0x20; ++b)
        if (Cp437ToUnicode[b] == u)
            return true;
    return u == Cp437ToUnicode[0x7F];
}

// Created once and kept for the life of the process. It is null when the system lacks the locale,
// and width() then counts the glyph as narrow.
locale_t utf8Locale()
{
    static const locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l;
}

}  // namespace

std::string TermGrid::text(int row) const
{
    std::string t;
    // A cell under the right half of a wide glyph still holds its old content, which is not
    // visible and so is left out.
    for (int x = 0; x < cols; ++x)
        if (!at(row, x).wideTail)
            t += utf8(at(row, x).ch);
    return t;
}

std::string TermGrid::allText() const
{
    std::string all;
    for (int y = 0; y < rows; ++y) {
        std::string t = text(y);
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        all += t + "\n";
    }
    return all;
}

// The scrolling region starts as the whole display. The second screen gets the same size, so
// swapping the two keeps every cell index valid.
TerminalModel::TerminalModel(int rows, int cols, Widths widths) : widths_(widths), bottom_(rows - 1)
{
    g_.rows = rows;
    g_.cols = cols;
    g_.cells.assign(static_cast<std::size_t>(rows * cols), TermCell{});
    otherScreen_ = g_.cells;
}

void TerminalModel::fill(const TermCell& c)
{
    for (TermCell& cell : g_.cells) {
        cell = c;
        // Set after the copy, so the cells count as drawn whatever c says.
        cell.drawn = true;
    }
}

// Clears only the marks and leaves the contents, so drawn afterwards tells which cells later
// output touched.
void TerminalModel::clearMarks()
{
    for (TermCell& c : g_.cells)
        c.drawn = false;
}

int TerminalModel::width(char32_t u) const
{
    switch (widths_) {
    case Widths::Narrow: return 1;
    case Widths::OddGlyphsWide: return oddGlyph(u) ? 2 : 1;
    case Widths::AllWide: return u >= 0x80 ? 2 : 1;
    case Widths::Locale: {
        const locale_t l = utf8Locale();
        if (!l)
            return 1;
        // uselocale() changes the calling thread only, and the old locale is put back at once.
        // Zero or -1 from wcwidth() counts as one column.
        const locale_t old = uselocale(l);
        const int w = ::wcwidth(static_cast<wchar_t>(u));
        uselocale(old);
        return w == 2 ? 2 : 1;
    }
    }
    return 1;
}

void TerminalModel::erase(int row, int from, int to)
{
    // Callers may pass an end past the edge, as CSI X does with col + n; clamping keeps the
    // erasure inside the row.
    from = std::clamp(from, 0, g_.cols);
    to = std::clamp(to, 0, g_.cols);
    for (int x = from; x < to; ++x) {
        TermCell& c = g_.at(row, x);
        c = TermCell{};
        c.bg = bg_;  // erasing fills in the current background
        c.drawn = true;
    }
}

void TerminalModel::scrollUp(int top, int bottom)
{
    problems_.push_back("scrolled");
    const int cols = g_.cols;
    // Goes from the top down so that each row is copied before it is overwritten; scrollDown() has
    // to go the other way.
    for (int y = top; y < bottom; ++y)
        std::copy_n(g_.cells.begin() + (y + 1) * cols, cols, g_.cells.begin() + y * cols);
    erase(bottom, 0, cols);
}

void TerminalModel::scrollDown(int top, int bottom)
{
    problems_.push_back("scrolled down");
    const int cols = g_.cols;
    for (int y = bottom; y > top; --y)
        std::copy_n(g_.cells.begin() + (y - 1) * cols, cols, g_.cells.begin() + y * cols);
    erase(top, 0, cols);
}

void TerminalModel::lineFeed()
{
    pendingWrap_ = false;
    // Only the region's bottom row scrolls. Elsewhere the cursor moves down, and on the display's
    // last row outside the region it stays put.
    if (g_.cursorRow == bottom_)
        scrollUp(top_, bottom_);
    else if (g_.cursorRow < g_.rows - 1)
        ++g_.cursorRow;
}

void TerminalModel::put(char32_t u)
{
    const int w = width(u);
    // A glyph in the last column leaves the wrap pending, so a full row does not scroll until
    // another glyph comes. A wide glyph that would start in the last column moves to the next row
    // first.
    if (pendingWrap_ || (g_.autoWrap && w == 2 && g_.cursorCol == g_.cols - 1)) {
        g_.cursorCol = 0;
        lineFeed();
    }
    TermCell& c = g_.at(g_.cursorRow, g_.cursorCol);
    c = TermCell{u, fg_, bg_, blink_, false, true};
    // The cell a wide glyph covers keeps what it held, for the next glyph
    // drawn there to replace: judged by that content, as the renderer expects.
    if (w == 2 && g_.cursorCol + 1 < g_.cols)
        g_.at(g_.cursorRow, g_.cursorCol + 1).wideTail = true;
    // With 80 columns, a narrow glyph at column 79 gives 80: the cursor stays at 79 with the wrap
    // pending, or, without auto wrap, stays there for the next glyph to overwrite.
    const int next = g_.cursorCol + w;
    if (next < g_.cols)
        g_.cursorCol = next;
    else if (g_.autoWrap)
        pendingWrap_ = true;
    else
        g_.cursorCol = g_.cols - 1;
}

void TerminalModel::sgr(std::vector<int> p)
{
    // CSI m without parameters is a reset, the same as 0.
    if (p.empty())
        p.push_back(0);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int v = p[i] < 0 ? 0 : p[i];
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
        } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            (v == 38 ? fg_ : bg_) = p[i + 2];
            i += 2;
        } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
            (v == 38 ? fg_ : bg_) = RgbColour | p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4];
            i += 4;
        } else {
            problems_.push_back("SGR " + std::to_string(v));
        }
    }
}

void TerminalModel::privateMode(const std::vector<int>& p, bool set)
{
    for (int m : p) {
        if (m == 7) {
            g_.autoWrap = set;
            pendingWrap_ = false;
        } else if (m == 25) {
            g_.cursorVisible = set;
        } else if (m == 1049 || m == 1047 || m == 47) {
            // A mode that is already in force is skipped: a second swap would bring the wrong
            // screen forward.
            if (set == g_.alternateScreen)
                continue;
            // Saved before the swap and restored after the swap back. The saved position is shared
            // with ESC 7 and CSI s, so either of those in between replaces it.
            if (m == 1049 && set) {
                savedRow_ = g_.cursorRow;
                savedCol_ = g_.cursorCol;
            }
            std::swap(g_.cells, otherScreen_);
            g_.alternateScreen = set;
            // Runs after the swap, so it clears the alternate screen and leaves the main one
            // untouched in otherScreen_.
            if (set && m == 1049)
                for (int y = 0; y < g_.rows; ++y)
                    erase(y, 0, g_.cols);
            if (m == 1049 && !set) {
                g_.cursorRow = savedRow_;
                g_.cursorCol = savedCol_;
            }
        } else {
            problems_.push_back("private mode " + std::to_string(m) + (set ? "h" : "l"));
        }
    }
}

void TerminalModel::csi(char final, const std::string& params, char marker)
{
    const std::vector<int> p = numbers(params);
    if (marker == '?' && (final == 'h' || final == 'l')) {
        privateMode(p, final == 'h');
        return;
    }
    if (marker) {
        problems_.push_back(std::string("CSI ") + marker + " " + final);  // queries and modes: nothing drawn
        return;
    }
    const int n = count(p, 0, 1);
    int& row = g_.cursorRow;
    int& col = g_.cursorCol;
    const int rows = g_.rows, cols = g_.cols;
    // A colour change between the last column and the next glyph must not lose the pending wrap;
    // other sequences that get this far cancel it.
    if (final != 'm')
        pendingWrap_ = false;
    switch (final) {
    case 'H':
    case 'f':
        // Parameters count from 1: CSI 5;10H goes to row 4, column 9, and CSI H to the top left.
        // row and col are references into the grid and may leave it until the clamp at the end.
        row = count(p, 0, 1) - 1;
        col = count(p, 1, 1) - 1;
        break;
    case 'A': row -= n; break;
    case 'B': row += n; break;
    case 'C': col += n; break;
    case 'D': col -= n; break;
    case 'E': row += n, col = 0; break;
    case 'F': row -= n, col = 0; break;
    case 'G':
    case '`': col = n - 1; break;
    case 'd': row = n - 1; break;
    case 'J': {
        const int m = mode(p, 0);
        // Mode 0 takes the rows below, mode 1 the rows above, and higher modes the whole display.
        // The cursor's own row is then erased in part: from the cursor on for 0, up to and
        // including it for 1.
        const int fromRow = m == 0 ? row + 1 : 0, toRow = m == 1 ? row : rows;
        for (int y = fromRow; y < toRow; ++y)
            erase(y, 0, cols);
        if (m == 0)
            erase(row, col, cols);
        else if (m == 1)
            erase(row, 0, col + 1);
        break;
    }
    case 'K': {
        const int m = mode(p, 0);
        erase(row, m == 0 ? col : 0, m == 1 ? col + 1 : cols);
        break;
    }
    case 'X': erase(row, col, col + n); break;
    case '@': {
        // Cells shift right within the row and the last k are lost. The ranges overlap, so the
        // copy runs backwards: with 80 columns, n = 3 at column 10 moves 10-76 to 13-79 and blanks
        // 10-12.
        auto rowBegin = g_.cells.begin() + row * cols;
        const int k = std::min(n, cols - col);
        std::move_backward(rowBegin + col, rowBegin + cols - k, rowBegin + cols);
        erase(row, col, col + k);
        break;
    }
    case 'P': {
        // The reverse of the insertion: at column 10 with n = 3, cells 13-79 move to 10-76 and
        // 77-79 are blanked.
        auto rowBegin = g_.cells.begin() + row * cols;
        const int k = std::min(n, cols - col);
        std::move(rowBegin + col + k, rowBegin + cols, rowBegin + col);
        erase(row, cols - k, cols);
        break;
    }
    case 'L':
        // Inserting lines is a scroll down of the part from the cursor's row to the region's
        // bottom, so rows above stay; outside the region it does nothing. Deleting lines scrolls
        // the same part up.
        if (row >= top_ && row <= bottom_)
            for (int i = 0; i < n; ++i)
                scrollDown(row, bottom_);
        break;
    case 'M':
        if (row >= top_ && row <= bottom_)
            for (int i = 0; i < n; ++i)
                scrollUp(row, bottom_);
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
        // CSI 5;20r sets rows 4 to 19, and without parameters the region is the whole display. The
        // bottom is clamped to no less than the top, since the scrolling code relies on that
        // order.
        top_ = std::clamp(count(p, 0, 1) - 1, 0, rows - 1);
        bottom_ = std::clamp(count(p, 1, rows) - 1, top_, rows - 1);
        row = col = 0;
        break;
    case 's':
        savedRow_ = row;
        savedCol_ = col;
        break;
    case 'u':
        row = savedRow_;
        col = savedCol_;
        break;
    case 'm': sgr(p); break;
    default: problems_.push_back(std::string("CSI ") + final); break;
    }
    // The single place where relative moves and large positions are brought back onto the display,
    // so cases above that index cells must do so before moving the cursor.
    row = std::clamp(row, 0, rows - 1);
    col = std::clamp(col, 0, cols - 1);
}

void TerminalModel::feed(std::string_view more)
{
    // The held bytes start at the beginning of their sequence, which is parsed again from there,
    // so no parser state has to be kept between calls.
    const std::string s = partial_ + std::string(more);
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
                // Bytes from 0x20 to 0x3F belong to the sequence; the first one outside that range
                // is taken as its final byte.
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
                // a string, up to BEL or ESC backslash: nothing drawn
                std::size_t j = i + 2;
                // An ESC at the very end of the input cannot be judged yet: the scan runs past it
                // and the whole string waits for more.
                while (j < s.size() && s[j] != '\a' && !(s[j] == '\x1b' && j + 1 < s.size() && s[j + 1] == '\\'))
                    ++j;
                if (j >= s.size()) {
                    partial_ = s.substr(i);
                    return;
                }
                problems_.push_back(std::string("ESC ") + k + " string");
                i = s[j] == '\a' ? j + 1 : j + 2;
            } else if (k == '(' || k == ')' || k == '*' || k == '+' || k == '#') {
                // These sequences have a third byte, which must be consumed here or it would be
                // drawn as a glyph.
                if (i + 2 >= s.size()) {
                    partial_ = s.substr(i);
                    return;
                }
                problems_.push_back(std::string("ESC ") + k + s[i + 2]);
                i += 3;
            } else {
                if (k == '7') {
                    savedRow_ = g_.cursorRow;
                    savedCol_ = g_.cursorCol;
                } else if (k == '8') {
                    g_.cursorRow = savedRow_;
                    g_.cursorCol = savedCol_;
                } else if (k == 'M') {
                    // Reverse index: at the region's top row the text moves down instead of the
                    // cursor moving up.
                    if (g_.cursorRow == top_)
                        scrollDown(top_, bottom_);
                    else if (g_.cursorRow > 0)
                        --g_.cursorRow;
                } else if (k == 'D') {
                    lineFeed();
                } else if (k == 'E') {
                    g_.cursorCol = 0;
                    lineFeed();
                } else {
                    problems_.push_back(std::string("ESC ") + k);
                }
                i += 2;
            }
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            if (b == '\r') {
                g_.cursorCol = 0;
                pendingWrap_ = false;
            } else if (b == '\n') {
                lineFeed();
            } else {
                // Bytes other than CR and LF are noted even when they are acted on, as vertical
                // tab, form feed and backspace are.
                problems_.push_back("control byte " + std::to_string(b));
                if (b == 0x0B || b == 0x0C) {
                    lineFeed();
                } else if (b == '\b' && g_.cursorCol > 0) {
                    --g_.cursorCol;
                    pendingWrap_ = false;
                }
            }
            ++i;
            continue;
        }
        // The lead byte's high bits give the length: 0xE2 starts three bytes. A stray continuation
        // byte gives 0 and is skipped alone.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0) {
            problems_.push_back("bad UTF-8 lead");
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(len) > s.size()) {
            partial_ = s.substr(i);
            return;
        }
        // The mask keeps the lead byte's payload bits: for 0xE2 0x96 0x88 it leaves 2, and adding
        // six bits from each tail gives 0x96, then U+2588.
        char32_t u = len == 1 ? b : static_cast<char32_t>(b & (0x7F >> len));
        for (int k = 1; k < len; ++k) {
            const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) {
                problems_.push_back("bad UTF-8 tail");
                // Shortens the sequence to the bytes before the bad one, which is then read again
                // as the start of something new.
                len = k;
                break;
            }
            u = u << 6 | (t & 0x3F);
        }
        put(u);
        i += static_cast<std::size_t>(len);
    }
}
