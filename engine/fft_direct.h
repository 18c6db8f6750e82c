// Direct DFT of a short odd length by the folded defining sum.
//
// (source, destination, n, direction, table, work): n odd, at least 3;
// direction +1 forward (X(k) = sum x(j) w(jk mod n), w(j) = exp(-2 pi i j/n)),
// -1 backward (conjugate roots); no normalisation. The destination may be the
// source. The table is the build's own direct table for n (fft_factor_table_c
// or _z of the same build, fft_tables.h); the work area holds (n-1)/2 pair
// records of four values (sum and difference of x(p) and x(n-p)),
// fft_direct_work_bytes<Real>(n) bytes. Nothing is allocated; nothing fails.
//
// Builds: the SSE3, SSSE3 and SSE2 copies of each precision compute
// identically (SIMD, the roots stepped through with the table's index chain);
// the SSE single copy is the same SIMD procedure. fft_direct_c_gen and the
// double copies of the SSE and generic builds (fft_direct_z_sse, which serves
// the generic build as fft_direct_z_gen) sum in extended precision and use
// the roots only. Which form a build takes follows its traits
// (direct_index_chain_single / _double), the same constants that decide
// whether its table builders write the chain.
#pragma once

#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

namespace bvr {

// Bytes of work area the direct transform of length n needs.
template <class Real>
static constexpr int64_t fft_direct_work_bytes(int64_t n) {
  return (n - 1) / 2 * 4 * static_cast<int64_t>(sizeof(Real));
}

}  // namespace bvr

BVR_DECLARE_BUILDS(void, fft_direct_c,
                   (const float* src, float* dst, int32_t n, int32_t direction,
                    const fft_direct_table* table, void* work))
BVR_DECLARE_BUILDS(void, fft_direct_z,
                   (const double* src, double* dst, int32_t n, int32_t direction,
                    const fft_direct_table* table, void* work))
