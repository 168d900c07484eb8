#!/usr/bin/env bash
# Zimbal in the browser: installs what the web build needs, builds the game as WebAssembly and
# serves it on http://127.0.0.1:8412/ (ZIMBAL_WEB_PORT to change it).
#   scripts/web.sh                 build and serve
#   scripts/web.sh --build-only    build into build/web/site/ and stop
#   scripts/web.sh --test          build, then run the web tests (the unit suites under node,
#                                  the player program's seeds 1 to 200 against the desktop build
#                                  and each build's records played on the other, the browser test)
#   scripts/web.sh --with-server   build and serve, with the leaderboard server (zimbal-server on its
#                                  embedded store, ZIMBAL_SERVER_PORT or 8413) behind the site's /api/
# ZIMBAL_WERROR=ON makes compiler warnings errors (CI); ZIMBAL_WEB_JUNIT=FILE keeps the tests'
# JUnit report there; JOBS caps the compiles and tests run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
mode=serve
case "${1:-}" in
  "") ;;
  --build-only) mode=build ;;
  --test) mode=test ;;
  --with-server) mode=serve-api ;;
  *)
    echo "usage: scripts/web.sh [--build-only | --test | --with-server]" >&2
    exit 2
    ;;
esac
JOBS="${JOBS:-$(nproc)}"
export JOBS

# Debian packages: the desktop build's (the asset tools run natively), then the web's own.
scripts/install-deps.sh
WEB_PACKAGES=(emscripten chromium fonttools vorbis-tools pngquant librsvg2-bin dpkg-dev npm)
missing=()
for p in "${WEB_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node from elsewhere (its own npm inside) stands in for Debian's nodejs and npm.
if [ ${#missing[@]} -gt 0 ] && command -v npm >/dev/null; then
  missing=("${missing[@]/npm/}")
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ -n "${missing[*]// /}" ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  # shellcheck disable=SC2068
  $SUDO apt-get install -y ${missing[@]}
fi
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then scripts/web/deb-src.sh; fi

. scripts/web/env.sh
start=$(date +%s)
scripts/web/thirdparty.sh

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
# The packed resources come from a desktop build of the asset tools: ZIMBAL_HOST_BUILD names one
# already configured (CI passes the test suite's), else build/web/host is made.
host="${ZIMBAL_HOST_BUILD:-build/web/host}"
host="$(realpath -m "$host")"
echo "web: the packed resources (desktop tools in $host)"
if [ ! -f "$host/CMakeCache.txt" ]; then
  cmake -S . -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIMBAL_BENCH=OFF "${launcher[@]}" >/dev/null
fi
cmake --build "$host" -j"$JOBS" --target zimbal_assets
echo "web: the game as WebAssembly"
emcmake cmake -S . -B build/web/wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DZIMBAL_BENCH=OFF \
  -DZIMBAL_WEB_PREFIX="$ZIMBAL_WEB_PREFIX" -DZIMBAL_HOST_ASSETS_DIR="$host/assets" \
  -DZIMBAL_WEB_SITE_DIR="$root/build/web/site" -DZIMBAL_WEB_NODE_MODULES="$ZIMBAL_WEB_CACHE/node/node_modules" \
  -DZIMBAL_NATIVE_GAME="$host/app/zimbal" -DZIMBAL_NATIVE_SERVER="$host/server/zimbal-server" \
  -DZIMBAL_WERROR="${ZIMBAL_WERROR:-OFF}" >/dev/null
cmake --build build/web/wasm -j"$JOBS"

echo "web: built in $(($(date +%s) - start)) s"
node app/web/make-site.mjs --sizes build/web/site

case "$mode" in
  build) ;;
  test)
    # puppeteer-core drives Debian's chromium; it is kept in the web cache, outside the tree.
    want="$(cat tests/web/PUPPETEER_VERSION)"
    have="$(node -p "require('$ZIMBAL_WEB_CACHE/node/node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)"
    if [ "$have" != "$want" ]; then
      npm install --prefix "$ZIMBAL_WEB_CACHE/node" --no-save --no-package-lock --no-audit --no-fund "puppeteer-core@$want"
    fi
    # The autoplay comparison plays the desktop game too; the page's online board is its server.
    cmake --build "$host" -j"$JOBS" --target zimbal zimbal-server
    # Not for WebAssembly under node: tests that open a window, start processes or threads, hold
    # file locks (the page needs none: the browser keeps one data folder per site), look for the
    # desktop's per-user folder, check the desktop's PNG writer (the web's writes RGBA), play
    # through SDL's audio thread (none without threads), or compare our blending with SDL's own
    # (the web's SDL blends by other sums; its pictures are left to it), or bind a loopback socket
    # to leave unanswered (the name entry's test; the browser test types a name in the page's own
    # field against a real server instead). The pinned hashes of the
    # physics and the trigonometry run here too: the same bits on every build.
    not_on_web='^Window|^PlayerWindow\.|^SaveSoak\.|^DataFolderTest\.(ByDefaultThePerUserFolder|ASecondGameOnAFolderInUse)'
    not_on_web+='|^SafeFile\.TwoWritersAtOnce|^SaveDataTest\.ASaveThatCannotBeOpened|^ShareTest\.OnTheDesktop'
    not_on_web+='|^SceneLoading\.AWindowedRunDecodesAside|^SdlAudioDevice\.|^PixelBlend\.BlendOverGivesSdlsBlitBitForBit$'
    not_on_web+='|^PlayerName\.TypedInTheRankingView'
    echo "web: not run under node (scripts/web.sh says why): $not_on_web"
    junit=()
    if [ -n "${ZIMBAL_WEB_JUNIT:-}" ]; then junit=(--output-junit "$ZIMBAL_WEB_JUNIT"); fi
    ctest --test-dir build/web/wasm --output-on-failure --no-tests=error -j"$JOBS" -E "$not_on_web" "${junit[@]}"
    ;;
  serve)
    exec node scripts/web/serve.mjs build/web/site "${ZIMBAL_WEB_PORT:-8412}"
    ;;
  serve-api)
    api_port="${ZIMBAL_SERVER_PORT:-8413}"
    cmake --preset release >/dev/null
    cmake --build --preset release --target zimbal-server
    build/release/server/zimbal-server --port "$api_port" &
    api_pid=$!
    trap 'kill "$api_pid" 2>/dev/null; wait "$api_pid" 2>/dev/null' EXIT
    node scripts/web/serve.mjs build/web/site "${ZIMBAL_WEB_PORT:-8412}" "http://127.0.0.1:$api_port"
    ;;
esac
