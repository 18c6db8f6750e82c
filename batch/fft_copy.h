// Strided vector copies in the argument order of the BLAS copy routine:
// (n, x, incx, y, incy), the three integers by reference, read once and never
// written. Logical element i of y receives logical element i of x for
// i = 0 .. n-1; a vector with a negative increment starts at its far end, so
// logical element i of a vector with increment inc < 0 is stored at position
// (n - 1 - i)·|inc| from the pointer given. A caller that means "element j at
// start + j·inc" for a negative inc therefore hands the copy the lowest
// address, start + (n - 1)·inc. n <= 0 copies nothing. Values are moved bit
// for bit.
//
//   fft_copy_c: complex single values (8 bytes: two floats)
//   fft_copy_z: complex double values (16 bytes: two doubles)
//   fft_copy_d: double values
//   fft_copy_s: float values
//
// One build per processor level; code of one build calls its own build.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(void, fft_copy_c,
                   (const int32_t* n, const float* x, const int32_t* incx, float* y, const int32_t* incy))
BVR_DECLARE_BUILDS(void, fft_copy_z,
                   (const int32_t* n, const double* x, const int32_t* incx, double* y, const int32_t* incy))
BVR_DECLARE_BUILDS(void, fft_copy_d,
                   (const int32_t* n, const double* x, const int32_t* incx, double* y, const int32_t* incy))
BVR_DECLARE_BUILDS(void, fft_copy_s,
                   (const int32_t* n, const float* x, const int32_t* incx, float* y, const int32_t* incy))

namespace bvr {
using fft_copy_c_fn = void(const int32_t*, const float*, const int32_t*, float*, const int32_t*);
using fft_copy_z_fn = void(const int32_t*, const double*, const int32_t*, double*, const int32_t*);
using fft_copy_d_fn = fft_copy_z_fn;
using fft_copy_s_fn = fft_copy_c_fn;
}  // namespace bvr
