#!/usr/bin/env bash
# Checks that Windows XP SP3 on an i686 processor (Pentium Pro or later) can run each executable
# given: that it imports from KERNEL32.dll and msvcrt.dll only (and a window program from
# USER32.dll, GDI32.dll, COMDLG32.DLL and COMCTL32.DLL besides), and only functions on the list of
# those surely in Windows XP SP3 (xp_sp3_functions.txt beside this script, which says where each
# comes from), that MinGW-w64's own headers declare every function it imports when compiling for
# XP, that its PE subsystem version is 5.01 or lower, that its code uses no instruction beyond
# the i686's (no MMX, no SSE or later), and that it carries no debug section. Fails naming each
# import that XP lacks or that the list does not hold, and each instruction that the processor
# lacks.
#
# Usage: xp_floor.sh OBJDUMP CXX EXE...
#   OBJDUMP  i686-w64-mingw32-objdump
#   CXX      a MinGW-w64 C++ compiler, whose headers are asked
# XP_SP3_FUNCTIONS, when set, names another list (for the test of the check itself).
# The code is read from the executable as linked, unstripped/EXE beside it when there is one:
# its symbols tell the code from the exception tables that the linker puts among it.
set -uo pipefail
objdump=$1
cxx=$2
shift 2

# The C runtime's start-up code (MinGW-w64's crtexe) imports these from msvcrt.dll, which has
# exported them since before Windows XP; no public header declares them.
startup="__getmainargs __wgetmainargs __initenv __winitenv __set_app_type __setusermatherr
  _amsg_exit _initterm _lock _unlock __p__commode __p__fmode __p__acmdln __p__wcmdln
  __mb_cur_max __dllonexit"

headers="windows.h commctrl.h commdlg.h stdio.h stdlib.h io.h string.h wchar.h locale.h signal.h setjmp.h process.h
  fcntl.h errno.h ctype.h time.h math.h malloc.h direct.h sys/stat.h conio.h mbstring.h"

list=${XP_SP3_FUNCTIONS:-$(dirname "$0")/xp_sp3_functions.txt}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! awk '!/^#/ && NF >= 2 { print tolower($1), $2 }' "$list" 2>/dev/null | sort -u >"$work/listed" ||
  [ ! -s "$work/listed" ]; then
  echo "cannot read the list of functions in Windows XP SP3: $list"
  exit 1
fi
status=0
for exe in "$@"; do
  name=$(basename "$exe")
  failed_before=$status  # of the executables before; status is this one's until the end
  status=0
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
      kernel32.dll | msvcrt.dll | user32.dll | gdi32.dll | comdlg32.dll | comctl32.dll) ;;
      *) echo "$name: imports from $dll, which the check does not know"; status=1 ;;
    esac
  done

  # Every import on the list of those surely in Windows XP SP3.
  awk '{ print tolower($1), $2 }' "$work/imports" | sort -u | comm -23 - "$work/listed" >"$work/unlisted"
  while read -r dll fn; do
    echo "$name: imports $fn from $(grep -i "^$dll $fn\$" "$work/imports" | cut -d' ' -f1), which is not on the list of functions surely in Windows XP SP3 ($(basename "$list"))"
    status=1
  done <"$work/unlisted"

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
  # No debug section in what is shipped.
  debug=$("$objdump" -h "$exe" | awk '$2 ~ /^\.debug/ { print $2 }' | head -n 3 | tr '\n' ' ')
  if [ -n "$debug" ]; then
    echo "$name: carries debug sections: $debug"
    status=1
  fi

  # No instruction beyond the i686: none on MMX or SSE registers, none of the SSE-era cache and
  # fence instructions. The exception tables among the code are data and are passed over.
  code="$(dirname "$exe")/unstripped/$name"
  [ -f "$code" ] || code=$exe
  beyond=$("$objdump" -d --no-show-raw-insn "$code" |
    awk '/^[0-9a-f]+ <.*>:$/ { data = ($2 == "<.gcc_except_table>:") ; next }
         !data' |
    grep -E '%(x|y)mm[0-9]|%mm[0-7]|\s(emms|sfence|lfence|mfence|movnti|clflush|prefetch(nta|t0|t1|t2|w)?|ldmxcsr|stmxcsr|fxsave|fxrstor)\b' |
    head -n 3)
  if [ -n "$beyond" ]; then
    echo "$name: uses instructions beyond the i686's:"
    echo "$beyond"
    status=1
  fi

  if [ -n "$other" ]; then
    echo "$name: the probe did not compile:"
    head -n 5 <<<"$other"
    status=1
  elif [ $status -eq 0 ]; then
    echo "$name: $(wc -l <"$work/imports") imports, all in Windows XP SP3; subsystem version $version; i686 code; no debug section"
  fi
  status=$((status | failed_before))
done
exit $status
