# The two commands a new user needs: `make demo` and `make test`. Every target installs what is missing first.
JOBS ?= $(shell nproc)
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
CMAKE_FLAGS ?=
# WERROR=ON treats compiler warnings as errors, as CI does.
WERROR ?= OFF
# Seconds each fuzz target runs in make test: a short run here, longer in CI (.ci/run sets 15).
FUZZ_SECONDS ?= 2

.PHONY: all build deps configure test test-asan demo bench stubs clean

all: build

deps:
	@./scripts/install-deps.sh

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DQV_WERROR=$(WERROR) $(CMAKE_FLAGS)

$(ASAN_DIR)/build.ninja: | deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DQV_SANITIZE=ON -DQV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DQV_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build test-asan
	cd $(BUILD_DIR) && QV_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --output-on-failure -j $(JOBS)

test-asan: deps $(ASAN_DIR)/build.ninja
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Only what the demo runs: the core, quorvelpy and the example host; the tests and benchmarks come with make test.
demo: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS) --target demo_host quorvelpy
	./$(BUILD_DIR)/examples/demo_host
	./$(BUILD_DIR)/quorvelpy examples/falling_character.py

bench: build
	./scripts/run-benchmarks.sh $(BUILD_DIR)

# Regenerates the type stubs of quorvelc (stubs/quorvelc/) from the module just built.
stubs: build
	./$(BUILD_DIR)/quorvelpy tools/stubs/quorvelc_stubs.py

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
