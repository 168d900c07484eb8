#!/usr/bin/env bash
# Runs a command with an X display: the real one if there is one, else a private Xvfb server, so
# the tests that open the game's real window can run on a machine without a screen.
#
#   scripts/with-display.sh [--private] COMMAND...
#
# --private always starts a private Xvfb, even on a desktop: windows then never pop up on the
# player's screen and the pointer is left alone. Without Xvfb installed it says so and stops (2).
set -euo pipefail
private=0
if [ "${1:-}" = "--private" ]; then
  private=1
  shift
fi
if [ "$private" -eq 0 ] && [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
if ! command -v xvfb-run >/dev/null 2>&1; then
  if [ "$private" -eq 1 ]; then
    echo "with-display: xvfb-run is not installed (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1080x1920x24" "$@"
