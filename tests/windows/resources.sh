#!/usr/bin/env bash
# Checks that each executable given carries a version resource (type 16) and an application
# manifest (type 24, id 1), and that the version is the project's; a window program's manifest
# asks for the common controls of version 6, which draw it in the system's visual style.
#
# Usage: resources.sh OBJDUMP VERSION EXE...
set -uo pipefail
objdump=$1
version=$2
shift 2
status=0
for exe in "$@"; do
  name=$(basename "$exe")
  dump=$("$objdump" -p "$exe" 2>&1 | sed -n '/The .rsrc Resource Directory/,$p')
  # The top-level entries of the resource directory are its types.
  types=$(grep -E '^[0-9a-f]{3}   Entry: ID: ' <<<"$dump" | sed -E 's/.*ID: 0x0*([0-9a-f]+),.*/\1/')
  for type in 10:version 18:manifest; do
    if ! grep -qx "${type%:*}" <<<"$types"; then
      echo "$name: no ${type#*:} resource"
      status=1
    fi
  done
  # The version resource's strings are UTF-16.
  if ! strings -el "$exe" | grep -qx "$version"; then
    echo "$name: no version $version"
    status=1
  fi
  if "$objdump" -p "$exe" | grep -q 'Subsystem.*(Windows GUI)' &&
    ! strings -a "$exe" | grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'; then
    echo "$name: a window program whose manifest does not ask for the common controls 6.0"
    status=1
  fi
  if [ $status -eq 0 ]; then
    echo "$name: version $version and a manifest"
  fi
done
exit $status
