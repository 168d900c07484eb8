#!/usr/bin/env bash
# The ball step is compiled for three instruction sets (baseline SSE2, x86-64-v3 with AVX2 and
# x86-64-v4 with AVX-512) and the machine picks one; all must give the same bits. This builds the
# physics bench once per instruction set, each with only that one, runs it where the machine can
# (our world only, 1,000 balls) and compares the hashes of the final states.
#   scripts/physics-isa.sh [OUT_DIR]   (default build/physics-isa)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build/physics-isa}"
mkdir -p "$out"
flags=(-std=c++20 -O2 -DNDEBUG -I. $(pkg-config --cflags sdl2))
status=0
first=""
for arch in x86-64 x86-64-v3 x86-64-v4; do
  if ! ${CXX:-g++} -march="$arch" -E -dM -x c /dev/null >/dev/null 2>&1; then continue; fi
  objs=()
  for src in engine/physics/*.cpp; do
    obj="$out/$arch-$(basename "$src" .cpp).o"
    ${CXX:-g++} "${flags[@]}" -march="$arch" -ffp-contract=off -DZIMBAL_STEP_ONE_ISA -c "$src" -o "$obj"
    objs+=("$obj")
  done
  # The bench too: its launches must not be contracted on machines with fused multiply-adds.
  ${CXX:-g++} "${flags[@]}" -march="$arch" -ffp-contract=off bench/physics_bench.cpp "${objs[@]}" -lbox2d -o "$out/physics_bench-$arch"
  flag="${arch#x86-64}"
  need=(sse2)
  [ "$flag" = "-v3" ] && need=(avx2 fma bmi2)
  [ "$flag" = "-v4" ] && need=(avx512f avx512bw avx512vl avx512dq)
  runs=1
  for f in "${need[@]}"; do grep -qw "$f" /proc/cpuinfo || runs=0; done
  if [ "$runs" = 0 ]; then
    echo "physics-isa: $arch built, not run (this machine lacks it)"
    continue
  fi
  hashes=$("$out/physics_bench-$arch" --ours-only --balls 1000 | sed -n 's/.*field=\([a-z]*\).*ours_hash=\([0-9a-f]*\).*/\1=\2/p' | tr '\n' ' ')
  echo "physics-isa: $arch $hashes"
  if [ -z "$first" ]; then first="$hashes"; elif [ "$hashes" != "$first" ]; then status=1; fi
done
if [ "$status" = 0 ]; then echo "physics-isa: the same bits on every instruction set run"; else echo "physics-isa: the results differ"; fi
exit $status
