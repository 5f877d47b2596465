#!/usr/bin/env bash
# The browser build: the game compiled to WebAssembly by emscripten into
# DIR (default build-web): index.html, arena.js, arena.wasm, arena.data.
#   scripts/web_build.sh [DIR] [DESKTOP_BUILD]
#
# Needs the desktop build first (its tools write the generated sounds and
# pictures the page packs): `make web` runs both. The C libraries come from
# scripts/web_libs.sh's cache (built once, from Debian's sources).
set -euo pipefail
cd "$(dirname "$0")/.."
DIR="${1:-build-web}"
DESKTOP="${2:-build}"
JOBS="${JOBS:-$(nproc)}"
# emscripten's JavaScript optimiser needs Debian's acorn module.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
for tool in emcc emcmake; do
  command -v "$tool" > /dev/null || { echo "web: $tool is missing (scripts/deps.sh installs emscripten)" >&2; exit 1; }
done
for f in "$DESKTOP/web-sounds/BGM2.wav" "$DESKTOP/assets/textures/generated/planks.png"; do
  [ -f "$f" ] || { echo "web: $f is missing: build the desktop game first (make build)" >&2; exit 1; }
done
# Debian's python3 for emscripten's commands, and emcc's check of its tools
# once, not on every compiler run (see scripts/web_libs.sh).
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
if [ "${EMCC_SKIP_SANITY_CHECK:-}" != 1 ]; then
  emcc --check > /dev/null 2>&1 || { emcc --check; exit 1; }
  export EMCC_SKIP_SANITY_CHECK=1
fi
GENERATED="$(cd "$DESKTOP/assets" && pwd)"
WEB_SOUNDS="$(cd "$DESKTOP/web-sounds" && pwd)"
# ccache keeps the compiled objects of earlier builds (this and other checkouts).
if command -v ccache > /dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}" CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
fi
# Its lines go on to stderr as they come and the last one (the cache folder)
# is kept. (Not tee /dev/stderr: that opens the file stderr goes to afresh,
# and a build whose output goes to a file lost all of it before this.)
LIBS=$(JOBS="$JOBS" bash scripts/web_libs.sh | {
  last=""
  while IFS= read -r line; do
    printf '%s\n' "$line" >&2
    last=$line
  done
  printf '%s\n' "$last"
})
emcmake cmake -S . -B "$DIR" -DCMAKE_BUILD_TYPE=Release -DARENA_WEB_LIBS="$LIBS" \
  -DARENA_GENERATED_ASSETS="$GENERATED" -DARENA_WEB_SOUNDS="$WEB_SOUNDS" > /dev/null
# Its lines start with "web:": `make test` builds the desktop game beside it.
cmake --build "$DIR" -j "$JOBS" -- --no-print-directory 2>&1 | while IFS= read -r line; do printf 'web: %s\n' "$line"; done
echo "web: $DIR/index.html"
