#!/usr/bin/env bash
# The same five games played by the player program on the desktop build and as WebAssembly under
# node: the same result lines and byte for byte the same save folders.
#   autoplay-matches-desktop.sh NATIVE_GAME NODE_GAME_JS WORK_DIR
set -uo pipefail
native="$(realpath "$1")" web="$(realpath "$2")" work="$3"
rm -rf "$work" && mkdir -p "$work"
failed=0
for seed in 1 2 3 4 5; do
  for kind in native web; do
    dir="$work/$kind-$seed"
    mkdir -p "$dir/data"
    if [ "$kind" = native ]; then
      run=("$native")
    else
      run=(node "$web")
    fi
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "${run[@]}" --headless --autoplay --seed "$seed" \
      --data-dir "$dir/data" >"$dir/out.txt" 2>"$dir/err.txt"
    echo $? >"$dir/rc.txt"
  done
  a="$work/native-$seed" b="$work/web-$seed"
  printf 'seed %s  desktop: %s (exit %s)\n        web:     %s (exit %s)\n' "$seed" "$(cat "$a/out.txt")" \
    "$(cat "$a/rc.txt")" "$(cat "$b/out.txt")" "$(cat "$b/rc.txt")"
  if ! cmp -s "$a/out.txt" "$b/out.txt" || ! cmp -s "$a/rc.txt" "$b/rc.txt" || [ ! -s "$a/out.txt" ]; then
    echo "  the result lines differ"
    failed=1
  fi
  (cd "$a/data" && find . -type f | sort) >"$a/files.txt"
  (cd "$b/data" && find . -type f | sort) >"$b/files.txt"
  if ! cmp -s "$a/files.txt" "$b/files.txt"; then
    echo "  the data folders hold different files:"
    diff "$a/files.txt" "$b/files.txt" | sed 's/^/    /'
    failed=1
  fi
  while read -r f; do
    if cmp -s "$a/data/$f" "$b/data/$f"; then
      printf '        %s: %s bytes, identical\n' "$f" "$(stat -c %s "$a/data/$f")"
    else
      echo "  $f differs"
      failed=1
    fi
  done <"$a/files.txt"
done
if [ "$failed" -ne 0 ]; then
  echo "0 passed, 1 failed: the web build plays differently from the desktop build"
  exit 1
fi
echo "the five games are the same on both builds"
