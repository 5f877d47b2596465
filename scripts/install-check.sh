#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the tree elsewhere and
# runs the game from there, as a player's copy would run:
#   scripts/install-check.sh BUILD_DIR
# Checks: --version, a headless autoplayed session that leaves the menu for a
# match, nothing in the tree naming the source or build folder, and (when the
# validators are installed) the desktop entry and the metainfo.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d /tmp/arena-install-XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install-check: $*" >&2; exit 1; }

# Stripped, as the package is: debug information names the build's folders.
cmake --install "$build" --prefix "$work/first" --strip > "$work/install.log"
mv "$work/first" "$work/moved"
tree="$work/moved"
arena="$tree/bin/arena"
[ -x "$arena" ] || fail "no bin/arena in the installed tree"
[ -x "$tree/bin/arena-promo-server" ] || fail "no bin/arena-promo-server"
for f in share/arena/scenes/Main.json share/arena/settings.toml share/arena/sounds/BGM.wav \
         share/arena/textures/generated/planks.png share/doc/arena/LICENSE; do
  [ -f "$tree/$f" ] || fail "missing $f"
done

# Nothing points back to where it was built.
if grep -rlF -e "$src" -e "$build" "$tree" > "$work/leaks.txt"; then
  fail "files naming the source or build tree: $(tr '\n' ' ' < "$work/leaks.txt")"
fi

cd "$work"
unset ARENA_ASSETS ARENA_DATA_DIR
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
version="$("$arena" --version)"
[[ "$version" =~ ^arena\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
"$arena" --headless --autoplay --seed 3 --seconds 40 --trace "$work/trace.jsonl" > "$work/out.txt" 2>&1 \
  || { tail -5 "$work/out.txt" >&2; fail "the installed game exited with $?"; }
grep -q '"kind":"scene","name":"Main"' "$work/trace.jsonl" || fail "no Main scene in the trace"
grep -qE '"kind":"scene","name":"Game[1-4]"' "$work/trace.jsonl" || fail "autoplay never reached a match"
[ -f "$work/data/arena/prefs.sqlite" ] || fail "no store in XDG_DATA_HOME/arena"

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$tree"/share/applications/*.desktop
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net --pedantic "$tree"/share/metainfo/*.metainfo.xml > "$work/appstream.txt" \
    || { cat "$work/appstream.txt" >&2; fail "appstreamcli validate"; }
fi
echo "install-check: $version runs from a moved install tree"
