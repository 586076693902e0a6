#!/usr/bin/env bash
# The benchmarks: builds a tree in build-bench/ (the default build, Release),
# prints the whole-process table - each figure as a ratio against its
# baseline, the two run interleaved and their medians compared
# (bench/whole_walk.cpp) - then runs every Google Benchmark program here.
# Usage: bench/run.sh [runs] [reader]   (reader: another build to measure)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-31}
build=$top/build-bench
cmake -S "$top" -B "$build" -G Ninja -DBRISQUELL_BENCH=ON -DBRISQUELL_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null
reader=${2:-$build/brisquell}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/issue_walk" /0 > "$work/walk.keys"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
"$build/bench/whole_walk" "$reader" "$build/bench/hello" "$work/walk.keys" "$runs"

echo
for b in "$build"/bench/*_bench; do "$b" --benchmark_min_time=0.2; done
