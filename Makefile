# SPDX-License-Identifier: MIT
# The two everyday commands:
#   make run    installs what is missing, builds, and starts the calculator
#   make test   installs what is missing, builds, and runs every test (but the packages' checks)
# Others: make build, make test-sanitize (the tests under ASan and UBSan), make bench, make deb,
# make test-package (builds the Debian packages and checks them: lintian, contents, manuals),
# make test-aarch64 and make test-windows (cross builds of the window, rechner-eval and their
# tests, run under qemu-user and wine), make deb-arm64 (the Debian packages for arm64, in
# build-aarch64), make dist-windows (build-mingw/rechner-<version>-win64.zip and .msi, signed
# when given a certificate),
# make bench-startup-windows.
# In the browser: make web (the page in build-web/web, to serve as static files), make test-web
# (the core's tests and rechner-eval under node, the page in Chromium, Firefox and WebKitGTK).
# Each tree's build without its tests (what .ci/run times apart): make build, make sanitize,
# make aarch64, make windows, make wasm. make fuzz runs fuzz/run-ci; make clean removes every tree.

BUILD        ?= build
BUILD_ASAN   ?= build-asan
BUILD_AARCH64 ?= build-aarch64
# Debian 12's arm64 packages that the aarch64 build links against and runs in (scripts/arm64-sysroot).
AARCH64_SYSROOT ?= $(BUILD_AARCH64)/sysroot
BUILD_MINGW  ?= build-mingw
BUILD_WEB    ?= build-web
BUILD_FUZZ   ?= build-fuzz
JOBS         ?= $(shell nproc)
CMAKE_FLAGS  ?=

# Each tree is configured once, when it has no CMakeCache.txt yet; after that its build runs
# CMake again by itself when a CMakeLists.txt changes. A changed CMAKE_FLAGS needs a new tree.
# Every tree compiles through ccache when it is installed (-DRECHNER_CCACHE=OFF: without).

.PHONY: all deps deps-cross deps-web build native-eval run test sanitize test-sanitize aarch64-sysroot aarch64 test-aarch64 deb-arm64 windows test-windows dist-windows web wasm test-web bench bench-startup bench-startup-windows deb test-package fuzz clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-rechner $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE package

$(BUILD_ASAN)/CMakeCache.txt:
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DRECHNER_SANITIZE=ON -DRECHNER_BENCH=OFF $(CMAKE_FLAGS)

sanitize: deps $(BUILD_ASAN)/CMakeCache.txt
	cmake --build $(BUILD_ASAN) -j $(JOBS)

test-sanitize: sanitize
	cd $(BUILD_ASAN) && ctest --output-on-failure -j $(JOBS) -LE package

# Cross builds: no benchmarks. Their evaluator and window must answer with the native ones'
# bytes; the Win32 window's form is compared with the native Qt window's.
CROSS_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRECHNER_BENCH=OFF \
              -DRECHNER_NATIVE_EVAL=$(abspath $(BUILD))/cli/rechner-eval $(CMAKE_FLAGS)
# The native programs the cross builds' tests compare with, built in $(BUILD) first.
NATIVE_FOR_WINDOWS = rechner-eval qt_form_dump
NATIVE_FOR_AARCH64 = rechner-eval window-answers
WINDOWS_FLAGS = --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake $(CROSS_FLAGS) -DRECHNER_GUI=ON \
                -DRECHNER_NATIVE_QT_FORM_DUMP=$(abspath $(BUILD))/tests/frontends/qt_form_dump

deps-cross:
	@scripts/install-deps scripts/debian-packages-cross.txt

native-eval: deps-cross $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target rechner-eval

AARCH64_FLAGS = --toolchain cmake/toolchains/aarch64-linux-gnu.cmake $(CROSS_FLAGS) -DRECHNER_GUI=ON \
                -DRECHNER_AARCH64_SYSROOT=$(abspath $(AARCH64_SYSROOT))/root \
                -DRECHNER_NATIVE_WINDOW_ANSWERS=$(abspath $(BUILD))/tests/cross/window-answers

# The sysroot is downloaded once, then kept; each call only checks it against the package list.
aarch64-sysroot: deps-cross
	@scripts/arm64-sysroot $(AARCH64_SYSROOT)

$(BUILD_AARCH64)/CMakeCache.txt: | aarch64-sysroot
	cmake -S . -B $(BUILD_AARCH64) $(AARCH64_FLAGS)

# The aarch64 build: the sysroot, the native window's answers as the reference, then
# everything for arm64.
aarch64: deps-cross aarch64-sysroot $(BUILD)/CMakeCache.txt $(BUILD_AARCH64)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(NATIVE_FOR_AARCH64)
	cmake --build $(BUILD_AARCH64) -j $(JOBS)

test-aarch64: aarch64
	cd $(BUILD_AARCH64) && ctest --output-on-failure -j $(JOBS) -LE package

deb-arm64: aarch64
	cd $(BUILD_AARCH64) && cpack -G DEB

$(BUILD_MINGW)/CMakeCache.txt: | deps-cross
	cmake -S . -B $(BUILD_MINGW) $(WINDOWS_FLAGS)

# The Windows build, and the native programs its tests compare with.
windows: deps-cross $(BUILD)/CMakeCache.txt $(BUILD_MINGW)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target $(NATIVE_FOR_WINDOWS)
	cmake --build $(BUILD_MINGW) -j $(JOBS)

test-windows: windows
	cd $(BUILD_MINGW) && ctest --output-on-failure -j $(JOBS)

# Signing (packaging/windows/sign): make dist-windows SIGN_PKCS12=... SIGN_PASSWORD_FILE=...
# or SIGN_CERT=... SIGN_KEY=...; without them the programs and the installer stay unsigned.
export SIGN_PKCS12 SIGN_CERT SIGN_KEY SIGN_PASSWORD_FILE SIGN_TIMESTAMP_URL
dist-windows: windows
	packaging/windows/make-dist $(BUILD_MINGW)

# WebAssembly with Debian's emscripten. Its optimiser needs node modules where only Debian's own
# node looks for them.
WEB_FLAGS = --toolchain cmake/toolchains/wasm32-emscripten.cmake -DCMAKE_BUILD_TYPE=Release \
            -DRECHNER_GUI=OFF -DRECHNER_BENCH=OFF \
            -DRECHNER_NATIVE_EVAL=$(abspath $(BUILD))/cli/rechner-eval $(CMAKE_FLAGS)

deps-web:
	@scripts/install-deps scripts/debian-packages-web.txt

$(BUILD_WEB)/CMakeCache.txt:
	NODE_PATH=/usr/share/nodejs cmake -S . -B $(BUILD_WEB) $(WEB_FLAGS)

web: deps-web $(BUILD_WEB)/CMakeCache.txt
	cmake --build $(BUILD_WEB) -j $(JOBS) --target web-page

# The whole WebAssembly tree with its tests, and the native evaluator they compare with.
wasm: deps deps-web $(BUILD)/CMakeCache.txt $(BUILD_WEB)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target rechner-eval
	cmake --build $(BUILD_WEB) -j $(JOBS)

test-web: wasm
	cd $(BUILD_WEB) && ctest --output-on-failure -j $(JOBS)

bench: build
	@scripts/run-benchmarks $(BUILD)
bench-startup: build ; @bench/startup/startup-bench $(BUILD)
bench-startup-windows: deps-cross $(BUILD)/CMakeCache.txt $(BUILD_MINGW)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target rechner-eval startup_probe
	cmake --build $(BUILD_MINGW) -j $(JOBS) --target rechner startup_baseline_win32
	@bench/startup/startup-bench --windows $(BUILD_MINGW) $(BUILD)

deb: build
	cd $(BUILD) && cpack -G DEB

# The packages of both architectures: amd64 (the build machine's) and arm64. After
# make test-aarch64 both trees are built and this only checks.
test-package: build aarch64
	@scripts/install-deps scripts/debian-packages-package.txt
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L package
	cd $(BUILD_AARCH64) && ctest --output-on-failure -j $(JOBS) -L package

# The libFuzzer targets with clang, each run for a minute (fuzz/run-ci; FUZZ_SECONDS=... for longer).
fuzz:
	FUZZ_BUILD=$(BUILD_FUZZ) FUZZ_JOBS=$(JOBS) fuzz/run-ci

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_AARCH64) $(BUILD_MINGW) $(BUILD_WEB) $(BUILD_FUZZ)
