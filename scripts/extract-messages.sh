#!/usr/bin/env bash
# Extracts the messages of v4conv from its sources (po/POTFILES.in) into the template of the
# catalog, po/v4conv.pot, or into the file given. Each message is a string literal handed to a call
# of core/Words.h; its placeholders are {1}, {2} ..., never printf's, so no message is a C format.
#   scripts/extract-messages.sh [OUTPUT]
# After a message changes: scripts/extract-messages.sh && msgmerge --update po/ja.po po/v4conv.pot,
# then translate what msgmerge marked fuzzy or left empty (the test i18n_catalog fails until then).
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-po/v4conv.pot}
version=$(sed -n 's/^project(.* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
grep -v '^#' po/POTFILES.in | grep . >"$output.files"
xgettext --language=C++ --from-code=UTF-8 \
  --keyword --keyword=Translated:1 --keyword=TranslatedCount:2,3 --keyword=Words:1 \
  --keyword=CountWords:2,3 \
  --add-location=file --package-name=v4conv --package-version="$version" \
  --copyright-holder="Vornelle4 Converter developers" \
  --msgid-bugs-address=developers@vornelle4-converter.invalid \
  --files-from="$output.files" --output="$output"
rm -f "$output.files"
