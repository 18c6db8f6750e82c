# Sourced by build.sh and test.sh. bvr_generator DIR sets BVR_GENERATOR_ARGS to
# the CMake generator of a build tree: Ninja when it is installed, else Unix
# Makefiles. A tree configured earlier with the other generator loses its
# cache (CMakeCache.txt and CMakeFiles) and is configured anew.
bvr_generator() {
  local dir=$1 gen="Unix Makefiles"
  command -v ninja >/dev/null 2>&1 && gen=Ninja
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx "CMAKE_GENERATOR:INTERNAL=$gen" "$dir/CMakeCache.txt"; then
    echo "$dir: configured for another generator; configuring it anew for $gen"
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  BVR_GENERATOR_ARGS=(-G "$gen")
}
