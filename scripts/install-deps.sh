#!/usr/bin/env bash
# Installs, with apt, the Debian packages that one make command needs and that are missing.
#   scripts/install-deps.sh demo   build v4conv and the sample generator (make demo, make install)
#   scripts/install-deps.sh test   the above, and everything the tests, benchmarks and fuzzers need
#   scripts/install-deps.sh dist   the above demo set, and what the Windows programs and the Debian
#                                  package are built and checked with (make dist)
# The test set also makes the Japanese locale (ja_JP.UTF-8) that the tests run v4conv and wine in,
# and the English one (en_US.UTF-8) of the Windows tests' second run, when the system lacks them. Safe to run again: it installs nothing when everything is there.
set -euo pipefail

usage() { echo "usage: $0 demo|test|dist" >&2; exit 1; }
[ $# -eq 1 ] || usage

demo=(
  cmake make g++                               # the build
  libpng-dev                                   # PNG output of v4conv
  gettext                                      # msgfmt, the catalog of v4conv's messages
)
case "$1" in
  demo)
    packages=("${demo[@]}")
    ;;
  test)
    packages=(
      "${demo[@]}"
      libgtest-dev libgmock-dev libbenchmark-dev   # tests and benchmarks
      python3 python3-pil imagemagick              # third-party readers in the tests
      clang libclang-rt-14-dev llvm                # fuzzing and the sanitizer build
      clang-format                                 # the format check (scripts/check-format.sh)
      time                                         # peak memory in the end-to-end benchmark
      mingw-w64 wine wine32 wine64 xvfb x11-apps   # the Windows programs, built and tested under wine
      locales fonts-ipafont-gothic                 # the Japanese locale (wine's code page 932,
                                                   # v4conv in Japanese) and wine's Japanese texts
      dpkg-dev                                     # apt-get source, for the Windows builds' libraries
      e2fsprogs                                    # chattr: a folder even root cannot write into
      dosfstools fusefat                           # a case-insensitive FAT folder, through FUSE
    )
    ;;
  dist)
    packages=(
      "${demo[@]}"
      mingw-w64                                    # the Windows programs
      dpkg-dev file                                # CPack's Debian package: dpkg-shlibdeps, file
      lintian                                      # the check of the Debian package
      python3                                      # the checks of the zip and its notices
    )
    ;;
  *) usage ;;
esac

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

# The Japanese and English locales, made from the locales package's definitions where the system
# has not generated them.
make_test_locales() {
  [ "$1" = test ] || return 0
  local language
  for language in ja_JP en_US; do
    locale -a 2>/dev/null | grep -qix "$language.utf8" && continue
    echo "Generating the locale $language.UTF-8"
    "${as_root[@]}" localedef -i "$language" -f UTF-8 "$language.UTF-8"
  done
}

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  make_test_locales "$1"
  exit 0
fi

# wine32 is an i386 package.
if [[ " ${missing[*]} " == *" wine32 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386
then
  "${as_root[@]}" dpkg --add-architecture i386
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
# The demo and dist sets without recommended packages, which they do not need; the test set with
# them: wine needs several of its recommended X libraries to draw.
recommends=()
if [ "$1" != test ]; then recommends=(--no-install-recommends); fi
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${recommends[@]}" \
  "${missing[@]}"
make_test_locales "$1"
