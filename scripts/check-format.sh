#!/usr/bin/env bash
# The format check of the native suite (the test check_format): every C++ source and header of the
# tree against .clang-format. Fails, listing them, when any file is not as clang-format would write
# it; `clang-format -i FILE...` formats them.
#
# .clang-format is tuned for Debian 12's clang-format 14, which scripts/install-deps.sh installs
# with the test set, and other releases break some lines differently: clang-format-14 is used where
# it is installed, else clang-format; CLANG_FORMAT names another.
set -euo pipefail
cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-}
if [ -z "$format" ]; then
  format=clang-format
  if command -v clang-format-14 >/dev/null; then format=clang-format-14; fi
fi
if ! command -v "$format" >/dev/null; then
  echo "scripts/check-format.sh: $format is missing (scripts/install-deps.sh test installs it)" >&2
  exit 1
fi
# Without .clang-format, or with one that does not parse, every file would look unformatted (or be
# held to another style): say so instead.
if [ ! -f .clang-format ]; then
  echo "scripts/check-format.sh: .clang-format is missing" >&2
  exit 1
fi
"$format" --style=file --dump-config >/dev/null

# The sources of the tree: those in git and the new ones it does not ignore (builds, samples and
# outputs are ignored).
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "scripts/check-format.sh: not in a git checkout: the tree's sources are those git lists" >&2
  exit 1
fi
sources=()
while IFS= read -r -d '' source; do
  if [ -f "$source" ]; then sources+=("$source"); fi
done < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -zu)

mapfile -t unformatted < <(printf '%s\0' "${sources[@]}" | xargs -0 -n 16 -P 4 sh -c \
  'for f; do "$0" --style=file --dry-run --Werror "$f" 2>/dev/null || echo "$f"; done' "$format" |
  sort)

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "scripts/check-format.sh: ${#unformatted[@]} of ${#sources[@]} files are not as" \
    ".clang-format says ($("$format" --version)):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "Format them with: $format -i FILE..." >&2
  exit 1
fi
echo "${#sources[@]} files as .clang-format says"
