#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (debug build). Extra arguments go to ctest
# (e.g. -j 4, -R Window).
#
# The tests that open the game's window run on a private Xvfb server, so that nothing pops up on
# the desktop and the pointer is left alone; ZIMBAL_TEST_DISPLAY=desktop runs them on the
# desktop's own display instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
[ -f build/debug/build.ninja ] || cmake --preset debug
cmake --build --preset debug
display=(--private)
if [ "${ZIMBAL_TEST_DISPLAY:-}" = desktop ]; then display=(); fi
scripts/with-display.sh "${display[@]}" ctest --preset debug "$@"
