#include "render/renderer.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "dos/cp437.h"
#include "render/ascii_fallback.h"
#include "render/bbs_sgr.h"
#include "render/decimal.h"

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

// Per target, what a CP437 byte becomes, as read-only tables: the glyph the
// view keeps (UTF-8: the byte itself, blanks as 0x20; otherwise the byte the
// target sends), the bytes sent (UTF-8: up to three, the count in the top
// byte), and whether it is surely one cell wide.
struct ByteTable {
    std::uint8_t at[256] = {};
};
struct SentTable {
    std::uint32_t at[256] = {};  // bytes in the low three bytes, their count in the top one
};

constexpr ByteTable Utf8Glyphs = [] {
    ByteTable t;
    for (int b = 0; b < 256; ++b)
        t.at[b] = static_cast<std::uint8_t>(b == 0x00 || b == 0xFF ? 0x20 : b);
    return t;
}();

// Cp437ToUnicode is constant-initialized, so it is in place before this.
const SentTable Utf8Sent = [] {
    SentTable t;
    for (int b = 0; b < 256; ++b) {
        const std::uint32_t u = Cp437ToUnicode[b];
        if (u < 0x80)
            t.at[b] = 1u << 24 | u;
        else if (u < 0x800)
            t.at[b] = 2u << 24 | (0xC0 | u >> 6) | (0x80 | (u & 0x3F)) << 8;
        else
            t.at[b] = 3u << 24 | (0xE0 | u >> 12) | (0x80 | ((u >> 6) & 0x3F)) << 8 | (0x80 | (u & 0x3F)) << 16;
    }
    return t;
}();

constexpr ByteTable NarrowUtf8 = [] {
    ByteTable t;
    for (int b = 0; b < 256; ++b)
        t.at[b] = !OddGlyphSet.has[b];
    return t;
}();
constexpr ByteTable NarrowCjk = [] {
    ByteTable t;
    for (int b = 0; b < 256; ++b)
        t.at[b] = !OddGlyphSet.has[b] && !(b >= 0x80 && b != 0xFF);
    return t;
}();
constexpr ByteTable AllNarrow = [] {
    ByteTable t;
    for (auto& n : t.at)
        n = 1;
    return t;
}();

// Longest run of unchanged cells worth sending again rather than moving over.
constexpr int MaxRewrite = 5;

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// Length of ESC [ n <final>, the count left out when it is 1.
int countLength(int n) { return 3 + (n != 1 ? digits(n) : 0); }

void appendCount(std::string& out, int n, char final)
{
    out += "\x1b[";
    if (n != 1)
        appendDecimal(out, static_cast<unsigned>(n));
    out += final;
}

int bg(int attr) { return (attr >> 4) & 0x07; }

// A cell key has the glyph in the low byte, the attributes in the high
// one. Of a blank only the background counts, since that is all a blank
// shows. A blank in the terminal's own colours is OwnColoursBlank, with no
// background at all: it looks like no cell of the screen.
constexpr CellKey OwnColoursBlank = 0x0F00 | ' ';

CellKey cellKeyOf(std::uint8_t glyph, int attr)
{
    return static_cast<CellKey>(glyph | (attr & (glyph == ' ' ? 0x70 : 0xFF)) << 8);
}

struct Frame {
    Frame(TerminalView& view, const Screen& screen, const TerminalCaps& c, std::string& o)
        : v(view), s(screen), caps(c), out(o)
    {
        for (int ch = 0; ch < 256; ++ch)
            cellKeyMask[ch] = cellKeyOf(glyphs[ch], 0xFF);
    }
    TerminalView& v;
    const Screen& s;
    const TerminalCaps& caps;
    std::string& out;
    // The target's tables: the view's glyph for each CP437 byte, and 1 where
    // it is surely one cell wide.
    const std::uint8_t* glyphs = caps.utf8 ? Utf8Glyphs.at : reinterpret_cast<const std::uint8_t*>(caps.byteGlyphs);
    const std::uint8_t* narrow = !caps.utf8 ? AllNarrow.at : caps.wideAmbiguous ? NarrowCjk.at : NarrowUtf8.at;
    // cellKeyMask[ch] & (attr << 8 | 0xFF) is the cell key of a cell: the
    // glyph, and the attribute bits it shows.
    CellKey cellKeyMask[256];
    bool wantReady[ScreenRows] = {};
    CellKey want[ScreenRows][ScreenCols];  // the rows that wantReady says
};

std::uint8_t glyphOf(const Frame& f, std::uint8_t ch) { return f.glyphs[ch]; }

// The cell keys of row y of the screen.
const CellKey* wanted(Frame& f, int y)
{
    if (!f.wantReady[y]) {
        const Cell* row = f.s.cells[y];
        for (int x = 0; x < ScreenCols; ++x)
            f.want[y][x] = static_cast<CellKey>(f.cellKeyMask[row[x].ch] & (row[x].attr << 8 | 0xFF));
        f.wantReady[y] = true;
    }
    return f.want[y];
}

bool looksSame(Frame& f, int y, int x) { return f.v.cellKeys[y][x] == wanted(f, y)[x]; }

// Appends the bytes sent for the CP437 bytes of cells from..to-1 of row y.
void putGlyphs(Frame& f, int y, int from, int to)
{
    char bytes[3 * ScreenCols + 1];  // one more: each glyph is stored as four bytes
    char* p = bytes;
    const Cell* row = f.s.cells[y];
    if (f.caps.utf8) {
        static_assert(std::endian::native == std::endian::little, "the bytes first, their count last");
        for (int x = from; x < to; ++x) {
            const std::uint32_t e = Utf8Sent.at[row[x].ch];
            std::memcpy(p, &e, sizeof e);
            p += e >> 24;
        }
    } else {
        for (int x = from; x < to; ++x)
            *p++ = f.caps.byteGlyphs[row[x].ch];
    }
    f.out.append(bytes, static_cast<std::size_t>(p - bytes));
}

// The bytes of sending the wanted cells from..to-1 of row y again, in the
// current attributes, or -1 when those attributes would not draw them right
// or one of them may be wide.
int rewriteLength(Frame& f, int y, int from, int to)
{
    if (to - from > MaxRewrite || f.v.sgr < 0)
        return -1;
    const CellKey* want = wanted(f, y);
    int n = 0;
    for (int x = from; x < to; ++x) {
        const std::uint8_t ch = f.s.cells[y][x].ch;
        if (!f.narrow[ch] || want[x] != cellKeyOf(f.glyphs[ch], f.v.sgr))
            return -1;
        n += f.caps.utf8 ? static_cast<int>(Utf8Sent.at[ch] >> 24) : 1;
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

enum class RowKind : std::uint8_t { Same, Absolute, Up, Down, NextLine, PreviousLine, CrLf, LineFeeds, CrLineFeeds };

// Most rows down that are worth line feeds (each one byte) rather than CUD.
constexpr int MaxLineFeeds = 3;
struct Plan {
    int cost = 0;
    RowKind row = RowKind::Same;
    int count = 0;
    Along along;
};

// From column 0 of row y to column `to`.
Along fromLeftEdge(Frame& f, int y, int to)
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
Along horizontal(Frame& f, int y, int from, int to)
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
Plan planMove(Frame& f, int y, int x)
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
        if (f.caps.bareLineFeed && d > 0 && d <= MaxLineFeeds) {
            if (d + a.cost < best.cost)
                best = Plan{d + a.cost, RowKind::LineFeeds, d, a};
            if (1 + d + l.cost < best.cost)
                best = Plan{1 + d + l.cost, RowKind::CrLineFeeds, d, l};
        }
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

void moveTo(Frame& f, int y, int x)
{
    const int cx = f.v.cursorCol;
    if (f.v.cursorRow == y && cx == x)
        return;
    // The commonest move: a few cells on along the row, sent again in under
    // three bytes. Every other way costs three bytes or more (a CR first
    // sends these cells and more), so the plan would be this one.
    if (f.v.cursorRow == y && cx >= 0 && x > cx && x - cx <= MaxRewrite) {
        const int r = rewriteLength(f, y, cx, x);
        if (r >= 0 && r < 3) {
            putGlyphs(f, y, cx, x);
            f.v.cursorCol = x;
            return;
        }
    }
    const Plan p = planMove(f, y, x);
    std::string& out = f.out;
    switch (p.row) {
    case RowKind::Same: break;
    case RowKind::Absolute:
        out += "\x1b[";
        if (y > 0)
            appendDecimal(out, static_cast<unsigned>(y + 1));
        if (x > 0) {
            out += ';';
            appendDecimal(out, static_cast<unsigned>(x + 1));
        }
        out += 'H';
        break;
    case RowKind::Up: appendCount(out, p.count, 'A'); break;
    case RowKind::Down: appendCount(out, p.count, 'B'); break;
    case RowKind::NextLine: appendCount(out, p.count, 'E'); break;
    case RowKind::PreviousLine: appendCount(out, p.count, 'F'); break;
    case RowKind::CrLf: out += "\r\n"; break;
    case RowKind::LineFeeds: out.append(static_cast<std::size_t>(p.count), '\n'); break;
    case RowKind::CrLineFeeds:
        out += '\r';
        out.append(static_cast<std::size_t>(p.count), '\n');
        break;
    }
    if (p.row != RowKind::Absolute) {
        if (p.along.carriageReturn)
            out += '\r';
        switch (p.along.kind) {
        case AlongKind::None: break;
        case AlongKind::Column: appendCount(out, x + 1, 'G'); break;
        case AlongKind::Right: appendCount(out, x - p.along.start, 'C'); break;
        case AlongKind::Left: appendCount(out, p.along.start - x, 'D'); break;
        case AlongKind::Rewrite: putGlyphs(f, y, p.along.start, x); break;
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
    // The run: every cell a blank of this background; the last of them
    // that the terminal does not show yet.
    const CellKey* want = wanted(f, y);
    const CellKey blank = want[x];
    int last = x, end = x;
    for (; end < ScreenCols && want[end] == blank; ++end)
        if (f.v.cellKeys[y][end] != blank)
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
    std::fill(&f.v.cellKeys[y][x], &f.v.cellKeys[y][(erasing ? erased : last) + 1], cellKeyOf(' ', f.v.sgr));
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
    putGlyphs(f, y, x, x + 1);
    f.out += "\x1b[D\x1b[@";
    setAttr(f, left.attr);
    putGlyphs(f, y, x - 1, x);
    f.v.cellKeys[y][x] = cellKeyOf(glyphOf(f, corner.ch), corner.attr);
    f.v.cellKeys[y][x - 1] = cellKeyOf(glyphOf(f, left.ch), left.attr);
    f.v.cursorCol = x;
}

// The first column from x on whose cell the terminal does not show yet, or
// ScreenCols: four cells compared at a time.
int nextChange(Frame& f, int y, int x)
{
    const CellKey* want = wanted(f, y);
    const CellKey* have = f.v.cellKeys[y];
    for (; x + 4 <= ScreenCols; x += 4) {
        std::uint64_t a, b;
        std::memcpy(&a, want + x, sizeof a);
        std::memcpy(&b, have + x, sizeof b);
        if (a != b)
            break;
    }
    while (x < ScreenCols && want[x] == have[x])
        ++x;
    return x;
}

void drawRow(Frame& f, int y)
{
    if (rowAsShown(f, y))
        return;
    const CellKey* want = wanted(f, y);
    CellKey* have = f.v.cellKeys[y];
    const bool cornerRow = f.caps.wrapsAtOnce && y == ScreenRows - 1;
    for (int x = nextChange(f, y, 0); x < ScreenCols; x = nextChange(f, y, x)) {
        const CellKey k = want[x];
        const std::uint8_t g = static_cast<std::uint8_t>(k);
        if (cornerRow && x == ScreenCols - 1 && g != ' ') {
            drawCorner(f);
            break;
        }
        moveTo(f, y, x);
        if (g == ' ') {
            x = drawBlanks(f, y, x);
            continue;
        }
        const std::uint8_t attr = f.s.cells[y][x].attr;
        setAttr(f, attr);
        // The glyph, and those after it that changed too, in the same
        // attributes: one cell key compare a cell. A glyph that may be two cells
        // wide ends the run, and so does the corner of a terminal that
        // wraps at once, which is drawn on its own.
        const int limit = cornerRow ? ScreenCols - 1 : ScreenCols;
        const CellKey sameAttr = static_cast<CellKey>(attr << 8);
        int end = x;
        bool wide = false;
        for (;;) {
            wide = !f.narrow[f.s.cells[y][end].ch];
            have[end] = want[end];
            ++end;
            if (wide || end >= limit)
                break;
            const CellKey next = want[end];
            if (next == have[end] || (next & 0xFF00) != sameAttr || (next & 0xFF) == ' ')
                break;
        }
        putGlyphs(f, y, x, end);
        if (wide)
            f.v.cursorCol = -1;  // where a wide glyph left the cursor is not known: the next cell is placed absolutely
        else
            stepAfter(f, end - 1);
        x = end;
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

int changedCells(Frame& f)
{
    int n = 0;
    for (int y = 0; y < ScreenRows; ++y) {
        if (rowAsShown(f, y))
            continue;
        const CellKey* want = wanted(f, y);
        const CellKey* have = f.v.cellKeys[y];
        for (int x = 0; x < ScreenCols; ++x)
            n += want[x] != have[x];
    }
    return n;
}

// CP437 bytes drawn as a blank, whatever the character set sent.
constexpr ByteTable BlankBytes = [] {
    ByteTable t;
    t.at[0x20] = t.at[0x00] = t.at[0xFF] = 1;
    return t;
}();

// The blanks of the screen counted by attribute, blink left out.
struct BlankCounts {
    std::uint16_t byAttr[128] = {};
};

BlankCounts countBlanks(const Screen& s)
{
    // Two counts, for the even and the odd cells, so that neighbours in the
    // same colours do not wait on each other's count.
    std::uint16_t count[2][128] = {};
    const Cell* c = &s.cells[0][0];
    for (int i = 0; i < ScreenRows * ScreenCols; i += 2) {
        count[0][c[i].attr & 0x7F] += BlankBytes.at[c[i].ch];
        count[1][c[i + 1].attr & 0x7F] += BlankBytes.at[c[i + 1].ch];
    }
    BlankCounts b;
    for (int a = 0; a < 128; ++a)
        b.byAttr[a] = static_cast<std::uint16_t>(count[0][a] + count[1][a]);
    return b;
}

// The most frequent attribute of the screen's blanks, blink left out: what
// the terminal is cleared in when the screen covers it whole.
std::uint8_t commonBlankAttr(const BlankCounts& b)
{
    return static_cast<std::uint8_t>(std::max_element(b.byAttr, b.byAttr + 128) - b.byAttr);
}

// A clear of the whole terminal: in the screen's commonest blank, or in the
// terminal's own colours where it is larger than the screen.
bool clearInColour(const Frame& f) { return f.v.rows == ScreenRows && f.v.cols == ScreenCols; }

// The cells a clear in attr would leave to draw: all but the blanks it makes.
int cellsAfterClear(const Frame& f, const BlankCounts& b, std::uint8_t attr)
{
    if (!clearInColour(f))
        return ScreenRows * ScreenCols;
    int cleared = 0;
    for (int a = 0; a < 128; ++a)
        cleared += bg(a) == bg(attr) ? b.byAttr[a] : 0;
    return ScreenRows * ScreenCols - cleared;
}

void clearAll(Frame& f, std::uint8_t blankAttr)
{
    std::uint16_t attr = TerminalView::DefaultAttr;
    if (clearInColour(f)) {
        setAttr(f, blankAttr);  // from the attributes the terminal has, where they are known
        attr = blankAttr;
    } else {
        // the terminal beyond the screen stays in its own colours
        f.out += "\x1b[0m";
        f.v.sgr = -1;
    }
    f.out += "\x1b[2J";
    const CellKey blank = attr == TerminalView::DefaultAttr ? OwnColoursBlank : cellKeyOf(' ', attr);
    for (auto& row : f.v.cellKeys)
        std::fill(row, row + ScreenCols, blank);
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
        appendDecimal(f.out, static_cast<unsigned>(i + 1));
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
        clearAll(f, commonBlankAttr(countBlanks(s)));
        view.drawn = true;
        view.notice = false;
        drawAll(f);
        return;
    }
    // Much changed: a clear and the screen afresh, when that leaves fewer
    // cells to draw.
    const int changed = changedCells(f);
    if (changed > 2 * ScreenCols) {
        const BlankCounts blanks = countBlanks(s);
        const std::uint8_t blankAttr = commonBlankAttr(blanks);
        if (changed > cellsAfterClear(f, blanks, blankAttr) + 2 * ScreenCols)
            clearAll(f, blankAttr);
    }
    drawAll(f);
}
