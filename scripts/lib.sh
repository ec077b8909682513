# Shared by the project's scripts (source it): installing what is missing, and the one way the
# fuzzers are configured.

# Installs the Debian packages whose checks fail. Arguments come in pairs: a check, then the
# package that satisfies it. A check is a command name, a path that must exist, or
# dpkg:PACKAGE for a package that must be installed.
install_missing() {
  local need=() check package
  while [ $# -ge 2 ]; do
    check=$1 package=$2
    shift 2
    case $check in
      dpkg:*) dpkg -s "${check#dpkg:}" >/dev/null 2>&1 || need+=("$package") ;;
      /*) [ -e "$check" ] || need+=("$package") ;;
      *) command -v "$check" >/dev/null || need+=("$package") ;;
    esac
  done
  [ ${#need[@]} -eq 0 ] && return 0
  echo "== installing ${need[*]}"
  if [[ " ${need[*]} " == *":i386 "* ]]; then
    dpkg --add-architecture i386 || return 1
  fi
  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
}

# What every build needs beyond a compiler and CMake, as install_missing's pairs: zlib's and
# stb_truetype's headers, ICU (whose data the Unicode tables are made from on the building
# machine), and the fonts (and their licences) that terrainmap embeds.
build_needs=(/usr/include/zlib.h zlib1g-dev /usr/include/stb/stb_truetype.h libstb-dev
  /usr/include/unicode/uchar.h libicu-dev
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf fonts-dejavu-core
  /usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf fonts-droid-fallback)

# Configures build-fuzz: clang, the sanitizers and libFuzzer (TERRAINDESC_FUZZ), no GoogleTest
# suites. Further cmake arguments may follow.
configure_fuzz() {
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    -DTERRAINDESC_FUZZ=ON "$@"
}
