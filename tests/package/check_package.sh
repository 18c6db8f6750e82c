#!/bin/bash
# Installs the library from a build tree into a temporary prefix and builds
# four consumers, each of which computes one transform and checks it:
#   1. a C program through pkg-config, linked against the shared library and
#      again against the static one (pkg-config --static: the C++ runtime);
#   2. a C++ project through find_package(Brevantix) (tests/package/find_package);
#   3. a Fortran program through the installed module source brevantix.f90;
#   4. a C project that builds the source tree with add_subdirectory
#      (tests/package/subproject), in BUILD_DIR-subproject, kept between runs
#      and beside BUILD_DIR so that the compiler cache serves its compiles.
# Consumers 1-3 see the installed tree only. They are compiled at -O0.
#
#   check_package.sh SOURCE_DIR BUILD_DIR
# Environment: CC, CXX, FC (default cc, c++, gfortran; without a Fortran
# compiler step 3 is skipped with a note).
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
here=$src/tests/package
CC=${CC:-cc}
CXX=${CXX:-c++}
FC=${FC:-gfortran}
generator=("-G" "Unix Makefiles")
command -v ninja >/dev/null 2>&1 && generator=("-G" "Ninja")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "check_package: $*" >&2; exit 1; }
step() { printf '\n--- %s\n' "$*"; }

step "install into $prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install failed"; }
export PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name brevantix.pc)")
libdir=$(pkg-config --variable=libdir brevantix)
for f in "$prefix/include/brevantix.h" "$prefix/include/brevantix.f90" "$libdir/libbrevantix.so" \
         "$libdir/libbrevantix.a"; do
  [ -e "$f" ] || fail "not installed: $f"
done
soname=$(objdump -p "$libdir/libbrevantix.so" | awk '$1 == "SONAME" { print $2 }')
[[ $soname =~ ^libbrevantix\.so\.[0-9]+$ ]] || fail "SONAME '$soname', expected libbrevantix.so.<major>"
[ -e "$libdir/$soname" ] || fail "no $soname beside the library"
echo "SONAME $soname, package version $(pkg-config --modversion brevantix)"

step "C through pkg-config: shared, then static"
"$CC" -O0 -Wall -Wextra -pedantic $(pkg-config --cflags brevantix) -c "$here/consumer.c" -o "$work/consumer_c.o"
"$CC" "$work/consumer_c.o" $(pkg-config --libs brevantix) -lm -Wl,-rpath,"$libdir" -o "$work/c_shared"
"$work/c_shared"
static_libs=$(pkg-config --static --libs brevantix)
"$CC" "$work/consumer_c.o" ${static_libs/-lbrevantix/-l:libbrevantix.a} -lm -o "$work/c_static"
if objdump -p "$work/c_static" | grep -q 'NEEDED.*libbrevantix'; then fail "the static link took the shared library"; fi
"$work/c_static"

step "C++ through find_package(Brevantix)"
cmake -S "$here/find_package" -B "$work/cpp" "${generator[@]}" -DCMAKE_CXX_COMPILER="$CXX" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS=-O0 \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF >"$work/cpp.log" ||
  { cat "$work/cpp.log"; fail "find_package consumer: configure failed"; }
grep -q "Brevantix_DIR:PATH=$prefix/" "$work/cpp/CMakeCache.txt" || fail "find_package found a Brevantix outside $prefix"
cmake --build "$work/cpp" >"$work/cpp.log" || { cat "$work/cpp.log"; fail "find_package consumer: build failed"; }
"$work/cpp/consumer_cpp"

step "Fortran through the module"
if command -v "$FC" >/dev/null 2>&1; then
  mkdir "$work/fortran"
  "$FC" -O0 -Wall -J "$work/fortran" "$prefix/include/brevantix.f90" "$here/consumer.f90" \
    -L"$libdir" -lbrevantix -Wl,-rpath,"$libdir" -o "$work/fortran/consumer_f"
  "$work/fortran/consumer_f"
else
  echo "no Fortran compiler ($FC): skipped"
fi

step "C through add_subdirectory of the source tree"
sub=$build-subproject
cmake -S "$here/subproject" -B "$sub" "${generator[@]}" -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" \
  -DBREVANTIX_SOURCE_DIR="$src" -DCMAKE_BUILD_TYPE=None >"$work/sub.log" ||
  { cat "$work/sub.log"; fail "subproject consumer: configure failed"; }
# Only what the consumer links, unoptimised: this step checks that the tree
# builds as a subproject, not its speed.
cmake --build "$sub" --target consumer_c >"$work/sub.log" || { cat "$work/sub.log"; fail "subproject consumer: build failed"; }
"$sub/consumer_c"

echo
echo "check_package: all consumers built and computed correctly"
