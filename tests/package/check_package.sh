#!/bin/bash
# Installs the library from a build tree into a temporary prefix and builds
# consumers of it, each of which computes one transform and checks it:
#   1. a C program through pkg-config, linked against the shared library and
#      again against the static one (pkg-config --static: the C++ runtime);
#   2. a Fortran program through the installed module source brevantix.f90,
#      linked the same two ways;
#   3. projects in C++, C and Fortran, each with that one language enabled,
#      that find the installed package (tests/package/find_package) after the
#      installed tree has moved, and link Brevantix::brevantix and
#      Brevantix::brevantix_static; the Fortran project compiles the module
#      source that Brevantix_FORTRAN_MODULE_SOURCE names;
#   4. projects in C and Fortran that build the source tree with
#      add_subdirectory (tests/package/subproject) and link the same two
#      targets, in BUILD_DIR-subproject, one tree reconfigured per language,
#      kept between runs and beside BUILD_DIR so that the compiler cache
#      serves its compiles.
# A C or Fortran project links with its own compiler, which leaves out the C++
# runtime that the static library needs. Consumers 1-3 see the installed tree
# only. They are compiled at -O0.
#
#   check_package.sh SOURCE_DIR BUILD_DIR
# Environment: CC, CXX, FC (default cc, c++, gfortran; without a Fortran
# compiler the Fortran consumers are skipped with a note).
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
have_fortran=false
command -v "$FC" >/dev/null 2>&1 && have_fortran=true

# run_consumers DIR WHAT: runs DIR/consumer_shared and DIR/consumer_static,
# after checking that each took the library it was meant to link.
run_consumers() {
  local dir=$1 what=$2
  objdump -p "$dir/consumer_shared" | grep -q 'NEEDED.*libbrevantix' || fail "$what: the shared link did not take libbrevantix.so"
  if objdump -p "$dir/consumer_static" | grep -q 'NEEDED.*libbrevantix'; then
    fail "$what: the static link took the shared library"
  fi
  "$dir/consumer_shared" || fail "$what: the shared consumer failed"
  "$dir/consumer_static" || fail "$what: the static consumer failed"
}

# compiler_option LANGUAGE: the CMake option naming that language's compiler.
compiler_option() {
  case $1 in
    C) echo "-DCMAKE_C_COMPILER=$CC" ;;
    CXX) echo "-DCMAKE_CXX_COMPILER=$CXX" ;;
    Fortran) echo "-DCMAKE_Fortran_COMPILER=$FC" ;;
  esac
}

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

step "Fortran through the module: shared, then static"
if $have_fortran; then
  mkdir "$work/fortran"
  "$FC" -O0 -Wall -J "$work/fortran" -c "$prefix/include/brevantix.f90" -o "$work/fortran/brevantix.o"
  "$FC" -O0 -Wall -J "$work/fortran" -c "$here/consumer.f90" -o "$work/fortran/consumer.o"
  "$FC" "$work/fortran/brevantix.o" "$work/fortran/consumer.o" $(pkg-config --libs brevantix) \
    -Wl,-rpath,"$libdir" -o "$work/fortran/consumer_shared"
  "$FC" "$work/fortran/brevantix.o" "$work/fortran/consumer.o" ${static_libs/-lbrevantix/-l:libbrevantix.a} \
    -o "$work/fortran/consumer_static"
  run_consumers "$work/fortran" "Fortran through pkg-config"
else
  echo "no Fortran compiler ($FC): skipped"
fi

# The CMake package finds everything from its own place: the find_package
# consumers see the installed tree only after it has moved.
mv "$prefix" "$work/moved"
prefix=$work/moved
languages=(CXX C)
$have_fortran && languages+=(Fortran)
for lang in "${languages[@]}"; do
  step "$lang project through find_package(Brevantix): shared and static"
  dir=$work/find_package_$lang
  cmake -S "$here/find_package" -B "$dir" "${generator[@]}" -DBVR_CONSUMER_LANGUAGE=$lang "$(compiler_option $lang)" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE= \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF >"$dir.log" ||
    { cat "$dir.log"; fail "find_package $lang consumer: configure failed"; }
  grep -q "Brevantix_DIR:PATH=$prefix/" "$dir/CMakeCache.txt" || fail "find_package found a Brevantix outside $prefix"
  grep -qx -- "-- Brevantix_FORTRAN_MODULE_SOURCE: $prefix/include/brevantix.f90" "$dir.log" ||
    { cat "$dir.log"; fail "find_package $lang consumer: Brevantix_FORTRAN_MODULE_SOURCE is not the moved prefix's brevantix.f90"; }
  cmake --build "$dir" >"$dir.log" || { cat "$dir.log"; fail "find_package $lang consumer: build failed"; }
  run_consumers "$dir" "find_package $lang consumer"
done

sub=$build-subproject
for lang in C Fortran; do
  step "$lang project through add_subdirectory of the source tree: shared and static"
  if [ $lang = Fortran ] && ! $have_fortran; then
    echo "no Fortran compiler ($FC): skipped"
    continue
  fi
  cmake -S "$here/subproject" -B "$sub" "${generator[@]}" -DBVR_CONSUMER_LANGUAGE=$lang "$(compiler_option $lang)" \
    "$(compiler_option C)" "$(compiler_option CXX)" \
    -DBREVANTIX_SOURCE_DIR="$src" -DCMAKE_BUILD_TYPE=None >"$work/sub.log" ||
    { cat "$work/sub.log"; fail "subproject $lang consumer: configure failed"; }
  # Only what the consumers link, unoptimised: this step checks that the tree
  # builds as a subproject, not its speed. The library's objects do not depend
  # on the consumers' language, so the second language relinks only.
  cmake --build "$sub" --target consumer_shared consumer_static >"$work/sub.log" ||
    { cat "$work/sub.log"; fail "subproject $lang consumer: build failed"; }
  run_consumers "$sub" "subproject $lang consumer"
done

echo
echo "check_package: all consumers built and computed correctly"
