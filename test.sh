#!/bin/bash
# Builds and runs the Brevantix test suite in three stages:
#   release   Release build (build/), the whole suite once per forced
#             processor level: BVR_CPU_LEVEL=0..4; then once the install and
#             its consumers (pkg-config, find_package, Fortran module,
#             add_subdirectory in build-subproject/)
#   sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build with the
#             debug checks on (build-sanitize/), the whole suite at the
#             machine's own level and at level 0
#   m32       -m32 build (build-m32/): the disassembly check, then the tests
#             labelled m32 under qemu-i386 on an emulated processor of each
#             level (detection, not BVR_CPU_LEVEL, picks the build)
#
#   ./test.sh                 all stages
#   ./test.sh release m32     the named stages only
#
# Environment:
#   BVR_BUILD_ROOT     build directory prefix (default build: build,
#                      build-sanitize, build-m32)
#   BVR_JOBS           parallel build jobs and tests (default nproc)
#   BVR_TEST_TIMEOUT   seconds per test program, native (default 600)
#   BVR_QEMU_TIMEOUT   seconds per test program under qemu (default 1800)
#   BVR_SANITIZE_LEVELS  levels of the sanitizer stage (default "native 0")
#
# Exits non-zero when any build or test fails; failing tests do not stop the
# later stages. Prints each step's time and, last, the passed/failed totals.
set -euo pipefail
cd "$(dirname "$0")"
export LC_ALL=C
. cmake/generator.sh

ROOT=${BVR_BUILD_ROOT:-build}
JOBS=${BVR_JOBS:-$(nproc)}
TIMEOUT=${BVR_TEST_TIMEOUT:-600}
QEMU_TIMEOUT=${BVR_QEMU_TIMEOUT:-1800}
SANITIZE_LEVELS=${BVR_SANITIZE_LEVELS:-native 0}

# Emulated processors of the -m32 stage, level by level.
QEMU_CPUS=("qemu32,-pni,-sse2,-sse" "qemu32,-pni,-sse2" "qemu32,-pni" "qemu32" "qemu32,+ssse3")

# The stages set these themselves.
unset BVR_CPU_LEVEL BVR_QEMU_CPU BVR_EXPECT_CPU_LEVEL

stages=()
for arg in "$@"; do
  case $arg in
    release|sanitize|m32) stages+=("$arg") ;;
    -h|--help) sed -n '2,26p' "$0"; exit 0 ;;
    *) echo "test.sh: unknown stage $arg (release, sanitize, m32)" >&2; exit 2 ;;
  esac
done
[ "${#stages[@]}" -gt 0 ] || stages=(release sanitize m32)

logdir=$(mktemp -d)
trap 'rm -rf "$logdir"' EXIT

timing_names=()
timing_secs=()
timing_cpu=()
failures=()
total_passed=0
total_failed=0
ctest_runs=0
start=$SECONDS

# CPU seconds (user + system) used so far by finished child processes, from
# the shell's 'times', into cpu_now. 'times' must run in this shell, not in a
# command substitution: a subshell's counts start at zero.
cpu_now=0
children_cpu() {
  times >"$logdir/times"
  cpu_now=$(tail -n 1 "$logdir/times" |
    awk '{ s = 0; for (i = 1; i <= 2; ++i) { split($i, a, /[ms]/); s += a[1] * 60 + a[2] }
           printf "%d\n", s }')
}
cpu_mark=0

record() {  # NAME SECONDS: also the CPU seconds since the previous record
  local now
  children_cpu
  now=$cpu_now
  timing_names+=("$1")
  timing_secs+=("$2")
  timing_cpu+=($((now - cpu_mark)))
  cpu_mark=$now
  printf '>>> %s: %d s (CPU %d s)\n' "$1" "$2" "${timing_cpu[-1]}"
}

banner() { printf '\n========== %s\n' "$*"; }

# build_tree NAME DIR CMAKE-ARGS...: configure and build; non-zero on failure.
build_tree() {
  local name=$1 dir=$2
  shift 2
  local t=$SECONDS rc=0
  banner "$name: configure and build ($dir, -j$JOBS)"
  bvr_generator "$dir"
  { cmake -S . -B "$dir" "${BVR_GENERATOR_ARGS[@]}" "$@" && cmake --build "$dir" -j "$JOBS"; } || rc=$?
  record "$name build" $((SECONDS - t))
  if [ "$rc" -ne 0 ]; then
    failures+=("$name build")
    echo "test.sh: $name build FAILED; skipping its tests" >&2
  fi
  return "$rc"
}

# run_ctest NAME DIR [ENV-ARGS...] -- [CTEST-ARGS...]: one ctest run, its
# summary counted; a failure is recorded, not returned.
run_ctest() {
  local name=$1 dir=$2
  shift 2
  local envs=()
  while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do envs+=("$1"); shift; done
  [ "$#" -gt 0 ] && shift
  local t=$SECONDS rc=0
  local log="$logdir/ctest.$((++ctest_runs)).log"
  banner "$name"
  env "${envs[@]}" ctest --test-dir "$dir" -j "$JOBS" --output-on-failure --no-tests=error \
    "$@" 2>&1 | tee "$log" || rc=$?
  record "$name" $((SECONDS - t))
  local summary failed total
  summary=$(sed -n 's/.*tests passed, \([0-9][0-9]*\) tests* failed out of \([0-9][0-9]*\).*/\1 \2/p' "$log" | tail -n 1)
  if [ -n "$summary" ]; then
    read -r failed total <<<"$summary"
    total_failed=$((total_failed + failed))
    total_passed=$((total_passed + total - failed))
  elif [ "$rc" -eq 0 ]; then
    rc=1  # no summary line: nothing was run
  fi
  if [ "$rc" -ne 0 ]; then
    failures+=("$name")
  fi
  return 0
}

stage_release() {
  local dir=$ROOT
  build_tree release "$dir" -DCMAKE_BUILD_TYPE=Release -DBVR_M32=OFF -DBVR_SANITIZE=OFF || return 0
  local level
  for level in 0 1 2 3 4; do
    run_ctest "release tests, BVR_CPU_LEVEL=$level" "$dir" BVR_CPU_LEVEL=$level -- \
      -LE '^package$' --timeout "$TIMEOUT"
  done
  # Install into a temporary prefix and build the consumers once: no
  # processor level is involved.
  run_ctest "release install and consumers" "$dir" CMAKE_BUILD_PARALLEL_LEVEL="$JOBS" -- \
    -L '^package$' --timeout "$TIMEOUT"
}

stage_sanitize() {
  local dir=$ROOT-sanitize
  # -O1 with line tables only: line numbers in the sanitizers' reports at about
  # half the compile time of -O2 -g. The test programs at -O0: instrumented
  # optimisation is what makes their compiles slow, and their own code is not
  # where the suite spends its time. No NDEBUG: this is the tree that keeps the
  # library's debug checks, and the death tests that expect them run here.
  build_tree sanitize "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBVR_M32=OFF -DBVR_SANITIZE=ON \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" \
    -DBVR_TEST_OPT_FLAGS=-O0 ||
    return 0
  local asan="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
  local ubsan="print_stacktrace=1:halt_on_error=1"
  local level
  for level in $SANITIZE_LEVELS; do
    if [ "$level" = native ]; then
      run_ctest "sanitize tests (ASan+UBSan), own level" "$dir" \
        ASAN_OPTIONS=$asan UBSAN_OPTIONS=$ubsan -- --timeout "$TIMEOUT"
    else
      run_ctest "sanitize tests (ASan+UBSan), BVR_CPU_LEVEL=$level" "$dir" \
        ASAN_OPTIONS=$asan UBSAN_OPTIONS=$ubsan BVR_CPU_LEVEL=$level -- --timeout "$TIMEOUT"
    fi
  done
}

stage_m32() {
  local dir=$ROOT-m32
  local missing=""
  command -v qemu-i386 >/dev/null 2>&1 || missing+=" qemu-i386 (package qemu-user)"
  [ -e /lib/ld-linux.so.2 ] || missing+=" /lib/ld-linux.so.2 (package libc6-i386 via g++-multilib)"
  command -v objdump >/dev/null 2>&1 || missing+=" objdump (package binutils)"
  if [ -n "$missing" ]; then
    echo "test.sh: the m32 stage needs:$missing; run ./build.sh --deps-only" >&2
    failures+=("m32 prerequisites")
    return 0
  fi
  build_tree m32 "$dir" -DCMAKE_BUILD_TYPE=Release -DBVR_M32=ON -DBVR_SANITIZE=OFF || return 0
  run_ctest "m32 disassembly check" "$dir" -- -L '^disasm$' --timeout "$TIMEOUT"
  local level
  for level in 0 1 2 3 4; do
    run_ctest "m32 tests under qemu-i386 -cpu ${QEMU_CPUS[$level]} (level $level)" "$dir" \
      -u BVR_CPU_LEVEL BVR_QEMU_CPU="${QEMU_CPUS[$level]}" BVR_EXPECT_CPU_LEVEL=$level -- \
      -L '^m32$' --timeout "$QEMU_TIMEOUT"
  done
}

t=$SECONDS
banner "dependencies"
bash ./build.sh --deps-only
record "dependencies" $((SECONDS - t))

stage_names=()
stage_secs=()
for stage in "${stages[@]}"; do
  t=$SECONDS
  "stage_$stage"
  stage_names+=("$stage")
  stage_secs+=($((SECONDS - t)))
done

# Per step: wall time, CPU time of its processes, and an estimate for a
# machine with 2 cores (the larger of the wall time and half the CPU time;
# contention on a busy machine makes it pessimistic).
banner "timings (jobs: $JOBS)"
printf '  %-70s %7s %7s %7s\n' step wall CPU 2-core
estimate=0
for i in "${!timing_names[@]}"; do
  two=$(( timing_secs[i] > timing_cpu[i] / 2 ? timing_secs[i] : timing_cpu[i] / 2 ))
  estimate=$((estimate + two))
  printf '  %-70s %6ds %6ds %6ds\n' "${timing_names[$i]}" "${timing_secs[$i]}" "${timing_cpu[$i]}" "$two"
done
for i in "${!stage_names[@]}"; do
  printf '  %-70s %6ds\n' "stage ${stage_names[$i]}" "${stage_secs[$i]}"
done
elapsed=$((SECONDS - start))
printf '  %-70s %6ds (%d min %d s); 2-core estimate %d min %d s\n' total "$elapsed" \
  $((elapsed / 60)) $((elapsed % 60)) $((estimate / 60)) $((estimate % 60))

if [ "${#failures[@]}" -gt 0 ]; then
  echo
  echo "FAILED:"
  printf '  %s\n' "${failures[@]}"
fi
echo
echo "Total: $total_passed passed, $total_failed failed"
[ "${#failures[@]}" -eq 0 ]
