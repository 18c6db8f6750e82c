#!/bin/bash
# Runs a 32-bit test program under qemu-i386 (CTest's CROSSCOMPILING_EMULATOR
# for -DBVR_M32=ON builds).
#
# BVR_QEMU_CPU names the emulated processor (a qemu -cpu model with feature
# switches); the library must find its level from that processor's CPUID, so
# BVR_CPU_LEVEL is removed from the program's environment.
#   qemu32,-pni,-sse2,-sse   level 0 (generic)
#   qemu32,-pni,-sse2        level 1 (SSE)
#   qemu32,-pni              level 2 (SSE2)
#   qemu32                   level 3 (SSE3)
#   qemu32,+ssse3            level 4 (SSSE3)
set -euo pipefail

if [ "$#" -lt 1 ]; then
  echo "usage: BVR_QEMU_CPU=MODEL $0 PROGRAM [ARGS...]" >&2
  exit 2
fi

qemu=${BVR_QEMU:-qemu-i386}
if ! command -v "$qemu" >/dev/null 2>&1; then
  echo "qemu-run.sh: $qemu not found (Debian package qemu-user)" >&2
  exit 2
fi

cpu=${BVR_QEMU_CPU:-qemu32,+ssse3}
unset BVR_CPU_LEVEL
# qemu-i386 also reads its own QEMU_* variables; keep an outer setting of the
# processor model from overriding the one chosen here.
unset QEMU_CPU QEMU_LD_PREFIX

# The 32-bit loader and libraries of Debian's multilib packages live at their
# normal paths, so the host root serves as the guest's library prefix.
exec "$qemu" -cpu "$cpu" -L / "$@"
