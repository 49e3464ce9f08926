# The two commands of the README: `make demo` and `make test`. Both install what is missing first.
BUILD    ?= build
SAMPLES  ?= samples
OUT      ?= out
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DV4_WARNINGS_AS_ERRORS=ON

.PHONY: all deps build samples demo test test-native test-win32 test-sanitize test-fuzz bench clean

all: build

deps:
	scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The sample set: synthetic game files of all five kinds, drawn by our own generator.
samples: build
	$(BUILD)/v4samples $(SAMPLES)

demo: samples
	mkdir -p $(OUT)
	$(BUILD)/v4conv convert -o $(OUT) $(SAMPLES)/BK.AFS $(SAMPLES)/BU.BIN $(SAMPLES)/FC.BIN \
	  $(SAMPLES)/PR.BIN $(SAMPLES)/TB.BIN
	@echo "Converted the sample set into $(OUT)/: $$(ls $(OUT) | wc -l) files"

test: test-native test-win32 test-sanitize test-fuzz

test-native: samples
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-win32: deps
	@if [ -x tests/win32/run.sh ]; then tests/win32/run.sh; else echo "no Win32 tests yet"; fi

test-sanitize: deps
	@if [ -x scripts/test-sanitize.sh ]; then scripts/test-sanitize.sh; else echo "no sanitizer run yet"; fi

test-fuzz: deps
	@if [ -x fuzz/run.sh ]; then fuzz/run.sh; else echo "no fuzzing yet"; fi

# Benchmarks (not part of the tests): Google Benchmark suites and the end-to-end timing script,
# in a Release build of their own. See bench/README.md.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DV4_WARNINGS_AS_ERRORS=ON
	cmake --build build-bench -j $(JOBS)
	build-bench/v4bench
	scripts/bench-e2e.sh -b build-bench

clean:
	rm -rf $(BUILD) build-* $(SAMPLES) $(OUT)
