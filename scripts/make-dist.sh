#!/usr/bin/env bash
# make dist: writes into dist/
#   Vornelle4Converter-VERSION-windows.zip  V4Conv.exe, cli/v4conv.exe, the README for Windows
#                                           users in Japanese and English, the licences
#   v4conv_VERSION_ARCH.deb                 the Debian package of v4conv (CPack)
# and checks both: lintian, with its informational tags, finds nothing in the package but the
# placeholder of the maintainer's address, and the package is unpacked into a scratch root, where its v4conv converts the sample
# set; the Windows programs import only system DLLs, and the zip unpacks whole where names ignore
# case. Installs nothing (make deps-dist does). What it downloads: the Debian source packages of
# libpng and zlib, which scripts/build-win64.sh builds into v4conv.exe.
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
# Built with the hardening flags of Debian's own packages (dpkg-buildflags, every feature on: the
# fortified functions, the stack protector, and relocations read-only and bound now), and without
# the compiler's name in every object (-fno-ident), a section that Debian's packages strip.
step "building v4conv for the Debian package (build-dist)"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CPack installs what this build made, as make install does, without building all of the tree
# first (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY): the package needs only the targets built here.
cmake -S . -B build-dist -DCMAKE_BUILD_TYPE=Release -DV4_WARNINGS_AS_ERRORS=ON -DV4_TESTS=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) \
    -fno-ident" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-dist --target v4conv v4conv_man_page v4conv_changelog v4samples -j "$jobs" \
  >/dev/null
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

# ---- The zip: the programs without their debugging symbols, and the texts as Windows users read
# them: CRLF line ends and UTF-8 with a byte order mark, so that Notepad shows the Japanese. The
# console program has a folder of its own, cli: Windows ignores the case of names, and V4Conv.exe
# and v4conv.exe in one folder would be one file.
step "assembling the zip"
folder=Vornelle4Converter-$version
stage=$scratch/zip/$folder
mkdir -p "$stage/cli"
i686-w64-mingw32-strip -o "$stage/V4Conv.exe" build-win32/V4Conv.exe
x86_64-w64-mingw32-strip -o "$stage/cli/v4conv.exe" build-win64/v4conv.exe
zipped=("$stage/V4Conv.exe:i686-w64-mingw32" "$stage/cli/v4conv.exe:x86_64-w64-mingw32")
windows_text() {  # windows_text SOURCE... > TARGET: one text of the sources, in CRLF with a BOM
  printf '\xEF\xBB\xBF'
  cat "$@" | sed 's/\r$//; s/$/\r/'
}
windows_text docs/windows/README-ja.txt >"$stage/README-ja.txt"
windows_text docs/windows/README-en.txt >"$stage/README-en.txt"
windows_text LICENSE >"$stage/LICENSE.txt"
# The libraries linked into the programs, and only those: of mingw-w64, its C runtime and the C++
# runtime's threads (winpthreads), in both, but none of its headers, which nothing links; and, in
# v4conv.exe, libpng and zlib. Their licences as Debian ships them with the same sources. GCC's own
# runtime (libgcc, libstdc++) is linked under its runtime library exception, which asks no notice.
{
  echo "V4Conv.exe and cli/v4conv.exe contain code of the following libraries."
  printf '\n======== %s ========\n\n' "mingw-w64: its C runtime and winpthreads (both programs)"
  scripts/linked-notices.py /usr/share/doc/mingw-w64-common/copyright \
    mingw-w64-crt/ '!mingw-w64-crt/profile/' \
    mingw-w64-libraries/winpthreads/ '!mingw-w64-libraries/winpthreads/tests'
  for notice in "libpng (cli/v4conv.exe):/usr/share/doc/libpng16-16/copyright" \
                "zlib (cli/v4conv.exe):/usr/share/doc/zlib1g/copyright"; do
    printf '\n======== %s ========\n\n' "${notice%%:*}"
    cat "${notice#*:}"
  done
} >"$scratch/notices.txt"
windows_text "$scratch/notices.txt" >"$stage/THIRD-PARTY-NOTICES.txt"
zip=$dist/$folder-windows.zip
(cd "$scratch/zip" && cmake -E tar cf "$zip" --format=zip "$folder")

# ---- Checks of what was written.
step "lintian on the Debian package"
# Every tag, the informational ones too (--display-info; --info only adds each tag's explanation).
# The one tag it may give: the maintainer's address, a placeholder of the reserved domain .invalid
# while the project has none of its own.
lintian_report=$(lintian --display-info --info --tag-display-limit 0 "$deb" 2>/dev/null || true)
echo "${lintian_report:-(nothing)}"
if grep -v -E '(bogus-mail-host|mail-address-loops-or-bounces)' <<<"$lintian_report" |
    grep -Eq '^[EWI]: '; then
  echo "make-dist: lintian reports more than the placeholder address" >&2
  exit 1
fi

step "checking the Debian package in a scratch root"
dpkg-deb -f "$deb" Package Version Architecture Depends
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libpng16-16* ]] || { echo "make-dist: the package does not depend on libpng16-16" >&2; exit 1; }
package_root=$scratch/package
dpkg-deb -x "$deb" "$package_root"
for file in usr/bin/v4conv usr/share/man/man1/v4conv.1.gz usr/share/man/ja/man1/v4conv.1.gz \
            usr/share/locale/ja/LC_MESSAGES/v4conv.mo usr/share/doc/v4conv/copyright \
            usr/share/doc/v4conv/changelog.gz; do
  [ -f "$package_root/$file" ] || { echo "make-dist: the package lacks /$file" >&2; exit 1; }
done
"$package_root/usr/bin/v4conv" --version
if objdump -h "$package_root/usr/bin/v4conv" | grep -q ' \.comment '; then
  echo "make-dist: the packaged v4conv keeps its .comment section" >&2
  exit 1
fi
# The packaged program finds its catalog beside its bin: in Japanese (LANGUAGE=ja, which gettext
# reads in the C.UTF-8 locale that every glibc has), its help is the Japanese one.
LC_ALL=C.UTF-8 LANGUAGE=ja "$package_root/usr/bin/v4conv" --help | grep -q '^使い方: ' ||
  { echo "make-dist: the packaged v4conv does not find its Japanese catalog" >&2; exit 1; }
build-dist/v4samples "$scratch/samples" >/dev/null
mkdir -p "$scratch/converted"
"$package_root/usr/bin/v4conv" convert -o "$scratch/converted" \
  "$scratch/samples"/{BK.AFS,BU.BIN,FC.BIN,PR.BIN,TB.BIN}
echo "the packaged v4conv converted the sample set: $(ls "$scratch/converted" | wc -l) files"

step "checking that the Windows programs need no DLL beside them"
for program in "${zipped[@]}"; do
  # The system's DLLs are all a Windows has; a runtime or library DLL (libstdc++-6.dll,
  # libwinpthread-1.dll, libpng16.dll, zlib1.dll...) would have to ship beside the program.
  name=${program%%:*}
  name=${name#"$stage/"}
  dlls=$("${program##*:}-objdump" -p "$stage/$name" | sed -n 's/^\tDLL Name: //p')
  echo "$name:" $dlls
  if grep -Eiq '^(lib|zlib)' <<<"$dlls"; then
    echo "make-dist: $name needs a DLL that Windows does not have" >&2
    exit 1
  fi
done

step "the zip, unpacked as Windows unpacks it: names that differ only in case are one file"
scripts/check-zip-case.py "$zip"
cmake -E tar tf "$zip"
echo
ls -l "$dist"
