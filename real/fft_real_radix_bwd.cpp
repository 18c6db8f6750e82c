// Backward odd-radix real butterflies (see fft_real_radix.h): the twiddled
// stages and the last stage of the decimation-in-frequency real transform,
// the transpose of the forward stages, unnormalised.
//
// Radix p, h = (p-1)/2, on the symmetric pairs q = 1 .. h:
//   last stage / frequency 0: a_q = 2 R_q, b_q = 2 I_q;
//     x_0 = R_0 + sum a_q, G_l = R_0 + sum c_(lq) a_q, H_l = sum s_(lq) b_q,
//     x_l = G_l + H_l, x_(p-l) = G_l - H_l;
//   frequency k of a twiddled stage: F = pair k, U_q = pair q m + k,
//     V_q = pair q m - k; u_q = U_q + conj V_q, v_q = U_q - conj V_q;
//     A_l = sum c_(lq) u_q, B_l = sum s_(lq) v_q;
//     Z_0[k] = F + sum u_q, Z_l[k] = (F + A_l - i B_l) conj w(k, l),
//     Z_(p-l)[k] = (F + A_l + i B_l) conj w(k, p - l).
// Sums run in increasing q from the R_0 (F) term; l q mod p is stepped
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

// Real butterfly: R_0 = r0 and (R_q, I_q) = pair(q) in, put(j, x_j) out.
// sc holds a_1, b_1, a_2, b_2, ...
template <class Roots, class Pair, class Put>
void real_butterfly(const Roots& rt, wide r0, Pair pair, typename Roots::store* sc, Put put) {
  const int32_t p = rt.p, h = (p - 1) / 2;
  wide x0 = r0;
  for (int32_t q = 1; q <= h; ++q) {
    wide re, im;
    pair(q, re, im);
    keep(sc, 2 * q - 2, wide(2) * re);
    keep(sc, 2 * q - 1, wide(2) * im);
    x0 += kept(sc, 2 * q - 2);
  }
  put(0, x0);
  for (int32_t l = 1; l <= h; ++l) {
    wide g = r0, hs = 0;
    int32_t idx = l;
    for (int32_t q = 1; q <= h; ++q, idx = next_index(idx, l, p)) {
      g += rt.c(idx) * kept(sc, 2 * q - 2);
      hs += rt.s(idx) * kept(sc, 2 * q - 1);
    }
    put(l, g + hs);
    put(p - l, g - hs);
  }
}

// Last stage, one group of b butterflies: the half spectrum at in[t p], its
// x_j to out[t s + j s b].
template <class Real, class Roots>
void last_group(const Roots& rt, const Real* in, std::ptrdiff_t s, Real* out, std::ptrdiff_t b,
                typename Roots::store* sc) {
  const std::ptrdiff_t stride = s * b;
  for (std::ptrdiff_t t = 0; t < b; ++t) {
    const Real* y = in + t * rt.p;
    Real* x = out + t * s;
    real_butterfly(
        rt, y[0],
        [&](int32_t q, wide& re, wide& im) {
          re = y[re_at(q)];
          im = y[im_at(q)];
        },
        sc, [&](int32_t j, wide v) { x[j * stride] = static_cast<Real>(v); });
  }
}

// Twiddled stage, one block: one half spectrum of length p m into p of m.
template <class Real, class Roots>
void stage_block(const Roots& rt, const Real* in, Real* out, std::ptrdiff_t m, const void* twiddles,
                 typename Roots::store* sc) {
  const int32_t p = rt.p, h = (p - 1) / 2;
  real_butterfly(
      rt, in[0],
      [&](int32_t q, wide& re, wide& im) {
        re = in[re_at(q * m)];
        im = in[im_at(q * m)];
      },
      sc, [&](int32_t j, wide v) { out[j * m] = static_cast<Real>(v); });
  const auto* tw = static_cast<const fft_complex_t<Real>*>(twiddles);
  for (std::ptrdiff_t k = 1; k <= (m - 1) / 2; ++k) {
    const fft_complex_t<Real>* wk = tw + k * rt.tw_per - rt.tw_first;  // wk[q] = w(k, q)
    const wide fr = in[re_at(k)], fi = in[im_at(k)];
    wide sr = fr, si = fi;
    for (int32_t q = 1; q <= h; ++q) {
      const std::ptrdiff_t up = q * m + k, down = q * m - k;
      const wide ur = in[re_at(up)], ui = in[im_at(up)];
      const wide vr = in[re_at(down)], vi = in[im_at(down)];
      typename Roots::store* u = sc + 4 * (q - 1);
      keep(u, 0, ur + vr);
      keep(u, 1, ui - vi);
      keep(u, 2, ur - vr);
      keep(u, 3, ui + vi);
      sr += kept(u, 0);
      si += kept(u, 1);
    }
    out[re_at(k)] = static_cast<Real>(sr);
    out[im_at(k)] = static_cast<Real>(si);
    // z conj(w(k, j)) into pair k of Z_j.
    auto put = [&](int32_t j, wide zr, wide zi) {
      const wide wr = wk[j].re, wi = wk[j].im;
      out[j * m + re_at(k)] = static_cast<Real>(zr * wr + zi * wi);
      out[j * m + im_at(k)] = static_cast<Real>(zi * wr - zr * wi);
    };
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
      const wide er = fr + Ar, ei = fi + Ai;
      put(l, er + Bi, ei - Br);
      put(p - l, er - Bi, ei + Br);
    }
  }
}

template <class Real, int P>
void last_fixed(const Real* in, int32_t span, Real* out, int32_t b, int32_t blocks, const int32_t* perm) {
  const fixed_roots<Real, P> rt;
  wide sc[P - 1];
  for (std::ptrdiff_t i = 0; i < blocks; ++i) last_group<Real>(rt, in + i * b * P, span, out + perm[i], b, sc);
}

}  // namespace

// The radix-3 and radix-5 members of a precision (suffix S: d or s).
#define REAL_RADIX_FIXED(P, Real, S) \
  void BVR_SFX(fft_real_bwd_radix##P##_last_##S)(const Real* in, int32_t span, Real* out, int32_t b, \
                                                 int32_t blocks, const int32_t* perm) { \
    last_fixed<Real, P>(in, span, out, b, blocks, perm); \
  } \
  void BVR_SFX(fft_real_bwd_radix##P##_##S)(const Real* in, Real* out, int32_t m, int32_t blocks, const void* tw) { \
    real_radix::fixed_stage<Real, P>(&stage_block<Real, fixed_roots<Real, P>>, in, out, m, blocks, tw); \
  }
REAL_RADIX_FIXED(3, double, d)
REAL_RADIX_FIXED(5, double, d)
REAL_RADIX_FIXED(3, float, s)
REAL_RADIX_FIXED(5, float, s)
#undef REAL_RADIX_FIXED

void BVR_SFX(fft_real_bwd_radixg_last_d)(const double* in, int32_t span, double* out, int32_t p, int32_t b,
                                         const fft_direct_table* table, double* scratch) {
  last_group<double>(table_roots<double>(p, table), in, span, out, b, scratch);
}
void BVR_SFX(fft_real_bwd_radixg_last_s)(const float* in, int32_t span, float* out, int32_t p, int32_t b,
                                         const fft_direct_table* table, float* scratch) {
  last_group<float>(table_roots<float>(p, table), in, span, out, b, scratch);
}
void BVR_SFX(fft_real_bwd_radixg_d)(const double* in, double* out, int32_t p, int32_t m,
                                    const fft_direct_table* table, const void* tw, double* scratch) {
  stage_block<double>(table_roots<double>(p, table), in, out, m, tw, scratch);
}
void BVR_SFX(fft_real_bwd_radixg_s)(const float* in, float* out, int32_t p, int32_t m, const fft_direct_table* table,
                                    const void* tw, float* scratch) {
  stage_block<float>(table_roots<float>(p, table), in, out, m, tw, scratch);
}

BVR_END
