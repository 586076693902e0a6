#!/usr/bin/env bash
# Builds the Debian package from a build directory (cpack -G DEB) into
# BUILD/package and checks it: its file list (dpkg-deb -c) holds both
# programs, both man pages compressed, the door's page, the copyright file
# and every example; the programs are executable and stripped; the man pages
# are whole gzip files; the door's page points to no README, which the
# package does not carry. Fails naming each fault. Run as:
# tests/package_files.sh BUILD
set -euo pipefail
build=${1:?the build directory}
for tool in cpack dpkg-deb readelf gzip; do
  if ! command -v "$tool" >/dev/null; then
    # CI has them: there a missing tool fails the check
    [ -n "${BRISQUELL_NEED_PACKAGE_TOOLS:-}" ] && { echo "no $tool" >&2; exit 1; }
    echo "[  SKIPPED ] no $tool"
    exit 0
  fi
done
out="$build/package"
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$PWD/package" >/dev/null)
debs=("$out"/brisquell_*.deb)
[ -f "${debs[0]}" ] || { echo "cpack made no brisquell_*.deb in $out" >&2; exit 1; }
deb=${debs[0]}
list=$(dpkg-deb -c "$deb" | awk '{print $NF}')
doc=./usr/share/doc/brisquell
want=(
  ./usr/bin/brisquell
  ./usr/bin/brisquell-content
  ./usr/share/man/man1/brisquell.1.gz
  ./usr/share/man/man1/brisquell-content.1.gz
  $doc/door.md
  $doc/copyright
  $doc/examples/brisquell.socket
  $doc/examples/brisquell@.service
  $doc/examples/brisquell.logrotate
  $doc/examples/DOOR32.SYS
  $doc/examples/DOOR.SYS
  $doc/examples/DORINFO1.DEF
  $doc/examples/CHAIN.TXT
  $doc/examples/DOORFILE.SR
  $doc/examples/CALLINFO.BBS
)
faults=0
fault() { echo "${deb##*/}: $*" >&2; faults=1; }
for f in "${want[@]}"; do
  grep -qxF -- "$f" <<<"$list" || fault "missing: $f"
done
# a man page not compressed is one Debian's tools complain of
uncompressed=$(grep -E '^\./usr/share/man/.*\.[0-9]$' <<<"$list" || true)
[ -z "$uncompressed" ] || fault "not compressed:" $uncompressed
# the programs go in executable
for f in ./usr/bin/brisquell ./usr/bin/brisquell-content; do
  dpkg-deb -c "$deb" | awk -v f="$f" '$NF == f && $1 !~ /^-rwx/ {bad = 1} END {exit bad}' ||
    fault "not executable: $f"
done
# What the package holds, looked at as installed.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for f in usr/bin/brisquell usr/bin/brisquell-content; do
  [ -f "$root/$f" ] || continue
  readelf -S "$root/$f" | grep -qF '.symtab' && fault "not stripped: ./$f"
done
for f in usr/share/man/man1/brisquell.1.gz usr/share/man/man1/brisquell-content.1.gz; do
  [ -f "$root/$f" ] || continue
  gzip -t "$root/$f" 2>/dev/null || fault "not a gzip file: ./$f"
  gzip -dc "$root/$f" | head -1 | grep -q '^\.TH ' || fault "not a man page: ./$f"
done
if [ -f "$root/${doc#./}/door.md" ]; then
  grep -n 'README' "$root/${doc#./}/door.md" >&2 && fault "door.md points to a README the package does not carry"
  cmp -s "$root/${doc#./}/examples/brisquell.socket" "$(dirname "$0")/../docs/examples/brisquell.socket" ||
    fault "the socket unit is not the one in docs/examples"
fi
[ "$faults" -eq 0 ] && echo "${deb##*/}: ${#want[@]} files present, programs stripped, man pages compressed"
exit "$faults"
