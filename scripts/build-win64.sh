#!/usr/bin/env bash
# Builds the Windows programs for x86_64 into build-win64/: v4conv.exe, the command-line converter
# (a console program, statically linked, PNG through libpng and zlib), and V4Conv.exe.
#
# libpng and zlib come from Debian's source packages, fetched with `apt-get source` through an apt
# configuration of this build's own (its own sources.list with the deb-src entries of Debian 12, its
# own state and cache; the machine's /etc/apt is neither read for sources nor changed): each at the
# newest version that the index lists now (a point release or a security update replaces the
# versions the archive keeps), trying the others it lists newest first and then the version pinned
# below, which is known to build; unpacked with Debian's patches applied, built static with the mingw-w64
# toolchain and installed into build-win64/deps/prefix, where CMake is pointed at them. The fetched
# sources and the built libraries are kept: a second run only rebuilds the programs.
#
# Needs dpkg-dev (dpkg-source), the mingw-w64 toolchain, cmake and make; JOBS sets the parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

# The versions known to build, tried after every version the index lists.
readonly libpng_pinned="libpng1.6=1.6.39-2+deb12u5"
readonly zlib_pinned="zlib=1:1.2.13.dfsg-1"
readonly triplet=x86_64-w64-mingw32

build=$root/build-win64
deps=$build/deps
sources=$deps/sources
prefix=$deps/prefix
apt=$deps/apt

step() { echo "== $*"; }

# Reads versions of a Debian package, one a line, and writes them newest first, as dpkg orders them.
newest_first() {
  local sorted=() version i
  while read -r version; do
    [ -n "$version" ] || continue
    for i in "${!sorted[@]}"; do
      if dpkg --compare-versions "$version" gt "${sorted[$i]}"; then
        sorted=("${sorted[@]:0:$i}" "$version" "${sorted[@]:$i}")
        continue 2
      fi
      [ "$version" = "${sorted[$i]}" ] && continue 2
    done
    sorted+=("$version")
  done
  [ ${#sorted[@]} -eq 0 ] || printf '%s\n' "${sorted[@]}"
}

# Fetches one source package into the current directory: the versions that the index lists, newest
# first, then pinned (name=version). Prints the name=version fetched; fails when none could be.
fetch_source() {
  local pinned=$1 package=${1%%=*} version
  local candidates
  candidates=$(APT_CONFIG=$apt/apt.conf apt-cache showsrc "$package" 2>/dev/null |
    sed -n 's/^Version: //p' | newest_first)
  for version in $candidates "${pinned#*=}"; do
    if APT_CONFIG=$apt/apt.conf apt-get -q source --download-only "$package=$version" \
      >/dev/null 2>&1; then
      echo "$package=$version"
      return 0
    fi
    echo "build-win64.sh: $package=$version could not be fetched; trying the next" >&2
  done
  return 1
}

# Fetches the two source packages into $sources, unless an earlier run did, and records which.
fetch_sources() {
  if [ -f "$sources/.fetched" ]; then
    return
  fi
  step "fetching the source packages of libpng and zlib (newest listed, else $libpng_pinned and $zlib_pinned)"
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
  # Without the index (no network), the pinned versions are still tried, from any mirror apt has.
  APT_CONFIG=$apt/apt.conf apt-get -q update >/dev/null ||
    echo "build-win64.sh: the source index could not be updated" >&2
  local libpng zlib
  libpng=$(cd "$sources" && fetch_source "$libpng_pinned")
  zlib=$(cd "$sources" && fetch_source "$zlib_pinned")
  step "fetched $libpng and $zlib"
  echo "$libpng $zlib" >"$sources/.fetched"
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

# The .dsc file of the fetched version of a source package ("zlib"), by the record of fetch_sources;
# its name leaves out the version's epoch.
dsc_of() {
  local fetched version
  fetched=$(tr ' ' '\n' <"$sources/.fetched" | grep "^$1=")
  version=${fetched#*=}
  echo "$sources/$1_${version#*:}.dsc"
}

build_zlib() {
  step "building zlib (static, $triplet)"
  local src=$deps/build/zlib
  unpack "$(dsc_of zlib)" "$src"
  # zlib's own configure knows the mingw target by its CHOST.
  (cd "$src" && CHOST=$triplet CC="$triplet-gcc-posix" ./configure --static --prefix="$prefix" \
    >/dev/null && make -j "$jobs" libz.a >/dev/null && make install >/dev/null)
}

build_libpng() {
  step "building libpng (static, $triplet)"
  local src=$deps/build/libpng
  unpack "$(dsc_of libpng1.6)" "$src"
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
stamp="$prefix/.built-from $(cat "$sources/.fetched")"
stamp=${stamp// /_}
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
