#!/usr/bin/env bash
# Measures both tools. terraindesc: the writers' bytes per second against copying the same bytes
# from memory (Google Benchmark), then the whole process at width 2000 against a plain printf
# writer and against `cat` of its own output from page cache, all to /dev/null, and the peak
# memory at widths 20 and 2000. terrainmap: checking and drawing the width-2000 document against
# `wc -l` on it, its peak memory at widths 20 and 2000, and rendering its picture; the picture
# as PNG against the same as SVG, and the PNG's memory and size at widths 20, 101 and 2000; its
# file list of a width-1000 description with a file for each tile against its picture; the same
# list with each file in a folder of its own, files and folders absent, against one folder for
# all; its file list of a width-500 description whose files are there, in one folder against a
# folder for each, with their memory; the peak memory of the file list of a width-2000 one
# (about four million names); --fix of the width-2000 document, whole and with a tile deleted,
# against the check of each, and its memory; --terrain of the width-2000 document and its ten
# grids against --files of the same, its pictures' sizes and its memory, and its memory with a
# grid of its own for each tile at widths 20 and 50. Installs what it needs when it is missing; works in
# a temporary folder, which it removes.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib.sh
install_missing "${build_needs[@]}" cmake cmake g++ g++ /usr/include/benchmark/benchmark.h libbenchmark-dev \
  hyperfine hyperfine /usr/bin/time time rsvg-convert librsvg2-bin

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTERRAINDESC_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench -j2 >/dev/null
tool=$PWD/build-bench/terraindesc
map=$PWD/build-bench/terrainmap
yardstick=$PWD/build-bench/printf_writer

echo "== the writers against a copy from memory"
./build-bench/document_bench --benchmark_color=false

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$tool" 2000 pal.tga ter.asc >document.txt || [ $? -eq 1 ]
cmp <("$yardstick" 2000 pal.tga ter.asc || true) document.txt
echo
echo "== width 2000 ($(stat -c %s document.txt) bytes) to /dev/null: the tool, printf a line, cat"
# The tool exits 1 after writing the document, so exit statuses are not checked.
hyperfine -N -i --warmup 2 --runs 20 --output=null \
  "$tool 2000 pal.tga ter.asc" "$yardstick 2000 pal.tga ter.asc" "cat document.txt"

echo
echo "== start-up and a small document: width 4 and the printf yardstick"
hyperfine -N -i --warmup 20 --runs 300 --output=null "$tool 4 pal.tga ter.asc" "$yardstick 4 pal.tga ter.asc"

echo
echo "== peak memory (maximum resident set)"
for width in 20 2000; do
  /usr/bin/time -q -f "width $width: %M KiB" "$tool" $width pal.tga ter.asc >/dev/null || true
done

echo
echo "== terrainmap: checking and drawing the width-2000 document, against wc -l on it"
hyperfine -N --warmup 1 --runs 10 --output=null "$map document.txt" "wc -l document.txt"

echo
echo "== terrainmap: peak memory (maximum resident set) and the picture"
"$tool" 20 pal.tga ter.asc >small.txt || [ $? -eq 1 ]
for document in small.txt document.txt; do
  /usr/bin/time -q -f "$document: %M KiB" "$map" "$document" >/dev/null
done
"$map" document.txt >picture.svg
echo "picture.svg: $(stat -c %s picture.svg) bytes"
/usr/bin/time -q -f "rsvg-convert picture.svg: %e s" rsvg-convert picture.svg -o rendered.png

echo
echo "== terrainmap: the width-2000 picture as PNG against the same as SVG (bound: 1.5 times)"
hyperfine -N --warmup 1 --runs 10 --export-csv png.csv \
  "$map -o picture.png document.txt" "$map -o picture.svg document.txt"
awk -F, 'NR == 2 { png = $2 } NR == 3 { printf "PNG / SVG: %.2f times (bound 1.5)\n", png / $2 }' png.csv
"$tool" 101 pal.tga ter.asc >width101.txt || [ $? -eq 1 ]
for document in small.txt width101.txt document.txt; do
  /usr/bin/time -q -o memory.txt -f "%M" "$map" -o picture.png "$document"
  echo "$document as PNG: $(cat memory.txt) KiB at the most (bound: 65536), $(stat -c %s picture.png) bytes (bound: 5 MB)"
done

echo
echo "== terrainmap --fix: the width-2000 document, whole and with a tile deleted by hand, each"
echo "   against the check of the same document"
# [ElevationFile_1000] deleted with the empty line after it: every tile after it is numbered
# anew, the count is one less, and the cover has a gap that the check and --fix both name.
awk '/^\[ElevationFile_1000\]\r$/ { skip = 1 } skip && /^\r$/ { skip = 0; next } !skip' \
  document.txt >deleted.txt
# Findings remain in the one with a tile deleted: those runs exit 2. To /dev/null, what --fix
# does itself; to a file, with the 940 MB written there.
hyperfine -N -i --warmup 1 --runs 5 --output=null \
  "$map document.txt" "$map --fix -o /dev/null document.txt" \
  "$map --fix -o fixed.txt document.txt" \
  "$map deleted.txt" "$map --fix -o fixed.txt deleted.txt"
for document in document.txt deleted.txt; do
  /usr/bin/time -q -o memory.txt -f "%M KiB" "$map" --fix -o fixed.txt "$document" 2>/dev/null || true
  echo "--fix $document: $(cat memory.txt)"
done
# The whole document has nothing to mend: --fix writes the same bytes.
"$map" --fix -o fixed.txt document.txt 2>/dev/null
cmp document.txt fixed.txt
rm -f deleted.txt fixed.txt

echo
echo "== terrainmap --files: width 1000 with a file of its own for each tile, against its picture"
# Every elevation name made one of its own: e1.asc, e2.asc ...
unique() {
  awk '/^Name=.*\.asc\r$/ { printf "Name=e%d.asc\r\n", ++n; next } { print }' "$1"
}
"$tool" 1000 pal.tga ter.asc >width1000.txt || [ $? -eq 1 ]
unique width1000.txt >unique1000.txt
# The files are not there: the list exits 1.
hyperfine -N -i --warmup 1 --runs 10 --output=null "$map unique1000.txt" "$map --files unique1000.txt"

echo
echo "== terrainmap --files: width 1000, the files absent, a folder for each against one folder for all"
# d1\e.asc, d2\e.asc ... each in a folder of its own, neither folder nor file there, against
# e1.asc, e2.asc ... in the description's folder, which is there.
awk '/^Name=.*\.asc\r$/ { printf "Name=d%d\\e.asc\r\n", ++n; next } { print }' width1000.txt \
  >folders1000.txt
hyperfine -N -i --warmup 1 --runs 10 --output=null "$map --files unique1000.txt" \
  "$map --files folders1000.txt"

echo
echo "== terrainmap --files: width 500, the files there, all in one folder or each in a folder of its own"
# e1.asc, e2.asc ... in one folder, and d1\e.asc, d2\e.asc ... each in a folder of its own; every
# file a small grid, which the pre-flight reads, as a user's files are.
"$tool" 500 pal.tga ter.asc >width500.txt || [ $? -eq 1 ]
awk '/^Name=.*\.asc\r$/ { printf "Name=d%d\\e.asc\r\n", ++n; next } { print }' width500.txt \
  >folders500.txt
unique width500.txt >one500.txt
files=$(grep -c '^Name=d' folders500.txt)
mkdir one
seq "$files" | sed 's/^/d/' | xargs mkdir
awk -v n="$files" 'BEGIN {
  grid = "ncols 3\r\nnrows 3\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 3\r\n1 1 1\r\n1 1 1\r\n1 1 1\r"
  for (i = 1; i <= n; i++) {
    print grid >("d" i "/e.asc"); close("d" i "/e.asc")
    print grid >("one/e" i ".asc"); close("one/e" i ".asc")
  }
}'
hyperfine -N -i --warmup 1 --runs 5 --output=null \
  "$map --files --texture-dir . --elevation-dir one one500.txt" "$map --files folders500.txt"
for list in "--elevation-dir one one500.txt" "folders500.txt"; do
  # shellcheck disable=SC2086
  /usr/bin/time -q -o memory.txt -f "%M KiB" "$map" --files --texture-dir . $list >/dev/null 2>&1 || true
  echo "$list: $(cat memory.txt)"
done

echo
echo "== terrainmap --files: peak memory, width 2000 with a file of its own for each tile"
unique document.txt >unique2000.txt
/usr/bin/time -q -o memory.txt -f "%M KiB" "$map" --files unique2000.txt >/dev/null 2>&1 || true
echo "unique2000.txt ($(grep -c '^Name=e' unique2000.txt) names): $(cat memory.txt)"

echo
echo "== terrainmap --terrain: width 2000 and its ten grids, against --files of the same"
# Grids of the model's size (129 points for 128-cell tiles, 257 for 256-cell ones): a hill in
# each, 0 on its edges, so that the tiles meet; points points a side, into file.
grid() {
  awk -v n="$1" -v peak="$2" 'BEGIN {
    printf "ncols %d\nnrows %d\nxllcorner 0\nyllcorner 0\ncellsize 3\nNODATA_value -9999\n", n, n
    pi = atan2(0, -1)
    for (r = 0; r < n; ++r) {
      line = ""
      for (c = 0; c < n; ++c) {
        line = line sprintf(" %.2f", peak * sin(pi * r / (n - 1)) * sin(pi * c / (n - 1)))
      }
      print line
    }
  }' >"$3"
}
# In a folder of its own, the description and its grids alone: the folder above now holds the
# hundreds of thousands of folders and files of the lists before, whose listing --files and
# --terrain would hold in memory.
mkdir terrain
mv document.txt terrain/
cd terrain
for name in F SW SE NW NE S N W E; do grid 129 20 "ter$name.asc"; done
grid 257 80 ter.asc
# Ten runs each after two to warm up: the ratio of two means moves with the machine's state.
hyperfine -N -i --warmup 2 --runs 10 --output=null --export-csv terrain.csv \
  "$map --terrain -o terrain.png --dir . document.txt" "$map --files --dir . document.txt"
awk -F, 'NR == 2 { terrain = $2 }
  NR == 3 { printf "--terrain / --files: %.2f times (bound 2)\n", terrain / $2 }' terrain.csv
for look in png svg; do
  "$map" --terrain -o "terrain.$look" --dir . document.txt 2>/dev/null || true
  echo "its picture as ${look^^}: $(stat -c %s "terrain.$look") bytes"
done
/usr/bin/time -q -o memory.txt -f "%M KiB" "$map" --terrain -o terrain.png --dir . document.txt \
  2>/dev/null || true
echo "peak memory, width 2000: $(cat memory.txt) (bound: 65536 KiB)"

echo
echo "== terrainmap --terrain: peak memory, a grid of its own for each tile, widths 20 and 50"
# Coarse grids, as the model allows (17 points for 128-cell tiles, 33 for 256-cell ones).
grid 17 5 ring.asc
grid 33 20 inner.asc
for width in 20 50; do
  "$tool" "$width" pal.tga ter.asc >"w$width.txt" || [ $? -eq 1 ]
  unique "w$width.txt" >"unique$width.txt"
  mkdir -p "grids$width"
  awk '/^Width=/ { w = $0 } /^Name=e/ { sub(/\r$/, ""); sub(/^Name=/, "");
       print (w ~ /128/ ? "ring.asc" : "inner.asc"), $0 }' "unique$width.txt" |
    while read -r from to; do ln -f "$from" "grids$width/$to"; done
  /usr/bin/time -q -o memory.txt -f "%M KiB" "$map" --terrain -o "t$width.png" --dir "grids$width" \
    "unique$width.txt" 2>/dev/null || true
  echo "width $width ($(ls "grids$width" | wc -l) grids): $(cat memory.txt) (bound: 65536 KiB)"
done
