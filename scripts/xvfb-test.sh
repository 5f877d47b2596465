#!/usr/bin/env bash
# Runs a test program under a virtual X display, so window and OpenGL tests
# (llvmpipe) run on machines without a screen:
#   scripts/xvfb-test.sh build/tests/test_render --gtest_filter='RenderScreenshot.*'
set -euo pipefail
if ! command -v xvfb-run > /dev/null; then
  echo "xvfb-test: xvfb-run is missing (apt-get install xvfb xauth)" >&2
  exit 1
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
