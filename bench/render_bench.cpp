// The renderer against the plainest way of putting the same texts on a
// UTF-8 terminal: each byte converted from CP437, escape sequences passed
// through (iconv -f CP437 -t UTF-8). Bytes sent and time, for a full-screen
// picture, a one-cell change, and the whole-issue walk (every screen once).
// Counters: sent = bytes the renderer sends, naive = bytes of the plain
// conversion, ratio = sent / naive.
#include <benchmark/benchmark.h>

#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>

#include "content/issue.h"
#include "dos/ansi.h"
#include "dos/cp437.h"
#include "issue_screens.h"
#include "render/renderer.h"

namespace {

// The largest picture of the issue.
std::string largestPicture()
{
    std::string best;
    for (const std::string& t : wholeIssue())
        if (t.size() > best.size())
            best = t;
    return best;
}

std::size_t naiveBytes(const std::string& t)
{
    std::size_t n = 0;
    for (unsigned char c : t)
        n += c < 0x80 ? 1 : Cp437ToUnicode[c] < 0x800 ? 2 : 3;
    return n;
}

void feed(AnsiState& st, Screen& s, const std::string& t)
{
    ansiFeed(st, s, reinterpret_cast<const std::uint8_t*>(t.data()), t.size());
}

void report(benchmark::State& state, std::size_t sent, std::size_t naive)
{
    state.counters["sent"] = static_cast<double>(sent);
    state.counters["naive"] = static_cast<double>(naive);
    state.counters["ratio"] = static_cast<double>(sent) / static_cast<double>(naive);
}

// Interpreting the texts and rendering a frame after each, on a terminal
// that keeps what it was sent.
void renderTexts(benchmark::State& state, const std::vector<std::string>& texts, bool freshTerminal)
{
    const TerminalCaps caps;
    std::string out;
    out.reserve(1 << 16);
    std::size_t sent = 0, naive = 0;
    for (const std::string& t : texts)
        naive += naiveBytes(t);
    TerminalView view;
    for (auto _ : state) {
        Screen s;
        AnsiState st;
        if (freshTerminal)
            forgetView(view);
        sent = 0;
        for (const std::string& t : texts) {
            feed(st, s, t);
            out.clear();
            renderFrame(view, s, caps, out);
            sent += out.size();
        }
        benchmark::DoNotOptimize(out.data());
    }
    report(state, sent, naive);
}

void iconvTexts(benchmark::State& state, const std::vector<std::string>& texts)
{
    iconv_t cd = iconv_open("UTF-8", "CP437");
    std::string out(1 << 16, '\0');
    for (auto _ : state) {
        for (const std::string& t : texts) {
            char* in = const_cast<char*>(t.data());
            std::size_t inLeft = t.size();
            while (inLeft > 0) {
                char* o = out.data();
                std::size_t outLeft = out.size();
                if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<std::size_t>(-1) && errno != E2BIG)
                    break;
                benchmark::DoNotOptimize(out.data());
            }
        }
    }
    iconv_close(cd);
}

void BM_RenderFullPicture(benchmark::State& state) { renderTexts(state, {largestPicture()}, true); }
void BM_IconvFullPicture(benchmark::State& state) { iconvTexts(state, {largestPicture()}); }

void BM_RenderWholeIssue(benchmark::State& state) { renderTexts(state, wholeIssue(), true); }
void BM_IconvWholeIssue(benchmark::State& state) { iconvTexts(state, wholeIssue()); }

// One cell changes on the main menu, each time another letter: typed where
// the cursor stands, which then moves on (as the save dialog echoes a file
// name into a field of 20 cells), or a cell away from the cursor, which a
// plain text reaches by saving the cursor, moving and coming back. The
// counters are per change.
void oneCell(benchmark::State& state, bool atCursor)
{
    const TerminalCaps caps;
    Screen s;
    AnsiState st;
    feed(st, s, shownText(theIssue().mainMenuScreen));
    moveCursorTo(s, 12, 30);
    TerminalView view;
    std::string out;
    renderFrame(view, s, caps, out);
    std::size_t sent = 0, naive = 0;
    int i = 0;
    for (auto _ : state) {
        ++i;
        const std::uint8_t letter = static_cast<std::uint8_t>('a' + i % 26);
        if (atCursor) {
            const int at = 29 + i % 20;
            s.cells[11][at] = {letter, 0x1F};
            s.col = at + 1;
            naive += at == 29 ? std::strlen("\x1b[12;30Hx") : 1;  // back to the field's start
        } else {
            s.cells[4][69] = {letter, 0x1F};
            naive += std::strlen("\x1b[s\x1b[5;70Hx\x1b[u");
        }
        out.clear();
        renderFrame(view, s, caps, out);
        sent += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sent"] = static_cast<double>(sent) / n;
    state.counters["naive"] = static_cast<double>(naive) / n;
    state.counters["ratio"] = static_cast<double>(sent) / static_cast<double>(naive);
}

void BM_RenderOneCellAtTheCursor(benchmark::State& state) { oneCell(state, true); }
void BM_RenderOneCellAway(benchmark::State& state) { oneCell(state, false); }

BENCHMARK(BM_RenderFullPicture);
BENCHMARK(BM_IconvFullPicture);
BENCHMARK(BM_RenderOneCellAtTheCursor);
BENCHMARK(BM_RenderOneCellAway);
BENCHMARK(BM_RenderWholeIssue);
BENCHMARK(BM_IconvWholeIssue);

}  // namespace
