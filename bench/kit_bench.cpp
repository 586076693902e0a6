// The editor's kit on long texts: the checker's screen rules and the
// filling of fields, each at n and 4n bytes. Both read a text through once,
// so the time at 4n is about four times the time at n (the ratio column of
// Complexity, and the two rows side by side).
#include <benchmark/benchmark.h>

#include <string>

#include "tools/base/fault.h"
#include "tools/checks/screen_rules.h"
#include "tools/issue/manifest.h"
#include "tools/issue/text_fields.h"

namespace {

constexpr long N = 256 << 10;

// A screen of n letters on one line: it runs on past column 80 on every
// row, and scrolls; every row is a fault to place in the text.
void checkLongLine(benchmark::State& state)
{
    const std::string text = "\x1b[2J" + std::string(static_cast<std::size_t>(state.range(0)), 'a');
    std::size_t told = 0;
    for (auto _ : state) {
        Faults faults;
        checkScreenLanding(text, TextRole::Screen, {"long.ans", "a screen"}, false, faults);
        told = faults.size();
        benchmark::DoNotOptimize(faults.data());
    }
    state.counters["faults"] = static_cast<double>(told);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(checkLongLine)->Arg(N)->Arg(4 * N)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// {{masthead}} over and over on one line, filled from the manifest.
void fillManyFields(benchmark::State& state)
{
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += "{{masthead}}";
    const Masthead m{"Brisquell Magazine", "3", "7", "July 1993", ""};
    for (auto _ : state) {
        Faults faults;
        const std::string filled = fillFields(text, m, true, "fields.ans", faults);
        benchmark::DoNotOptimize(filled.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(fillManyFields)->Arg(N)->Arg(4 * N)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A field opened and never closed, over and over on one line: each search
// for its "}}" must not read the rest of the line again.
void fillUnclosedFields(benchmark::State& state)
{
    std::string text;
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += "{{x ";
    const Masthead m{"Brisquell Magazine", "3", "7", "July 1993", ""};
    for (auto _ : state) {
        Faults faults;
        const std::string filled = fillFields(text, m, true, "fields.ans", faults);
        benchmark::DoNotOptimize(filled.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(fillUnclosedFields)->Arg(N)->Arg(4 * N)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
