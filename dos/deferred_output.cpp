#include "dos/deferred_output.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char Clear[] = "\x1b[2J";
constexpr std::size_t ClearLength = sizeof Clear - 1;

const std::uint8_t* bytesOf(const char* t) { return reinterpret_cast<const std::uint8_t*>(t); }

bool beginsWithClear(const DeferredText& t)
{
    return t.n >= ClearLength && std::memcmp(t.text, Clear, ClearLength) == 0;
}

void interpret(AnsiState& st, Screen& s, const DeferredText& t)
{
    interpretDosText(st, s, t.text, t.n);
    if (t.lineFeed)
        interpretDosText(st, s, "\n", 1);
}

void drop(DeferredOutput& h, std::size_t count)
{
    for (; count > 0; --count) {
        h.copied -= h.texts.front().copy.size();
        h.texts.pop_front();
    }
}

// A clear screen blanks every cell and homes the cursor whatever came before
// it, and its ESC resets the parser: the texts before the last one that
// begins with a clear matter only for the attributes it clears in, and for
// the saved cursor. They are read for those alone, or, where they save the
// cursor, interpreted in full.
void settleBeforeLastClear(DeferredOutput& h, AnsiState& st, Screen& s)
{
    std::size_t last = h.texts.size();
    while (last > 0 && !beginsWithClear(h.texts[last - 1]))
        --last;
    if (last <= 1)
        return;
    const std::size_t before = last - 1;
    AnsiState skimmed = st;
    Screen attrOnly;
    attrOnly.attr = s.attr;
    bool cursorSaved = false;
    for (std::size_t i = 0; i < before && !cursorSaved; ++i) {
        const DeferredText& t = h.texts[i];
        cursorSaved = !ansiSkim(skimmed, attrOnly, bytesOf(t.text), t.n) ||
                      (t.lineFeed && !ansiSkim(skimmed, attrOnly, bytesOf("\r\n"), 2));
    }
    if (cursorSaved) {
        for (std::size_t i = 0; i < before; ++i)
            interpret(st, s, h.texts[i]);
    } else {
        st = skimmed;
        s.attr = attrOnly.attr;
    }
    drop(h, before);
}

}  // namespace

void interpretDosText(AnsiState& st, Screen& s, const char* text, std::size_t n)
{
    const std::uint8_t crlf[2] = {'\r', '\n'};
    const std::uint8_t* start = bytesOf(text);
    const std::uint8_t* const end = start + n;
    while (const void* lf = std::memchr(start, '\n', static_cast<std::size_t>(end - start))) {
        const auto* at = static_cast<const std::uint8_t*>(lf);
        ansiFeed(st, s, start, static_cast<std::size_t>(at - start));
        ansiFeed(st, s, crlf, 2);
        start = at + 1;
    }
    ansiFeed(st, s, start, static_cast<std::size_t>(end - start));
}

void deferText(DeferredOutput& h, AnsiState& st, Screen& s, const char* text, std::size_t n, TextWrite how)
{
    DeferredText& t = h.texts.emplace_back();
    t.n = n;
    t.lineFeed = how.lineFeed;
    if (how.lasting) {
        t.text = text;
    } else {
        t.copy.assign(text, n);
        t.text = t.copy.data();
        h.copied += n;
    }
    if (h.texts.size() <= DeferredOutput::MaxTexts && h.copied <= DeferredOutput::MaxCopied)
        return;
    settleBeforeLastClear(h, st, s);
    if (h.texts.size() > DeferredOutput::MaxTexts || h.copied > DeferredOutput::MaxCopied)
        interpretDeferred(h, st, s);
}

void interpretDeferred(DeferredOutput& h, AnsiState& st, Screen& s)
{
    settleBeforeLastClear(h, st, s);
    for (const DeferredText& t : h.texts)
        interpret(st, s, t);
    drop(h, h.texts.size());
}
