#!/usr/bin/env bash
# Sets up, builds and starts Zimbal in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
exec build/release/app/zimbal "$@"
