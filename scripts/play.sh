#!/usr/bin/env bash
# Sets up, builds and starts Zimbal in a window. Extra arguments go to the game (--headless to
# play without a window). Only the game is built; the build folder is configured the first time.
set -euo pipefail
cd "$(dirname "$0")/.."
headless=0
for arg in "$@"; do [ "$arg" = --headless ] && headless=1; done
# Said before the build rather than after it: the game itself would stop the same way (exit 2).
if [ "$headless" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play: no display to open the game window on; run scripts/play.sh --headless to play without one" >&2
  exit 2
fi
scripts/install-deps.sh
[ -f build/release/build.ninja ] || cmake --preset release
cmake --build --preset release --target zimbal
exec build/release/app/zimbal "$@"
