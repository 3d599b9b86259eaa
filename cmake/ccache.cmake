# SPDX-License-Identifier: MIT
# Every build of the project compiles through Debian's ccache when it is installed: the native,
# sanitizer, cross, WebAssembly and fuzz trees share one cache (by default ~/.cache/ccache), so a
# second CI run on the same machine recompiles only what changed. -DRECHNER_CCACHE=OFF compiles
# without it; a launcher given on the command line or in the environment
# (CMAKE_CXX_COMPILER_LAUNCHER) is the caller's choice and stays as it is.
#
# A fresh clone in another folder hits the same entries: ccache sees paths relative to the
# clone's root (its base_dir), and the debug information names the root as "." instead of the
# folder the compiler ran in, which ccache would otherwise have to count in.
option(RECHNER_CCACHE "Compile through ccache when it is installed" ON)
if(RECHNER_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(RECHNER_CCACHE_PROGRAM ccache)
  if(RECHNER_CCACHE_PROGRAM)
    get_filename_component(rechner_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
    foreach(lang C CXX)
      set(CMAKE_${lang}_COMPILER_LAUNCHER env CCACHE_BASEDIR=${rechner_root} ${RECHNER_CCACHE_PROGRAM})
    endforeach()
    add_compile_options(-fdebug-prefix-map=${rechner_root}=.)
  endif()
endif()
