// Real Bluestein transform: an odd real length n above 180 without a
// mixed-radix plan, on the real spec's own Bluestein plan of length n
// (blue_len M, chirp c, chirp_spectrum, blue_spec; see engine/fft_bluestein.h).
//
// (spec, source, destination, work) -> engine status:
// - fft_real_fwd_bluestein_s/_d: the n reals of source into the spectrum in
//   the internal PERM order of odd lengths: element 0 Re X(0), then for
//   k = 1 .. (n-1)/2 element 2k-1 Re X(k) and element 2k Im X(k), with
//   X(k) = sum x(j) e^(-2 pi i jk/n);
// - fft_real_bwd_bluestein_s/_d: that spectrum into the unnormalised inverse
//   x(j) = sum X(k) e^(+2 pi i jk/n), the upper half being X(n-k) = conj X(k).
// Exactly n elements of source are read and n of destination written; the
// two may be one array (source is read completely into the work area first).
// work is the spec's work area from a 32-byte boundary: M complex values of
// the precision, then the work area of blue_spec's transforms. Nothing is
// checked and nothing scaled (the calling kernel does both). The result is 0,
// or the first non-zero status of the two M-point transforms, returned at
// once with destination untouched.
//
// Builds: the same steps in every build, each with its own build's zero
// fill, power-of-two drivers and pointwise products (the SSE3 and SSSE3
// builds share one double-precision product).
#pragma once

#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(int32_t, fft_real_fwd_bluestein_d,
                   (const fft_dft_spec_d* spec, const double* src, double* dst, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_real_bwd_bluestein_d,
                   (const fft_dft_spec_d* spec, const double* src, double* dst, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_real_fwd_bluestein_s,
                   (const fft_dft_spec_s* spec, const float* src, float* dst, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_real_bwd_bluestein_s,
                   (const fft_dft_spec_s* spec, const float* src, float* dst, void* work))
