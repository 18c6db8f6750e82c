#!/bin/bash
# Builds Brevantix on Debian 12:
#   1. installs the Debian packages the build and the test suite need (only
#      those missing; 'apt-get update' runs only when something is missing),
#   2. configures and builds the Release build in build/ (BVR_BUILD_DIR),
#   3. runs the example programs.
#
#   ./build.sh               all three steps
#   ./build.sh --deps-only   step 1 only (test.sh uses it)
#
# Environment: BVR_BUILD_DIR (default build), BVR_JOBS (default nproc).
set -euo pipefail
cd "$(dirname "$0")"

# Packages: the compiler, CMake with Ninja, ccache (the compiler cache of
# repeated builds), GoogleTest (prebuilt, and its source package
# /usr/src/googletest for the -m32 tree), Google Benchmark, FFTW (test oracle,
# benchmark peer), gfortran (Fortran callers), the 32-bit toolchain and
# qemu-i386 for the -m32 stage, binutils (objdump for the disassembly check),
# pkgconf (pkg-config, for the install test's C consumer).
REQUIRED_PACKAGES=(cmake make ninja-build ccache g++ googletest libgtest-dev libbenchmark-dev libfftw3-dev
                   gfortran g++-multilib qemu-user binutils pkgconf)
# Installed when the distribution has them: KissFFT (benchmark peer).
OPTIONAL_PACKAGES=(libkissfft-dev)

BUILD_DIR=${BVR_BUILD_DIR:-build}
JOBS=${BVR_JOBS:-$(nproc)}

log() { printf '\n=== %s\n' "$*"; }

is_installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" = "install ok installed" ]
}

has_candidate() {
  local c
  c=$(apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: *//p')
  [ -n "$c" ] && [ "$c" != "(none)" ]
}

install_deps() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "build.sh: not a Debian system (no dpkg-query); install the equivalents of:" \
         "${REQUIRED_PACKAGES[*]}" >&2
    return 0
  fi
  local missing=() optional=() p
  for p in "${REQUIRED_PACKAGES[@]}"; do is_installed "$p" || missing+=("$p"); done
  for p in "${OPTIONAL_PACKAGES[@]}"; do is_installed "$p" || optional+=("$p"); done
  if [ "${#missing[@]}" -eq 0 ] && [ "${#optional[@]}" -eq 0 ]; then
    echo "all packages present"
    return 0
  fi

  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    elif [ "${#missing[@]}" -gt 0 ]; then
      echo "build.sh: missing packages ${missing[*]}; run as root or install them" >&2
      return 1
    else
      return 0
    fi
  fi

  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -q -o Dpkg::Use-Pty=0 -o DPkg::Lock::Timeout=600)
  echo "missing: ${missing[*]} ${optional[*]}"
  "${sudo[@]}" "${apt[@]}" update
  for p in "${optional[@]}"; do
    if has_candidate "$p"; then
      missing+=("$p")
    else
      echo "optional package $p is not available here; skipped"
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    "${sudo[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
  fi
}

deps_only=0
for arg in "$@"; do
  case $arg in
    --deps-only) deps_only=1 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "build.sh: unknown argument $arg" >&2; exit 2 ;;
  esac
done

t0=$SECONDS
log "dependencies"
install_deps
t_deps=$((SECONDS - t0))
echo "dependencies: ${t_deps} s"
[ "$deps_only" -eq 1 ] && exit 0

log "configure and build (Release, $BUILD_DIR, -j$JOBS)"
t1=$SECONDS
. cmake/generator.sh
bvr_generator "$BUILD_DIR"
cmake -S . -B "$BUILD_DIR" "${BVR_GENERATOR_ARGS[@]}" -DCMAKE_BUILD_TYPE=Release -DBVR_M32=OFF -DBVR_SANITIZE=OFF
cmake --build "$BUILD_DIR" -j "$JOBS"
t_build=$((SECONDS - t1))

log "examples"
t2=$SECONDS
examples=()
if [ -d "$BUILD_DIR/examples" ]; then
  while IFS= read -r f; do examples+=("$f"); done < <(
    find "$BUILD_DIR/examples" -name CMakeFiles -prune -o -type f -perm -u+x ! -name '*.so*' -print |
      LC_ALL=C sort)
fi
if [ "${#examples[@]}" -eq 0 ]; then
  echo "no example programs built yet"
fi
for ex in "${examples[@]}"; do
  echo "--- $ex"
  "$ex" </dev/null
done
t_examples=$((SECONDS - t2))

log "timings"
printf '  %-24s %5d s\n' dependencies "$t_deps" "Release build" "$t_build" examples "$t_examples" \
  total $((SECONDS - t0))
echo "build.sh: OK (library: $BUILD_DIR/libbrevantix.so)"
