// Bit-reversal permutations of every build: the block scheme over the
// bit-reversal index table, which moves its values through SSE2 registers
// (the builds with SSE2), and the pair-list scheme over the bit-reversal pair
// table (the builds without).
#include "engine/pow2/pow2_bitrev.h"

#include <cstddef>
#include <cstring>

#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// One complex value of precision Real, moved as a whole.
template <class Real>
struct cplx {
  Real v[2];
};

template <class Real>
inline cplx<Real> get(const Real* a, ptrdiff_t i) {
  cplx<Real> c;
  std::memcpy(&c, a + 2 * i, sizeof c);
  return c;
}
template <class Real>
inline void put(Real* a, ptrdiff_t i, const cplx<Real>& c) {
  std::memcpy(a + 2 * i, &c, sizeof c);
}
template <class Real>
inline void swap_values(Real* a, ptrdiff_t i, ptrdiff_t j) {
  const cplx<Real> x = get(a, i), y = get(a, j);
  put(a, i, y);
  put(a, j, x);
}

// ---------------------------------------------------------------------------
// Pair-list scheme. An entry e stands for the even index i = e/2 and its group
// i, i + 1, h + i, h + i + 1 (h = n/2): rev(i) = j gives rev(i + 1) = h + j,
// rev(h + i) = j + 1 and rev(h + i + 1) = h + j + 1.

template <class Real>
void pair_copy(const Real* in, Real* out, ptrdiff_t n, const int32_t* table) {
  if (n < 8) {
    // n = 1, 2, 4 without the table.
    put(out, 0, get(in, 0));
    put(out, n - 1, get(in, n - 1));
    if (n == 4) {
      put(out, 1, get(in, 2));
      put(out, 2, get(in, 1));
    }
    return;
  }
  const ptrdiff_t h = n / 2;
  const int32_t* w = table;
  for (; w[0] != 0; w += 2) {
    const ptrdiff_t i = w[0] / 2, j = w[1] / 2;
    put(out, j, get(in, i));
    put(out, j + 1, get(in, h + i));
    put(out, h + j, get(in, i + 1));
    put(out, h + j + 1, get(in, h + i + 1));
    put(out, i, get(in, j));
    put(out, i + 1, get(in, h + j));
    put(out, h + i, get(in, j + 1));
    put(out, h + i + 1, get(in, h + j + 1));
  }
  // Self-reversed groups: 0 (the terminating word stands for it), then the
  // words up to the closing 0.
  for (ptrdiff_t i = 0;;) {
    put(out, i, get(in, i));
    put(out, i + 1, get(in, h + i));
    put(out, h + i, get(in, i + 1));
    put(out, h + i + 1, get(in, h + i + 1));
    ++w;
    if (*w == 0) break;
    i = *w / 2;
  }
}

template <class Real>
void pair_inplace(Real* a, ptrdiff_t n, const int32_t* table) {
  if (n < 4) return;
  const ptrdiff_t h = n / 2;
  const int32_t* w = table;
  for (; w[0] != 0; w += 2) {
    const ptrdiff_t i = w[0] / 2, j = w[1] / 2;
    swap_values(a, i, j);
    swap_values(a, i + 1, h + j);
    swap_values(a, h + i, j + 1);
    swap_values(a, h + i + 1, h + j + 1);
  }
  for (ptrdiff_t i = 0;;) {
    swap_values(a, i + 1, h + i);
    ++w;
    if (*w == 0) break;
    i = *w / 2;
  }
}

// ---------------------------------------------------------------------------
// Block scheme (builds with SSE2). With Q = n/4, block m (m < n/16) is the run of
// four values at s Q + 4m in each quarter s; it maps onto block m* =
// rev_{L-4}(m), whose first element is table[m]/2, as
// out[q Q + 4m* + u] = in[rho(u) Q + 4m + rho(q)] with rho = (0, 2, 1, 3).

// The traits name the pair-list scheme by a walk of 0.
static_assert((traits::pow2_bitrev_walk > 0) == BVR_HAS_SSE2, "the block scheme runs in the builds with SSE2");

#if BVR_HAS_SSE2

using simd::load;
using simd::store;

constexpr int rho[4] = {0, 2, 1, 3};

// n = 8 without the table.
template <class Real>
void eight_copy(const Real* in, Real* out) {
  static constexpr int from[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int k = 0; k < 8; ++k) put(out, k, get(in, from[k]));
}
template <class Real>
void eight_inplace(Real* a) {
  swap_values(a, 1, 4);
  swap_values(a, 3, 6);
}


// Single precision: a register holds two complex values; a block is eight
// registers.
struct block_c {
  __m128 lo[4], hi[4];
};

template <bool Aligned>
inline block_c read_c(const float* a, ptrdiff_t at, ptrdiff_t q) {
  block_c b;
  const float* r = a + 2 * at;
  for (int s = 0; s < 4; ++s, r += 2 * q) {
    b.lo[s] = load<Aligned>(r);
    b.hi[s] = load<Aligned>(r + 4);
  }
  return b;
}

// Writes block b transposed with both indices reversed: row 0 takes column 0,
// row 1 column 2, row 2 column 1, row 3 column 3, each from the input rows
// 0, 2, 1, 3.
template <bool Aligned>
inline void write_c(float* a, ptrdiff_t at, ptrdiff_t q, const block_c& b) {
  float* r = a + 2 * at;
  store<Aligned>(r, _mm_movelh_ps(b.lo[0], b.lo[2]));
  store<Aligned>(r + 4, _mm_movelh_ps(b.lo[1], b.lo[3]));
  r += 2 * q;
  store<Aligned>(r, _mm_movelh_ps(b.hi[0], b.hi[2]));
  store<Aligned>(r + 4, _mm_movelh_ps(b.hi[1], b.hi[3]));
  r += 2 * q;
  store<Aligned>(r, _mm_movehl_ps(b.lo[2], b.lo[0]));
  store<Aligned>(r + 4, _mm_movehl_ps(b.lo[3], b.lo[1]));
  r += 2 * q;
  store<Aligned>(r, _mm_movehl_ps(b.hi[2], b.hi[0]));
  store<Aligned>(r + 4, _mm_movehl_ps(b.hi[3], b.hi[1]));
}

// Double precision: a register holds one complex value.
struct block_z {
  __m128d x[4][4];
};

template <bool Aligned>
inline block_z read_z(const double* a, ptrdiff_t at, ptrdiff_t q) {
  block_z b;
  for (int s = 0; s < 4; ++s)
    for (int t = 0; t < 4; ++t) {
      const double* p = a + 2 * (at + s * q + t);
      b.x[s][t] = load<Aligned>(p);
    }
  return b;
}

template <bool Aligned>
inline void write_z(double* a, ptrdiff_t at, ptrdiff_t q, const block_z& b) {
  for (int r = 0; r < 4; ++r)
    for (int u = 0; u < 4; ++u) {
      double* p = a + 2 * (at + r * q + u);
      store<Aligned>(p, b.x[rho[u]][rho[r]]);
    }
}

template <class Real>
struct block_ops;
template <>
struct block_ops<float> {
  template <bool A>
  static block_c read(const float* a, ptrdiff_t at, ptrdiff_t q) {
    return read_c<A>(a, at, q);
  }
  template <bool A>
  static void write(float* a, ptrdiff_t at, ptrdiff_t q, const block_c& b) {
    write_c<A>(a, at, q, b);
  }
};
template <>
struct block_ops<double> {
  template <bool A>
  static block_z read(const double* a, ptrdiff_t at, ptrdiff_t q) {
    return read_z<A>(a, at, q);
  }
  template <bool A>
  static void write(double* a, ptrdiff_t at, ptrdiff_t q, const block_z& b) {
    write_z<A>(a, at, q, b);
  }
};

template <class Real, bool Aligned>
void block_copy(const Real* in, Real* out, ptrdiff_t n, const int32_t* table) {
  using ops = block_ops<Real>;
  const ptrdiff_t q = n / 4;
  const ptrdiff_t blocks = n / 16;
  if (n <= traits::pow2_bitrev_walk) {
    // Sequential reads: each source block written to its partner's place.
    for (ptrdiff_t m = blocks - 1; m >= 0; --m)
      ops::template write<Aligned>(out, table[m] / 2, q, ops::template read<Aligned>(in, 4 * m, q));
  } else if constexpr (sizeof(Real) == 4) {
    // Sequential writes, in increasing order.
    for (ptrdiff_t m = 0; m < blocks; ++m)
      ops::template write<Aligned>(out, 4 * m, q, ops::template read<Aligned>(in, table[m] / 2, q));
  } else {
    for (ptrdiff_t m = blocks - 1; m >= 0; --m)
      ops::template write<Aligned>(out, 4 * m, q, ops::template read<Aligned>(in, table[m] / 2, q));
  }
}

template <class Real, bool Aligned>
void block_inplace(Real* a, ptrdiff_t n, const int32_t* table) {
  using ops = block_ops<Real>;
  const ptrdiff_t q = n / 4;
  for (ptrdiff_t m = n / 16 - 1; m >= 0; --m) {
    const ptrdiff_t p = table[m] / 2;
    if (p < 4 * m) continue;  // exchanged when the walk reached p
    if (p == 4 * m) {
      ops::template write<Aligned>(a, p, q, ops::template read<Aligned>(a, p, q));
    } else {
      const auto x = ops::template read<Aligned>(a, 4 * m, q);
      const auto y = ops::template read<Aligned>(a, p, q);
      ops::template write<Aligned>(a, p, q, x);
      ops::template write<Aligned>(a, 4 * m, q, y);
    }
  }
}

template <class Real>
void simd_copy(const Real* in, Real* out, ptrdiff_t n, const int32_t* table) {
  if (n == 8) return eight_copy(in, out);
  if (simd::aligned16(in) && simd::aligned16(out)) block_copy<Real, true>(in, out, n, table);
  else block_copy<Real, false>(in, out, n, table);
}

template <class Real>
void simd_inplace(Real* a, ptrdiff_t n, const int32_t* table) {
  if (n == 8) return eight_inplace(a);
  if (simd::aligned16(a)) block_inplace<Real, true>(a, n, table);
  else block_inplace<Real, false>(a, n, table);
}

#endif  // BVR_HAS_SSE2

}  // namespace

#if BVR_HAS_SSE2
void BVR_SFX(fft_bitrev_copy_c)(const float* src, float* dst, int32_t n, const int32_t* table) {
  simd_copy(src, dst, n, table);
}
void BVR_SFX(fft_bitrev_copy_z)(const double* src, double* dst, int32_t n, const int32_t* table) {
  simd_copy(src, dst, n, table);
}
void BVR_SFX(fft_bitrev_inplace_c)(float* data, int32_t n, const int32_t* table) { simd_inplace(data, n, table); }
void BVR_SFX(fft_bitrev_inplace_z)(double* data, int32_t n, const int32_t* table) { simd_inplace(data, n, table); }
#else
void BVR_SFX(fft_bitrev_copy_c)(const float* src, float* dst, int32_t n, const int32_t* table) {
  pair_copy(src, dst, n, table);
}
void BVR_SFX(fft_bitrev_copy_z)(const double* src, double* dst, int32_t n, const int32_t* table) {
  pair_copy(src, dst, n, table);
}
void BVR_SFX(fft_bitrev_inplace_c)(float* data, int32_t n, const int32_t* table) { pair_inplace(data, n, table); }
void BVR_SFX(fft_bitrev_inplace_z)(double* data, int32_t n, const int32_t* table) { pair_inplace(data, n, table); }
#endif

BVR_END
