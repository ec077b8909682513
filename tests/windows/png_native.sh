#!/usr/bin/env bash
# Checks that terrainmap.exe under Wine paints the very picture the native terrainmap paints:
# the same PNG bytes, or at most one level apart in any channel of any pixel (png_compare), for
# widths 2, 4, 9 (NATIONAL), 40, 101, 200 (NATIONAL) and names in Cyrillic, Greek, Japanese,
# Arabic, Hebrew and both beside Latin letters, numbers and brackets (read as UTF-8 by both); and
# the terrain of tests/data/terrain/faulty's grids (--terrain) in each of its looks. The
# descriptions come from the native terraindesc.
#
# Usage: png_native.sh NATIVE_DIR EXE
#   NATIVE_DIR  a native build: terraindesc, terrainmap and png_compare
#   EXE         terrainmap.exe
set -uo pipefail
data=$(cd "$(dirname "$0")/../data/terrain" && pwd)
native=$1
exe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
status=0
make() {
  "$native/terraindesc" "${@:2}" >"$1.txt"
  [ $? -eq 1 ] || { echo "$1: terraindesc failed"; status=1; }
}
make w2 2 pal.tga ter.asc
make w4 4 pal.tga ter.asc
make n9 9 pal.tga ter.asc tile.tga
make w40 40 pal.tga ter.asc
make w101 101 pal.tga ter.asc
make n200 200 pal.tga ter.asc tile.tga
make cyrillic 40 "Карта.tga" "высота.asc"
make greek 4 "χάρτης.tga" "ύψος.asc" "πλακάκι.tga"
make japanese 9 "地形図.tga" "標高データ.asc" "タイル.tga"
make arabic 4 "بلاط.tga" "ارتفاع.asc"
make hebrew 4 "מפה.tga" "גובה.asc"
make mixed 4 "map خريطة (1) 23.tga" "x שלום 12 abc.asc"
for name in w2 w4 n9 w40 w101 n200 cyrillic greek japanese arabic hebrew mixed; do
  "$native/terrainmap" --encoding UTF-8 -o "$name.png" "$name.txt" || status=1
  wine "$exe" --encoding 65001 -o "$name-windows.png" "$name.txt" </dev/null || status=1
  if cmp -s "$name.png" "$name-windows.png"; then
    echo "$name: the same bytes"
  elif apart=$("$native/png_compare" "$name.png" "$name-windows.png"); then
    echo "$name: other bytes, the same picture within a level: $apart"
  else
    echo "$name: not the same picture: $apart"
    status=1
  fi
done
# The terrain: its grids have seams, so both exit 1.
make w3 3 pal.tga ter.asc
for look in relief shade texture; do
  name=terrain-$look
  options=(--terrain --look "$look" --texture-dir "$data" --elevation-dir "$data/faulty")
  "$native/terrainmap" "${options[@]}" -o "$name.png" w3.txt 2>/dev/null
  [ $? -eq 1 ] || status=1
  wine "$exe" "${options[@]}" -o "$name-windows.png" w3.txt </dev/null 2>/dev/null
  [ $? -eq 1 ] || status=1
  if cmp -s "$name.png" "$name-windows.png"; then
    echo "$name: the same bytes"
  else
    echo "$name: not the same bytes"
    status=1
  fi
done
exit $status
