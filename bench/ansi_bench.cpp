// Interpreter throughput: bytes of screen text per second into the emulated screen.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "content/issue.h"
#include "dos/ansi.h"
#include "issue_screens.h"

namespace {

std::string corpus()
{
    std::string all;
    for (const char* name : {"cl-al02.ans", "bs-alove.ans"}) {
        std::ifstream f(std::string(BRISQUELL_CORPUS_DIR) + "/" + name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        all += ss.str();
    }
    return all;
}

// Every screen of the issue once, as one stream.
std::string wholeIssueBytes()
{
    std::string all;
    for (const std::string& t : wholeIssue())
        all += t;
    return all;
}

// A full 80 x 25 colour picture: every cell a glyph with its own colour change.
std::string fullPicture()
{
    std::string p = "\x1b[2J";
    for (int y = 1; y <= 25; ++y) {
        p += "\x1b[" + std::to_string(y) + ";1H";
        for (int x = 1; x <= (y == 25 ? 79 : 80); ++x) {
            p += "\x1b[" + std::to_string(30 + (x + y) % 8) + ";" + std::to_string(40 + y % 8) + "m";
            p += static_cast<char>(0xB0 + (x % 3));
        }
    }
    return p;
}

void feed(benchmark::State& state, const std::string& bytes)
{
    Screen s;
    AnsiState st;
    for (auto _ : state) {
        ansiFeed(st, s, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        benchmark::DoNotOptimize(s.cells[0][0]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_AnsiCorpus(benchmark::State& state) { feed(state, corpus()); }
void BM_AnsiFullPicture(benchmark::State& state) { feed(state, fullPicture()); }
void BM_AnsiWholeIssue(benchmark::State& state) { feed(state, wholeIssueBytes()); }

BENCHMARK(BM_AnsiCorpus);
BENCHMARK(BM_AnsiFullPicture);
BENCHMARK(BM_AnsiWholeIssue);

}  // namespace
