# The two everyday commands:
#   make run    installs what is missing, builds, and starts the calculator
#   make test   installs what is missing, builds, and runs every test (but the packages' checks)
# Others: make build, make test-sanitize (the tests under ASan and UBSan), make bench, make deb,
# make test-package (builds the Debian packages and checks them: lintian, contents, manuals).

BUILD        ?= build
BUILD_ASAN   ?= build-asan
JOBS         ?= $(shell nproc)
CMAKE_FLAGS  ?=

.PHONY: all deps build run test test-sanitize bench deb test-package clean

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

test-sanitize: deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DRECHNER_SANITIZE=ON -DRECHNER_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ctest --output-on-failure -j $(JOBS) -LE package

bench: build
	@scripts/run-benchmarks $(BUILD)
bench-startup: build ; @bench/startup/startup-bench $(BUILD)

deb: build
	cd $(BUILD) && cpack -G DEB

test-package: build
	@scripts/install-deps scripts/debian-packages-package.txt
	cd $(BUILD) && ctest --output-on-failure -L package

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
