#!/usr/bin/env bash
# Builds and starts the leaderboard server on its embedded store (SQLite in its data folder,
# ~/.local/share/zimbal-server/scores.sqlite) on http://127.0.0.1:8413/. Extra arguments go to
# zimbal-server (--port N, --db FILE, --workers N, ...; --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zimbal-server
exec build/release/server/zimbal-server "$@"
