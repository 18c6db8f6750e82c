// The table block's layouts for the orders below the build's group order,
// one copy per build: what the whole-vector and 1024-point kernels of the
// shorter orders read (quarter lists, level tables, twiddle tables, the
// constants of order 3) and the short bit-reversal lists. The header is
// already written; offsets are from the kernel base (fft_pow2_desc_base).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "large_pow2/pow2_desc_roots.h"
#include "large_pow2/pow2_desc_tables.h"
#include "services/bvr_build.h"

BVR_BEGIN

// ---------------------------------------------------------------------------
// Single precision, SSE, SSE2, SSE3 and SSSE3 builds: what the whole-vector
// kernels and the short bit reversal read.
#if !BVR_BUILD_IS_GEN

namespace {

// Order 3: rho = cos(pi/4), the real part of w_8, at 16 bytes (the build's
// number of copies); orders 5 .. desc_short_three_part_to_c: the three-part
// bit-reversal table at 8n, read by the short bit reversal and the ordered
// kernels.
void whole_vector_layout_c(int32_t order, unsigned char* base) {
  if (order == 3) {
    float w8[2];
    roots<float>(8).put(w8, 1);
    float* const rho = reinterpret_cast<float*>(base + 16);
    for (int i = 0; i < traits::desc_short_rho_copies_c; ++i) rho[i] = w8[0];
  }
  if (order >= 5 && order <= traits::desc_short_three_part_to_c) {
    const int32_t n = int32_t{1} << order;
    fft_bitrev_tables_blocked_c(reinterpret_cast<int32_t*>(base + 8 * static_cast<ptrdiff_t>(n)), n);
  }
}

}  // namespace

#endif

// ---------------------------------------------------------------------------
// Single precision, SSE, SSE2, SSE3 and SSSE3 builds: what the 1024-point
// path reads.
#if !BVR_BUILD_IS_GEN

namespace {

// The orders of the 1024-point path: 13 and 14 in the SSE2, SSE3 and SSSE3
// builds, 11 to 15 in the SSE build (above the whole-vector orders, up to the
// group order).
constexpr int32_t kPath1024From = traits::lp_whole_order_c + 1;
constexpr int32_t kPath1024To = traits::lp_group_order_c;

// The quarter list Q(N) at `out`: N/16 groups of eight floats, group t
// holding the real parts of w_N^k for k = 4t .. 4t + 3, then their imaginary
// parts (k = 0 .. N/4 - 1, w_N = exp(-2 pi i / N)).
void put_quarter_list(float* out, int64_t N) {
  const roots<float> w(N);
  for (int64_t k = 0; k < N / 4; ++k) {
    float v[2];
    w.put(v, k);
    float* const group = out + 8 * (k / 4);
    group[k % 4] = v[0];
    group[4 + k % 4] = v[1];
  }
}

// The passes' quarter lists Q(n), Q(n/2), ..., Q(2048), back to back from the
// base, so Q(N) lies n - N floats above it; in the builds whose bit reversal
// of these orders moves blocks, the block pair list at 8n bytes (the SSE
// build's three-part table there is the whole-vector layout's).
void path1024_layout_c(int32_t order, unsigned char* base) {
  if (order < kPath1024From || order > kPath1024To) return;
  const int64_t n = int64_t{1} << order;
  float* const lists = reinterpret_cast<float*>(base);
  for (int64_t N = n; N >= 2048; N /= 2) put_quarter_list(lists + (n - N), N);
  if constexpr (traits::desc_block_pairs_c)
    fft_bitrev_block_pairs(reinterpret_cast<int32_t*>(base + 8 * n), static_cast<int32_t>(n));
}

}  // namespace

void BVR_SFX(fft_pow2_desc_short_c)(int32_t order, void* block) {
  unsigned char* const base = BVR_SFX(fft_pow2_desc_base)(block);
  whole_vector_layout_c(order, base);
  path1024_layout_c(order, base);
}

#endif

// ---------------------------------------------------------------------------
// Single precision, generic build.
#if BVR_BUILD_IS_GEN

void BVR_SFX(fft_pow2_desc_short_c)(int32_t /*order*/, void* /*block*/) {}

#endif

// ---------------------------------------------------------------------------
// Double precision, SSE2, SSE3 and SSSE3 builds.
#if BVR_SIMD_DOUBLE

void BVR_SFX(fft_pow2_desc_short_z)(int32_t /*order*/, void* /*block*/) {}

#endif

// ---------------------------------------------------------------------------
// Double precision, SSE and generic builds.
#if !BVR_SIMD_DOUBLE

void BVR_SFX(fft_pow2_desc_short_z)(int32_t /*order*/, void* /*block*/) {}

#endif

BVR_END
