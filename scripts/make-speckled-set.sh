#!/usr/bin/env bash
# A second sample set for the benchmarks, whose BK.AFS decodes much more slowly than the generated
# one: every third row of every BK.AFS picture speckled with random pixels, so that its chunks are
# mostly literals and short references. The other four files are copied unchanged.
#
#   scripts/make-speckled-set.sh [-b BUILD] SAMPLES OUT
#
# SAMPLES holds the five game files (e.g. a set from BUILD/v4samples); OUT is created. Needs
# BUILD/v4conv (default: build) and Pillow for /usr/bin/python3 (scripts/install-deps.sh).
set -euo pipefail

build=build
while getopts "b:" option; do
  case $option in
    b) build=$OPTARG ;;
    *) echo "usage: $0 [-b BUILD] SAMPLES OUT" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 2 ]; then
  echo "usage: $0 [-b BUILD] SAMPLES OUT" >&2
  exit 2
fi
samples=$1
out=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/v4speckle.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$build/v4conv" convert --format png -o "$work" "$samples/BK.AFS"
/usr/bin/python3 - "$work" <<'PYTHON'
import os
import random
import sys

from PIL import Image

random.seed(7)  # the same set every time
directory = sys.argv[1]
for name in sorted(os.listdir(directory)):
    path = os.path.join(directory, name)
    picture = Image.open(path)
    picture.load()
    width, height = picture.size
    pixels = bytearray(picture.tobytes())
    for y in range(0, height, 3):
        x = 0
        while x < width:
            pixels[y * width + x] = random.randrange(256)
            x += random.choice([1, 2, 3, 5])
    speckled = Image.frombytes("P", picture.size, bytes(pixels))
    speckled.putpalette(picture.getpalette())
    options = {"transparency": picture.info["transparency"]} if "transparency" in picture.info else {}
    speckled.save(path, **options)
PYTHON

mkdir -p "$out"
"$build/v4conv" pack "$samples/BK.AFS" --from "$work" -o "$out/BK.AFS" >/dev/null
for name in BU.BIN FC.BIN PR.BIN TB.BIN; do cp "$samples/$name" "$out/$name"; done
