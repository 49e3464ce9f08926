#!/usr/bin/env bash
# The tests of v4conv.exe under wine: each command is run by the Windows build and by the Linux
# build on the same inputs, and their files, their standard output and their exit statuses must be
# the same, byte for byte. The folders are named in Japanese and wine runs in a locale whose ANSI
# code page (1252) has no Japanese, so that the names reach the files only through UTF-16. Then
# the table of command lines again with Japanese as the language of the user, wine's taken from
# LANG as a Windows user's is from the settings: both builds speak the catalog's Japanese.
#
# Called by run.sh once build-win64/v4conv.exe, build/v4conv and build/v4samples are built, in its
# X display (a console of its own is a window); uses a 64-bit wine prefix of its own in
# build-win64/wineprefix. Ends with "N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
windows=$root/build-win64/v4conv.exe
linux=$root/build/v4conv
tests=$root/build-win64/wine-tests

export WINEPREFIX=$root/build-win64/wineprefix WINEARCH=win64 WINEDEBUG=-all
# The language of the runs: English, as under C, unless a case sets it to Japanese.
language=C.UTF-8
# The code page of the console of the run's language, which v4conv.exe writes a file or a pipe in
# (UTF-8 stays for --json): 932 in a Japanese Windows, 437 in an English one, as wine has them.
code_page() { if [ "$language" = ja_JP.UTF-8 ]; then echo cp932; else echo cp437; fi; }
run_windows() { LANGUAGE= LANG=$language LC_ALL=$language wine "$windows" "$@"; }
run_linux() { LANGUAGE= LANG=$language LC_ALL=$language "$linux" "$@"; }
stop() { wineserver -k >/dev/null 2>&1 || true; }
trap stop EXIT

# A 64-bit program needs wine's 64-bit half, Debian's wine64.
if ! dpkg-query -W -f='${Status}' wine64 2>/dev/null | grep -q 'install ok installed'; then
  echo "cli.sh: wine64 is not installed, and v4conv.exe cannot run without it"
  echo "0 passed, 1 failed"
  exit 1
fi
if [ ! -f "$WINEPREFIX/.v4conv-ready" ]; then
  echo "== creating the 64-bit wine prefix"
  rm -rf "$WINEPREFIX"
  LANG=C.UTF-8 wineboot -i >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.v4conv-ready"
fi

rm -rf "$tests"
mkdir -p "$tests"
cd "$tests"
mkdir -p ゲーム 画像 linux
"$root/build/v4samples" ゲーム >/dev/null
games=(ゲーム/BK.AFS ゲーム/BU.BIN ゲーム/FC.BIN ゲーム/PR.BIN ゲーム/TB.BIN)

passed=0
failed=0
check() {  # NAME COMMAND...: the command's success is the case's
  local name=$1
  shift
  if "$@" >"$tests/last.log" 2>&1; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name"
    sed 's/^/     /' "$tests/last.log" | head -n 20
  fi
}

# Runs one command line in both builds, each writing what it writes into a directory of its own
# (OUT stands for it in the arguments): the same exit status, the same standard output and the same
# files, and the status must be the one given. Standard output is compared byte for byte, line
# ends too, as the Linux build's in the console's code page (UTF-8 for --json); the help's lines of
# the interrupts are each system's own. In Japanese, standard error too: every line the same but
# the seconds of the summary and the system's own words after the last colon, which each system
# says its way.
same_run() {  # NAME STATUS ARGUMENT... (OUT is replaced by each build's output directory)
  local name=$1 status=$2
  shift 2
  local win=画像/$name lin=linux/$name
  mkdir -p "$win" "$lin"
  run_linux "${@//OUT/$lin}" >"$lin.out" 2>"$lin.err"
  local linux_status=$?
  run_windows "${@//OUT/$win}" >"$win.out" 2>"$win.err"
  local windows_status=$?
  echo "exit status: Linux $linux_status, Windows $windows_status (expected $status)"
  [ "$linux_status" -eq "$status" ] && [ "$windows_status" -eq "$status" ] || return 1
  # The output directory, where a line names it, is OUT again in both.
  local encoding
  encoding=$(code_page)
  [[ " $* " == *" --json "* ]] && encoding=utf-8
  same_output "$lin.out" "$win.out" "$lin" "$win" "$encoding" || return 1
  diff -r "$lin" "$win" >/dev/null || { diff -rq "$lin" "$win" | head; return 1; }
  # Nothing but the expected files: no temporary name is left behind.
  [ -z "$(find "$win" -name '.*' -type f)" ] || return 1
  [ "$language" = C.UTF-8 ] || same_messages "$lin.err" "$win.err" "$lin" "$win"
}

same_output() {  # LINUX WINDOWS LINUX_OUT WINDOWS_OUT ENCODING: standard output, byte for byte
  python3 - "$@" <<'EOF'
import re, sys
linux_path, windows_path, linux_out, windows_out, encoding = sys.argv[1:]
interrupts = re.compile(rb"(?m)^  1[34][03]  .*\n")
linux = open(linux_path, "rb").read().decode("utf-8").replace(linux_out, "OUT")
expected = interrupts.sub(b"", linux.encode(encoding, errors="replace"))
windows = open(windows_path, "rb").read().replace(windows_out.encode(encoding, errors="replace"),
                                                  b"OUT")
if interrupts.sub(b"", windows) != expected:
    print("standard output differs:", expected[:2000], "--", windows[:2000], sep="\n")
    sys.exit(1)
EOF
}

same_messages() {  # LINUX WINDOWS LINUX_OUT WINDOWS_OUT: the Japanese of standard error
  python3 - "$@" <<'EOF'
import re, sys
def lines(path, out, encoding):
    text = open(path, encoding=encoding, newline="").read().replace(out, "OUT")
    return [re.sub(r"\d+\.\d\d ?秒", "T秒", line) for line in text.split("\n")]
# What Windows wrote is in code page 932, the Japanese console's.
linux = lines(sys.argv[1], sys.argv[3], "utf-8")
windows = lines(sys.argv[2], sys.argv[4], "cp932")
def same(a, b):
    return a == b or (": " in a and ": " in b and a[:a.rindex(": ")] == b[:b.rindex(": ")])
if len(linux) != len(windows) or not all(map(same, linux, windows)):
    print("standard error differs:", *linux, "--", *windows, sep="\n")
    sys.exit(1)
if any(windows) and not re.search(r"[\u3040-\u30ff]", "".join(windows)):
    print("standard error has no Japanese:", *windows, sep="\n")
    sys.exit(1)
EOF
}

# One file to ship: the runtimes are linked in, and only the system's own DLLs are imported.
only_system_dlls() {
  local others
  others=$(x86_64-w64-mingw32-objdump -p "$windows" | awk '/DLL Name:/ { print $3 }' |
    grep -viE '^(kernel32|msvcrt|user32|advapi32|shell32|ole32|ws2_32|bcrypt|ntdll)\.dll$')
  [ -z "$others" ] || { echo "imports $others"; return 1; }
}
check "v4conv.exe imports only the system's DLLs" only_system_dlls

# What Explorer shows of the programs: the version under Properties, and v4conv.exe's icon.
resources_of() {  # PROGRAM WINDRES DESCRIPTION: the version information of the program, and an icon
  local listing
  listing=$("$2" -J coff -O rc -i "$1") || return 1
  grep -q "VALUE \"FileDescription\", \"$3\"" <<<"$listing" &&
    grep -q "VALUE \"FileVersion\", \"$("$linux" --version | cut -d' ' -f2)\"" <<<"$listing" &&
    grep -q 'RT_GROUP_ICON' <<<"$listing"
}
check "v4conv.exe has its version and an icon" resources_of "$windows" x86_64-w64-mingw32-windres \
  "Vornelle4 Converter (command-line converter)"
check "V4Conv.exe has its version and its icon" resources_of "$root/build-win32/V4Conv.exe" \
  i686-w64-mingw32-windres "Vornelle4 Converter (desktop program)"

# Started from Explorer, v4conv.exe has a console of its own: it says what it is and waits for a
# key. The helper starts it so (CREATE_NEW_CONSOLE), reads its console and presses the key.
if [ -n "${DISPLAY:-}" ]; then
  x86_64-w64-mingw32-g++-posix -std=c++20 -municode -static -O1 \
    "$root/tests/win32/ExplorerStart.cpp" -o "$root/build-win64/explorer-start.exe"
  explorer_start() {  # LANGUAGE TEXT
    LANGUAGE= LANG=$1 LC_ALL=$1 timeout 120 wine "$root/build-win64/explorer-start.exe" \
      "$(winepath -w "$windows")" "$2" </dev/null
  }
  check "started from Explorer: it says what it is and waits for a key" \
    explorer_start C.UTF-8 "Press any key to close this window."
  check "started from Explorer in Japanese: it says so in Japanese" \
    explorer_start ja_JP.UTF-8 "何かキーを押すと閉じます。"
fi

# The help names the interrupts that Windows has: Ctrl+C and Ctrl+Break, and no SIGTERM; "/?" asks
# for it as of the system's own programs.
windows_help() {
  local help
  help=$(run_windows --help) || return 1
  grep -q '^  130  interrupted (Ctrl+C, Ctrl+Break)$' <<<"$help" && ! grep -q SIGTERM <<<"$help" &&
    [ "$(run_windows /?)" = "$help" ] &&
    [ "$(run_windows convert /?)" = "$(run_windows convert --help)" ]
}
check "v4conv.exe --help and /?: Ctrl+C, no SIGTERM" windows_help

check "convert to BMP, from ゲーム into 画像: the Linux build's files" \
  same_run bmp 0 convert -o OUT "${games[@]}"
check "convert to PNG, from ゲーム into 画像: the Linux build's files" \
  same_run png 0 convert --format png -o OUT "${games[@]}"
check "list: the Linux build's lines, with its line ends" same_run list 0 list "${games[@]}"

check "sheet of BU.BIN: the Linux build's PNG" same_run sheet 0 sheet "${games[1]}" -o OUT/BU.png

# An edit of TB_002.BMP: a band of its pixels moved to the next colour of its 256; and TB_004.png
# as convert writes it, which pack reads with libpng and finds unchanged.
run_linux convert -o linux "${games[4]}" >/dev/null
mkdir -p 編集
run_linux convert --format png -o linux "${games[4]}" >/dev/null
cp linux/TB_004.png 編集/
python3 - linux/TB_002.BMP 編集/TB_002.BMP <<'EOF'
import sys
bmp = bytearray(open(sys.argv[1], "rb").read())
start = int.from_bytes(bmp[10:14], "little")
for i in range(start + 600, start + 4200):
    bmp[i] = (bmp[i] + 1) % 256
open(sys.argv[2], "wb").write(bmp)
EOF
check "pack edits from 編集, BMP and PNG: the Linux build's game file and report" \
  same_run pack 0 pack "${games[4]}" --from 編集 -o OUT/TB.BIN

# The table of command lines of both systems (tests/e2e/command-lines.txt): each in both builds,
# with its exit status, its standard output and its files; in English, then in Japanese. The
# folder of the sample set is named with a '/', so that both systems name its files alike.
for language in C.UTF-8 ja_JP.UTF-8; do
  case_number=0
  while IFS=$'\t' read -r status words || [ -n "$status" ]; do
    [[ -z $status || $status == \#* ]] && continue
    case_number=$((case_number + 1))
    read -ra arguments <<<"$words"
    arguments=("${arguments[@]//@GAMES/./ゲーム}")
    arguments=("${arguments[@]//@PR/${games[3]}}")
    arguments=("${arguments[@]//@TB/${games[4]}}")
    arguments=("${arguments[@]//@BU/${games[1]}}")
    arguments=("${arguments[@]//@MISSING/ゲーム/NONE.BIN}")
    arguments=("${arguments[@]//@OUT/OUT}")
    check "exit status $status as on Linux ($language): v4conv ${words:-(nothing)}" \
      same_run "table-$language-$case_number" "$status" "${arguments[@]}"
  done <"$root/tests/e2e/command-lines.txt"
done
language=C.UTF-8
# PR.BIN with the offsets of its first picture's chunks broken: that picture is skipped, the rest
# are written.
cp "${games[3]}" ゲーム/PR-damaged.BIN
printf '\377\377\377\377\377\377\377\377' | dd of=ゲーム/PR-damaged.BIN conv=notrunc 2>/dev/null
check "a damaged file: exit status 2 and the sound pictures, as on Linux" \
  same_run damaged 2 convert -o OUT ゲーム/PR-damaged.BIN
check "a missing input: exit status 2 as on Linux" same_run missing 2 list ゲーム/NONE.BIN

# Standard output on a full disk: a failure with the system's reason, told once, as on Linux; the
# sheet's bytes go to it whole or not at all, PrintOut's lines through the C library's stream.
full_output() {  # ARGUMENT...
  local linux_said windows_said linux_status windows_status
  linux_said=$(run_linux "$@" 2>&1 >/dev/full)
  linux_status=$?
  windows_said=$(run_windows "$@" 2>&1 >/dev/full)
  windows_status=$?
  printf 'Linux %s: %s\nWindows %s: %s\n' "$linux_status" "$linux_said" "$windows_status" \
    "$windows_said"
  local said="v4conv: cannot write to standard output: "
  [ "$linux_status" -eq 2 ] && [ "$windows_status" -eq 2 ] &&
    [[ $linux_said == "$said"?* && $linux_said != *$'\n'* ]] &&
    [[ $windows_said == "$said"?* && $windows_said != *$'\n'* ]]
}
check "sheet -o - on a full disk: a failure told once, as on Linux" \
  full_output sheet "${games[4]}" -o -
check "list on a full disk: a failure told once, as on Linux" full_output list "${games[4]}"

# Outputs that are inputs. On Windows names that differ only in case are one file, as wine makes
# them on its Linux folders: both builds refuse, and the game file stays as it was.
cp "${games[4]}" tb-before.bin
mkdir -p 画像/input
cp "${games[4]}" 画像/input/TB_000.BMP
unchanged() { cmp "${games[4]}" tb-before.bin && [ ! -e ゲーム/tb.bin ]; }
check "pack -o tb.bin beside TB.BIN: refused, as on Linux, the game file kept" \
  eval 'same_run samename 1 pack "${games[4]}" --from 編集 -o ゲーム/tb.bin && unchanged'
input_kept() {
  run_windows convert -o 画像/input 画像/input/TB_000.BMP
  [ $? -eq 2 ] && cmp 画像/input/TB_000.BMP "${games[4]}" &&
    [ "$(ls -A 画像/input)" = TB_000.BMP ]
}
check "convert of a game file named as its first output: refused, the file kept" input_kept
# A device as the new file: refused, not written into.
to_device() {
  run_windows pack "${games[4]}" --from 編集 -o NUL 2>device.err
  local status=$?
  cat device.err
  [ "$status" -eq 2 ] && grep -q "cannot write 'NUL': it is not a regular file" device.err
}
check "pack -o NUL: refused, it is not a regular file" to_device
# The temporary file of a run that was killed (a process that is gone) is removed by the next run
# into the folder, which says so; one of a running process is left.
leftovers() {
  mkdir -p 画像/leftovers
  echo partial >画像/leftovers/.TB_000.BMP.4000000-0
  run_windows convert -o 画像/leftovers "${games[4]}" 2>leftovers.err
  grep -q "removed 1 temporary file that a killed run left in" leftovers.err &&
    [ ! -e 画像/leftovers/.TB_000.BMP.4000000-0 ] && [ "$(ls 画像/leftovers | wc -l)" -eq 22 ]
}
check "the temporary file of a killed run is removed by the next run" leftovers

# An output directory longer than the classic 260 characters of a Windows path (about 290 here),
# and than the desktop program's output path.
long=画像/$(printf 'd%.0s' $(seq 150))/$(printf '深%.0s' $(seq 80))
mkdir -p "$long" linux/long
long_output() {
  run_linux convert -o linux/long "${games[4]}" &&
    run_windows convert -o "$long" "${games[4]}" && diff -r linux/long "$long"
}
check "convert into a directory longer than 260 characters" long_output

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
