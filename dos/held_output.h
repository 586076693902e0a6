// Standard output that the emulated screen has not seen yet. A console whose
// screen nobody shows holds what it writes here - by reference where the text
// lasts for the whole run, as the texts do - and interprets it only
// when the screen is read.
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
    // be copied to be held.
    bool lasting = false;
};

struct HeldText {
    const char* text = nullptr;
    std::size_t n = 0;
    bool lineFeed = false;  // one LF more after the text
    std::string copy;       // the bytes of a text that does not last; text points here
};

struct HeldOutput {
    static constexpr std::size_t MaxTexts = 1024;
    static constexpr std::size_t MaxCopied = 1 << 16;
    std::deque<HeldText> texts;  // oldest first; elements never move, so text stays valid
    std::size_t copied = 0;      // bytes held in copies
};

// Bytes of the DOS stream into the interpreter: each LF as CR LF, the way a
// DOS console is handed them.
void interpretDosText(AnsiState& st, Screen& s, const char* text, std::size_t n);

// Holds one text more. Past the limits, the texts before the last one that
// begins with a clear screen are settled, or everything is. A settled text
// is interpreted into s and st, and no longer held.
void holdText(HeldOutput& h, AnsiState& st, Screen& s, const char* text, std::size_t n, TextWrite how);

// Interprets everything held into s and st; nothing is held afterwards.
void catchUpHeld(HeldOutput& h, AnsiState& st, Screen& s);
