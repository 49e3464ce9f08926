# The commands of the README. Each installs the Debian packages it needs first
# (scripts/install-deps.sh with its set: demo, test or dist).
#   make demo      v4conv and the sample generator; converts the sample set
#   make test      every test: native suite, Win32 under wine, sanitizers, fuzzing
#   make dist      the zip for Windows and the Debian package of v4conv, into dist/
#   make install   v4conv, its man pages and catalog as built, into $(DESTDIR)$(PREFIX); make
#                  uninstall removes them
BUILD    ?= build
SAMPLES  ?= samples
OUT      ?= out
JOBS     ?= $(shell nproc)
PREFIX   ?= /usr/local
DESTDIR  ?=
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DV4_WARNINGS_AS_ERRORS=ON

.PHONY: all deps-demo deps-test deps-dist programs build samples demo install uninstall dist \
        test test-native test-win32 test-sanitize test-fuzz bench clean

all: programs

deps-demo deps-test deps-dist:
	scripts/install-deps.sh $(@:deps-%=%)

# v4conv and the sample generator only: what the demo and make install need.
programs: deps-demo
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target v4conv v4samples v4conv_man_page v4conv_changelog -j $(JOBS)

# Everything, the tests, benchmarks and fuzz replays included.
build: deps-test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DV4_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# The sample set: synthetic game files of all five kinds, drawn by our own generator.
samples: programs
	$(BUILD)/v4samples $(SAMPLES)

demo: samples
	mkdir -p $(OUT)
	$(BUILD)/v4conv convert -o $(OUT) $(SAMPLES)/BK.AFS $(SAMPLES)/BU.BIN $(SAMPLES)/FC.BIN \
	  $(SAMPLES)/PR.BIN $(SAMPLES)/TB.BIN
	@echo "Converted the sample set into $(OUT)/: $$(ls $(OUT) | wc -l) files"

# What has been built (make programs, as yourself) into $(DESTDIR)$(PREFIX): bin/v4conv (stripped
# of its debugging information), share/man/man1/v4conv.1.gz, share/man/ja/man1/v4conv.1.gz,
# share/locale/ja/LC_MESSAGES/v4conv.mo and share/doc/v4conv/{copyright,changelog.gz}. It builds
# nothing and installs no package, so that root never builds into the user's tree. make uninstall,
# with the same DESTDIR, removes the files and the folders the install made, once they are empty
# (scripts/install.sh).
install:
	DESTDIR="$(DESTDIR)" scripts/install.sh install $(BUILD) "$(PREFIX)"

uninstall:
	DESTDIR="$(DESTDIR)" scripts/install.sh uninstall $(BUILD)

dist: deps-dist
	JOBS=$(JOBS) scripts/make-dist.sh

test: test-native test-win32 test-sanitize test-fuzz

test-native: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Each suite's script; one that is missing fails the run and names it, so that a suite that is not
# there is never counted as passed.
run-suite = @if [ -x $(1) ]; then $(1); \
  else echo "make $@: $(1) is missing or not executable" >&2; exit 1; fi

test-win32: deps-test
	$(call run-suite,tests/win32/run.sh)

test-sanitize: deps-test
	$(call run-suite,scripts/test-sanitize.sh)

test-fuzz: deps-test
	$(call run-suite,fuzz/run.sh)

# Benchmarks (not part of the tests): Google Benchmark suites and the end-to-end timing script,
# in a Release build of their own. See bench/README.md.
bench: deps-test
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DV4_WARNINGS_AS_ERRORS=ON
	cmake --build build-bench -j $(JOBS)
	build-bench/v4bench
	scripts/bench-e2e.sh -b build-bench

clean:
	rm -rf $(BUILD) build-* $(SAMPLES) $(OUT) dist
