// Per-format real kernels: the engine-level real transforms of one length
// that commit binds into a dimension record's kernel slots.
//
// Packed layouts of the half spectrum X(0..h) of n reals, R and I the real
// and imaginary parts, h = n/2 (even n) or (n-1)/2 (odd n):
//   PERM  even n: R(0) R(n/2) R(1) I(1) ... R(n/2-1) I(n/2-1)         n values
//         odd n:  R(0) R(1) I(1) ... R(h) I(h)                        n values
//   PACK  even n: R(0) R(1) I(1) ... R(n/2-1) I(n/2-1) R(n/2)         n values
//         odd n:  as PERM
//   CCS   R(0) 0 R(1) I(1) ... R(h) I(h), with a closing 0 for even n:
//         n+2 values (even n), n+1 (odd n)
// PERM is the order the real engine computes in; each kernel converts to its
// format after a forward transform, or from it before a backward one, except
// the PACK kernels of even n >= 6, whose split steps store and read PACK
// order themselves.
//
// Form (src, dst, spec, work) -> engine status:
//   forward: n reals of src into the packed spectrum of the format in dst;
//     the CCS kernels write the zeros at element 1 and (even n) n+1.
//   backward: the packed spectrum of src into n reals
//     y(j) = sum_k X(k) e^(+2 pi i jk/n) over the whole conjugate-even
//     spectrum, unnormalised; the CCS kernels never read element 1 nor
//     (even n) element n+1, and first write the input, in PERM order, into
//     the first n elements of dst, as do the PACK kernels of n <= 4 (the
//     other PACK kernels read their input where it is: PACK is PERM for odd
//     n, and the split steps of even n read PACK order).
//   src and dst may be one array (a forward CCS kernel in place then needs
//   room for the CCS count). The spec is the real fft_dft_spec of length n and
//   of the kernel's precision; its fwd_scale_flag / inv_scale_flag and scale
//   apply. work: the caller's area of at least work_bytes, used from its next
//   32-byte boundary, or null (the kernel then allocates and releases its
//   own).
//   Statuses, in the order checked: -8 null spec, -17 a spec of another kind,
//   -8 null src or dst, -9 when the kernel's own work area cannot be had
//   (nothing written), the status of a failed inner Bluestein or power-of-two
//   transform (dst then holds no valid result), else 0.
//
// Roads, chosen from the spec: codelets for n <= 4; the real power-of-two
// driver from 8; other even n a complex transform of n/2 points (mixed-radix,
// direct up to 150 points, Bluestein above) between the split steps; odd n
// the real mixed-radix transform when the spec holds its plan, else the real
// direct transform up to 180 points and the real Bluestein transform above.
#pragma once

#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

#define BVR_FFT_REAL_KERNEL_DECLARE(dir, fmt)                                                     \
  BVR_DECLARE_BUILDS(int32_t, fft_real_##dir##_##fmt##_d,                                         \
                     (const double* src, double* dst, const bvr::fft_dft_spec_d* spec, void* work)) \
  BVR_DECLARE_BUILDS(int32_t, fft_real_##dir##_##fmt##_s,                                         \
                     (const float* src, float* dst, const bvr::fft_dft_spec_s* spec, void* work))

BVR_FFT_REAL_KERNEL_DECLARE(fwd, perm)
BVR_FFT_REAL_KERNEL_DECLARE(bwd, perm)
BVR_FFT_REAL_KERNEL_DECLARE(fwd, pack)
BVR_FFT_REAL_KERNEL_DECLARE(bwd, pack)
BVR_FFT_REAL_KERNEL_DECLARE(fwd, ccs)
BVR_FFT_REAL_KERNEL_DECLARE(bwd, ccs)

#undef BVR_FFT_REAL_KERNEL_DECLARE
