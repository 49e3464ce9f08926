#!/usr/bin/env bash
# make install and make uninstall, for what has already been built in BUILD:
#   scripts/install.sh install BUILD PREFIX     puts v4conv, its man pages, catalog, licence and
#                                               changelog under $DESTDIR$PREFIX
#   scripts/install.sh uninstall BUILD          removes them again, with the same DESTDIR
# install builds nothing and installs no package: run as root, it would otherwise leave files of
# root's in the user's build tree, so the build comes first, as the user (make programs). CMake
# lists the files it installed in BUILD/install_manifest.txt, without DESTDIR; the folders that
# the install had to make are listed beside it, in BUILD/install_folders.txt, and uninstall
# removes those of them that are empty once the files are gone, the deepest first.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 install BUILD PREFIX | uninstall BUILD" >&2; exit 1; }
action=$1 build=$2
destdir=${DESTDIR:-}
manifest=$build/install_manifest.txt
folders=$build/install_folders.txt

case $action in
  install)
    [ $# -eq 3 ] || { echo "usage: $0 install BUILD PREFIX" >&2; exit 1; }
    prefix=$3
    for built in v4conv packaging/v4conv.1.gz packaging/ja/v4conv.1.gz packaging/changelog.gz \
                 locale/ja/LC_MESSAGES/v4conv.mo; do
      if [ ! -f "$build/$built" ]; then
        echo "make install: $build/$built has not been built: run 'make programs' as yourself" \
             "first, then make install" >&2
        exit 1
      fi
    done
    # Where the files go, from an install into a scratch root: the folders on their way that are
    # not there yet are the ones this install makes.
    preview=$(mktemp -d)
    trap 'rm -rf "$preview"' EXIT
    DESTDIR=$preview cmake --install "$build" --prefix "$prefix" >/dev/null
    made=()
    while IFS= read -r file || [ -n "$file" ]; do
      folder=${file%/*}
      while [ -n "$folder" ]; do
        [ -d "$destdir$folder" ] || made+=("$folder")
        folder=${folder%/*}
      done
    done <"$manifest"
    DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" --strip
    # An earlier install's folders that are still listed stay listed: they are still its.
    { [ ! -f "$folders" ] || cat "$folders"; [ ${#made[@]} -eq 0 ] || printf '%s\n' "${made[@]}"; } |
      sort -u >"$folders.new"
    mv "$folders.new" "$folders"
    ;;
  uninstall)
    if [ ! -f "$manifest" ]; then
      echo "make uninstall: nothing was installed from $build" >&2
      exit 1
    fi
    while IFS= read -r file || [ -n "$file" ]; do
      rm -fv "$destdir$file"
    done <"$manifest"
    if [ -f "$folders" ]; then
      # In reverse order a folder comes before the folders that hold it.
      sort -r "$folders" | while IFS= read -r folder; do
        if [ -d "$destdir$folder" ] && rmdir "$destdir$folder" 2>/dev/null; then
          echo "removed folder '$destdir$folder'"
        fi
      done
    fi
    rm -f "$manifest" "$folders"
    ;;
  *) echo "usage: $0 install BUILD PREFIX | uninstall BUILD" >&2; exit 1 ;;
esac
