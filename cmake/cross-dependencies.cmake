# SPDX-License-Identifier: MIT
# GoogleTest and nlohmann-json for a cross build. Debian's packages hold them for the build
# machine only: GoogleTest is built here for the target from Debian's sources, and the
# header-only nlohmann-json is used from the build machine's headers without letting the rest
# of its include directory (the build machine's C library) into the target's compilations.
# Files in CMAKE_FIND_PACKAGE_REDIRECTS_DIR answer the find_package() calls elsewhere.

set(RECHNER_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for the target in a cross build")
if(RECHNER_TESTS)
  if(NOT EXISTS ${RECHNER_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "The cross build compiles GoogleTest from source: install Debian's "
                        "package googletest (${RECHNER_GOOGLETEST_SOURCE_DIR}).")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${RECHNER_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its warnings are not ours to fix.
  target_compile_options(gtest PRIVATE -w)
  target_compile_options(gtest_main PRIVATE -w)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake "set(GTest_FOUND TRUE)\n")
endif()

find_path(RECHNER_NLOHMANN_JSON_HOST_INCLUDE_DIR nlohmann/json.hpp
          PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT RECHNER_NLOHMANN_JSON_HOST_INCLUDE_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install Debian's package nlohmann-json3-dev.")
endif()
set(json_include ${CMAKE_BINARY_DIR}/cross-include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK ${RECHNER_NLOHMANN_JSON_HOST_INCLUDE_DIR}/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${json_include})
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/nlohmann_json-config.cmake "set(nlohmann_json_FOUND TRUE)\n")
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/nlohmann_json-config-version.cmake
     "set(PACKAGE_VERSION 3)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
