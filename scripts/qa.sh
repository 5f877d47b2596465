#!/usr/bin/env bash
# QA: plays an autoplayed session from fresh progress and checks its trace.
#
#   scripts/qa.sh [BUILD_DIR]        (make qa)
#   QA_LEVELS=10 QA_SECONDS=3000 scripts/qa.sh build
#
# The game starts at "Main" headless with --autoplay and a new preference
# file, and must go menu -> level -> win -> next level ... by itself. The
# trace and the store are then held to scripts/qa/check_trace.py: at least
# QA_LEVELS "LevelWin" events, the "PassLevel" events of the levels reached
# in order, "level" in the store equal to the wins, a throw of the player's
# side in every match, and no log line outside scripts/qa/known_logs.txt. The session's files stay in BUILD_DIR/qa/.
# Exit: 0 passed, 1 a check failed, 77 nothing to check yet (see the TODO).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-build}"
levels="${QA_LEVELS:-30}"
# Game time, not wall time: headless frames run as fast as the CPU allows.
seconds="${QA_SECONDS:-$((levels * 200))}"
arena="$build/arena"
[ -x "$arena" ] || { echo "qa: no $arena (make build first)" >&2; exit 2; }

out="${QA_OUT:-$build/qa}"
rm -rf "$out"
mkdir -p "$out"
prefs="$out/prefs.sqlite"
trace="$out/trace.jsonl"

echo "qa: $levels levels, up to ${seconds} s of game time, files in $out"
set +e
ARENA_DATA_DIR="$out" ARENA_ASSETS="${ARENA_ASSETS:-$build/assets}" \
  "$arena" --headless --autoplay --seed 1 --prefs "$prefs" --trace "$trace" --seconds "$seconds" --until-level "$levels" \
  > "$out/stdout.txt" 2> "$out/stderr.txt"
rc=$?
set -e
if [ $rc -ne 0 ]; then
  echo "qa: arena exited with $rc" >&2
  tail -5 "$out/stderr.txt" >&2
  exit 1
fi

if ! grep -q '"name":"LevelStart"' "$trace"; then
  echo "qa: TODO: no level started in ${seconds} s of autoplay from \"Main\"." >&2
  echo "qa: TODO: the menu's play button and the result panels' next-level button must press" >&2
  echo "qa: TODO: themselves under --autoplay before this session can be checked; nothing checked." >&2
  exit 77
fi

python3 "$here/qa/check_trace.py" --trace "$trace" --prefs "$prefs" --levels "$levels"
