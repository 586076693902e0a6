// The one terminal model of the tests: a grid of cells that a stream of
// terminal bytes is played onto, the way a VT-style terminal draws them.
// The renderer's own bytes are played onto it, and so are what a tmux client
// sends to redraw its window and what capture-pane reports of a pane.
//
// It knows cursor moves (CUP, HVP, CUU/CUD/CUF/CUB, CNL/CPL, CHA, VPA, BS, CR,
// LF, IND, NEL, RI, save and restore), erasing (ED, EL, ECH, ICH, DCH), lines
// and scrolling regions (IL, DL, SU, SD, DECSTBM), SGR colours (16, 256 and
// 24-bit, blink), auto-wrap (DECAWM), the cursor's visibility (DECTCEM), the
// alternate screen (1049, 1047, 47) and UTF-8 text. Whatever else it meets,
// and every scroll and control byte beyond CR, LF and BS, is listed in
// problems(): a renderer must send none of it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// A colour as a terminal holds it: DefaultColour (the terminal's own), an
// index (0-7 for SGR 30-37 / 40-47, 8-15 for 90-97 / 100-107, 16-255 for the
// 256-colour form), or RgbColour | 0xRRGGBB for the 24-bit form.
constexpr int DefaultColour = -1;
constexpr int RgbColour = 0x1000000;

struct TermCell {
    char32_t ch = ' ';
    int fg = DefaultColour, bg = DefaultColour;
    bool blink = false;
    bool wideTail = false;  // covered by the right half of the glyph before it, drawn two cells wide
    // Drawn or erased since the grid began (or since clearMarks). A pane's
    // capture leaves out cells that were only ever erased at a row's end:
    // those are blanks whose colour is not known.
    bool drawn = false;
    bool operator==(const TermCell&) const = default;
};

// What a terminal shows at one moment.
struct TermGrid {
    int rows = 0, cols = 0;
    std::vector<TermCell> cells;       // rows * cols, row by row
    int cursorRow = 0, cursorCol = 0;  // 0-based
    bool alternateScreen = false, cursorVisible = true, autoWrap = true;

    TermCell& at(int row, int col) { return cells[static_cast<std::size_t>(row * cols + col)]; }
    const TermCell& at(int row, int col) const { return cells[static_cast<std::size_t>(row * cols + col)]; }
    // One row as UTF-8 as a person sees it (covered cells left out), trailing blanks kept.
    std::string text(int row) const;
    // Every row, one line each, trailing blanks removed.
    std::string allText() const;
};

// Which characters the terminal draws two cells wide.
enum class Widths {
    Narrow,         // none
    OddGlyphsWide,  // CP437's picture symbols (0x01-0x1F, 0x7F), as some terminals take them for emoji
    AllWide,        // everything beyond ASCII, as in a CJK locale
    Locale,         // as wcwidth says in the C.UTF-8 locale (what tmux reports)
};

class TerminalModel {
public:
    TerminalModel(int rows, int cols, Widths widths = Widths::Narrow);

    void feed(std::string_view bytes);
    const TermGrid& grid() const { return g_; }
    // Fills every cell with c, marked drawn: a terminal full of someone else's text.
    void fill(const TermCell& c);
    // Forgets which cells were drawn.
    void clearMarks();
    // What the model did not understand or a renderer should never send,
    // one entry each, in order.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    void put(char32_t u);
    void csi(char final, const std::string& params, char marker);
    void privateMode(const std::vector<int>& p, bool set);
    void sgr(std::vector<int> p);
    void lineFeed();
    void scrollUp(int top, int bottom);
    void scrollDown(int top, int bottom);
    void erase(int row, int from, int to);  // columns from..to-1 of row
    int width(char32_t u) const;

    TermGrid g_;
    Widths widths_;
    std::vector<TermCell> otherScreen_;  // the screen not shown (main or alternate)
    int savedRow_ = 0, savedCol_ = 0;
    bool pendingWrap_ = false;
    int top_ = 0, bottom_;  // scrolling region, inclusive
    int fg_ = DefaultColour, bg_ = DefaultColour;
    bool blink_ = false;
    std::string partial_;  // an incomplete sequence or character held for the next feed
    std::vector<std::string> problems_;
};
