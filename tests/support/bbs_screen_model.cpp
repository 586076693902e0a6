/*
 * Turns the bytes a door sends into a grid of characters and colours that tests can compare. The
 * pointer form of feed is a state machine whose state and parameters are kept between calls, so an
 * escape sequence may be split over several feeds. A finished sequence goes to csi, which passes
 * colour changes to sgr; a glyph goes to put, which wraps and scrolls through lineFeed. Cells
 * written or blanked take the colours in force at that moment. Input the model does not know is
 * added to the error list and reading goes on.
 */
#include "support/bbs_screen_model.h"

#include <algorithm>

namespace {

// DOS colour number of each ANSI colour (black red green yellow blue
// magenta cyan white).
constexpr std::uint8_t DosOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::uint8_t BbsScreenModel::attr() const
{
    // Bold red on black gives 4 | 8 = 12, so attribute 0x0C. Reversed, 12 becomes the background
    // and is masked to 4, giving 0x40: the mask keeps brightness out of the blink bit.
    int fg = DosOfAnsi[fg_] | (bold_ ? 8 : 0), bg = DosOfAnsi[bg_];
    if (reverse_)
        std::swap(fg, bg);
    return static_cast<std::uint8_t>((bg & 7) << 4 | fg | (blink_ ? 0x80 : 0));
}

std::string BbsScreenModel::rowText(int y) const
{
    std::string s;
    for (const BbsCell& c : cells_[y])
        s += static_cast<char>(c.ch);
    return s;
}

void BbsScreenModel::feed(const std::string& bytes)
{
    feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void BbsScreenModel::lineFeed()
{
    // Only the row moves; the column stays until a CR. On the last row the cursor stays put and
    // the picture moves up instead.
    if (row_ < Rows - 1) {
        ++row_;
        return;
    }
    ++scrolls_;
    // Goes from the top down so that each row is copied before it is overwritten.
    for (int y = 0; y + 1 < Rows; ++y)
        std::copy(cells_[y + 1], cells_[y + 1] + Cols, cells_[y]);
    std::fill(cells_[Rows - 1], cells_[Rows - 1] + Cols, BbsCell{' ', attr()});
}

void BbsScreenModel::put(std::uint8_t b)
{
    // A glyph at row 24, column 79 is stored first and then scrolled up, so it ends in row 23 with
    // the cursor at row 24, column 0.
    cells_[row_][col_] = {b, attr()};
    if (++col_ == Cols) {  // at once, as the DOS console does
        col_ = 0;
        lineFeed();
    }
}

void BbsScreenModel::sgr()
{
    // A sequence without parameters means the same as a single 0, a full reset.
    if (params_.empty())
        params_.push_back(0);
    // Parameters apply from left to right, so 0;1;31 resets first and then sets bold red, while
    // 1;0 ends with bold off.
    for (int v : params_) {
        if (v == 0)
            fg_ = 7, bg_ = 0, bold_ = blink_ = reverse_ = false;
        else if (v == 1)
            bold_ = true;
        else if (v == 5)
            blink_ = true;
        else if (v == 7)
            reverse_ = true;
        else if (v >= 30 && v <= 37)
            fg_ = v - 30;
        else if (v >= 40 && v <= 47)
            bg_ = v - 40;
        else
            errors_.push_back("SGR " + std::to_string(v));
    }
}

void BbsScreenModel::csi(char final)
{
    // A parameter that is absent or 0 takes the default. For ESC[;5H the list is 0, 5, which gives
    // row 0 and column 4 counted from 0.
    auto n = [&](std::size_t i, int missing) { return i < params_.size() && params_[i] > 0 ? params_[i] : missing; };
    switch (final) {
    case 'H':
    case 'f':
        row_ = n(0, 1) - 1;
        col_ = n(1, 1) - 1;
        break;
    case 'A': row_ -= n(0, 1); break;
    case 'B': row_ += n(0, 1); break;
    case 'C': col_ += n(0, 1); break;
    case 'D': col_ -= n(0, 1); break;
    case 'J':
        if (n(0, 0) != 2)
            errors_.push_back("CSI " + std::to_string(n(0, 0)) + "J");
        for (auto& r : cells_)
            std::fill(r, r + Cols, BbsCell{' ', attr()});
        // Erasing the screen also takes the cursor to the top left corner.
        row_ = col_ = 0;
        break;
    case 'K':
        if (n(0, 0) != 0)
            errors_.push_back("CSI " + std::to_string(n(0, 0)) + "K");
        std::fill(cells_[row_] + col_, cells_[row_] + Cols, BbsCell{' ', attr()});
        break;
    case '@': {
        // Limited to what is left of the row: at column 78 a count of 5 becomes 2, so nothing is
        // shifted and two blanks are written.
        const int k = std::min(n(0, 1), Cols - col_);
        // The ranges overlap and move to the right, so the copy must run from the end.
        std::copy_backward(cells_[row_] + col_, cells_[row_] + Cols - k, cells_[row_] + Cols);
        std::fill(cells_[row_] + col_, cells_[row_] + col_ + k, BbsCell{' ', attr()});
        break;
    }
    case 's':
        savedRow_ = row_;
        savedCol_ = col_;
        break;
    case 'u':
        row_ = savedRow_;
        col_ = savedCol_;
        break;
    case 'm': sgr(); break;
    case 'n':  // a question (6: where the cursor is), which the caller's side answers
        if (n(0, 0) != 6)
            errors_.push_back("CSI " + std::to_string(n(0, 0)) + "n");
        break;
    default: errors_.push_back(std::string("CSI ") + final);
    }
    // The moves above do no range checks of their own. This stops them at the edges, so ESC[99;99H
    // lands on row 24, column 79, and the cell accesses stay inside the grid.
    row_ = std::clamp(row_, 0, Rows - 1);
    col_ = std::clamp(col_, 0, Cols - 1);
}

void BbsScreenModel::feed(const std::uint8_t* p, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = p[i];
        switch (state_) {
        case State::Escape:
            if (b == '[') {
                state_ = State::Csi;
                params_.clear();
                paramStarted_ = false;
            } else {
                errors_.push_back("ESC " + std::to_string(b));
                state_ = State::Ground;
            }
            continue;
        case State::Csi:
            if (b >= '0' && b <= '9') {
                // A number is opened by its first digit, or as 0 by a semicolon with no digits
                // before it, so 1;;5 is read as 1, 0, 5.
                if (!paramStarted_)
                    params_.push_back(0);
                paramStarted_ = true;
                params_.back() = params_.back() * 10 + (b - '0');
            } else if (b == ';') {
                if (!paramStarted_)
                    params_.push_back(0);
                paramStarted_ = false;
            } else if (b >= 0x40 && b <= 0x7E) {
                state_ = State::Ground;
                csi(static_cast<char>(b));
            } else {
                // The byte that breaks off a sequence is noted and not drawn.
                errors_.push_back("byte " + std::to_string(b) + " in CSI");
                state_ = State::Ground;
            }
            continue;
        case State::Ground: break;
        }
        switch (b) {
        case 0x1B: state_ = State::Escape; break;
        case '\r': col_ = 0; break;
        case '\n': lineFeed(); break;
        case '\b':
            if (col_ > 0)
                --col_;
            break;
        case 0x00:
        case 0x07:
        case 0x09:
        case 0x0C:
        case 0x7F: errors_.push_back("control byte " + std::to_string(b)); break;
        default: put(b);
        }
    }
}
