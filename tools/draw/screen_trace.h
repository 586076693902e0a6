// A screen text drawn as the reader shows it, byte by byte, keeping track
// of where each byte lands: which byte of the text drew each cell, where the
// screen scrolled, where a word ran on past column 80 into the next row, and
// where the bottom-right cell was drawn. The console is the reader's own
// (dos/ansi.h), each LF going out as CR LF as on standard output.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "dos/screen.h"
#include "tools/draw/unwatched_console.h"

// A place on the screen and the byte of the text it concerns.
struct TraceEvent {
    std::size_t offset;  // in the text; text.size() or more: the reader's own bytes after it
    int row, column;     // 1-based
};

struct ScreenTrace {
    Screen screen;                        // as shown, once the reader's bytes after the text are written
    int drawnBy[ScreenRows][ScreenCols];  // the offset of the byte that drew each cell, -1 for none
    std::vector<TraceEvent> scrolls;      // each line feed or wrap that scrolled the screen up
    // A word cut by the right edge: a letter or digit in column 80, the next
    // one drawn at once at the start of the next row.
    std::vector<TraceEvent> pastColumn80;
    std::vector<TraceEvent> bottomRight;  // a glyph drawn in row 25, column 80
    // A line feed of the text right after a glyph in column 80: the console
    // wrapped at the glyph, and the line feed leaves the row it wrapped to
    // blank (one the text draws nothing on afterwards).
    std::vector<TraceEvent> blankAfterWrap;
    std::size_t readerBytesFrom = 0;  // offsets from here are the reader's: its LF, the prompt
};

// Traces text shown in this role (Screen, SavablePage or PicturePage; a help
// text is traced as a screen).
ScreenTrace traceScreen(const std::string& text, TextRole role);
