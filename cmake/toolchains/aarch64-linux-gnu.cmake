# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the tests run under
# qemu-user.
#   cmake -S . -B build-aarch64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake \
#         -DRECHNER_AARCH64_SYSROOT=build-aarch64/sysroot/root
# The sysroot is Debian 12's arm64 packages unpacked (scripts/arm64-sysroot, which make
# test-aarch64 runs): Qt for the window, and the root the emulated programs run in. Without it
# only what needs no Qt builds (-DRECHNER_GUI=OFF), run with the cross packages' libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(RECHNER_AARCH64_SYSROOT "" CACHE PATH
    "Debian's arm64 packages unpacked (scripts/arm64-sysroot DIR makes DIR/root): Qt, and the root the tests run in")
# try_compile projects see this file again, without the cache: they get the path from here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RECHNER_AARCH64_SYSROOT)

# The compiler keeps its own C library and C++ headers (the cross packages, in
# /usr/aarch64-linux-gnu): the sysroot's are the same versions, but its development files point
# at absolute paths of an arm64 machine. Libraries and CMake packages are found in both.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(RECHNER_AARCH64_SYSROOT)
  get_filename_component(sysroot "${RECHNER_AARCH64_SYSROOT}" ABSOLUTE)
  if(NOT EXISTS ${sysroot}/usr/lib/aarch64-linux-gnu/cmake/Qt6/Qt6Config.cmake)
    message(FATAL_ERROR "${sysroot} holds no arm64 Qt 6: make it with scripts/arm64-sysroot.")
  endif()
  list(APPEND CMAKE_FIND_ROOT_PATH ${sysroot})
  # The libraries' own dependencies (Qt's on libGL, libxcb and the rest) are looked up by the
  # linker in the sysroot's library folders.
  foreach(dir lib/aarch64-linux-gnu usr/lib/aarch64-linux-gnu)
    string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-rpath-link,${sysroot}/${dir}")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,-rpath-link,${sysroot}/${dir}")
  endforeach()
  # moc and rcc are the build machine's (Debian's qt6-base-dev-tools, the same Qt version).
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
  # qemu looks for every path the program opens in the sysroot first, then in the build
  # machine's own: the loader, the libraries, Qt's plugins, translations and fonts' configuration
  # are the arm64 system's, the display, the temporary files and the build tree the machine's.
  # Only access() is not led there (qemu 7.2), and Qt checks its plugin folder with it before
  # looking inside: the plugins are named by their path on this machine.
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${sysroot}
      -E QT_PLUGIN_PATH=${sysroot}/usr/lib/aarch64-linux-gnu/qt6/plugins)
else()
  # qemu looks for every path the program opens in the cross packages' folder first, then in the
  # build machine's own. The loader found there searches the multiarch folder
  # /lib/aarch64-linux-gnu before /lib, so where Debian's arm64 C library is installed too
  # (multiarch), the program would run the cross loader with that other build of the C library,
  # and hang or crash. The library path, set inside the emulated process only, keeps loader and
  # libraries from the same packages.
  set(RECHNER_AARCH64_LIBRARIES /usr/aarch64-linux-gnu CACHE PATH
      "The target's C and C++ libraries for running tests under qemu (holding lib/)")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${RECHNER_AARCH64_LIBRARIES}
      -E LD_LIBRARY_PATH=${RECHNER_AARCH64_LIBRARIES}/lib)
endif()
