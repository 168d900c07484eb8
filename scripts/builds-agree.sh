#!/usr/bin/env bash
# One game on every build: builds the game and the physics tests with g++ and clang 14, at -O0
# and -O3, for the baseline x86-64 (SSE2), for AVX2 and for AVX-512 (the physics step's clones
# and whole builds for those targets), plays the player program's seeds on each and compares
# the result lines and the data folders byte for byte with the first build's; the pinned physics
# hash must hold in each. The web build's games are compared by scripts/web.sh --test.
#   scripts/builds-agree.sh [SEEDS [DIR]]     SEEDS: a count (200) or FIRST-LAST; DIR: build/agree
set -uo pipefail
cd "$(dirname "$0")/.."
seeds="${1:-200}"
top="$(realpath -m "${2:-build/agree}")"
case "$seeds" in
  *-*) first="${seeds%-*}" last="${seeds#*-}" ;;
  *) first=1 last="$seeds" ;;
esac
jobs="${JOBS:-$((($(nproc) + 1) / 2))}"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi

# name | compiler | build type | extra flags. Debug is -O0, Release -O3. g++'s default build
# clones the physics step for the baseline, AVX2 and AVX-512 and runs the newest the machine has;
# ZIMBAL_STEP_NO_CLONES with -march builds one target throughout (FMA included, which the build
# must not use to fuse multiplies and adds).
variants=(
  "gcc-O0|g++|Debug|"
  "gcc-O3-clones|g++|Release|"
  "gcc-O3-sse2|g++|Release|-DZIMBAL_STEP_NO_CLONES"
  "gcc-O3-avx2|g++|Release|-DZIMBAL_STEP_NO_CLONES -march=x86-64-v3"
  "clang-O0|clang++-14|Debug|"
  "clang-O3|clang++-14|Release|"
  "clang-O3-avx512|clang++-14|Release|-march=x86-64-v4"
)
grep -qw avx512f /proc/cpuinfo || echo "builds-agree: this machine has no AVX-512; the -march=x86-64-v4 build is skipped"

failed=0
reference=""
for v in "${variants[@]}"; do
  IFS='|' read -r name cxx type flags <<<"$v"
  if [[ "$flags" == *x86-64-v4* ]] && ! grep -qw avx512f /proc/cpuinfo; then continue; fi
  if [[ "$flags" == *x86-64-v3* ]] && ! grep -qw avx2 /proc/cpuinfo; then continue; fi
  b="$top/$name"
  echo "== $name: $cxx $type $flags"
  cc="${cxx/++/}"
  [ "$cc" = g ] && cc=gcc
  if ! cmake -S . -B "$b" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    -DCMAKE_CXX_FLAGS="$flags" -DZIMBAL_BENCH=OFF "${launcher[@]}" >"$top.$name.log" 2>&1 ||
    ! cmake --build "$b" -j"$jobs" --target zimbal physics_tests >>"$top.$name.log" 2>&1; then
    echo "  the build failed: $top.$name.log"
    failed=1
    continue
  fi
  SDL_VIDEODRIVER=dummy "$b/tests/physics_tests" --gtest_filter='WorldDeterminismTest.*' >"$b/physics.txt" 2>&1 ||
    {
      echo "  the pinned physics hash does not hold: $b/physics.txt"
      failed=1
    }
  rm -rf "$b/games"
  seq "$first" "$last" | xargs -P "$jobs" -I{} bash -c 'd="$0/games/{}"; mkdir -p "$d/data"
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$1" --headless --autoplay --seed {} --data-dir "$d/data" >"$d/out.txt" 2>&1
    rm -f "$d/data/zimbal.lock"' "$b" "$b/app/zimbal"
  if [ -z "$reference" ]; then
    reference="$b"
    echo "  $((last - first + 1)) games played: the reference"
    continue
  fi
  same=0
  for seed in $(seq "$first" "$last"); do
    if cmp -s "$reference/games/$seed/out.txt" "$b/games/$seed/out.txt" &&
      diff -r -q "$reference/games/$seed/data" "$b/games/$seed/data" >/dev/null; then
      same=$((same + 1))
    elif [ "$same" -ge 0 ]; then
      echo "  seed $seed differs from $(basename "$reference"): $(cat "$b/games/$seed/out.txt")"
    fi
  done
  echo "  $same of $((last - first + 1)) games the same as $(basename "$reference")'s, lines and data folders"
  [ "$same" -eq $((last - first + 1)) ] || failed=1
done
exit $failed
