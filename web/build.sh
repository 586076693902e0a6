#!/usr/bin/env bash
# Builds the web edition into build-web/site: the content tool (and the
# native screens the browser tests compare with) for this machine in
# build-web/host, or in the native tree that BRISQUELL_HOST_BUILD names (CI
# gives it its main tree, build/, so that nothing is compiled twice); the
# browser tests' packages from the lock file; then the reader for
# WebAssembly with Emscripten, the page with its first screen drawn by the
# content tool, and every file precompressed. Needs cmake, ninja-build, g++,
# libgtest-dev, emscripten, python3-brotli, zopfli, nodejs and npm (Debian
# packages).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${BRISQUELL_JOBS:-6}"

host="${BRISQUELL_HOST_BUILD:-}"
if [ -n "$host" ]; then
  case "$host" in /*) ;; *) host="$root/$host" ;; esac
  [ -f "$host/CMakeCache.txt" ] || { echo "BRISQUELL_HOST_BUILD=$host: not a configured build tree" >&2; exit 1; }
else
  host="$root/build-web/host"
  cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRISQUELL_BENCH=OFF
fi
cmake --build "$host" -j"$jobs" --target brisquell-content web_screens
# the browser tests find the native screens beside the site
mkdir -p "$root/build-web"
printf '%s\n' "$host" > "$root/build-web/host-tree"

(cd "$root/web" && npm ci --no-audit --no-fund --loglevel=error)

# Debian's emscripten runs its optimiser under the node on the PATH, which
# finds Debian's JavaScript modules (acorn) only through NODE_PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S "$root" -B "$root/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBRISQUELL_CONTENT_TOOL="$host/brisquell-content"
# What an earlier build left in the site and this one no longer makes.
rm -rf "$root/build-web/site/xterm" "$root/build-web/site/fonts" "$root/build-web/site/screen_view.js"* \
  "$root/build-web/site/loading.js"* "$root/build-web/site/page.css"* "$root/build-web/site/aids.css"*
cmake --build "$root/build-web" -j"$jobs"
echo "the site is in $root/build-web/site"
