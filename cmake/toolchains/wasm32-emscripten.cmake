# SPDX-License-Identifier: MIT
# WebAssembly with Debian's emscripten, for the page in the browser; the programs of this build
# (tests, rechner-eval, the page's generator) run under node.
#   cmake -S . -B build-web --toolchain cmake/toolchains/wasm32-emscripten.cmake
set(RECHNER_NODE node CACHE STRING "node, which runs this build's programs")
# emscripten's own script would start node with a flag that today's node no longer knows.
set(CMAKE_CROSSCOMPILING_EMULATOR ${RECHNER_NODE} CACHE FILEPATH "Runs this build's programs")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
