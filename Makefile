# Thin wrapper over CMake so that a fresh clone needs only `make demo` or `make test`.
BUILD   ?= build
ASAN    ?= build-asan
FUZZ    ?= build-fuzz
FUZZ_SECONDS ?= 60
GEN     := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure test check demo demo-reset bench fuzz clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@scripts/deps.sh

configure: deps
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
check: deps
	@test -f $(ASAN)/CMakeCache.txt || cmake -S . -B $(ASAN) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -L unit

# The fuzz targets (clang, libFuzzer, ASan, UBSan), each for FUZZ_SECONDS on its corpus.
fuzz: deps
	@tests/fuzz/deps.sh
	@test -f $(FUZZ)/CMakeCache.txt || CXX=clang++-14 cmake -S . -B $(FUZZ) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_FUZZ=ON
	cmake --build $(FUZZ) -j $(JOBS)
	tests/fuzz/run.sh $(FUZZ) $(FUZZ_SECONDS)

demo: all
	@scripts/demo.sh

demo-reset: all
	@scripts/demo.sh --reset

bench: all
	@scripts/bench.sh

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ)
