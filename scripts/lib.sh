# Shared set-up for scripts/run and scripts/test. Source it; do not run it.

ONDULO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Debian 12 packages, by what needs them. scripts/run installs the first
# list, and the second only when it must play the demo signal; scripts/test
# installs all of them (ONDULO_PACKAGES).
# Building the program and running it:
ONDULO_RUN_PACKAGES=(
  build-essential cmake pkg-config gettext librsvg2-bin
  libgtk2.0-dev portaudio19-dev libasound2-dev libpulse-dev libfftw3-dev
)
# The demo signal on a machine without a sound input: a private sound server,
# ALSA's plugin to reach it and the player.
ONDULO_DEMO_PACKAGES=(pulseaudio pulseaudio-utils libasound2-plugins sox)
# The test suite and the benchmarks only (dpkg-dev, which the package test
# uses, comes with build-essential). scripts/check-run-packages checks on a
# fresh system that the run command installs none of these.
ONDULO_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  clang-format locales desktop-file-utils appstream man-db file
  lintian devscripts
)
ONDULO_PACKAGES=("${ONDULO_RUN_PACKAGES[@]}" "${ONDULO_DEMO_PACKAGES[@]}" "${ONDULO_TEST_PACKAGES[@]}")

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# ensure_packages [PACKAGE...]: installs those of the packages named (all of
# ONDULO_PACKAGES when none is named) that are missing; does nothing when all
# are present.
ensure_packages() {
  local missing=() p wanted=("$@")
  [ ${#wanted[@]} -gt 0 ] || wanted=("${ONDULO_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# The translation tests run the program under these locales; gettext ignores
# LANGUAGE under the C locale.
ensure_locales() {
  local want=(tr_TR.UTF-8 en_US.UTF-8) missing=() l
  for l in "${want[@]}"; do
    locale -a 2>/dev/null | grep -qix "${l%.UTF-8}.utf8" || missing+=("$l")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    for l in "${missing[@]}"; do
      grep -q "^${l} UTF-8" /etc/locale.gen 2>/dev/null ||
        echo "${l} UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    done
    as_root locale-gen >/dev/null
  fi
}

# The run command's build folder under the source tree. Developers set it to
# try scripts/run without disturbing build/.
ONDULO_BUILD_DIR=${ONDULO_BUILD_DIR:-build}

# ondulo_build DIR [cmake options...]: configures DIR (relative to the source
# tree) with the options given and builds everything in it.
ondulo_build() {
  local dir=$1; shift
  cmake -S "$ONDULO_ROOT" -B "$ONDULO_ROOT/$dir" "$@" >/dev/null
  cmake --build "$ONDULO_ROOT/$dir" -j "$(nproc)"
}

# check_format: fails, listing the places, when clang-format (with the tree's
# .clang-format) would change any C++ source of the project.
check_format() {
  local files=()
  mapfile -t files < <(cd "$ONDULO_ROOT" &&
    find src tests bench scripts -name build -prune -o \( -name '*.cpp' -o -name '*.h' \) -type f -print | sort)
  if ! (cd "$ONDULO_ROOT" && clang-format --dry-run --Werror "${files[@]}"); then
    echo "clang-format would change the files above; run: clang-format -i FILE..." >&2
    return 1
  fi
}
