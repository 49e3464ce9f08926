#!/usr/bin/env bash
# The sanitizer run (make test-sanitize): the whole native test suite (unit, end-to-end and
# hostile-input tests, and the fuzz corpus replays) built in build-asan with AddressSanitizer and
# UndefinedBehaviorSanitizer, and run with leak checking. Any sanitizer report fails its test, and
# so the run: the build stops at the first report (-fno-sanitize-recover=all) and the end-to-end
# tests accept only the exit statuses the command-line tool documents.
#
# CXX chooses the compiler (g++ by default; clang++ works as well).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DV4_SANITIZE=ON \
  -DV4_WARNINGS_AS_ERRORS=ON >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)"

# Leaks are checked at exit; a report aborts, so that no test can mistake it for a clean exit.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
ASAN_OPTIONS+=:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j "$(nproc)"
