/*
 * Compares a terminal model that has been fed with the emulated screen and reports the first
 * difference as a test failure. Noted errors come first, then scrolling, then the cells row by
 * row, and the cursor last.
 */
#include "support/bbs_screen_match.h"

#include "render/bbs_target.h"

::testing::AssertionResult bbsShowsScreen(const BbsScreenModel& t, const Screen& s, bool checkCursor)
{
    if (!t.errors().empty())
        return ::testing::AssertionFailure() << "terminal did not understand: " << t.errors().front();
    // The count runs from the model's construction, so one early scroll fails every later
    // comparison too.
    if (t.scrolls() != 0)
        return ::testing::AssertionFailure() << "the terminal scrolled " << t.scrolls() << " times";
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenCols; ++x) {
            const BbsCell& got = t.at(y, x);
            const Cell& want = s.cells[y][x];
            const auto glyph = static_cast<std::uint8_t>(Cp437ForBbs[want.ch]);
            auto fail = [&](const char* what) {
                return ::testing::AssertionFailure()
                       << what << " differs at row " << y + 1 << ", column " << x + 1 << ": shows byte " << int(got.ch)
                       << " in " << int(got.attr) << ", wanted byte " << int(want.ch) << " in " << int(want.attr)
                       << "\nthe terminal's row: " << t.rowText(y);
            };
            if (got.ch != glyph)
                return fail("glyph");
            if ((got.attr & 0x70) != (want.attr & 0x70))
                return fail("background");
            // Mask 0x8F is blink plus foreground. For a blank, 0x07 matches 0x0F, while 0x17
            // against 0x07 has already failed as background.
            if (glyph != ' ' && (got.attr & 0x8F) != (want.attr & 0x8F))
                return fail("foreground or blink");
        }
    if (checkCursor && (t.row() != s.row || t.col() != s.col))
        return ::testing::AssertionFailure()
               << "cursor at " << t.row() + 1 << "," << t.col() + 1 << ", not " << s.row + 1 << "," << s.col + 1;
    return ::testing::AssertionSuccess();
}
