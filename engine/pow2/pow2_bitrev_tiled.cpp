// Tiled bit reversal of the SSE3, SSSE3 and SSE2 builds (see
// pow2_bitrev_tiled.h): square tiles are loaded into the work buffer, their
// in-tile index reversed there, and stored into the partner tile's place.
// The three builds share this code (it moves values through SSE2 registers);
// the SSE and generic builds compile none of it.
#include "engine/pow2/pow2_bitrev_tiled.h"

#include <cstddef>
#include <cstdint>

#include "engine/pow2/pow2_columns.h"
#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN

#if BVR_HAS_SSE2

namespace {

using simd::aligned16;

// ---------------------------------------------------------------------------
// In-tile permutation of count = 2^(2b) elements. With h = count/2 an index
// h c1 + 2k + c0 goes to h c0 + 2 rev(k) + c1, rev reversing the middle 2b - 2
// bits; the pair table names k by the word 4k. For a pair (k, d) the elements
// 2k, 2k+1, h+2k, h+2k+1 and 2d, 2d+1, h+2d, h+2d+1 trade places; a
// self-reversed k only exchanges 2k+1 with h+2k.

// Single precision: one 16-byte access moves the adjacent elements 2k, 2k+1
// (and h+2k, h+2k+1); the exchange recombines register halves.
template <bool Aligned>
void tile_bitrev_c(float* buf, ptrdiff_t count, const int32_t* w) {
  if (count < 4) return;
  const ptrdiff_t h = count / 2;
  auto ld = [buf](ptrdiff_t e) { return simd::load<Aligned>(buf + 2 * e); };
  auto st = [buf](ptrdiff_t e, __m128 v) { simd::store<Aligned>(buf + 2 * e, v); };
  for (; w[0] != 0; w += 2) {
    const ptrdiff_t i = w[0] / 2, j = w[1] / 2;
    const __m128 x = ld(i), y = ld(h + i), z = ld(j), v = ld(h + j);
    st(i, _mm_movelh_ps(z, v));
    st(h + i, _mm_movehl_ps(v, z));
    st(j, _mm_movelh_ps(x, y));
    st(h + j, _mm_movehl_ps(y, x));
  }
  // Self-reversed groups: k = 0 (the terminating word stands for it), then the
  // words up to the closing 0.
  for (ptrdiff_t i = 0;;) {
    const __m128 x = ld(i), y = ld(h + i);
    st(i, _mm_movelh_ps(x, y));
    st(h + i, _mm_movehl_ps(y, x));
    ++w;
    if (*w == 0) break;
    i = *w / 2;
  }
}

// Double precision: one 16-byte access per element.
template <bool Aligned>
void tile_bitrev_z(double* buf, ptrdiff_t count, const int32_t* w) {
  if (count < 4) return;
  const ptrdiff_t h = count / 2;
  auto ld = [buf](ptrdiff_t e) { return simd::load<Aligned>(buf + 2 * e); };
  auto st = [buf](ptrdiff_t e, __m128d v) { simd::store<Aligned>(buf + 2 * e, v); };
  for (; w[0] != 0; w += 2) {
    const ptrdiff_t i = w[0] / 2, j = w[1] / 2;
    const __m128d a0 = ld(i), a1 = ld(i + 1), b0 = ld(h + i), b1 = ld(h + i + 1);
    const __m128d c0 = ld(j), c1 = ld(j + 1), d0 = ld(h + j), d1 = ld(h + j + 1);
    st(i, c0);
    st(i + 1, d0);
    st(h + i, c1);
    st(h + i + 1, d1);
    st(j, a0);
    st(j + 1, b0);
    st(h + j, a1);
    st(h + j + 1, b1);
  }
  for (ptrdiff_t i = 0;;) {
    const __m128d a1 = ld(i + 1), b0 = ld(h + i);
    st(i + 1, b0);
    st(h + i, a1);
    ++w;
    if (*w == 0) break;
    i = *w / 2;
  }
}

// ---------------------------------------------------------------------------
// The tiled forms. Real is the precision; the table's partner words are
// element offsets, the pair table follows them.

template <class Real>
struct tiling;
template <>
struct tiling<float> {
  static constexpr int32_t bits = traits::pow2_tile_bits_c;
  static void load(const float* tile, float* buf, int32_t stride) { BVR_SFX(fft_tile_load_c)(tile, buf, bits, stride); }
  static void store(float* tile, const float* buf, int32_t stride) { BVR_SFX(fft_tile_store_c)(tile, buf, bits, stride); }
  static void permute(float* buf, const int32_t* pairs) { BVR_SFX(fft_tile_bitrev_c)(buf, 1 << (2 * bits), pairs); }
};
template <>
struct tiling<double> {
  static constexpr int32_t bits = traits::pow2_tile_bits_z;
  static void load(const double* tile, double* buf, int32_t stride) { BVR_SFX(fft_tile_load_z)(tile, buf, bits, stride); }
  static void store(double* tile, const double* buf, int32_t stride) { BVR_SFX(fft_tile_store_z)(tile, buf, bits, stride); }
  static void permute(double* buf, const int32_t* pairs) { BVR_SFX(fft_tile_bitrev_z)(buf, 1 << (2 * bits), pairs); }
};

// Tiles t < rev(t) are exchanged with their partner when t comes up, so every
// element is read and written once; self-paired tiles are permuted in place.
template <class Real>
void tiled_inplace(Real* data, int32_t n, const int32_t* table, void* work) {
  using ops = tiling<Real>;
  constexpr int32_t b = ops::bits;
  const ptrdiff_t side = ptrdiff_t(1) << b;
  const ptrdiff_t tiles = static_cast<ptrdiff_t>(n) >> (2 * b);
  const int32_t stride = n >> b;
  const int32_t* pairs = table + tiles;
  Real* a = static_cast<Real*>(work);
  Real* bb = a + 2 * (side << b);
  for (ptrdiff_t t = 0; t < tiles; ++t) {
    const ptrdiff_t own = t * side, partner = table[t];
    if (own < partner) {
      ops::load(data + 2 * own, a, stride);
      ops::permute(a, pairs);
      ops::load(data + 2 * partner, bb, stride);
      ops::permute(bb, pairs);
      ops::store(data + 2 * partner, a, stride);
      ops::store(data + 2 * own, bb, stride);
    } else if (own == partner) {
      ops::load(data + 2 * own, a, stride);
      ops::permute(a, pairs);
      ops::store(data + 2 * own, a, stride);
    }
  }
}

// Destination tile t is the permuted source tile rev(t): every source tile
// read once, every destination tile written once, the source never written.
template <class Real>
void tiled_copy(const Real* src, Real* dst, int32_t n, const int32_t* table, void* work) {
  using ops = tiling<Real>;
  constexpr int32_t b = ops::bits;
  const ptrdiff_t side = ptrdiff_t(1) << b;
  const ptrdiff_t tiles = static_cast<ptrdiff_t>(n) >> (2 * b);
  const int32_t stride = n >> b;
  const int32_t* pairs = table + tiles;
  Real* a = static_cast<Real*>(work);
  for (ptrdiff_t t = 0; t < tiles; ++t) {
    ops::load(src + 2 * static_cast<ptrdiff_t>(table[t]), a, stride);
    ops::permute(a, pairs);
    ops::store(dst + 2 * t * side, a, stride);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Members

// The tile load and store are the column step's gather and scatter on a
// square of S x S elements; the scatter copies unchanged (interleave 0).
void BVR_SFX(fft_tile_load_c)(const float* tile, float* buffer, int32_t b, int32_t row_stride) {
  BVR_SFX(fft_split_cols_gather_c)(tile, buffer, row_stride, 1 << b, 1 << b);
}
void BVR_SFX(fft_tile_load_z)(const double* tile, double* buffer, int32_t b, int32_t row_stride) {
  BVR_SFX(fft_split_cols_gather_z)(tile, buffer, row_stride, 1 << b, 1 << b);
}
void BVR_SFX(fft_tile_store_c)(float* tile, const float* buffer, int32_t b, int32_t row_stride) {
  BVR_SFX(fft_split_cols_scatter_c)(tile, buffer, row_stride, 1 << b, 1 << b, 0);
}
void BVR_SFX(fft_tile_store_z)(double* tile, const double* buffer, int32_t b, int32_t row_stride) {
  BVR_SFX(fft_split_cols_scatter_z)(tile, buffer, row_stride, 1 << b, 1 << b, 0);
}

void BVR_SFX(fft_tile_bitrev_c)(float* buffer, int32_t count, const int32_t* pair_table) {
  if (aligned16(buffer)) tile_bitrev_c<true>(buffer, count, pair_table);
  else tile_bitrev_c<false>(buffer, count, pair_table);
}
void BVR_SFX(fft_tile_bitrev_z)(double* buffer, int32_t count, const int32_t* pair_table) {
  if (aligned16(buffer)) tile_bitrev_z<true>(buffer, count, pair_table);
  else tile_bitrev_z<false>(buffer, count, pair_table);
}

// The forward and inverse drivers' entries run the same permutation.
void BVR_SFX(fft_bitrev_tiled_c)(float* data, int32_t n, const int32_t* table, void* work) {
  tiled_inplace(data, n, table, work);
}
void BVR_SFX(fft_bitrev_tiled_inv_c)(float* data, int32_t n, const int32_t* table, void* work) {
  tiled_inplace(data, n, table, work);
}
void BVR_SFX(fft_bitrev_tiled_z)(double* data, int32_t n, const int32_t* table, void* work) {
  tiled_inplace(data, n, table, work);
}
void BVR_SFX(fft_bitrev_tiled_inv_z)(double* data, int32_t n, const int32_t* table, void* work) {
  tiled_inplace(data, n, table, work);
}
void BVR_SFX(fft_bitrev_tiled_copy_z)(const double* src, double* dst, int32_t n, const int32_t* table, void* work) {
  tiled_copy(src, dst, n, table, work);
}
void BVR_SFX(fft_bitrev_tiled_copy_inv_z)(const double* src, double* dst, int32_t n, const int32_t* table,
                                          void* work) {
  tiled_copy(src, dst, n, table, work);
}
// The SSE3 build's single-precision strategy has no copy form (its
// traits::pow2_tiled_copy_max_c is 0): it copies first.
static_assert((traits::pow2_tiled_copy_max_c == 0) == BVR_BUILD_IS_SSE3, "single-precision tiled copy");
#if !BVR_BUILD_IS_SSE3
void BVR_SFX(fft_bitrev_tiled_copy_c)(const float* src, float* dst, int32_t n, const int32_t* table, void* work) {
  tiled_copy(src, dst, n, table, work);
}
void BVR_SFX(fft_bitrev_tiled_copy_inv_c)(const float* src, float* dst, int32_t n, const int32_t* table,
                                          void* work) {
  tiled_copy(src, dst, n, table, work);
}
#endif

#endif  // BVR_HAS_SSE2

BVR_END
