// Forward odd-radix real butterflies (see fft_real_radix.h): the first stage
// and the twiddled stages of the decimation-in-time real transform.
//
// Both kinds run the real butterfly of radix p on the symmetric pairs
// (q, p - q), q = 1 .. h:
//   first stage / frequency 0: u_q = x_q + x_(p-q), v_q = x_q - x_(p-q);
//     R_0 = x_0 + sum u_q, R_l = x_0 + sum c_(lq) u_q, I_l = sum s_(lq) v_q;
//   frequency k of a twiddled stage: T_q = Y_q[k] w(k, q), u_q, v_q of the
//     T_q as above (complex), A_l = sum c_(lq) u_q, B_l = sum s_(lq) v_q;
//     pair k <- T_0 + sum u_q, pair l m + k <- T_0 + A_l + i B_l and
//     pair l m - k <- conj(T_0 + A_l - i B_l).
// Sums run in increasing q from the x_0 (T_0) term; l q mod p is stepped
// without a division.
#include <cstddef>
#include <cstdint>

#include "engine/fft_tables.h"
#include "real/fft_real_radix.h"
#include "real/fft_real_radix_roots.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace {

using real_radix::fixed_roots;
using real_radix::im_at;
using real_radix::keep;
using real_radix::kept;
using real_radix::next_index;
using real_radix::re_at;
using real_radix::table_roots;
using real_radix::wide;

// Real butterfly: x(j) for j < p in, put0(R_0) and put(l, R_l, I_l) out.
// sc holds u_1, v_1, u_2, v_2, ...
template <class Roots, class X, class Put0, class Put>
void real_butterfly(const Roots& rt, X x, typename Roots::store* sc, Put0 put0, Put put) {
  const int32_t p = rt.p, h = (p - 1) / 2;
  const wide x0 = x(0);
  wide r0 = x0;
  for (int32_t q = 1; q <= h; ++q) {
    const wide a = x(q), b = x(p - q);
    keep(sc, 2 * q - 2, a + b);
    keep(sc, 2 * q - 1, a - b);
    r0 += kept(sc, 2 * q - 2);
  }
  put0(r0);
  for (int32_t l = 1; l <= h; ++l) {
    wide re = x0, im = 0;
    int32_t idx = l;
    for (int32_t q = 1; q <= h; ++q, idx = next_index(idx, l, p)) {
      re += rt.c(idx) * kept(sc, 2 * q - 2);
      im += rt.s(idx) * kept(sc, 2 * q - 1);
    }
    put(l, re, im);
  }
}

// First stage, one group of b butterflies: x_j of butterfly t at
// in[t s + j s b], its half spectrum at out[t p].
template <class Real, class Roots>
void first_group(const Roots& rt, const Real* in, std::ptrdiff_t s, Real* out, std::ptrdiff_t b,
                 typename Roots::store* sc) {
  const std::ptrdiff_t stride = s * b;
  for (std::ptrdiff_t t = 0; t < b; ++t) {
    const Real* x = in + t * s;
    Real* y = out + t * rt.p;
    real_butterfly(
        rt, [&](int32_t j) { return static_cast<wide>(x[j * stride]); }, sc,
        [&](wide r0) { y[0] = static_cast<Real>(r0); },
        [&](int32_t l, wide re, wide im) {
          y[re_at(l)] = static_cast<Real>(re);
          y[im_at(l)] = static_cast<Real>(im);
        });
  }
}

// Twiddled stage, one block: p half spectra of length m into one of p m.
template <class Real, class Roots>
void stage_block(const Roots& rt, const Real* in, Real* out, std::ptrdiff_t m, const void* twiddles,
                 typename Roots::store* sc) {
  const int32_t p = rt.p, h = (p - 1) / 2;
  real_butterfly(
      rt, [&](int32_t j) { return static_cast<wide>(in[j * m]); }, sc,
      [&](wide r0) { out[0] = static_cast<Real>(r0); },
      [&](int32_t l, wide re, wide im) {
        out[re_at(l * m)] = static_cast<Real>(re);
        out[im_at(l * m)] = static_cast<Real>(im);
      });
  const auto* tw = static_cast<const fft_complex_t<Real>*>(twiddles);
  for (std::ptrdiff_t k = 1; k <= (m - 1) / 2; ++k) {
    const fft_complex_t<Real>* wk = tw + k * rt.tw_per - rt.tw_first;  // wk[q] = w(k, q)
    // T_q = Y_q[k] w(k, q).
    auto T = [&](int32_t q, wide& re, wide& im) {
      const wide yr = in[q * m + re_at(k)], yi = in[q * m + im_at(k)];
      const wide wr = wk[q].re, wi = wk[q].im;
      re = yr * wr - yi * wi;
      im = yr * wi + yi * wr;
    };
    const wide t0r = in[re_at(k)], t0i = in[im_at(k)];
    wide sr = t0r, si = t0i;
    for (int32_t q = 1; q <= h; ++q) {
      wide ar, ai, br, bi;
      T(q, ar, ai);
      T(p - q, br, bi);
      typename Roots::store* u = sc + 4 * (q - 1);
      keep(u, 0, ar + br);
      keep(u, 1, ai + bi);
      keep(u, 2, ar - br);
      keep(u, 3, ai - bi);
      sr += kept(u, 0);
      si += kept(u, 1);
    }
    out[re_at(k)] = static_cast<Real>(sr);
    out[im_at(k)] = static_cast<Real>(si);
    for (int32_t l = 1; l <= h; ++l) {
      wide Ar = 0, Ai = 0, Br = 0, Bi = 0;
      int32_t idx = l;
      for (int32_t q = 1; q <= h; ++q, idx = next_index(idx, l, p)) {
        const typename Roots::store* u = sc + 4 * (q - 1);
        const wide c = rt.c(idx), s = rt.s(idx);
        Ar += c * kept(u, 0);
        Ai += c * kept(u, 1);
        Br += s * kept(u, 2);
        Bi += s * kept(u, 3);
      }
      const wide er = t0r + Ar, ei = t0i + Ai;
      const std::ptrdiff_t up = l * m + k, down = l * m - k;
      out[re_at(up)] = static_cast<Real>(er - Bi);
      out[im_at(up)] = static_cast<Real>(ei + Br);
      out[re_at(down)] = static_cast<Real>(er + Bi);
      out[im_at(down)] = static_cast<Real>(Br - ei);
    }
  }
}

template <class Real, int P>
void first_fixed(const Real* in, int32_t span, Real* out, int32_t b, int32_t blocks, const int32_t* perm) {
  const fixed_roots<Real, P> rt;
  wide sc[P - 1];
  for (std::ptrdiff_t i = 0; i < blocks; ++i)
    first_group<Real>(rt, in + perm[i], span, out + i * b * P, b, sc);
}

}  // namespace

// The radix-3 and radix-5 members of a precision (suffix S: d or s).
#define REAL_RADIX_FIXED(P, Real, S) \
  void BVR_SFX(fft_real_fwd_radix##P##_first_##S)(const Real* in, int32_t span, Real* out, int32_t b, \
                                                  int32_t blocks, const int32_t* perm) { \
    first_fixed<Real, P>(in, span, out, b, blocks, perm); \
  } \
  void BVR_SFX(fft_real_fwd_radix##P##_##S)(const Real* in, Real* out, int32_t m, int32_t blocks, const void* tw) { \
    real_radix::fixed_stage<Real, P>(&stage_block<Real, fixed_roots<Real, P>>, in, out, m, blocks, tw); \
  }
REAL_RADIX_FIXED(3, double, d)
REAL_RADIX_FIXED(5, double, d)
REAL_RADIX_FIXED(3, float, s)
REAL_RADIX_FIXED(5, float, s)
#undef REAL_RADIX_FIXED

BVR_END

#if BVR_BUILD_IS_GEN
// The forward generic radices: one copy, compiled here, that every build calls.
namespace bvr {

void fft_real_fwd_radixg_first_d(const double* in, int32_t span, double* out, int32_t p, int32_t b,
                                 const fft_direct_table* table, double* scratch) {
  gen::first_group<double>(gen::table_roots<double>(p, table), in, span, out, b, scratch);
}
void fft_real_fwd_radixg_first_s(const float* in, int32_t span, float* out, int32_t p, int32_t b,
                                 const fft_direct_table* table, float* scratch) {
  gen::first_group<float>(gen::table_roots<float>(p, table), in, span, out, b, scratch);
}
void fft_real_fwd_radixg_d(const double* in, double* out, int32_t p, int32_t m, const fft_direct_table* table,
                           const void* twiddles, double* scratch) {
  gen::stage_block<double>(gen::table_roots<double>(p, table), in, out, m, twiddles, scratch);
}
void fft_real_fwd_radixg_s(const float* in, float* out, int32_t p, int32_t m, const fft_direct_table* table,
                           const void* twiddles, float* scratch) {
  gen::stage_block<float>(gen::table_roots<float>(p, table), in, out, m, twiddles, scratch);
}

}  // namespace bvr
#endif  // BVR_BUILD_IS_GEN
