// The real codelets that each build has a copy of: length 3 (one copy per
// packed format, all the same computation) and length 8 (see
// fft_real_codelets.h).
//
// Scalar code in every build: values are carried in long double and rounded
// to the element type when stored, so every build computes the same values.
// The constants are the nearest values of the element type. The scaled forms
// multiply the factor into the first sums and differences, before any
// multiplication by a constant.
#include "real/fft_real_codelets.h"

#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using wide = long double;

// The constants in the data's precision.
template <class Real>
struct real_codelet_constants;
template <>
struct real_codelet_constants<double> {
  static constexpr double minus_sqrt3_half = -0.8660254037844386;
  static constexpr double sqrt_half = 0.7071067811865476;
  static constexpr double sqrt2 = 1.4142135623730951;
};
template <>
struct real_codelet_constants<float> {
  static constexpr float minus_sqrt3_half = -0.8660254f;
  static constexpr float sqrt_half = 0.70710677f;
  static constexpr float sqrt2 = 1.4142135f;
};

// A first-stage value, times the factor in the scaled forms.
template <bool Scaled>
[[gnu::always_inline]] inline wide first(wide v, wide factor) {
  if constexpr (Scaled) return v * factor;
  else return v;
}

// x0, x1, x2 to R0, R1, I1.
template <class Real, bool Scaled>
[[gnu::always_inline]] inline void fwd_3(const Real* src, Real* dst, Real factor) {
  constexpr wide c = real_codelet_constants<Real>::minus_sqrt3_half;
  const wide x0 = first<Scaled>(src[0], factor);
  const wide s = first<Scaled>(wide{src[1]} + src[2], factor);
  const wide d = first<Scaled>(wide{src[1]} - src[2], factor);
  dst[0] = static_cast<Real>(x0 + s);
  dst[1] = static_cast<Real>(x0 + wide{-0.5} * s);
  dst[2] = static_cast<Real>(d * c);
}

// R0, R1, I1 to y0, y1, y2.
template <class Real, bool Scaled>
[[gnu::always_inline]] inline void bwd_3(const Real* src, Real* dst, Real factor) {
  constexpr wide c = real_codelet_constants<Real>::minus_sqrt3_half;
  const wide r0 = first<Scaled>(src[0], factor);
  const wide r1x2 = first<Scaled>(2 * wide{src[1]}, factor);
  const wide i1x2 = first<Scaled>(2 * wide{src[2]}, factor);
  const wide t = r0 + wide{-0.5} * r1x2;
  const wide u = i1x2 * c;
  dst[0] = static_cast<Real>(r0 + r1x2);
  dst[1] = static_cast<Real>(t + u);
  dst[2] = static_cast<Real>(t - u);
}

// x0 .. x7 to R0, R4, R1, I1, R2, I2, R3, I3.
template <class Real, bool Scaled>
[[gnu::always_inline]] inline void fwd_8(const Real* src, Real* dst, Real factor) {
  constexpr wide h = real_codelet_constants<Real>::sqrt_half;
  const wide x0 = src[0], x1 = src[1], x2 = src[2], x3 = src[3];
  const wide x4 = src[4], x5 = src[5], x6 = src[6], x7 = src[7];
  const wide a0 = first<Scaled>(x0 + x4, factor), b0 = first<Scaled>(x0 - x4, factor);
  const wide a2 = first<Scaled>(x2 + x6, factor), b2 = first<Scaled>(x2 - x6, factor);
  const wide a1 = first<Scaled>(x1 + x5, factor), b1 = first<Scaled>(x1 - x5, factor);
  const wide a3 = first<Scaled>(x3 + x7, factor), b3 = first<Scaled>(x3 - x7, factor);
  const wide e = a0 + a2, o = a1 + a3;
  const wide t = (b1 - b3) * h;
  const wide u = (b1 + b3) * -h;
  dst[0] = static_cast<Real>(e + o);
  dst[1] = static_cast<Real>(e - o);
  dst[2] = static_cast<Real>(b0 + t);
  dst[3] = static_cast<Real>(u - b2);
  dst[4] = static_cast<Real>(a0 - a2);
  dst[5] = static_cast<Real>(a3 - a1);
  dst[6] = static_cast<Real>(b0 - t);
  dst[7] = static_cast<Real>(u + b2);
}

// R0, R4, R1, I1, R2, I2, R3, I3 to y0 .. y7.
template <class Real, bool Scaled>
[[gnu::always_inline]] inline void bwd_8(const Real* src, Real* dst, Real factor) {
  constexpr wide r2 = real_codelet_constants<Real>::sqrt2;
  const wide R0 = src[0], R4 = src[1], R1 = src[2], I1 = src[3];
  const wide R2 = src[4], I2 = src[5], R3 = src[6], I3 = src[7];
  const wide s = first<Scaled>(R0 + R4, factor), d = first<Scaled>(R0 - R4, factor);
  const wide e = first<Scaled>(2 * R2, factor), g = first<Scaled>(2 * I2, factor);
  const wide rsum = first<Scaled>(R1 + R3, factor), r = first<Scaled>(R1 - R3, factor);
  const wide t = first<Scaled>(I1 + I3, factor), idif = first<Scaled>(I1 - I3, factor);
  const wide a = s + e, b = s - e, m = d - g, w = d + g;
  const wide v = 2 * rsum, z = 2 * idif;
  const wide u = (r - t) * r2;
  const wide q = (r + t) * -r2;
  dst[0] = static_cast<Real>(a + v);
  dst[1] = static_cast<Real>(m + u);
  dst[2] = static_cast<Real>(b - z);
  dst[3] = static_cast<Real>(w + q);
  dst[4] = static_cast<Real>(a - v);
  dst[5] = static_cast<Real>(m - u);
  dst[6] = static_cast<Real>(b + z);
  dst[7] = static_cast<Real>(w - q);
}

}  // namespace

// The plain and scaled entries of one body, named fft_real_<stem>_<p> and
// fft_real_<stem>_scaled_<p> with the build suffix.
#define BVR_REAL_ENTRY(stem, body, p, Real)                                                   \
  void BVR_SFX(fft_real_##stem##_##p)(const Real* src, Real* dst) { body<Real, false>(src, dst, 1); } \
  void BVR_SFX(fft_real_##stem##_scaled_##p)(const Real* src, Real* dst, Real factor) {      \
    body<Real, true>(src, dst, factor);                                                       \
  }
#define BVR_REAL_ENTRIES(stem, body) BVR_REAL_ENTRY(stem, body, d, double) BVR_REAL_ENTRY(stem, body, s, float)

BVR_REAL_ENTRIES(fwd_3_perm, fwd_3)
BVR_REAL_ENTRIES(fwd_3_pack, fwd_3)
BVR_REAL_ENTRIES(fwd_3_ccs, fwd_3)
BVR_REAL_ENTRIES(bwd_3_perm, bwd_3)
BVR_REAL_ENTRIES(bwd_3_pack, bwd_3)
BVR_REAL_ENTRIES(bwd_3_ccs, bwd_3)
BVR_REAL_ENTRIES(fwd_8, fwd_8)
BVR_REAL_ENTRIES(bwd_8, bwd_8)

#undef BVR_REAL_ENTRIES
#undef BVR_REAL_ENTRY

BVR_END
