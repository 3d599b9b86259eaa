# SPDX-License-Identifier: MIT
# The WebAssembly build (make web, make test-web): the core, rechner-eval and their tests run
# under node, the page's core in the browser (frontends/web/, which sets its own link options).

add_compile_options("SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/emscripten/bit_cast.h")

# emscripten's optimiser is a node script that needs acorn, which Debian installs where only
# Debian's own node looks (node from elsewhere does not).
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Programs that run under node: standard input and output are the process's own, byte for byte
# (NODERAWFS; emscripten's default terminal reads and writes them as text, a line at a time), the
# module is compiled before main() runs (node's fetch() cannot load a file path, which the
# asynchronous loader of 3.1.6 tries), and main()'s return value is the exit code.
add_link_options(-sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
