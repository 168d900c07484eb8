#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (debug build).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset debug
cmake --build --preset debug
scripts/with-display.sh ctest --preset debug
