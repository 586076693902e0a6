#!/usr/bin/env bash
# Whole-process figures of the reader, against the plainest tools:
#   1. the whole-issue walk with standard output to a file, against cat of the same bytes:
#      wall time ratio and peak memory;
#   2. the same walk through the renderer into a terminal (a pty, 80 x 25): bytes sent and
#      CPU time, against iconv -f CP437 -t UTF-8 of the same texts;
#   3. time from start to the main menu.
# Then the Google Benchmark programs. Usage: bench/run.sh [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-30}
build=$top/build-bench
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISQUELL_BENCH=ON -DBRISQUELL_TESTS=OFF >/dev/null
cmake --build "$build" >/dev/null
reader=$build/brisquell
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/issue_walk" /0 > "$work/walk.keys"
"$reader" /0 < "$work/walk.keys" > "$work/walk.out"

# wall time of a command run $runs times, in microseconds per run
per_run() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; i++)); do eval "$1"; done
  end=$(date +%s%N)
  echo $(( (end - start) / runs / 1000 ))
}
peak_kb() { eval "/usr/bin/time -o '$work/mem' -f %M $1"; cat "$work/mem"; }

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "walk: $(wc -c < "$work/walk.keys") key presses, $(wc -c < "$work/walk.out") bytes out"

r=$(per_run "'$reader' /0 < '$work/walk.keys' > '$work/o1'")
c=$(per_run "cat '$work/walk.out' > '$work/o2'")
echo "1. walk to a file: reader ${r} us, cat ${c} us, ratio $(awk "BEGIN{printf \"%.2f\", $r/$c}") (goal <= 2.0)"
rm=$(peak_kb "'$reader' /0 < '$work/walk.keys' > '$work/o1'")
cm=$(peak_kb "cat '$work/walk.out' > '$work/o2'")
echo "   peak memory: reader ${rm} KiB, cat ${cm} KiB"

# 2. through the renderer: the reader's standard output is a pty of 80 x 25
script -q -e -c "stty rows 25 cols 80; '$reader' /0 < '$work/walk.keys'" "$work/tty.out" >/dev/null </dev/null || true
sent=$(wc -c < "$work/tty.out")
iconv -f CP437 -t UTF-8 < "$work/walk.out" > "$work/naive.out"
naive=$(wc -c < "$work/naive.out")
echo "2. walk into a terminal: ${sent} bytes sent, naive UTF-8 ${naive} bytes, ratio $(awk "BEGIN{printf \"%.2f\", $sent/$naive}") (goal <= 1.0)"
cpu() { /usr/bin/time -f '%U %S' sh -c "$1" 2>&1 >/dev/null | tail -1 | awk '{printf "%.3f", $1 + $2}'; }
rc=$(cpu "for i in \$(seq $runs); do script -q -e -c \"stty rows 25 cols 80; '$reader' /0 < '$work/walk.keys'\" /dev/null >/dev/null </dev/null; done")
ic=$(cpu "for i in \$(seq $runs); do iconv -f CP437 -t UTF-8 < '$work/walk.out' > /dev/null; done")
echo "   CPU for $runs runs: reader in a pty ${rc} s (script and stty included), iconv ${ic} s"

s=$(per_run "printf I | '$reader' /0 > /dev/null")
echo "3. start to the main menu and out: ${s} us"

echo
for b in "$build"/bench/*_bench; do "$b" --benchmark_min_time=0.2; done
