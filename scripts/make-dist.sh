#!/usr/bin/env bash
# make dist: writes into dist/
#   Vornelle4Converter-VERSION-windows.zip  V4Conv.exe, v4conv.exe, the README for Windows users in
#                                           Japanese and English, the licences
#   v4conv_VERSION_ARCH.deb                 the Debian package of v4conv (CPack)
# and checks both: the package is unpacked into a scratch root and its v4conv converts the sample
# set; the Windows programs import only system DLLs; the zip is listed. Installs nothing (make
# deps-dist does).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
version=$(sed -n 's/^project(.* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
dist=$root/dist
scratch=$root/build-dist/scratch

step() { echo "== $*"; }

rm -rf "$dist" "$scratch"
mkdir -p "$dist" "$scratch"

# ---- The Debian package, from a Release build of its own.
step "building v4conv for the Debian package (build-dist)"
cmake -S . -B build-dist -DCMAKE_BUILD_TYPE=Release -DV4_WARNINGS_AS_ERRORS=ON -DV4_TESTS=OFF \
  >/dev/null
cmake --build build-dist --target v4conv v4conv_man_page v4samples -j "$jobs" >/dev/null
step "packaging it with CPack"
(cd build-dist && cpack --config CPackConfig.cmake -B "$root/build-dist/cpack" >/dev/null)
deb=$(ls build-dist/cpack/v4conv_"$version"_*.deb)
cp "$deb" "$dist/"
deb=$dist/$(basename "$deb")

# ---- The Windows programs.
step "building V4Conv.exe (build-win32)"
if [ ! -f build-win32/CMakeCache.txt ]; then
  cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DV4_WARNINGS_AS_ERRORS=ON >/dev/null
fi
cmake --build build-win32 --target V4Conv -j "$jobs" >/dev/null
step "building v4conv.exe (scripts/build-win64.sh)"
scripts/build-win64.sh
programs=("build-win32/V4Conv.exe:i686-w64-mingw32" "build-win64/v4conv.exe:x86_64-w64-mingw32")

# ---- The zip: the programs without their debugging symbols, and the texts as Windows users read
# them: CRLF line ends and UTF-8 with a byte order mark, so that Notepad shows the Japanese.
step "assembling the zip"
folder=Vornelle4Converter-$version
stage=$scratch/zip/$folder
mkdir -p "$stage"
for program in "${programs[@]}"; do
  path=${program%%:*}
  "${program##*:}-strip" -o "$stage/$(basename "$path")" "$path"
done
windows_text() {  # windows_text SOURCE... > TARGET: one text of the sources, in CRLF with a BOM
  printf '\xEF\xBB\xBF'
  cat "$@" | sed 's/\r$//; s/$/\r/'
}
windows_text docs/windows/README-ja.txt >"$stage/README-ja.txt"
windows_text docs/windows/README-en.txt >"$stage/README-en.txt"
windows_text LICENSE >"$stage/LICENSE.txt"
# The libraries linked into the programs: the C++ runtime's threads (winpthreads, in both) and, in
# v4conv.exe, libpng and zlib; their licences as Debian ships them with the same sources.
{
  echo "V4Conv.exe and v4conv.exe contain code of the following libraries."
  for notice in "mingw-w64 (winpthreads):/usr/share/doc/mingw-w64-common/copyright" \
                "libpng:/usr/share/doc/libpng16-16/copyright" \
                "zlib:/usr/share/doc/zlib1g/copyright"; do
    printf '\n======== %s ========\n\n' "${notice%%:*}"
    cat "${notice#*:}"
  done
} >"$scratch/notices.txt"
windows_text "$scratch/notices.txt" >"$stage/THIRD-PARTY-NOTICES.txt"
zip=$dist/$folder-windows.zip
(cd "$scratch/zip" && cmake -E tar cf "$zip" --format=zip "$folder")

# ---- Checks of what was written.
step "checking the Debian package in a scratch root"
dpkg-deb -f "$deb" Package Version Architecture Depends
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libpng16-16* ]] || { echo "make-dist: the package does not depend on libpng16-16" >&2; exit 1; }
package_root=$scratch/package
dpkg-deb -x "$deb" "$package_root"
for file in usr/bin/v4conv usr/share/man/man1/v4conv.1.gz usr/share/doc/v4conv/copyright; do
  [ -f "$package_root/$file" ] || { echo "make-dist: the package lacks /$file" >&2; exit 1; }
done
"$package_root/usr/bin/v4conv" --version
build-dist/v4samples "$scratch/samples" >/dev/null
mkdir -p "$scratch/converted"
"$package_root/usr/bin/v4conv" convert -o "$scratch/converted" \
  "$scratch/samples"/{BK.AFS,BU.BIN,FC.BIN,PR.BIN,TB.BIN}
echo "the packaged v4conv converted the sample set: $(ls "$scratch/converted" | wc -l) files"

step "checking that the Windows programs need no DLL beside them"
for program in "${programs[@]}"; do
  # The system's DLLs are all a Windows has; a runtime or library DLL (libstdc++-6.dll,
  # libwinpthread-1.dll, libpng16.dll, zlib1.dll...) would have to ship beside the program.
  name=$(basename "${program%%:*}")
  dlls=$("${program##*:}-objdump" -p "$stage/$name" | sed -n 's/^\tDLL Name: //p')
  echo "$name:" $dlls
  if grep -Eiq '^(lib|zlib)' <<<"$dlls"; then
    echo "make-dist: $name needs a DLL that Windows does not have" >&2
    exit 1
  fi
done

step "the zip"
cmake -E tar tf "$zip"
echo
ls -l "$dist"
