// What the page's screen needs to catch up with the console: the cells that
// differ from those it holds, each packed in one 32-bit word (the cell's
// index, row * 80 + column, in the high half; its CP437 byte, then its
// attribute, in the low half), in screen order.
#pragma once
#include <cstdint>
#include <vector>

#include "dos/screen.h"

constexpr std::uint32_t packCell(int index, const Cell& c)
{
    return (static_cast<std::uint32_t>(index) << 16) | (static_cast<std::uint32_t>(c.ch) << 8) | c.attr;
}

// Appends to out the cells of next that differ from shown (all of them when
// whole), and makes shown next's cells.
void takeCellChanges(Screen& shown, const Screen& next, bool whole, std::vector<std::uint32_t>& out);
