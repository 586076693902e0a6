#!/usr/bin/env bash
# Builds the Debian package from a build directory (cpack -G DEB) into
# BUILD/package and checks its file list (dpkg-deb -c): both programs, both
# man pages, the door's page and its examples. Fails naming each file that
# is missing. Run as: tests/package_files.sh BUILD
set -euo pipefail
build=${1:?the build directory}
for tool in cpack dpkg-deb; do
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
list=$(dpkg-deb -c "${debs[0]}" | awk '{print $NF}')
want=(
  ./usr/bin/brisquell
  ./usr/bin/brisquell-content
  ./usr/share/man/man1/brisquell.1
  ./usr/share/man/man1/brisquell-content.1
  ./usr/share/doc/brisquell/door.md
  ./usr/share/doc/brisquell/examples/brisquell.socket
  ./usr/share/doc/brisquell/examples/brisquell@.service
  ./usr/share/doc/brisquell/examples/DOOR32.SYS
  ./usr/share/doc/brisquell/examples/DOOR.SYS
  ./usr/share/doc/brisquell/examples/DORINFO1.DEF
)
missing=0
for f in "${want[@]}"; do
  grep -qxF -- "$f" <<<"$list" || { echo "missing from ${debs[0]##*/}: $f" >&2; missing=1; }
done
# the programs go in executable
for f in ./usr/bin/brisquell ./usr/bin/brisquell-content; do
  dpkg-deb -c "${debs[0]}" | awk -v f="$f" '$NF == f && $1 !~ /^-rwx/ {bad = 1} END {exit bad}' ||
    { echo "not executable in the package: $f" >&2; missing=1; }
done
[ "$missing" -eq 0 ] && echo "${debs[0]##*/}: ${#want[@]} files present"
exit "$missing"
