#!/usr/bin/env bash
# A short fuzz run: builds the target with clang, seeds its corpus with the
# issue's own texts and the real ANSI art beside the project, and runs it.
#   tests/fuzz/run.sh [seconds]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-30}
build=$top/build-fuzz
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DBRISQUELL_FUZZ=ON \
  -DBRISQUELL_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target console_fuzz >/dev/null

corpus=$build/fuzz-corpus
mkdir -p "$corpus"
n=0
seed() { printf "\\x$(printf %02x "$1")" > "$corpus/seed-$n"; cat "$2" >> "$corpus/seed-$n"; n=$((n + 1)); }
while IFS= read -r -d '' f; do
  seed 0 "$f"   # the interpreter
  seed 1 "$f"   # the window services
done < <(find "$top/content" "$top/tests/fixtures/ansi-corpus" -type f \( -name '*.ans' -o -name '*.txt' \) -print0 2>/dev/null)
keys=$build/fuzz-keys
printf '\x1bOP\x1b[6~\x1b[[A\x1b[1;2P\x1b[15;5~\xe2\x95\x90\x1b\x1bx\r\x7f' > "$keys"
seed 2 "$keys"

"$build/tests/fuzz/console_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus"
