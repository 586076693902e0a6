// Standard output that the emulated screen has not interpreted yet. A console
// whose screen nobody shows defers what it writes here - by reference where
// the text lasts for the whole run, as the texts do - and interprets
// it only when the screen is read.
#pragma once
#include <cstddef>
#include <deque>
#include <string>

#include "dos/ansi.h"
#include "dos/screen.h"

// How a text of the DOS stream is written (streamWrite).
struct TextWrite {
    bool lineFeed = false;  // one LF more after the text
    // The text stays in memory, unchanged, for the whole run: it need not
    // be copied to be deferred.
    bool lasting = false;
};

struct DeferredText {
    const char* text = nullptr;
    std::size_t n = 0;
    bool lineFeed = false;  // one LF more after the text
    std::string copy;       // the bytes of a text that does not last; text points here
};

struct DeferredOutput {
    static constexpr std::size_t MaxTexts = 1024;
    static constexpr std::size_t MaxCopied = 1 << 16;
    std::deque<DeferredText> texts;  // oldest first; elements never move, so text stays valid
    std::size_t copied = 0;          // bytes deferred in copies
};

// Bytes of the DOS stream into the interpreter: each LF as CR LF, the way a
// DOS console is handed them.
void interpretDosText(AnsiState& st, Screen& s, const char* text, std::size_t n);

// Defers one text more. Past the limits, the texts before the last one that
// begins with a clear screen are settled, or everything is. A settled text
// is interpreted into s and st, and no longer deferred.
void deferText(DeferredOutput& h, AnsiState& st, Screen& s, const char* text, std::size_t n, TextWrite how);

// Interprets everything deferred into s and st; nothing is deferred afterwards.
void interpretDeferred(DeferredOutput& h, AnsiState& st, Screen& s);
