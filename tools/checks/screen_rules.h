// The rules about how a screen lands on the reader's console, checked by
// drawing it there byte by byte (tools/screen_trace.h) as the reader shows
// it, with the LF it adds and, under a picture page, the pager prompt:
//
// - it scrolls when shown: its top rows are lost (the console scrolls at
//   an LF on row 25, or at a glyph drawn in row 25, column 80);
// - text runs on past column 80: the console wraps it to the next row;
// - it draws the bottom-right cell (row 25, column 80), which scrolls the
//   screen at once;
// - it is saved as UTF-8: the console draws each byte of a UTF-8 character
//   as a CP437 glyph of its own.
//
// Each fault gives the file's line and column, and in its message the byte
// offset and the screen's row and column.
#pragma once
#include <string>

#include "tools/base/fault.h"
#include "tools/checks/text_rules.h"
#include "tools/draw/unwatched_console.h"
#include "tools/issue/manifest.h"

// scrollingIsWarning: an issue made before the rule existed, whose screens
// may scroll (the manifest says "legacy scrolling-screens"); its scrolling is
// told as a warning. For every other issue it is a fault.
void checkScreenLanding(const std::string& text, TextRole role, const TextPlace& where, bool scrollingIsWarning,
                        Faults& faults);

// The same for every screen and picture page of an issue whose texts are
// loaded, but for those with faults in faults already.
void checkIssueScreens(const IssuePlan& issue, Faults& faults);
