#include "terminal/renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dos/cp437.h"
#include "terminal/ascii_fallback.h"
#include "terminal/bbs_sgr.h"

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

struct ByteSet {
    bool has[256] = {};
};
constexpr ByteSet OddGlyphSet = [] {
    ByteSet set;
    for (const ByteRange& r : OddGlyphs)
        for (int b = r.first; b <= r.last; ++b)
            set.has[b] = true;
    return set;
}();

// Longest run of unchanged cells worth sending again rather than moving over.
constexpr int MaxRewrite = 5;

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// Length of ESC [ n <final>, the count left out when it is 1.
int countLength(int n) { return 3 + (n != 1 ? digits(n) : 0); }

void appendNumber(std::string& out, int n)
{
    if (n >= 100)
        out += static_cast<char>('0' + n / 100);
    if (n >= 10)
        out += static_cast<char>('0' + n / 10 % 10);
    out += static_cast<char>('0' + n % 10);
}

void appendCount(std::string& out, int n, char final)
{
    out += "\x1b[";
    if (n != 1)
        appendNumber(out, n);
    out += final;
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
        return static_cast<std::uint8_t>(f.caps.byteGlyphs[ch]);
    return (ch == 0x00 || ch == 0xFF) ? 0x20 : ch;
}

bool narrow(const Frame& f, std::uint8_t glyph) { return !mayBeDrawnWide(glyph, f.caps); }

// The bytes sent for a CP437 byte: UTF-8, or the target's one byte.
int encodeGlyph(const Frame& f, std::uint8_t ch, char* out)
{
    if (!f.caps.utf8) {
        out[0] = f.caps.byteGlyphs[ch];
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

// The bytes of sending the wanted cells from..to-1 of row y again, in the
// current attributes, or -1 when those attributes would not draw them right
// or one of them may be wide.
int rewriteLength(const Frame& f, int y, int from, int to)
{
    if (to - from > MaxRewrite || f.v.sgr < 0)
        return -1;
    int n = 0;
    for (int x = from; x < to; ++x) {
        const Cell& want = f.s.cells[y][x];
        const std::uint8_t g = glyphOf(f, want.ch);
        if (!narrow(f, g))
            return -1;
        if (g == ' ' ? bg(f.v.sgr) != bg(want.attr) : f.v.sgr != want.attr)
            return -1;
        n += !f.caps.utf8 || Cp437ToUnicode[want.ch] < 0x80 ? 1 : Cp437ToUnicode[want.ch] < 0x800 ? 2 : 3;
    }
    return n;
}

// A cursor move is a way to the row, then a way along it. Each candidate
// is costed in bytes; only the shortest is sent.
enum class AlongKind : std::uint8_t { None, Column, Right, Left, Rewrite };
struct Along {
    int cost = 0;
    bool carriageReturn = false;  // a CR first, the rest from column 0
    AlongKind kind = AlongKind::None;
    int start = 0;  // column the relative part starts from
};

enum class RowKind : std::uint8_t { Same, Absolute, Up, Down, NextLine, PreviousLine, CrLf };
struct Plan {
    int cost = 0;
    RowKind row = RowKind::Same;
    int count = 0;
    Along along;
};

// From column 0 of row y to column `to`.
Along fromLeftEdge(const Frame& f, int y, int to)
{
    Along a;
    if (to == 0)
        return a;
    a.kind = AlongKind::Right;
    a.cost = countLength(to);
    const int r = rewriteLength(f, y, 0, to);
    if (r >= 0 && r < a.cost) {
        a.kind = AlongKind::Rewrite;
        a.cost = r;
    }
    return a;
}

// Along row y from column `from` (-1: not known) to column `to`.
Along horizontal(const Frame& f, int y, int from, int to)
{
    Along best;
    if (from == to)
        return best;
    Along cr = fromLeftEdge(f, y, to);
    cr.carriageReturn = true;
    cr.cost += 1;
    best = cr;
    if (f.caps.vtMoves && countLength(to + 1) <= best.cost)
        best = Along{countLength(to + 1), false, AlongKind::Column, 0};  // absolute
    if (from < 0)
        return best;
    if (to > from) {
        if (countLength(to - from) < best.cost)
            best = Along{countLength(to - from), false, AlongKind::Right, from};
        const int r = rewriteLength(f, y, from, to);
        if (r >= 0 && r < best.cost)
            best = Along{r, false, AlongKind::Rewrite, from};
    } else if (countLength(from - to) < best.cost) {
        best = Along{countLength(from - to), false, AlongKind::Left, from};
    }
    return best;
}

// The shortest way from the terminal's cursor to row y, column x.
Plan planMove(const Frame& f, int y, int x)
{
    const int cy = f.v.cursorRow, cx = f.v.cursorCol;
    Plan best;
    if (cy == y && cx == x)
        return best;
    best.row = RowKind::Absolute;
    best.cost = 3 + (y > 0 ? digits(y + 1) : 0) + (x > 0 ? 1 + digits(x + 1) : 0);
    if (cy == y) {
        const Along a = horizontal(f, y, cx, x);
        if (a.cost < best.cost)
            best = Plan{a.cost, RowKind::Same, 0, a};
    } else if (cy >= 0) {
        const int d = y - cy, n = d > 0 ? d : -d;
        const Along a = horizontal(f, y, cx, x);
        if (countLength(n) + a.cost < best.cost)
            best = Plan{countLength(n) + a.cost, d > 0 ? RowKind::Down : RowKind::Up, n, a};
        const Along l = fromLeftEdge(f, y, x);  // the line moves end in column 0
        if (f.caps.vtMoves && countLength(n) + l.cost < best.cost)
            best = Plan{countLength(n) + l.cost, d > 0 ? RowKind::NextLine : RowKind::PreviousLine, n, l};
        if (d == 1 && 2 + l.cost < best.cost)
            best = Plan{2 + l.cost, RowKind::CrLf, 1, l};
    }
    return best;
}

int moveCost(Frame& f, int fromRow, int fromCol, int y, int x)
{
    const int keepRow = f.v.cursorRow, keepCol = f.v.cursorCol;
    f.v.cursorRow = fromRow;
    f.v.cursorCol = fromCol;
    const int n = planMove(f, y, x).cost;
    f.v.cursorRow = keepRow;
    f.v.cursorCol = keepCol;
    return n;
}

void putGlyph(Frame& f, std::uint8_t ch);

void moveTo(Frame& f, int y, int x)
{
    const Plan p = planMove(f, y, x);
    std::string& out = f.out;
    switch (p.row) {
    case RowKind::Same: break;
    case RowKind::Absolute:
        out += "\x1b[";
        if (y > 0)
            appendNumber(out, y + 1);
        if (x > 0) {
            out += ';';
            appendNumber(out, x + 1);
        }
        out += 'H';
        break;
    case RowKind::Up: appendCount(out, p.count, 'A'); break;
    case RowKind::Down: appendCount(out, p.count, 'B'); break;
    case RowKind::NextLine: appendCount(out, p.count, 'E'); break;
    case RowKind::PreviousLine: appendCount(out, p.count, 'F'); break;
    case RowKind::CrLf: out += "\r\n"; break;
    }
    if (p.row != RowKind::Absolute) {
        if (p.along.carriageReturn)
            out += '\r';
        switch (p.along.kind) {
        case AlongKind::None: break;
        case AlongKind::Column: appendCount(out, x + 1, 'G'); break;
        case AlongKind::Right: appendCount(out, x - p.along.start, 'C'); break;
        case AlongKind::Left: appendCount(out, p.along.start - x, 'D'); break;
        case AlongKind::Rewrite:
            for (int c = p.along.start; c < x; ++c)
                putGlyph(f, f.s.cells[y][c].ch);
            break;
        }
    }
    f.v.cursorRow = y;
    f.v.cursorCol = x;
}

void setAttr(Frame& f, std::uint8_t attr)
{
    if (f.v.sgr == attr)
        return;
    f.out += "\x1b[";
    if (f.caps.depth == ColourDepth::AnsiBbs)
        appendBbsSgrChange(f.out, f.v.sgr, attr);
    else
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

// The terminal's cursor after a cell drawn in column x: on a terminal that
// wraps at once, the last column sends it on to the next row (or holds it
// there, on one that defers the wrap), so it is placed afresh.
void stepAfter(Frame& f, int x)
{
    if (f.caps.wrapsAtOnce && x + 1 >= f.v.cols)
        f.v.cursorRow = f.v.cursorCol = -1;
    else
        f.v.cursorCol = columnAfter(f, x);
}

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
    // reach the terminal's right edge. A terminal that wraps at once has the
    // bottom-right blank erased, never written.
    const bool corner = f.caps.wrapsAtOnce && y == ScreenRows - 1 && last == ScreenCols - 1;
    const bool toLineEnd = end == ScreenCols && f.v.cols == ScreenCols && (countLength(m) > 3 || corner);
    const int erased = toLineEnd ? ScreenCols - 1 : last;
    const bool canErase = toLineEnd || f.caps.vtMoves;
    int eraseCost = toLineEnd ? 3 : countLength(m), spacesCost = m;
    if (next < ScreenCols) {
        eraseCost += moveCost(f, y, x, y, next);
        spacesCost += moveCost(f, y, columnAfter(f, last), y, next);
    }
    const bool erasing = corner || (canErase && eraseCost < spacesCost);
    const std::uint16_t attr = static_cast<std::uint16_t>(f.v.sgr);
    for (int i = x; i <= (erasing ? erased : last); ++i)
        f.v.cells[y][i] = {' ', attr};
    if (erasing && toLineEnd) {
        f.out += "\x1b[K";
    } else if (erasing) {
        appendCount(f.out, m, 'X');
    } else {
        f.out.append(static_cast<std::size_t>(m), ' ');
        stepAfter(f, last);
    }
    return last + 1;
}

bool rowAsShown(const Frame& f, int y)
{
    return f.v.shownValid && std::memcmp(f.v.shown[y], f.s.cells[y], sizeof f.s.cells[y]) == 0;
}

// The bottom-right glyph on a terminal that wraps at once: drawn one cell
// to the left and pushed into the corner by an inserted blank, then the
// cell to its left drawn again.
void drawCorner(Frame& f)
{
    const int y = ScreenRows - 1, x = ScreenCols - 1;
    const Cell& corner = f.s.cells[y][x];
    const Cell& left = f.s.cells[y][x - 1];
    moveTo(f, y, x - 1);
    setAttr(f, corner.attr);
    putGlyph(f, corner.ch);
    f.out += "\x1b[D\x1b[@";
    setAttr(f, left.attr);
    putGlyph(f, left.ch);
    f.v.cells[y][x] = {glyphOf(f, corner.ch), corner.attr};
    f.v.cells[y][x - 1] = {glyphOf(f, left.ch), left.attr};
    f.v.cursorCol = x;
}

void drawRow(Frame& f, int y)
{
    if (rowAsShown(f, y))
        return;
    int x = 0;
    while (x < ScreenCols) {
        if (looksSame(f, y, x)) {
            ++x;
            continue;
        }
        if (f.caps.wrapsAtOnce && y == ScreenRows - 1 && x == ScreenCols - 1 && glyphOf(f, f.s.cells[y][x].ch) != ' ') {
            drawCorner(f);
            break;
        }
        moveTo(f, y, x);
        const std::uint8_t attr = f.s.cells[y][x].attr;
        std::uint8_t g = glyphOf(f, f.s.cells[y][x].ch);
        if (g == ' ') {
            x = drawBlanks(f, y, x);
            continue;
        }
        setAttr(f, attr);
        // The glyph, and those after it that changed too, in the same attributes.
        for (;;) {
            putGlyph(f, f.s.cells[y][x].ch);
            f.v.cells[y][x] = {g, attr};
            if (!narrow(f, g)) {
                // Where a glyph that may be two cells wide left the cursor
                // is not known: the next cell is placed absolutely.
                f.v.cursorCol = -1;
                ++x;
                break;
            }
            stepAfter(f, x);
            if (++x == ScreenCols || f.s.cells[y][x].attr != attr || looksSame(f, y, x))
                break;
            if (f.caps.wrapsAtOnce && y == ScreenRows - 1 && x == ScreenCols - 1)
                break;  // the corner is drawn on its own
            g = glyphOf(f, f.s.cells[y][x].ch);
            if (g == ' ')
                break;
        }
    }
}

void drawAll(Frame& f)
{
    for (int y = 0; y < ScreenRows; ++y)
        drawRow(f, y);
    moveTo(f, f.s.row, f.s.col);
    std::memcpy(f.v.shown, f.s.cells, sizeof f.v.shown);
    f.v.shownValid = true;
}

int changedCells(const Frame& f)
{
    int n = 0;
    for (int y = 0; y < ScreenRows; ++y)
        if (!rowAsShown(f, y))
            for (int x = 0; x < ScreenCols; ++x)
                n += !looksSame(f, y, x);
    return n;
}

// CP437 bytes drawn as a blank, whatever the character set sent.
bool blankByte(std::uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; }

// The most frequent attribute of the screen's blanks, blink left out: what
// the terminal is cleared in when the screen covers it whole.
std::uint8_t commonBlankAttr(const Screen& s)
{
    std::uint16_t count[128] = {};
    for (const auto& row : s.cells)
        for (const Cell& c : row)
            if (blankByte(c.ch))
                ++count[c.attr & 0x7F];
    return static_cast<std::uint8_t>(std::max_element(count, count + 128) - count);
}

// A clear of the whole terminal: in the screen's commonest blank, or in the
// terminal's own colours where it is larger than the screen.
bool clearInColour(const Frame& f) { return f.v.rows == ScreenRows && f.v.cols == ScreenCols; }

// The cells a clear in attr would leave to draw: all but the blanks it makes.
int cellsAfterClear(const Frame& f, std::uint8_t attr)
{
    if (!clearInColour(f))
        return ScreenRows * ScreenCols;
    int n = 0;
    for (const auto& row : f.s.cells)
        for (const Cell& c : row)
            n += !(blankByte(c.ch) && bg(c.attr) == bg(attr));
    return n;
}

void clearAll(Frame& f, std::uint8_t blankAttr)
{
    std::uint16_t attr = TerminalView::DefaultAttr;
    if (clearInColour(f)) {
        f.v.sgr = -1;
        setAttr(f, blankAttr);
        attr = blankAttr;
    } else {
        // the terminal beyond the screen stays in its own colours
        f.out += "\x1b[0m";
        f.v.sgr = -1;
    }
    f.out += "\x1b[2J";
    for (auto& row : f.v.cells)
        std::fill(row, row + ScreenCols, TerminalView::Cell{' ', attr});
    f.v.cursorRow = f.v.cursorCol = -1;
    f.v.shownValid = false;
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
    return OddGlyphSet.has[ch] || (caps.wideAmbiguous && ch >= 0x80 && ch != 0xFF);
}

void forgetView(TerminalView& view)
{
    view.shownValid = false;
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
        clearAll(f, commonBlankAttr(s));
        view.drawn = true;
        view.notice = false;
        drawAll(f);
        return;
    }
    // Much changed: a clear and the screen afresh, when that leaves fewer
    // cells to draw.
    const int changed = changedCells(f);
    if (changed > 2 * ScreenCols) {
        const std::uint8_t blankAttr = commonBlankAttr(s);
        if (changed > cellsAfterClear(f, blankAttr) + 2 * ScreenCols)
            clearAll(f, blankAttr);
    }
    drawAll(f);
}
