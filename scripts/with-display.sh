#!/usr/bin/env bash
# Runs a command with an X display: the real one if there is one, else a private Xvfb server, so
# the tests that open the game's real window can run on a machine without a screen.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null 2>&1; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1080x1920x24" "$@"
