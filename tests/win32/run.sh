#!/usr/bin/env bash
# The Win32 tests: builds V4Conv.exe (build-win32), the Windows command-line converter and the
# x86_64 V4Conv.exe (build-win64, by scripts/build-win64.sh), the test driver and the command-line
# tool, makes the inputs and what the command-line tool writes from them, and runs the driver under
# wine in an Xvfb display of its own with LANG=ja_JP.UTF-8, so that wine's ANSI code page is 932,
# and runs the tests of texts, paths and files again with LANG=en_US.UTF-8 (code page 1252), where
# the program must show and write the same. Screenshots land in build-win32/wine-tests/shots (and
# shots-en) as PNG files. Then cli.sh runs v4conv.exe
# against the Linux build. Installs nothing (make deps-test does); ends with the line "N passed, M
# failed" of both together.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
jobs=$(nproc)

tests=$root/build-win32/wine-tests
export WINEPREFIX=$root/build-win32/wineprefix
export WINEARCH=win32 WINEDEBUG=-all

step() { echo "== $*"; }
# Wine in the Japanese locale, or the English one; the builds keep the caller's.
wine_ja() { LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "$@"; }
wine_en() { LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 "$@"; }
# A path of this machine as wine names it: the Z: drive is the root of the file system.
winpath() { local p=${1//\//\\}; echo "Z:$p"; }

# ---- Build.
step "building V4Conv.exe (i686)"
if [ ! -f build-win32/CMakeCache.txt ]; then
  cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DV4_WARNINGS_AS_ERRORS=ON >/dev/null
fi
cmake --build build-win32 --target V4Conv -j "$jobs" >/dev/null
step "building v4conv.exe and V4Conv.exe (x86_64)"
JOBS=$jobs scripts/build-win64.sh
if [ ! -f build-win32/driver/CMakeCache.txt ]; then
  cmake -S tests/win32 -B build-win32/driver -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build-win32/driver -j "$jobs" >/dev/null

step "building the command-line tool and the sample-set generator"
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DV4_WARNINGS_AS_ERRORS=ON >/dev/null
fi
native_targets=(v4conv)
native_help=$(cmake --build build --target help)
if grep -q '\bv4samples\b' <<<"$native_help"; then native_targets+=(v4samples); fi
cmake --build build --target "${native_targets[@]}" -j "$jobs" >/dev/null

# ---- The Japanese locale that gives wine code page 932, and the English one of code page 1252.
for language in ja_JP en_US; do
  locale -a 2>/dev/null | grep -qix "$language.utf8" && continue
  step "generating the $language.UTF-8 locale"
  if [ "$(id -u)" -ne 0 ]; then
    echo "run.sh: the $language.UTF-8 locale is missing and generating it needs root" >&2
    echo "0 passed, 1 failed"
    exit 1
  fi
  localedef -i "$language" -f UTF-8 "$language.UTF-8"
done

# A folder that refuses new files, with the program and TB.BIN in it: root is not stopped by
# permissions, so for root it is made immutable; it is made writable again before it is removed.
unwritable=$tests/unwritable
release_unwritable() {
  [ -d "$unwritable" ] || return 0
  chattr -i "$unwritable" 2>/dev/null || true
  chmod u+w "$unwritable" 2>/dev/null || true
}

# ---- An X display of our own, and the wine prefix.
display=
for n in $(seq 90 130); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "run.sh: no free X display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
stop() {
  release_unwritable
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
}
trap stop EXIT
export DISPLAY=":$display"
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

if [ ! -f "$WINEPREFIX/.v4conv-ready" ]; then
  step "creating the wine prefix"
  rm -rf "$WINEPREFIX"
  wine_ja wineboot -i >/dev/null 2>&1
  # Wine draws the window frames itself (Xvfb has no window manager), and the dialogs' fonts
  # "ＭＳ ゴシック" and the system's Japanese UI fonts come from IPAGothic.
  wine_ja wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  for font in "ＭＳ ゴシック" "MS Gothic" "MS UI Gothic" "MS Shell Dlg" "ＭＳ Ｐゴシック" "MS PGothic"; do
    wine_ja wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /d IPAGothic /f >/dev/null 2>&1
  done
  wineserver -w
  touch "$WINEPREFIX/.v4conv-ready"
fi

# ---- Inputs, and what the command-line tool writes from them.
step "making the inputs and the command-line tool's files"
release_unwritable
rm -rf "$tests"
mkdir -p "$tests/inputs" "$tests/expected" "$tests/work" "$tests/shots"
wine_ja wine build-win32/driver/V4ConvDriver.exe make-inputs "$(winpath "$tests/inputs")"
mkdir -p "$tests/expected/tb" "$tests/expected/tb-red"
build/v4conv convert -o "$tests/expected/tb" "$tests/inputs/TB.BIN"
build/v4conv convert -o "$tests/expected/tb-red" --background FF0000 "$tests/inputs/TB.BIN"
samples_argument=()
if [ -x build/v4samples ]; then
  build/v4samples "$tests/samples" >/dev/null
  mkdir -p "$tests/expected/samples"
  build/v4conv convert -o "$tests/expected/samples" "$tests/samples"/{BK.AFS,BU.BIN,FC.BIN,PR.BIN,TB.BIN}
  samples_argument=("samples=$(winpath "$tests/samples")")
fi

mkdir -p "$unwritable"
cp build-win32/V4Conv.exe "$tests/inputs/TB.BIN" "$unwritable/"
unwritable_argument=()
if { [ "$(id -u)" -eq 0 ] && chattr +i "$unwritable" 2>/dev/null; } ||
   { [ "$(id -u)" -ne 0 ] && chmod a-w "$unwritable"; }; then
  unwritable_argument=("unwritable=$(winpath "$unwritable")")
fi

# ---- The tests.
# One run of the driver in a locale: wine_ja or wine_en, the folder of its screenshots, its log,
# and its filter (empty for every test).
run_driver() {
  local in_locale=$1 shots=$2 log=$3 filter=$4
  mkdir -p "$shots"
  rm -rf "$tests/work"
  set +e
  $in_locale wine build-win32/driver/V4ConvDriver.exe run \
    "program=$(winpath "$root/build-win32/V4Conv.exe")" \
    "console=$(winpath "$root/build-win64/v4conv.exe")" \
    "probe=$(winpath "$root/build-win32/driver/V4Probe.dll")" \
    "work=$(winpath "$tests/work")" "inputs=$(winpath "$tests/inputs")" \
    "expected=$(winpath "$tests/expected")" "shots=$(winpath "$shots")" \
    "${samples_argument[@]}" "${unwritable_argument[@]}" ${filter:+"filter=$filter"} \
    2>>"$tests/wine.log" | tr -d '\r' | tee "$log"
  local code=${PIPESTATUS[0]}
  set -e
  wineserver -w  # the next run starts a server of its own locale
  return "$code"
}
status=0
step "running the tests under wine (ja_JP.UTF-8, code page 932)"
run_driver wine_ja "$tests/shots" "$tests/driver.log" "${V4_TEST_FILTER:-}" || status=1
# What shows texts, takes paths or writes files, again under code page 1252.
english_tests=${V4_TEST_FILTER:-Box,Folder,Dropped,Queue,Convert,Write,Resource,Japanese,Archive}
step "running the tests of texts, paths and files under wine (en_US.UTF-8, code page 1252)"
run_driver wine_en "$tests/shots-en" "$tests/driver-en.log" "$english_tests" || status=1

for shot in "$tests"/shots/*.bmp "$tests"/shots-en/*.bmp; do
  [ -e "$shot" ] && convert "$shot" "${shot%.bmp}.png" 2>/dev/null && rm -f "$shot"
done

# The two runs' summaries, added up; a run without one counts as a failure.
driver_passed=0 driver_failed=0
for log in "$tests/driver.log" "$tests/driver-en.log"; do
  summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1 || true)
  if [ -z "$summary" ]; then
    echo "run.sh: the driver ended without its summary ($log)"
    summary="0 passed, 1 failed"
    status=1
  fi
  read -r passed _ failed _ <<<"$summary"
  driver_passed=$((driver_passed + passed)) driver_failed=$((driver_failed + failed))
done
echo "screenshots: $tests/shots, $tests/shots-en"

step "running v4conv.exe under wine against the Linux build"
set +e
tests/win32/cli.sh | tee "$tests/cli.log"
cli_status=${PIPESTATUS[0]}
set -e
cli_summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$tests/cli.log" | tail -n 1 || true)
[ -n "$cli_summary" ] || cli_summary="0 passed, 1 failed"
[ "$cli_status" -eq 0 ] || status=1
read -r cli_passed _ cli_failed _ <<<"$cli_summary"
echo "$((driver_passed + cli_passed)) passed, $((driver_failed + cli_failed)) failed"
exit "$status"
