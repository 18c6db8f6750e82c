// Real direct transform of a short odd length n, straight from the defining
// sum, with the roots of the spec's direct table (fft_direct_table of length
// n, engine/fft_tables.h).
//
// (source, destination, n, table, work), no result, nothing checked:
// - forward: the n reals x of source into the spectrum in the internal PERM
//   order of odd lengths: element 0 Re X(0), then for k = 1 .. (n-1)/2
//   element 2k-1 Re X(k) and element 2k Im X(k), X(k) = sum x(j) e^(-2 pi i jk/n);
// - backward: that spectrum into the unnormalised inverse
//   x(k) = sum X(m) e^(+2 pi i mk/n), the upper half being X(n-m) = conj X(m).
// Source and destination may be one array: all input is read into the work
// area before the first output is written. work holds (n-1)/2 pairs of reals
// of the precision (fft_real_direct_work_bytes), 16-byte aligned; n = 1 only
// copies element 0. Neither direction scales.
//
// Builds: the SIMD copies (double from SSE2 on, single from SSE on) step
// through the roots with the table's index chain and keep two partial sums;
// the x87 copies (double in the SSE and generic builds, single in the
// generic build) keep one extended-precision sum and read the roots only.
#pragma once

#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

namespace bvr {

// Bytes of work area the real direct transform of odd length n needs.
template <class Real>
static constexpr int64_t fft_real_direct_work_bytes(int64_t n) {
  return (n - 1) * static_cast<int64_t>(sizeof(Real));
}

}  // namespace bvr

BVR_DECLARE_BUILDS(void, fft_real_fwd_direct_d,
                   (const double* src, double* dst, int32_t n, const fft_direct_table* table, void* work))
BVR_DECLARE_BUILDS(void, fft_real_bwd_direct_d,
                   (const double* src, double* dst, int32_t n, const fft_direct_table* table, void* work))
BVR_DECLARE_BUILDS(void, fft_real_fwd_direct_s,
                   (const float* src, float* dst, int32_t n, const fft_direct_table* table, void* work))
BVR_DECLARE_BUILDS(void, fft_real_bwd_direct_s,
                   (const float* src, float* dst, int32_t n, const fft_direct_table* table, void* work))
