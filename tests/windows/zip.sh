#!/usr/bin/env bash
# Checks the zip a Windows user downloads: that it holds the three executables (Terrain
# Maker.exe, terraindesc.exe, terrainmap.exe), README.txt,
# LICENSE.txt and the licences of the fonts in terrainmap.exe (LICENSE-DejaVu.txt,
# LICENSE-DroidSansFallback.txt) and nothing else, that the texts are plain ASCII with every
# line ending in CR LF, as Notepad on Windows XP shows them, and that README.txt's lines fit an
# 80-column window.
#
# Usage: zip.sh ZIP
set -uo pipefail
zip=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
if ! (cd "$work" && cmake -E tar xf "$zip"); then
  echo "$zip: cannot be read"
  exit 1
fi
listing=$(cd "$work" && find . -type f | sed 's|^\./[^/]*/||' | LC_ALL=C sort | tr '\n' ' ')
texts="LICENSE-DejaVu.txt LICENSE-DroidSansFallback.txt LICENSE.txt README.txt"
if [ "$listing" != "$texts Terrain Maker.exe terraindesc.exe terrainmap.exe " ]; then
  echo "$(basename "$zip") holds: $listing"
  status=1
fi
for text in $texts; do
  file=$(find "$work" -name "$text" | head -n 1)
  [ -n "$file" ] || continue
  if LC_ALL=C grep -q -P '[^\x00-\x7F]' "$file"; then
    echo "$text: holds bytes that are not ASCII"
    status=1
  fi
  lines=$(wc -l <"$file")
  crlf=$(LC_ALL=C grep -c $'\r$' "$file")
  if [ "$lines" -eq 0 ] || [ "$lines" != "$crlf" ] || [ -n "$(tail -c 1 "$file")" ]; then
    echo "$text: $crlf of $lines lines end in CR LF"
    status=1
  fi
  if [ "$text" = README.txt ]; then
    long=$(LC_ALL=C awk '{ sub(/\r$/, "") } length($0) > 79 { print NR ": " $0 }' "$file" | head -n 3)
    if [ -n "$long" ]; then
      echo "$text: lines over 79 columns:"
      echo "$long"
      status=1
    fi
  fi
done
[ $status -eq 0 ] && echo "$(basename "$zip"): $listing; the texts in ASCII with CR LF, README.txt within 79 columns"
exit $status
