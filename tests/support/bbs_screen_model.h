// A caller's BBS terminal as the tests see it: 80 x 25 cells of CP437 bytes
// and DOS attributes, fed the bytes a door sends (after any telnet layer).
// It knows what ANSI-BBS terminals know - CR, LF, BS, the cursor moves
// H f A B C D, the erases 2J and K, SGR 0 1 5 7 30-37 40-47, ICH (@), save and
// restore (s u) - and wraps at once after column 80, scrolling when the
// bottom-right cell is written. Anything else it notes as an error.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct BbsCell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;  // DOS attribute: background * 16 + foreground, +128 blink
};

class BbsScreenModel {
public:
    static constexpr int Rows = 25, Cols = 80;
    void feed(const std::string& bytes);
    void feed(const std::uint8_t* p, std::size_t n);

    const BbsCell& at(int row, int col) const { return cells_[row][col]; }
    int row() const { return row_; }
    int col() const { return col_; }
    std::uint8_t attr() const;  // what the next glyph is drawn in
    int scrolls() const { return scrolls_; }
    const std::vector<std::string>& errors() const { return errors_; }
    // Row y as text, each byte as it stands (for failure messages).
    std::string rowText(int y) const;

private:
    void put(std::uint8_t b);
    void lineFeed();
    void csi(char final);
    void sgr();

    BbsCell cells_[Rows][Cols];
    int row_ = 0, col_ = 0, savedRow_ = 0, savedCol_ = 0;
    int fg_ = 7, bg_ = 0;  // ANSI colour numbers 0-7
    bool bold_ = false, blink_ = false, reverse_ = false;
    int scrolls_ = 0;
    std::vector<std::string> errors_;
    // the escape sequence being read
    enum class State { Ground, Escape, Csi } state_ = State::Ground;
    std::vector<int> params_;
    bool paramStarted_ = false;
};
