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
// Single precision, generic build: the twiddle tables of the whole-vector
// kernels (orders 2 to 10) or the quarter table of the radix-2 levels with
// the 1024-point blocks' twiddle table (orders 11 to 14), and the swap pair
// list of the short bit reversal (32 <= n <= 16384).
#if BVR_BUILD_IS_GEN

namespace {

// The twiddle table of N points: entry t = w^t, entry N/4 + t = w^2t, entry
// N/2 + t = w^3t, t = 1 .. N/4 - 1; entries 0, N/4 and N/2 stay unwritten.
void twiddle_table_c(float* table, int64_t N) {
  const roots<float> w(N);
  for (int64_t t = 1; t < N / 4; ++t) {
    w.put(table + 2 * t, t);
    w.put(table + 2 * (N / 4 + t), 2 * t);
    w.put(table + 2 * (N / 2 + t), 3 * t);
  }
}

}  // namespace

void BVR_SFX(fft_pow2_desc_short_c)(int32_t order, void* block) {
  if (order < 2) return;
  const int64_t n = int64_t{1} << order;
  unsigned char* const base = BVR_SFX(fft_pow2_desc_base)(block);
  float* const table = reinterpret_cast<float*>(base);
  if (order <= traits::lp_whole_order_c) {
    twiddle_table_c(table, n);
  } else {
    const roots<float> w(n);
    for (int64_t t = 1; t < n / 4; ++t) w.put(table + 2 * t, t);
    // The blocks are whole-vector transforms of the longest whole-vector order.
    twiddle_table_c(reinterpret_cast<float*>(base + 2 * n), int64_t{1} << traits::lp_whole_order_c);
  }
  if (n >= 32) fft_bitrev_pairs_gen(reinterpret_cast<int32_t*>(base + 8 * n), static_cast<int32_t>(n));
}

#endif

// ---------------------------------------------------------------------------
// Double precision, SSE2, SSE3 and SSSE3 builds.
#if BVR_SIMD_DOUBLE

// Order 3: two copies of rho at B + 32 (the order-3 butterflies of the
// whole-vector kernels). Orders 4 to 10: (1, 0) at B; their kernels take
// every twiddle from their static table. Orders 11 to 13: the level tables of
// the 1024-point passes, for each group size N = n, n/2, ..., 2048 the
// twiddles w_N^k, k < N/4, from B + 8n - 8N bytes, in records of two
// (Re w^2r, Re w^(2r+1), Im w^2r, Im w^(2r+1)). Orders 5 to 13: the three-part
// bit-reversal table at B + 16n bytes.
void BVR_SFX(fft_pow2_desc_short_z)(int32_t order, void* block) {
  constexpr int32_t whole_max = 10, level_min = 11;
  unsigned char* const base = BVR_SFX(fft_pow2_desc_base)(block);
  double* const b = reinterpret_cast<double*>(base);
  const int64_t n = int64_t{1} << order;
  if (order == 3) {
    double rho[2];
    roots<double>(8).put(rho, 1);
    b[4] = rho[0];
    b[5] = rho[0];
  } else if (order > 3 && order <= whole_max) {
    b[0] = 1.0;
    b[1] = 0.0;
  } else if (order >= level_min) {
    for (int64_t N = n; N >= (int64_t{1} << level_min); N /= 2) {
      double* const t = b + (n - N);
      const roots<double> w(N);
      for (int64_t k = 0; k < N / 4; ++k) {
        double v[2];
        w.put(v, k);
        t[4 * (k / 2) + k % 2] = v[0];
        t[4 * (k / 2) + 2 + k % 2] = v[1];
      }
    }
  }
  if (order >= 5) fft_bitrev_tables_blocked_z(reinterpret_cast<int32_t*>(base + 16 * n), static_cast<int32_t>(n));
}

#endif

// ---------------------------------------------------------------------------
// Double precision, SSE and generic builds: the whole-vector orders 2 to 9.
// The generic build's quarter twiddle table at the base (entry t = w^t,
// n/4 + t = w^2t, n/2 + t = w^3t, t = 1 .. n/4 - 1; entries 0, n/4 and n/2 not
// written); from order 5 the swap pair list of the short bit reversal, in the
// build's place and count form (traits). The SSE build's kernels take their
// twiddles from static tables.
#if !BVR_SIMD_DOUBLE

void BVR_SFX(fft_pow2_desc_short_z)(int32_t order, void* block) {
  unsigned char* const base = BVR_SFX(fft_pow2_desc_base)(block);
  const int64_t n = int64_t{1} << order;
  if (traits::desc_quarter_table_z && order >= 2) {
    double* const table = reinterpret_cast<double*>(base);
    const roots<double> w(n);
    for (int64_t t = 1; t < n / 4; ++t) {
      for (int64_t a = 1; a <= 3; ++a) w.put(table + 2 * ((a - 1) * (n / 4) + t), a * t);
    }
  }
  if (traits::desc_swap_list_at_z != 0 && order >= 5) {
    int32_t* const list = reinterpret_cast<int32_t*>(base + traits::desc_swap_list_at_z * n);
    if (traits::desc_swap_count_words_z) {
      fft_bitrev_pairs_gen(list, static_cast<int32_t>(n));
    } else {
      fft_bitrev_pairs_sse(list, static_cast<int32_t>(n));
    }
  }
}

#endif

BVR_END
