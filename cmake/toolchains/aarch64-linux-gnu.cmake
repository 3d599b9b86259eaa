# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM Linux with Debian's g++-aarch64-linux-gnu; the tests run under
# qemu-user with the target's libraries from Debian's cross packages.
#   cmake -S . -B build-aarch64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu looks for every path the program opens in the cross packages' folder first, then in the
# build machine's own. The loader found there searches the multiarch folder /lib/aarch64-linux-gnu
# before /lib, so where Debian's arm64 C library is installed too (multiarch), the program would
# run the cross loader with that other build of the C library, and hang or crash. The library
# path, set inside the emulated process only, keeps loader and libraries from the same packages.
set(RECHNER_AARCH64_LIBRARIES /usr/aarch64-linux-gnu CACHE PATH
    "The target's C and C++ libraries for running tests under qemu (holding lib/)")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L ${RECHNER_AARCH64_LIBRARIES}
    -E LD_LIBRARY_PATH=${RECHNER_AARCH64_LIBRARIES}/lib)
