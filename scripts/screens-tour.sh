#!/usr/bin/env bash
# Plays the whole app in a real window (Xvfb when there is no screen) the way a person does, with
# mouse clicks on the buttons and drags on the field, and keeps a picture of each screen (the
# loading screen with its bar part-filled first).
#
#   scripts/screens-tour.sh [BUILD_DIR] [OUT_DIR]     (defaults: build/debug, ./tour)
#
# The build dir must hold a built tests/app_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
out="$(realpath -m "${2:-${ZIMBAL_TOUR_DIR:-tour}}")"
if [ ! -x "$build/tests/app_tests" ]; then
  echo "screens-tour: no $build/tests/app_tests; build it first (cmake --build $build)" >&2
  exit 1
fi
mkdir -p "$out"
ZIMBAL_TOUR_DIR="$out" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  scripts/with-display.sh "$build/tests/app_tests" --gtest_filter='WindowStart.*:WindowTour.*' --gtest_brief=1
echo "screens-tour: pictures in $out"
ls -1 "$out"/*.png
