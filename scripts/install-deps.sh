#!/usr/bin/env bash
# Installs, with apt, every Debian package that building and testing need and that is missing.
# Safe to run again: it installs nothing when everything is there.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev   # tests and benchmarks
  libpng-dev                                   # PNG output of v4conv
  python3 python3-pil imagemagick              # third-party readers in the tests
  clang libclang-rt-14-dev llvm                # fuzzing and the sanitizer build
  time                                         # peak memory in the end-to-end benchmark
  mingw-w64 wine wine32 xvfb x11-apps          # the desktop program, built and tested under wine
  locales fonts-ipafont-gothic                 # its Japanese locale (code page 932) and texts under wine
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# wine32 is an i386 package.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
# With their recommended packages: wine needs several of its recommended X libraries to draw.
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
