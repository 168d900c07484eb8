#!/usr/bin/env bash
# clang-tidy (the checks in .clang-tidy) over the C++ sources changed since BASE, using the
# compile commands of BUILD_DIRS (configured clang builds, joined by ':'; each source is checked
# with the first whose compile commands list it). Headers are checked through the sources that
# share their name, and through every source that includes them otherwise. Sources no build
# compiles are named as not checked.
#
#   scripts/tidy.sh BUILD_DIRS [BASE]      e.g. scripts/tidy.sh build/asan:build/fuzz
#
# BASE defaults to where this branch left main (origin/main or main); on main itself, to the
# commit before. BASE=all checks the whole tree (about 30 minutes of one core). TIDY_JOBS sets
# how many run at once (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
IFS=: read -r -a builds <<<"${1:?usage: scripts/tidy.sh BUILD_DIRS [BASE]}"
base="${2:-}"
for build in "${builds[@]}"; do
  if [ ! -f "$build/compile_commands.json" ]; then
    echo "tidy: $build has no compile_commands.json; configure it first" >&2
    exit 2
  fi
done

if [ -z "$base" ]; then
  for ref in origin/main main; do
    if git rev-parse -q --verify "$ref^{commit}" >/dev/null; then
      base=$(git merge-base HEAD "$ref")
      break
    fi
  done
  if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
    base=$(git rev-parse -q --verify HEAD^ || true)
  fi
fi

sources=()
if [ "$base" = "all" ]; then
  mapfile -t sources < <(git ls-files '*.cpp')
elif [ -n "$base" ]; then
  mapfile -t changed < <(git diff --name-only --diff-filter=ACMR "$base" HEAD -- '*.cpp' '*.hpp')
  declare -A pick=()
  for f in "${changed[@]}"; do
    case "$f" in
      *.cpp) pick["$f"]=1 ;;
      *.hpp)
        if [ -f "${f%.hpp}.cpp" ]; then
          pick["${f%.hpp}.cpp"]=1
        else
          while IFS= read -r user; do pick["$user"]=1; done < <(git grep -l -F "#include \"$f\"" -- '*.cpp' || true)
        fi
        ;;
    esac
  done
  sources=("${!pick[@]}")
fi
# Each source with the first build that compiles it; one that none compiles (a web-only file in
# desktop builds) is named, not checked.
declare -A listed=()
unchecked=()
for f in "${sources[@]}"; do
  [ -f "$f" ] || continue
  found=""
  for build in "${builds[@]}"; do
    if grep -qF "\"$PWD/$f\"" "$build/compile_commands.json"; then
      found=$build
      break
    fi
  done
  if [ -n "$found" ]; then listed["$found"]+="$PWD/$f"$'\n'; else unchecked+=("$f"); fi
done
if [ ${#unchecked[@]} -gt 0 ]; then
  echo "tidy: not checked, no build here compiles them: ${unchecked[*]}"
fi
count=0
for build in "${!listed[@]}"; do count=$((count + $(printf '%s' "${listed[$build]}" | grep -c .))); done
if [ "$count" -eq 0 ]; then
  echo "tidy: 0 sources changed since ${base:-the first commit}"
  exit 0
fi
echo "tidy: $count sources changed since ${base:0:12}"
# clang-tidy counts the warnings it hid in system headers on every file; only findings matter.
for build in "${!listed[@]}"; do
  printf '%s' "${listed[$build]}" | xargs -d '\n' -P "${TIDY_JOBS:-$(nproc)}" -n 4 clang-tidy-14 -p "$build" --quiet \
    2> >(grep -v ' warnings\? generated\.$' >&2)
done
