#!/usr/bin/env bash
# Builds the libraries the web game links for WebAssembly, once, into a prefix in the web cache:
# SDL2, SDL2_image, SDL2_ttf, SDL2_mixer (WAVE, and Ogg Vorbis through the stb_vorbis decoder in its
# own source), freetype and pugixml from Debian's own source packages,
# GoogleTest from the sources Debian ships in /usr/src/googletest, and nlohmann-json's headers.
# Each library has a stamp of the compiler, its source version and its build settings, so a second
# run returns at once and a change rebuilds only what it touches.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/env.sh"
JOBS="${JOBS:-$(nproc)}"
work="$ZIMBAL_WEB_CACHE/src"
stamps="$ZIMBAL_WEB_PREFIX/.stamps"
mkdir -p "$stamps"
compiler="$(emcc --version | head -1)"
# The game's own flags: wasm exceptions throughout, so every library unwinds the same way.
export CFLAGS="-O2 -fwasm-exceptions"
export CXXFLAGS="-O2 -fwasm-exceptions"

# build NAME SOURCE_DIR_OR_DEBIAN_SOURCE_PACKAGE VERSION CMAKE_ARGS...
build() {
  local name="$1" source="$2" version="$3"
  shift 3
  local key
  key="$(printf '%s\n' "$compiler" "$version" "$CFLAGS" "$@" | sha256sum | cut -c1-16)"
  if [ "$(cat "$stamps/$name" 2>/dev/null)" = "$key" ]; then return 0; fi
  local dir="$source"
  if [ ! -d "$source" ]; then
    rm -rf "$work/$name" && mkdir -p "$work/$name"
    (cd "$work/$name" && apt-get source --only-source "$source=$version" >"$work/$name.apt.log" 2>&1) || {
      cat "$work/$name.apt.log" >&2
      exit 1
    }
    dir="$(find "$work/$name" -mindepth 1 -maxdepth 1 -type d | head -1)"
  fi
  echo "web libraries: building $name $version"
  local build="$work/build-$name" log="$work/build-$name.log"
  rm -rf "$build"
  emcmake cmake -S "$dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$ZIMBAL_WEB_PREFIX" -DCMAKE_PREFIX_PATH="$ZIMBAL_WEB_PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$ZIMBAL_WEB_PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >"$log" 2>&1 &&
    cmake --build "$build" -j"$JOBS" >>"$log" 2>&1 &&
    cmake --install "$build" >>"$log" 2>&1 || {
    tail -40 "$log" >&2
    echo "web libraries: $name failed, the whole log is $log" >&2
    exit 1
  }
  echo "$key" >"$stamps/$name"
  rm -rf "$build" "$work/$name"
}

source_version() {
  local v
  v="$(apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }')"
  if [ -z "$v" ]; then
    echo "web libraries: apt knows no source package $1 (scripts/web/deb-src.sh adds the source entries)" >&2
    exit 1
  fi
  echo "$v"
}
installed_version() { dpkg-query -W -f='${Version}' "$1"; }

build freetype freetype "$(source_version freetype)" \
  -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
build pugixml pugixml "$(source_version pugixml)" -DPUGIXML_BUILD_TESTS=OFF
build sdl2 libsdl2 "$(source_version libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
build sdl2-image libsdl2-image "$(source_version libsdl2-image)" \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON
build sdl2-ttf libsdl2-ttf "$(source_version libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
build sdl2-mixer libsdl2-mixer "$(source_version libsdl2-mixer)" \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
build googletest /usr/src/googletest "$(installed_version googletest)" -Dgtest_disable_pthreads=ON

# nlohmann-json is headers only: Debian's copy, with its package files, in the prefix's layout.
json_version="$(installed_version nlohmann-json3-dev)"
if [ "$(cat "$stamps/nlohmann-json" 2>/dev/null)" != "$json_version" ]; then
  mkdir -p "$ZIMBAL_WEB_PREFIX/include" "$ZIMBAL_WEB_PREFIX/share/cmake"
  rm -rf "$ZIMBAL_WEB_PREFIX/include/nlohmann" "$ZIMBAL_WEB_PREFIX/share/cmake/nlohmann_json"
  cp -r /usr/include/nlohmann "$ZIMBAL_WEB_PREFIX/include/"
  cp -r /usr/share/cmake/nlohmann_json "$ZIMBAL_WEB_PREFIX/share/cmake/"
  echo "$json_version" >"$stamps/nlohmann-json"
fi
rm -rf "$work"
echo "web libraries: ready in $ZIMBAL_WEB_PREFIX"
