#include "console/renderer.h"

#include <algorithm>
#include <cstdio>

#include "console/ascii_fallback.h"
#include "console/cp437.h"

const char* const TooSmallNotice[3] = {
    "Brisquell needs a terminal",
    "of at least 80 x 25;",
    "this one is %d x %d.",
};

namespace {

// The picture symbols of CP437 - faces, card suits, notes, arrows, the
// house - which fonts and terminals may take for emoji and draw two cells
// wide even where the locale says one. Box lines, blocks, shades, letters
// and signs are one cell wide wherever the locale is not CJK.
struct ByteRange {
    std::uint8_t first, last;
};
constexpr ByteRange OddGlyphs[] = {{0x01, 0x1F}, {0x7F, 0x7F}};

// Longest run of unchanged cells worth sending again rather than moving over.
constexpr int MaxRewrite = 5;

// A few bytes of cursor movement: one candidate among several.
struct Seq {
    char b[40];
    int n = 0;
    void add(char c) { b[n++] = c; }
    void add(const char* s)
    {
        while (*s)
            b[n++] = *s++;
    }
    void add(const Seq& o)
    {
        std::copy(o.b, o.b + o.n, b + n);
        n += o.n;
    }
    void num(int v)
    {
        if (v >= 100)
            add(static_cast<char>('0' + v / 100));
        if (v >= 10)
            add(static_cast<char>('0' + v / 10 % 10));
        add(static_cast<char>('0' + v % 10));
    }
};

void keepShorter(Seq& best, const Seq& s)
{
    if (s.n < best.n)
        best = s;
}

// ESC [ n <final>, the count left out when it is 1.
Seq countSeq(int n, char final)
{
    Seq s;
    s.add("\x1b[");
    if (n != 1)
        s.num(n);
    s.add(final);
    return s;
}

int bg(int attr) { return (attr >> 4) & 0x07; }

struct Frame {
    TerminalView& v;
    const Screen& s;
    const TerminalCaps& caps;
    std::string& out;
};

std::uint8_t glyphOf(const Frame& f, std::uint8_t ch)
{
    if (!f.caps.utf8)
        return static_cast<std::uint8_t>(Cp437ToAscii[ch]);
    return (ch == 0x00 || ch == 0xFF) ? 0x20 : ch;
}

bool narrow(const Frame& f, std::uint8_t glyph) { return !mayBeDrawnWide(glyph, f.caps); }

// The bytes sent for a CP437 byte: UTF-8, or its ASCII stand-in.
int encodeGlyph(const Frame& f, std::uint8_t ch, char* out)
{
    if (!f.caps.utf8) {
        out[0] = Cp437ToAscii[ch];
        return 1;
    }
    const char32_t u = Cp437ToUnicode[ch];
    if (u < 0x80) {
        out[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}

bool looksSame(const Frame& f, int y, int x)
{
    const TerminalView::Cell& have = f.v.cells[y][x];
    const Cell& want = f.s.cells[y][x];
    const std::uint8_t g = glyphOf(f, want.ch);
    if (have.glyph != g)
        return false;
    if (g == ' ')  // a blank shows its background only
        return have.attr != TerminalView::DefaultAttr && bg(have.attr) == bg(want.attr);
    return have.attr == want.attr;
}

// Sending the wanted cells from..to-1 of row y again, in the current
// attributes, when those attributes draw them right and none may be wide.
bool rewrite(const Frame& f, int y, int from, int to, Seq& s)
{
    if (to - from > MaxRewrite || f.v.sgr < 0)
        return false;
    for (int x = from; x < to; ++x) {
        const Cell& want = f.s.cells[y][x];
        const std::uint8_t g = glyphOf(f, want.ch);
        if (!narrow(f, g))
            return false;
        if (g == ' ' ? bg(f.v.sgr) != bg(want.attr) : f.v.sgr != want.attr)
            return false;
    }
    for (int x = from; x < to; ++x)
        s.n += encodeGlyph(f, f.s.cells[y][x].ch, s.b + s.n);
    return true;
}

// From column 0 of row y to column `to`.
Seq fromLeftEdge(const Frame& f, int y, int to)
{
    Seq best;
    if (to == 0)
        return best;
    best = countSeq(to, 'C');
    Seq r;
    if (rewrite(f, y, 0, to, r))
        keepShorter(best, r);
    return best;
}

// Along row y from column `from` (-1: not known) to column `to`.
Seq horizontal(const Frame& f, int y, int from, int to)
{
    Seq best;
    if (from == to)
        return best;
    best = countSeq(to + 1, 'G');  // absolute column
    Seq cr;
    cr.add('\r');
    cr.add(fromLeftEdge(f, y, to));
    keepShorter(best, cr);
    if (from >= 0) {
        if (to > from) {
            keepShorter(best, countSeq(to - from, 'C'));
            Seq r;
            if (rewrite(f, y, from, to, r))
                keepShorter(best, r);
        } else {
            keepShorter(best, countSeq(from - to, 'D'));
        }
    }
    return best;
}

// The shortest way from the terminal's cursor to row y, column x.
Seq planMove(const Frame& f, int y, int x)
{
    const int cy = f.v.cursorRow, cx = f.v.cursorCol;
    if (cy == y && cx == x)
        return Seq{};
    Seq best;
    best.add("\x1b[");
    if (y > 0)
        best.num(y + 1);
    if (x > 0) {
        best.add(';');
        best.num(x + 1);
    }
    best.add('H');
    if (cy == y) {
        keepShorter(best, horizontal(f, y, cx, x));
    } else if (cy >= 0) {
        const int d = y - cy;
        Seq vertical = countSeq(d > 0 ? d : -d, d > 0 ? 'B' : 'A');
        vertical.add(horizontal(f, y, cx, x));
        keepShorter(best, vertical);
        Seq line = countSeq(d > 0 ? d : -d, d > 0 ? 'E' : 'F');  // to column 0 of that line
        line.add(fromLeftEdge(f, y, x));
        keepShorter(best, line);
        if (d == 1) {
            Seq crlf;
            crlf.add("\r\n");
            crlf.add(fromLeftEdge(f, y, x));
            keepShorter(best, crlf);
        }
    }
    return best;
}

int moveCost(Frame& f, int fromRow, int fromCol, int y, int x)
{
    const int keepRow = f.v.cursorRow, keepCol = f.v.cursorCol;
    f.v.cursorRow = fromRow;
    f.v.cursorCol = fromCol;
    const int n = planMove(f, y, x).n;
    f.v.cursorRow = keepRow;
    f.v.cursorCol = keepCol;
    return n;
}

void moveTo(Frame& f, int y, int x)
{
    const Seq s = planMove(f, y, x);
    f.out.append(s.b, static_cast<std::size_t>(s.n));
    f.v.cursorRow = y;
    f.v.cursorCol = x;
}

void setAttr(Frame& f, std::uint8_t attr)
{
    if (f.v.sgr == attr)
        return;
    f.out += "\x1b[";
    appendSgrChange(f.out, f.v.sgr, attr, f.caps.depth);
    f.out += 'm';
    f.v.sgr = attr;
}

void putGlyph(Frame& f, std::uint8_t ch)
{
    char bytes[4];
    f.out.append(bytes, static_cast<std::size_t>(encodeGlyph(f, ch, bytes)));
}

// After a cell drawn in column x, with auto-wrap off.
int columnAfter(const Frame& f, int x) { return std::min(x + 1, f.v.cols - 1); }

// Blanks from column x of row y on, all of x's background: sent as spaces
// or erased in place, whichever is shorter with the move that follows.
// Returns the column after the last one done.
int drawBlanks(Frame& f, int y, int x)
{
    const int background = bg(f.s.cells[y][x].attr);
    if (f.v.sgr < 0)
        setAttr(f, f.s.cells[y][x].attr);
    else if (bg(f.v.sgr) != background)
        setAttr(f, static_cast<std::uint8_t>((f.v.sgr & 0x8F) | (background << 4)));
    int last = x, end = x;
    for (; end < ScreenCols && glyphOf(f, f.s.cells[y][end].ch) == ' ' && bg(f.s.cells[y][end].attr) == background;
         ++end)
        if (!looksSame(f, y, end))
            last = end;
    const int m = last - x + 1;
    int next = last + 1;
    while (next < ScreenCols && looksSame(f, y, next))
        ++next;

    // Erasing: m characters, or to the end of the line where the blanks
    // reach the terminal's right edge.
    Seq erase = countSeq(m, 'X');
    int erased = last;
    if (end == ScreenCols && f.v.cols == ScreenCols && erase.n > 3) {
        erase = Seq{};
        erase.add("\x1b[K");
        erased = ScreenCols - 1;
    }
    int eraseCost = erase.n, spacesCost = m;
    if (next < ScreenCols) {
        eraseCost += moveCost(f, y, x, y, next);
        spacesCost += moveCost(f, y, columnAfter(f, last), y, next);
    }
    const bool erasing = eraseCost < spacesCost;
    const std::uint16_t attr = static_cast<std::uint16_t>(f.v.sgr);
    for (int i = x; i <= (erasing ? erased : last); ++i)
        f.v.cells[y][i] = {' ', attr};
    if (erasing) {
        f.out.append(erase.b, static_cast<std::size_t>(erase.n));
    } else {
        f.out.append(static_cast<std::size_t>(m), ' ');
        f.v.cursorCol = columnAfter(f, last);
    }
    return last + 1;
}

void drawRow(Frame& f, int y)
{
    int x = 0;
    while (x < ScreenCols) {
        if (looksSame(f, y, x)) {
            ++x;
            continue;
        }
        moveTo(f, y, x);
        const Cell& want = f.s.cells[y][x];
        const std::uint8_t g = glyphOf(f, want.ch);
        if (g == ' ') {
            x = drawBlanks(f, y, x);
            continue;
        }
        setAttr(f, want.attr);
        putGlyph(f, want.ch);
        f.v.cells[y][x] = {g, want.attr};
        // After a glyph that may be two cells wide, where the cursor went is
        // not known: the next cell is placed absolutely.
        f.v.cursorCol = narrow(f, g) ? columnAfter(f, x) : -1;
        ++x;
    }
}

void drawAll(Frame& f)
{
    for (int y = 0; y < ScreenRows; ++y)
        drawRow(f, y);
    moveTo(f, f.s.row, f.s.col);
}

int changedCells(const Frame& f)
{
    int n = 0;
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x)
            n += !looksSame(f, y, x);
    return n;
}

// The most frequent attribute of the screen's blanks, blink left out: what
// the terminal is cleared in when the screen covers it whole.
std::uint8_t commonBlankAttr(const Frame& f)
{
    int count[256] = {};
    for (const auto& row : f.s.cells)
        for (const Cell& c : row)
            if (glyphOf(f, c.ch) == ' ')
                ++count[c.attr & ~BlinkBit];
    return static_cast<std::uint8_t>(std::max_element(count, count + 256) - count);
}

void clearAll(Frame& f)
{
    std::uint16_t attr = TerminalView::DefaultAttr;
    if (f.v.rows == ScreenRows && f.v.cols == ScreenCols) {
        const std::uint8_t a = commonBlankAttr(f);
        f.v.sgr = -1;
        setAttr(f, a);
        attr = a;
    } else {
        // the terminal beyond the screen stays in its own colours
        f.out += "\x1b[0m";
        f.v.sgr = -1;
    }
    f.out += "\x1b[2J";
    for (auto& row : f.v.cells)
        std::fill(row, row + ScreenCols, TerminalView::Cell{' ', attr});
    f.v.cursorRow = f.v.cursorCol = -1;
}

void showNotice(Frame& f)
{
    f.out += "\x1b[0m\x1b[2J";
    for (int i = 0; i < 3 && i < f.v.rows; ++i) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, TooSmallNotice[i], f.v.cols, f.v.rows);
        f.out += "\x1b[";
        f.out += std::to_string(i + 1);
        f.out += 'H';
        f.out.append(line, static_cast<std::size_t>(std::clamp(n, 0, std::min<int>(f.v.cols, sizeof line - 1))));
    }
    f.v.sgr = -1;
    f.v.cursorRow = f.v.cursorCol = -1;
}

}  // namespace

bool mayBeDrawnWide(std::uint8_t ch, const TerminalCaps& caps)
{
    if (!caps.utf8)
        return false;  // ASCII stand-ins
    if (caps.wideAmbiguous && ch >= 0x80 && ch != 0xFF)
        return true;
    for (const ByteRange& r : OddGlyphs)
        if (ch >= r.first && ch <= r.last)
            return true;
    return false;
}

void forgetView(TerminalView& view)
{
    view.drawn = false;
    view.notice = false;
    view.cursorRow = view.cursorCol = -1;
    view.sgr = -1;
}

void resizeView(TerminalView& view, int rows, int cols)
{
    view.rows = rows;
    view.cols = cols;
    forgetView(view);
}

void renderFrame(TerminalView& view, const Screen& s, const TerminalCaps& caps, std::string& out)
{
    Frame f{view, s, caps, out};
    if (view.rows < ScreenRows || view.cols < ScreenCols) {
        if (!view.notice)
            showNotice(f);
        view.notice = true;
        view.drawn = false;
        return;
    }
    if (!view.drawn) {
        clearAll(f);
        view.drawn = true;
        view.notice = false;
        drawAll(f);
        return;
    }
    if (changedCells(f) < ScreenRows * ScreenCols / 4) {
        drawAll(f);
        return;
    }
    // Much has changed: the changes, or a clear and the screen afresh,
    // whichever is shorter.
    const TerminalView before = view;
    const std::size_t start = out.size();
    drawAll(f);
    const std::size_t changes = out.size();
    TerminalView afresh = before;
    Frame g{afresh, s, caps, out};
    clearAll(g);
    drawAll(g);
    if (out.size() - changes < changes - start) {
        out.erase(start, changes - start);
        view = afresh;
    } else {
        out.resize(changes);
    }
}
