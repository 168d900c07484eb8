# Sourced by the web scripts: where the web toolchain keeps its writable cache and the
# prepared libraries, and the environment emcc needs here.
ZIMBAL_WEB_CACHE="${ZIMBAL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zimbal-web}"
ZIMBAL_WEB_PREFIX="$ZIMBAL_WEB_CACHE/prefix"
mkdir -p "$ZIMBAL_WEB_CACHE"

# Debian's emscripten ships a frozen cache under /usr/share; system libraries it lacks (the
# wasm-exception builds of libc++) are built into a writable copy named by our own config.
zimbal_web_emconfig() {
  local cache="$ZIMBAL_WEB_CACHE/emcache" config="$ZIMBAL_WEB_CACHE/emscripten.config"
  if [ ! -f "$cache/.copied" ]; then
    rm -rf "$cache"
    cp -a /usr/share/emscripten/cache "$cache"
    rm -f "$cache/cache.lock"
    touch "$cache/.copied"
  fi
  if [ ! -f "$config" ] || ! grep -q "^CACHE = '$cache'" "$config"; then
    sed -e '/^FROZEN_CACHE/d' -e '/^CACHE *=/d' /usr/share/emscripten/.emscripten >"$config.tmp"
    printf "\nFROZEN_CACHE = False\nCACHE = '%s'\n" "$cache" >>"$config.tmp"
    mv "$config.tmp" "$config"
  fi
  export EM_CONFIG="$config"
}
zimbal_web_emconfig
# The compiler's own JavaScript needs Debian's node modules (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
