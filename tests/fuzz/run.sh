#!/usr/bin/env bash
# A short fuzz run: builds the targets with clang, seeds each one's corpus
# (the console's with the issue's own texts and the real ANSI art beside
# the project, every target's with the inputs kept for it in
# tests/fuzz/regressions/), and runs them one after another, the time
# shared between them.
#   tests/fuzz/run.sh [seconds in all]
# BRISQUELL_STRICT=ON builds them with the strict warnings, as CI does.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-30}
targets=(console_fuzz telnet_fuzz drop_file_fuzz)
each=$(( (seconds + ${#targets[@]} - 1) / ${#targets[@]} ))
build=$top/build-fuzz
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DBRISQUELL_FUZZ=ON \
  -DBRISQUELL_STRICT="${BRISQUELL_STRICT:-OFF}" \
  -DBRISQUELL_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "${targets[@]}" >/dev/null

# seed TARGET FIRST-BYTE FILE: the file's bytes after a byte that steers the target
n=0
seed() { printf "\\x$(printf %02x "$2")" > "$build/fuzz-corpus/$1/seed-$n"; cat "$3" >> "$build/fuzz-corpus/$1/seed-$n"; n=$((n + 1)); }
for t in "${targets[@]}"; do mkdir -p "$build/fuzz-corpus/$t"; done
while IFS= read -r -d '' f; do
  seed console_fuzz 0 "$f"   # the interpreter
  seed console_fuzz 1 "$f"   # the window services
done < <(find "$top/content" "$top/tests/fixtures/ansi-corpus" -type f \( -name '*.ans' -o -name '*.txt' \) -print0 2>/dev/null)
keys=$build/fuzz-keys
printf '\x1bOP\x1b[6~\x1b[[A\x1b[1;2P\x1b[15;5~\xe2\x95\x90\x1b\x1bx\r\x7f' > "$keys"
seed console_fuzz 2 "$keys"

for t in "${targets[@]}"; do
  echo "== $t: ${each}s"
  "$build/tests/fuzz/$t" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$build/fuzz-corpus/$t" "$top/tests/fuzz/regressions/$t"
done
