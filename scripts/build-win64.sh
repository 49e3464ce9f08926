#!/usr/bin/env bash
# Builds the Windows programs for x86_64 into build-win64/: v4conv.exe, the command-line converter
# (a console program, statically linked, PNG through libpng and zlib), and V4Conv.exe.
#
# libpng and zlib come from Debian's source packages at the versions pinned below, fetched with
# `apt-get source` through an apt configuration of this build's own (its own sources.list with the
# deb-src entries of Debian 12, its own state and cache; the machine's /etc/apt is neither read for
# sources nor changed), unpacked with Debian's patches applied, built static with the mingw-w64
# toolchain and installed into build-win64/deps/prefix, where CMake is pointed at them. The fetched
# sources and the built libraries are kept: a second run only rebuilds the programs.
#
# Needs dpkg-dev (dpkg-source), the mingw-w64 toolchain, cmake and make; JOBS sets the parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

readonly libpng_source="libpng1.6=1.6.39-2+deb12u5"
readonly zlib_source="zlib=1:1.2.13.dfsg-1"
readonly triplet=x86_64-w64-mingw32

build=$root/build-win64
deps=$build/deps
sources=$deps/sources
prefix=$deps/prefix
stamp="$prefix/.built-from $libpng_source $zlib_source"
stamp=${stamp// /_}

step() { echo "== $*"; }

# Fetches the two source packages into $sources, unless an earlier run did.
fetch_sources() {
  if [ -f "$sources/.fetched" ] && [ "$(cat "$sources/.fetched")" = "$libpng_source $zlib_source" ]; then
    return
  fi
  step "fetching the source packages $libpng_source and $zlib_source"
  local apt=$deps/apt
  rm -rf "$apt" "$sources"
  mkdir -p "$apt/state/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" \
    "$apt/preferences.d" "$sources"
  : >"$apt/status"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat >"$apt/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
EOF
  cat >"$apt/apt.conf" <<EOF
Dir::State "$apt/state";
Dir::State::status "$apt/status";
Dir::Cache "$apt/cache";
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::Etc::Preferences "$apt/preferences";
Dir::Etc::PreferencesParts "$apt/preferences.d";
APT::Sandbox::User "root";
EOF
  # Root would hand the download to the _apt user, who cannot write into this tree.
  [ "$(id -u)" -eq 0 ] || sed -i '/Sandbox/d' "$apt/apt.conf"
  APT_CONFIG=$apt/apt.conf apt-get -q update >/dev/null
  (cd "$sources" && APT_CONFIG=$apt/apt.conf apt-get -q source --download-only \
    "$libpng_source" "$zlib_source" >/dev/null)
  echo "$libpng_source $zlib_source" >"$sources/.fetched"
}

# Unpacks one fetched source package, with Debian's patches, into a fresh directory. apt has checked
# its files against the signed index they were fetched by; the maintainer's signature of the .dsc
# would need keys that a build machine does not have.
unpack() {
  local dsc=$1 directory=$2
  rm -rf "$directory"
  mkdir -p "$(dirname "$directory")"
  dpkg-source --no-check -x "$dsc" "$directory" >/dev/null
}

build_zlib() {
  step "building zlib (static, $triplet)"
  local src=$deps/build/zlib
  unpack "$sources"/zlib_*.dsc "$src"
  # zlib's own configure knows the mingw target by its CHOST.
  (cd "$src" && CHOST=$triplet CC="$triplet-gcc-posix" ./configure --static --prefix="$prefix" \
    >/dev/null && make -j "$jobs" libz.a >/dev/null && make install >/dev/null)
}

build_libpng() {
  step "building libpng (static, $triplet)"
  local src=$deps/build/libpng
  unpack "$sources"/libpng1.6_*.dsc "$src"
  cmake -S "$src" -B "$src/build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" >/dev/null
  cmake --build "$src/build" -j "$jobs" >/dev/null
  cmake --install "$src/build" >/dev/null
}

for tool in dpkg-source "$triplet-gcc-posix" "$triplet-g++-posix" cmake make; do
  command -v "$tool" >/dev/null || { echo "build-win64.sh: $tool is missing" >&2; exit 1; }
done
fetch_sources
if [ ! -f "$stamp" ]; then
  rm -rf "$prefix" "$deps/build"
  build_zlib
  build_libpng
  rm -rf "$deps/build"
  touch "$stamp"
fi

step "building v4conv.exe and V4Conv.exe (x86_64)"
# The libraries are named outright, so that CMake takes these and no other copy of the mingw tree.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DV4_WARNINGS_AS_ERRORS=ON \
  -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" >/dev/null
cmake --build "$build" --target v4conv V4Conv -j "$jobs" >/dev/null
echo "built $build/v4conv.exe"
