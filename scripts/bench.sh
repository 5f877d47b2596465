#!/usr/bin/env bash
# Runs every benchmark program of the build and prints their tables, then
# measures the performance goals (scripts/bench_goals.py) and prints them as
# one table at the end. The goals that need a window run under xvfb-run.
set -euo pipefail
build=${1:-build}
shopt -s nullglob
status=0
json=$(mktemp -d /tmp/arena-bench-json-XXXXXX)
trap 'rm -rf "$json"' EXIT
for b in "$build"/bench/*; do
  [ -f "$b" ] && [ -x "$b" ] || continue  # programs only, not CMake's folders
  name=$(basename "$b")
  echo "== $name"
  "$b" --benchmark_counters_tabular=true --benchmark_out="$json/$name.json" --benchmark_out_format=json || status=1
done
if command -v xvfb-run > /dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" python3 scripts/bench_goals.py "$build" "$json" || status=1
else
  echo "bench: xvfb-run is missing; the window rows print n/a" >&2
  python3 scripts/bench_goals.py "$build" "$json" || status=1
fi
exit $status
