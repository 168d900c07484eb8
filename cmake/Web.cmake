# The WebAssembly build (emcmake): the libraries come from the prepared prefix that
# scripts/web/thirdparty.sh fills, the packed resources from a desktop build of the tools
# (ZIMBAL_HOST_ASSETS_DIR); the game links twice, as the page's game and as a node program for
# headless runs, and the unit suites run under node on the real file system.
set(ZIMBAL_WEB_PREFIX "" CACHE PATH "Prefix of the libraries built for WebAssembly")
set(ZIMBAL_HOST_ASSETS_DIR "" CACHE PATH "The packed resources made by a desktop build")
if(NOT EXISTS "${ZIMBAL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "ZIMBAL_WEB_PREFIX (${ZIMBAL_WEB_PREFIX}) has no libSDL2.a: run scripts/web/thirdparty.sh")
endif()
if(NOT EXISTS "${ZIMBAL_HOST_ASSETS_DIR}/ui/atlas.png")
  message(FATAL_ERROR "ZIMBAL_HOST_ASSETS_DIR (${ZIMBAL_HOST_ASSETS_DIR}) has no packed resources: build zimbal_assets natively first")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${ZIMBAL_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${ZIMBAL_WEB_PREFIX}")

# Exceptions unwind through wasm's own instructions (no JavaScript round trip per call). The
# coroutines are the experimental ones of LLVM 14 (see engine/core/Coroutine.hpp).
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
# EM_ASM's JavaScript names its arguments $0, $1, ...: clang takes each for an identifier with a '$'.
add_compile_options(-Wno-dollar-in-identifier-extension)
# WebAssembly's 128-bit SIMD, with emscripten's SSE headers mapping the engine's SSE code onto it
# (their min, max and comparisons give SSE's results, not-a-number included, so the physics keeps
# the desktop's bits).
option(ZIMBAL_WEB_SIMD "Build with WebAssembly SIMD" ON)
if(ZIMBAL_WEB_SIMD)
  add_compile_options(-msimd128 -msse2)
  add_link_options(-msimd128)
endif()
# SDL's JavaScript calls helpers of emscripten's without asking for them (named in a file: their
# names start with a $ that the build tool would take for its own); the page's tests read the
# game's state text with UTF8ToString.
# The online leaderboard's requests are the page's fetches (-sFETCH).
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sUSE_SDL=0 -sFETCH=1
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/web-library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString']")

# The game's SDL companions and freetype, linked as the desktop build gets them from pkg-config.
add_library(zimbal_web_sdl INTERFACE)
target_include_directories(zimbal_web_sdl INTERFACE "${ZIMBAL_WEB_PREFIX}/include/SDL2" "${ZIMBAL_WEB_PREFIX}/include")
target_link_libraries(zimbal_web_sdl INTERFACE
  "${ZIMBAL_WEB_PREFIX}/lib/libSDL2_ttf.a" "${ZIMBAL_WEB_PREFIX}/lib/libSDL2_image.a"
  "${ZIMBAL_WEB_PREFIX}/lib/libSDL2_mixer.a" "${ZIMBAL_WEB_PREFIX}/lib/libSDL2.a"
  "${ZIMBAL_WEB_PREFIX}/lib/libfreetype.a")
add_library(PkgConfig::SDL2 ALIAS zimbal_web_sdl)
find_package(pugixml REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)
# The game calls nothing of libcrypto; the web build has no OpenSSL.
add_library(zimbal_web_no_crypto INTERFACE)
add_library(OpenSSL::Crypto ALIAS zimbal_web_no_crypto)

set(ZIMBAL_ASSETS_DIR "${ZIMBAL_HOST_ASSETS_DIR}")
add_custom_target(zimbal_assets)

# The test lists are read by running the suites under node (emscripten's own choice of flags for
# node is one today's node refuses).
find_program(ZIMBAL_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ZIMBAL_NODE}")

# Programs run by node: the host's files and environment as they are (tests' temporary folders,
# --data-dir, ZIMBAL_ASSETS_DIR).
set(ZIMBAL_NODE_LINK_OPTIONS -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
    "--pre-js=${CMAKE_CURRENT_LIST_DIR}/node-env.js")
set(ZIMBAL_NODE_LINK_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/node-env.js")
