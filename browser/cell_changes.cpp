/*
 * Compares two screens cell by cell, updating the held one so the next call reports only later
 * changes.
 */
#include "browser/cell_changes.h"

void takeCellChanges(Screen& shown, const Screen& next, bool whole, std::vector<std::uint32_t>& out)
{
    for (int row = 0; row < ScreenRows; ++row) {
        for (int col = 0; col < ScreenCols; ++col) {
            const Cell& c = next.cells[row][col];
            Cell& held = shown.cells[row][col];
            // With whole set, equal cells go out too; row 1, column 2 has index 82.
            if (whole || !(held == c))
                out.push_back(packCell(row * ScreenCols + col, c));
            held = c;
        }
    }
}
