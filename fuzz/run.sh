#!/usr/bin/env bash
# A bounded fuzzing run of every harness (make test-fuzz): builds the libFuzzer targets with clang
# in build-fuzz, then runs each one for FUZZ_SECONDS (default 40) under ASan and UBSan,
# FUZZ_PARALLEL (default 2) at a time, starting from the committed seeds in fuzz/corpus/<harness>/.
#
# Fails when any harness finds a crash, a failed check, a leak, a sanitizer report or an input that
# runs longer than FUZZ_TIMEOUT seconds (default 30). The input that did it is kept in
# build-fuzz/fuzz-artifacts/<harness>/; add it to fuzz/corpus/<harness>/ once the fault is fixed.
# New inputs that the run finds go to build-fuzz/fuzz-work/<harness>/, never into the seeds.
#
# Usage: fuzz/run.sh [HARNESS...]    (harness names as in fuzz/corpus/, e.g. decode_lzss)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-fuzz
seconds=${FUZZ_SECONDS:-40}
parallel=${FUZZ_PARALLEL:-2}
timeout=${FUZZ_TIMEOUT:-30}

# The longest input each harness is given: room for the seeds and a little more.
declare -A max_len=(
  [decode_lzss]=8192 [decode_palette]=1100 [assemble_tiles]=30000 [decode_chunks]=16384
  [extract_bk]=50000 [extract_bu]=70000 [extract_fc]=40000 [extract_pr]=40000 [extract_tb]=40000
  [command_line_queue]=12000 [read_bmp]=8192 [read_png]=20000 [contact_sheet]=8192
  [pack_bk]=16384 [pack_bu]=16384 [pack_fc]=16384 [pack_pr]=8192 [pack_tb]=16384
)

if ! command -v clang++ >/dev/null; then
  echo "fuzz/run.sh: clang++ is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DV4_WARNINGS_AS_ERRORS=ON -DBUILD_TESTING=OFF >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target fuzzers -j "$(nproc)" >/dev/null

if [ $# -gt 0 ]; then
  harnesses=("$@")
else
  harnesses=()
  for corpus in fuzz/corpus/*/; do harnesses+=("$(basename "$corpus")"); done
fi

results=$build/fuzz-results
rm -rf "$results"
mkdir -p "$results"

run_one() {
  local harness=$1
  local binary=$build/fuzz/fuzz_$harness
  local work=$build/fuzz-work/$harness
  local artifacts=$build/fuzz-artifacts/$harness/
  mkdir -p "$work" "$artifacts"
  local status=0
  "$binary" -max_total_time="$seconds" -timeout="$timeout" -max_len="${max_len[$harness]:-4096}" \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$harness" \
    >"$results/$harness.log" 2>&1 || status=$?
  echo "$status" >"$results/$harness.status"
}

echo "Fuzzing ${#harnesses[@]} harnesses, ${seconds}s each, $parallel at a time"
running=0
for harness in "${harnesses[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$harness" ]; then
    echo "fuzz/run.sh: no harness $harness" >&2
    exit 1
  fi
  run_one "$harness" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

failed=0
printf '%-16s %12s %8s %8s  %s\n' harness executions edges features result
for harness in "${harnesses[@]}"; do
  log=$results/$harness.log
  status=$(cat "$results/$harness.status")
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  edges=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  features=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)
  result=passed
  if [ "$status" -ne 0 ]; then
    result="FAILED (exit $status)"
    failed=1
  fi
  printf '%-16s %12s %8s %8s  %s\n' "$harness" "${executions:--}" "${edges:--}" "${features:--}" \
    "$result"
done

if [ "$failed" -ne 0 ]; then
  for harness in "${harnesses[@]}"; do
    [ "$(cat "$results/$harness.status")" -eq 0 ] && continue
    echo
    echo "==== $harness: the end of $results/$harness.log"
    tail -40 "$results/$harness.log"
    echo "Inputs kept in $build/fuzz-artifacts/$harness/:"
    ls -1 "$build/fuzz-artifacts/$harness/"
  done
  exit 1
fi
