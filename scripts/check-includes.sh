#!/usr/bin/env bash
# Fails on any #include that reaches up a layer. The layers are the libraries that
# engine/CMakeLists.txt and src/CMakeLists.txt declare, each with the libraries it links (and what
# those link in turn); the link check catches a call upward, this catches the include, which an
# inline function or a static in a header would slip past the linker.
#
#   engine/F  may include engine/F and the engine folders its library links
#   src/F     may include src/F, the src folders its library links, and all of engine/
#   scene/    may include scene/, src/ and engine/;  app/ also app/
#
# tests/, bench/, fuzz/ and tools/ stand above everything and are not checked.
#
# A few headers stand alone: they include nothing of the project (only the standard library),
# so any layer may include them. Each is named here with the reason, and checked to stay so.
set -euo pipefail
cd "$(dirname "$0")/.."
standalone=(
  engine/core/Trig.hpp  # the game's own sine and cosine, which the physics world turns its boxes with
)
bad=0
for header in "${standalone[@]}"; do
  if grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$header"; then
    echo "include check: $header is listed as standing alone but includes a header of the project" >&2
    bad=1
  fi
done

declare -A links=()  # folder -> the folders its library links directly
# One call per library, joined across its lines: "zimbal_engine_library(ui zimbal_engine_media ...)".
calls() { tr '\n' ' ' <"$1" | grep -oE "$2\\([^)]*\\)" | sed -E "s/^$2\\(//; s/\\)$//"; }
folder_of() {
  case "$1" in
    zimbal_physics) echo engine/physics ;;
    zimbal_engine) echo engine/ALL ;;
    zimbal_engine_*) echo "engine/${1#zimbal_engine_}" ;;
    zimbal_src_*) echo "src/${1#zimbal_src_}" ;;
  esac
}
while read -r name deps; do
  links["engine/$name"]=""
  for d in $deps; do links["engine/$name"]+=" $(folder_of "$d")"; done
done < <(calls engine/CMakeLists.txt zimbal_engine_library)
links[engine/physics]=""
while read -r name rest; do
  links["src/$name"]=" engine/ALL"
  for d in ${rest#DEPENDS}; do links["src/$name"]+=" $(folder_of "$d")"; done
done < <(calls src/CMakeLists.txt zimbal_folder_library)

# What a folder may include: itself and everything below it, followed through the links.
allowed() {
  local -A seen=()
  local todo=("$1") f
  while [ ${#todo[@]} -gt 0 ]; do
    f=${todo[0]}
    todo=("${todo[@]:1}")
    [ -n "${seen[$f]:-}" ] && continue
    seen[$f]=1
    if [ "$f" = engine/ALL ]; then
      for e in "${!links[@]}"; do [[ $e == engine/* ]] && todo+=("$e"); done
    else
      for d in ${links[$f]:-}; do todo+=("$d"); done
    fi
  done
  echo "${!seen[@]}"
}

declare -A may=()
for f in "${!links[@]}"; do may[$f]=" $(allowed "$f") "; done
while IFS=: read -r file line text; do
  target=${text#*\"}
  target=${target%%\"*}
  top=${target%%/*}
  case "$top" in engine | src | scene | app) ;; *) continue ;; esac
  [[ " ${standalone[*]} " == *" $target "* ]] && continue
  to=$top
  if [ "$top" = engine ] || [ "$top" = src ]; then
    rest=${target#*/}
    to=$top/${rest%%/*}
  fi
  from=${file%%/*}
  case "$from" in
    engine | src)
      rest=${file#*/}
      from=$from/${rest%%/*}
      if [ -z "${may[$from]:-}" ]; then
        echo "include check: $from is not a library of the CMake files; add it there" >&2
        bad=1
        continue
      fi
      [[ ${may[$from]} == *" $to "* ]] && continue
      ;;
    scene) [[ $top == scene || $top == src || $top == engine ]] && continue ;;
    app) [[ $top != tests ]] && continue ;;
  esac
  echo "$file:$line: $from includes $target, a layer above it" >&2
  bad=1
done < <(git grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -- engine src scene app)
if [ "$bad" -ne 0 ]; then
  echo "include check: includes must point down the layers (see ARCHITECTURE.md)" >&2
  exit 1
fi
echo "include check: $(git grep -lE '^[[:space:]]*#[[:space:]]*include' -- engine src scene app | wc -l) files, every include points down"
