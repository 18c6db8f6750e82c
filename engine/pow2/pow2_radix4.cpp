// Radix-4 butterfly passes of every build: the SIMD passes on the split
// layout (single precision from the SSE build, double precision from the SSE2
// build) and the x87 passes on interleaved data (the generic build, and double
// precision in the SSE build).
#include "engine/pow2/pow2_radix4.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/pow2/pow2_passes_c.h"
#include "engine/pow2/pow2_passes_z.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// log2 of a power of two.
inline int order_of(ptrdiff_t n) { return std::countr_zero(static_cast<uint64_t>(n)); }

// ---------------------------------------------------------------------------
// x87 family: interleaved, in place, every level spelled out for the lengths
// up to 1024 (even orders) and 512 (odd orders). The twiddles are the k-major
// table of the length n: record k (6 values) holds w^k, w^2k, w^3k of
// w = exp(-2 pi i/n); a level of size d takes record k n/d for its k.

template <class Real, bool Fwd>
inline void x87_mul(Real xr, Real xi, Real wr, Real wi, Real& yr, Real& yi) {
  if constexpr (Fwd) {
    yr = xr * wr - xi * wi;
    yi = xi * wr + xr * wi;
  } else {
    yr = xr * wr + xi * wi;
    yi = xi * wr - xr * wi;
  }
}

// Radix-4 butterfly at a[0], a[q], a[2q], a[3q] (complex offsets; p points at
// the first one) with the factors w^j (w1), w^2j (w2), w^3j (w3).
template <class Real, bool Fwd>
inline void x87_butterfly(Real* p, ptrdiff_t q, const Real* w1, const Real* w2, const Real* w3) {
  Real* p1 = p + 2 * q;
  Real* p2 = p1 + 2 * q;
  Real* p3 = p2 + 2 * q;
  Real u1r, u1i, u2r, u2i, u3r, u3i;
  x87_mul<Real, Fwd>(p1[0], p1[1], w2[0], w2[1], u1r, u1i);
  x87_mul<Real, Fwd>(p2[0], p2[1], w1[0], w1[1], u2r, u2i);
  x87_mul<Real, Fwd>(p3[0], p3[1], w3[0], w3[1], u3r, u3i);
  const Real s01r = p[0] + u1r, s01i = p[1] + u1i, d01r = p[0] - u1r, d01i = p[1] - u1i;
  const Real s23r = u2r + u3r, s23i = u2i + u3i, d23r = u2r - u3r, d23i = u2i - u3i;
  p[0] = s01r + s23r;
  p[1] = s01i + s23i;
  p2[0] = s01r - s23r;
  p2[1] = s01i - s23i;
  if constexpr (Fwd) {
    p1[0] = d01r + d23i;
    p1[1] = d01i - d23r;
    p3[0] = d01r - d23i;
    p3[1] = d01i + d23r;
  } else {
    p1[0] = d01r - d23i;
    p1[1] = d01i + d23r;
    p3[0] = d01r + d23i;
    p3[1] = d01i - d23r;
  }
}

// The same butterfly for j = 0, without multiplications.
template <class Real, bool Fwd>
inline void x87_butterfly0(Real* p, ptrdiff_t q) {
  Real* p1 = p + 2 * q;
  Real* p2 = p1 + 2 * q;
  Real* p3 = p2 + 2 * q;
  const Real s01r = p[0] + p1[0], s01i = p[1] + p1[1], d01r = p[0] - p1[0], d01i = p[1] - p1[1];
  const Real s23r = p2[0] + p3[0], s23i = p2[1] + p3[1], d23r = p2[0] - p3[0], d23i = p2[1] - p3[1];
  p[0] = s01r + s23r;
  p[1] = s01i + s23i;
  p2[0] = s01r - s23r;
  p2[1] = s01i - s23i;
  if constexpr (Fwd) {
    p1[0] = d01r + d23i;
    p1[1] = d01i - d23r;
    p3[0] = d01r - d23i;
    p3[1] = d01i + d23r;
  } else {
    p1[0] = d01r - d23i;
    p1[1] = d01i + d23r;
    p3[0] = d01r + d23i;
    p3[1] = d01i - d23r;
  }
}

template <class Real, bool Fwd>
void radix4_x87(Real* a, int32_t count, const Real* tw) {
  const ptrdiff_t n = count;
  Real* const end = a + 2 * n;
  // Four-point transforms of every quad (the quarter-span-1 butterflies).
  if (n >= 4) {
    for (Real* p = a; p < end; p += 8) x87_butterfly0<Real, Fwd>(p, 1);
  }
  ptrdiff_t q;
  if (order_of(n) % 2 != 0) {
    // Radix-2 level 8: t = 1, w8, -i, w8^3 with w8 = (c, s) from record n/8.
    if (n >= 8) {
      const Real c = tw[6 * (n / 8)], s = tw[6 * (n / 8) + 1];
      const Real tr[4] = {1, c, 0, s};
      const Real ti[4] = {0, s, -1, s};
      for (Real* p = a; p < end; p += 16) {
        for (int j = 0; j < 4; ++j) {
          Real* x = p + 2 * j;
          Real* y = x + 8;
          Real br, bi;
          if (j == 0) {
            br = y[0], bi = y[1];
          } else if (j == 2) {  // times -i (forward) or +i (inverse): exact swaps
            br = Fwd ? y[1] : -y[1];
            bi = Fwd ? -y[0] : y[0];
          } else {
            x87_mul<Real, Fwd>(y[0], y[1], tr[j], ti[j], br, bi);
          }
          const Real xr = x[0], xi = x[1];
          x[0] = xr + br;
          x[1] = xi + bi;
          y[0] = xr - br;
          y[1] = xi - bi;
        }
      }
    }
    q = 8;
  } else {
    // Level 16 from record n/16 alone: w^1 = (x1, y1), w^2 = (x2, y2),
    // w^3 = (x3, y3) of the 16-point roots, the other factors by symmetry.
    if (n >= 16) {
      const Real* r = tw + 6 * (n / 16);
      const Real x1 = r[0], y1 = r[1], x2 = r[2], x3 = r[4], y3 = r[5];
      const Real y2 = r[3];
      const Real f1[4][2] = {{1, 0}, {x1, y1}, {x2, -x2}, {x3, y3}};
      const Real f2[4][2] = {{1, 0}, {x2, -x2}, {0, -1}, {y2, y2}};
      const Real f3[4][2] = {{1, 0}, {x3, y3}, {y2, y2}, {y3, x3}};
      for (Real* p = a; p < end; p += 32) {
        x87_butterfly0<Real, Fwd>(p, 4);
        for (int k = 1; k < 4; ++k) x87_butterfly<Real, Fwd>(p + 2 * k, 4, f1[k], f2[k], f3[k]);
      }
    }
    q = 16;
  }
  // Radix-4 levels of quarter span q: factors from record j n/(4q).
  for (; 4 * q <= n; q *= 4) {
    const ptrdiff_t stride = 6 * (n / (4 * q));
    for (Real* p = a; p < end; p += 8 * q) x87_butterfly0<Real, Fwd>(p, q);
    for (ptrdiff_t j = 1; j < q; ++j) {
      const Real* r = tw + j * stride;
      for (Real* p = a + 2 * j; p < end; p += 8 * q) x87_butterfly<Real, Fwd>(p, q, r, r + 2, r + 4);
    }
  }
}

// ---------------------------------------------------------------------------
// Single-precision SIMD passes.
#if BVR_SIMD_SINGLE

template <bool Fwd>
void radix4_c_simd(float* data, int32_t count, const float* tw, float* work, int32_t interleave) {
  using namespace pow2c;
  const ptrdiff_t n = count;
  float* const w = aligned16(data) ? data : work;
  const bool odd = order_of(n) % 2 != 0;
  if constexpr (traits::pow2_radix2_last_c) {
    // Radix-16 first pass, radix-4 levels 64, 256, ..., then the last radix-4
    // level (even orders) or the radix-2 level (odd orders). Above the block
    // size the levels up to 1024 run block by block.
    constexpr ptrdiff_t block = traits::pow2_block_c;
    const float* t;
    ptrdiff_t m;
    if (n > block) {
      const float* tb = tw;
      for (ptrdiff_t b = 0; b < n; b += block) {
        radix16_pass<Fwd>(data + 2 * b, w + 2 * b, block, tw);
        tb = tw + 24;
        for (ptrdiff_t d = 64; d <= block; d *= 4) {
          r4_level<Fwd>(w + 2 * b, block, d / 4, tb);
          tb += 3 * d / 2;
        }
      }
      t = tb;
      m = 1024;
    } else {
      radix16_pass<Fwd>(data, w, n, tw);
      t = tw + 24;
      m = 16;
    }
    ptrdiff_t groups = n / (4 * m);
    for (; groups >= 2; groups /= 4, m *= 4) {
      r4_level<Fwd>(w, n, m, t);
      t += 6 * m;
    }
    if (groups == 1) r4_last<Fwd>(w, data, n, t, interleave);
    else r2_last<Fwd>(w, data, n, t, interleave);
  } else if constexpr (!traits::pow2_interleave_pass_c) {
    // Radix-16 (even) or radix-8 (odd) first pass, the middle levels, then
    // the last radix-4 level of size n writing the output layout.
    const float* t = tw;
    ptrdiff_t m;
    if (odd) {
      radix8_pass<Fwd>(data, w, n);
      m = 8;
    } else {
      radix16_pass<Fwd>(data, w, n, tw);
      t += 24;
      m = 16;
    }
    for (ptrdiff_t groups = n / (4 * m); groups > 1; groups /= 4, m *= 4) {
      r4_level<Fwd>(w, n, m, t);
      t += 6 * m;
    }
    r4_last<Fwd>(w, data, n, t, interleave);
  } else {
    // Radix-16 or radix-8 first pass, every level up to n in the split array,
    // then a separate interleaving pass (or a plain copy out of work).
    const float* t = tw;
    ptrdiff_t m;
    if (odd) {
      radix8_pass<Fwd>(data, w, n);
      m = 8;
    } else {
      radix16_pass<Fwd>(data, w, n, tw);
      t += 24;
      m = 16;
    }
    for (; 4 * m <= n; m *= 4) {
      r4_level<Fwd>(w, n, m, t);
      t += 6 * m;
    }
    if (interleave == 1) interleave_groups(w, data, n);
    else if (w != data) copy_groups(w, data, n);
  }
}

#endif  // BVR_SIMD_SINGLE

// ---------------------------------------------------------------------------
// Double-precision SIMD passes.
#if BVR_SIMD_DOUBLE

template <bool Fwd>
void radix4_z_simd(double* data, int32_t count, const double* tw, double* work, int32_t interleave) {
  using namespace pow2z;
  const ptrdiff_t n = count;
  double* const w = aligned16(data) ? data : work;
  const bool odd = order_of(n) % 2 != 0;
  const ptrdiff_t q0 = odd ? 8 : 4;
  ptrdiff_t q = q0;
  const double* t = tw;
  constexpr ptrdiff_t chunk = traits::pow2_block_z;
  if (chunk > 0 && n > chunk) {
    // The first pass and every pass whose groups fit a chunk, chunk by chunk.
    for (ptrdiff_t c = 0; c < n; c += chunk) {
      first_pass<Fwd>(data + 2 * c, w + 2 * c, chunk, odd);
      t = tw;
      for (q = q0; 4 * q <= chunk; q *= 4) {
        r4_pass<Fwd>(w + 2 * c, chunk, q, t);
        t += 6 * q;
      }
    }
  } else {
    first_pass<Fwd>(data, w, n, odd);
  }
  for (; 4 * q < n; q *= 4) {
    r4_pass<Fwd>(w, n, q, t);
    t += 6 * q;
  }
  r4_last<Fwd>(w, data, n, t, interleave);
}

#endif  // BVR_SIMD_DOUBLE

}  // namespace

// Each precision takes the SIMD passes where the build packs it, the x87
// passes otherwise.
#if BVR_SIMD_SINGLE
void BVR_SFX(fft_radix4_fwd_c)(float* data, int32_t n, const float* tw, float* work, int32_t interleave) {
  radix4_c_simd<true>(data, n, tw, work, interleave);
}
void BVR_SFX(fft_radix4_inv_c)(float* data, int32_t n, const float* tw, float* work, int32_t interleave) {
  radix4_c_simd<false>(data, n, tw, work, interleave);
}
#else
void BVR_SFX(fft_radix4_fwd_c)(float* data, int32_t n, const float* tw) { radix4_x87<float, true>(data, n, tw); }
void BVR_SFX(fft_radix4_inv_c)(float* data, int32_t n, const float* tw) { radix4_x87<float, false>(data, n, tw); }
#endif

#if BVR_SIMD_DOUBLE
void BVR_SFX(fft_radix4_fwd_z)(double* data, int32_t n, const double* tw, double* work, int32_t interleave) {
  radix4_z_simd<true>(data, n, tw, work, interleave);
}
void BVR_SFX(fft_radix4_inv_z)(double* data, int32_t n, const double* tw, double* work, int32_t interleave) {
  radix4_z_simd<false>(data, n, tw, work, interleave);
}
#else
void BVR_SFX(fft_radix4_fwd_z)(double* data, int32_t n, const double* tw) { radix4_x87<double, true>(data, n, tw); }
void BVR_SFX(fft_radix4_inv_z)(double* data, int32_t n, const double* tw) { radix4_x87<double, false>(data, n, tw); }
#endif

BVR_END
