#!/usr/bin/env bash
# Checks that Windows XP SP3 can start each executable given: that it imports from KERNEL32.dll
# and msvcrt.dll only, that MinGW-w64's own headers declare every function it imports when
# compiling for XP, and that its PE subsystem version is 5.01 or lower. Fails naming each import
# that XP lacks.
#
# Usage: xp_imports.sh OBJDUMP CXX EXE...
#   OBJDUMP  i686-w64-mingw32-objdump
#   CXX      a MinGW-w64 C++ compiler, whose headers are asked
set -uo pipefail
objdump=$1
cxx=$2
shift 2

# The C runtime's start-up code (MinGW-w64's crtexe) imports these from msvcrt.dll, which has
# exported them since before Windows XP; no public header declares them.
startup="__getmainargs __wgetmainargs __initenv __winitenv __set_app_type __setusermatherr
  _amsg_exit _initterm _lock _unlock __p__commode __p__fmode __p__acmdln __p__wcmdln
  __mb_cur_max __dllonexit"

headers="windows.h stdio.h stdlib.h io.h string.h wchar.h locale.h signal.h setjmp.h process.h
  fcntl.h errno.h ctype.h time.h math.h malloc.h direct.h sys/stat.h conio.h mbstring.h"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for exe in "$@"; do
  name=$(basename "$exe")
  if ! "$objdump" -p "$exe" >"$work/dump" 2>&1; then
    echo "$name: cannot read: $(head -n 1 "$work/dump")"
    status=1
    continue
  fi

  # The import table: "DLL Name: X" and then one line per function, "<vma> <hint> <name>".
  awk '/DLL Name:/ { dll = $3; next }
       dll != "" && NF == 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ { print dll, $3; next }
       /^$/ { if (seen) dll = "" }
       dll != "" { seen = 1 }' "$work/dump" | sort -u >"$work/imports"
  if [ ! -s "$work/imports" ]; then
    echo "$name: no imports found"
    status=1
    continue
  fi
  for dll in $(cut -d' ' -f1 "$work/imports" | sort -u); do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll) ;;
      *) echo "$name: imports from $dll, which the check does not know"; status=1 ;;
    esac
  done

  version=$(awk '/MajorSubsystemVersion/ { major = $2 } /MinorSubsystemVersion/ { minor = $2 }
                 END { printf "%d.%02d", major, minor }' "$work/dump")
  if [ "${version/./}" -gt 501 ]; then
    echo "$name: PE subsystem version $version; Windows XP needs 5.01 or lower"
    status=1
  fi

  # One probe for all functions: each is declared for XP, or the compiler names it.
  {
    for h in $headers; do echo "#include <$h>"; done
    echo "void probe() {"
    while read -r dll fn; do
      if [[ " ${startup//$'\n'/ } " == *" $fn "* ]]; then
        continue
      fi
      echo "  (void)(const void *)&$fn;"
    done <"$work/imports"
    echo "}"
  } >"$work/probe.cpp"
  "$cxx" -fsyntax-only -D_WIN32_WINNT=0x0501 -DWINVER=0x0501 -D__MSVCRT_VERSION__=0x0700 \
    "$work/probe.cpp" >"$work/errors" 2>&1
  missing=$(grep -oE "error: .([A-Za-z_][A-Za-z0-9_]*). was not declared" "$work/errors" |
    sed -E 's/error: .([A-Za-z_0-9]*). was not declared/\1/' | sort -u)
  other=$(grep "error" "$work/errors" | grep -v "was not declared")
  for fn in $missing; do
    echo "$name: imports $fn from $(grep " $fn\$" "$work/imports" | cut -d' ' -f1), which Windows XP does not have"
    status=1
  done
  if [ -n "$other" ]; then
    echo "$name: the probe did not compile:"
    head -n 5 <<<"$other"
    status=1
  elif [ -z "$missing" ]; then
    echo "$name: $(wc -l <"$work/imports") imports, all in Windows XP SP3; subsystem version $version"
  fi
done
exit $status
