// Real codelets of the lengths 1, 2, 3, 4 and 8 and the two real codelet
// tables (see fft_real_codelets.h).
//
// Scalar code in every build: values are carried in long double and rounded
// to the element type when stored, so every build computes the same values.
// The constants are the nearest values of the element type. The scaled forms
// multiply the factor into the first sums and differences, before any
// multiplication by a constant.
//
// Each build compiles its own copies of the lengths 3 (one per packed format,
// the same computation) and 8. The codelets of the lengths 1, 2 and 4, which
// serve every build, and the two tables, which list every build's codelets,
// exist once: the generic build compiles them, outside its namespace, from the
// same bodies.
#include "real/fft_real_codelets.h"

#include "services/bvr_build.h"
#include "services/builds/traits_gen.h"
#include "services/builds/traits_sse.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"

// The plain and scaled entries of one body in both precisions, named
// fft_real_<stem>_<p> and fft_real_<stem>_scaled_<p> through NAME: BVR_SFX
// for the build's own copies, BVR_REAL_SHARED_NAME for the shared ones.
#define BVR_REAL_SHARED_NAME(name) name
#define BVR_REAL_ENTRY(NAME, stem, body, p, Real)                                       \
  void NAME(fft_real_##stem##_##p)(const Real* src, Real* dst) {                        \
    ::bvr::BVR_NS::body<Real, false>(src, dst, 1);                                      \
  }                                                                                     \
  void NAME(fft_real_##stem##_scaled_##p)(const Real* src, Real* dst, Real factor) {    \
    ::bvr::BVR_NS::body<Real, true>(src, dst, factor);                                  \
  }
#define BVR_REAL_ENTRIES(NAME, stem, body) \
  BVR_REAL_ENTRY(NAME, stem, body, d, double) BVR_REAL_ENTRY(NAME, stem, body, s, float)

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

template <class Real, bool Scaled>
[[gnu::always_inline]] inline void real_1(const Real* src, Real* dst, Real factor) {
  dst[0] = static_cast<Real>(first<Scaled>(src[0], factor));
}

// R0 = x0 + x1, R1 = x0 - x1; backward the same turns R0, R1 into x0, x1.
template <class Real, bool Scaled>
[[gnu::always_inline]] inline void real_2(const Real* src, Real* dst, Real factor) {
  const wide x0 = src[0], x1 = src[1];
  const wide y0 = first<Scaled>(x0 + x1, factor);
  const wide y1 = first<Scaled>(x0 - x1, factor);
  dst[0] = static_cast<Real>(y0);
  dst[1] = static_cast<Real>(y1);
}

// x0 .. x3 to R0, R2, R1, I1.
template <class Real, bool Scaled>
[[gnu::always_inline]] inline void fwd_4(const Real* src, Real* dst, Real factor) {
  const wide x0 = src[0], x1 = src[1], x2 = src[2], x3 = src[3];
  const wide a = first<Scaled>(x0 + x2, factor);
  const wide b = first<Scaled>(x1 + x3, factor);
  const wide r1 = first<Scaled>(x0 - x2, factor);
  const wide i1 = first<Scaled>(x3 - x1, factor);
  dst[0] = static_cast<Real>(a + b);
  dst[1] = static_cast<Real>(a - b);
  dst[2] = static_cast<Real>(r1);
  dst[3] = static_cast<Real>(i1);
}

// R0, R2, R1, I1 to y0 .. y3.
template <class Real, bool Scaled>
[[gnu::always_inline]] inline void bwd_4(const Real* src, Real* dst, Real factor) {
  const wide r0 = src[0], r2 = src[1], r1 = src[2], i1 = src[3];
  const wide s = first<Scaled>(r0 + r2, factor);
  const wide d = first<Scaled>(r0 - r2, factor);
  const wide r1x2 = first<Scaled>(2 * r1, factor);
  const wide i1x2 = first<Scaled>(2 * i1, factor);
  dst[0] = static_cast<Real>(s + r1x2);
  dst[1] = static_cast<Real>(d - i1x2);
  dst[2] = static_cast<Real>(s - r1x2);
  dst[3] = static_cast<Real>(d + i1x2);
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

BVR_REAL_ENTRIES(BVR_SFX, fwd_3_perm, fwd_3)
BVR_REAL_ENTRIES(BVR_SFX, fwd_3_pack, fwd_3)
BVR_REAL_ENTRIES(BVR_SFX, fwd_3_ccs, fwd_3)
BVR_REAL_ENTRIES(BVR_SFX, bwd_3_perm, bwd_3)
BVR_REAL_ENTRIES(BVR_SFX, bwd_3_pack, bwd_3)
BVR_REAL_ENTRIES(BVR_SFX, bwd_3_ccs, bwd_3)
BVR_REAL_ENTRIES(BVR_SFX, fwd_8, fwd_8)
BVR_REAL_ENTRIES(BVR_SFX, bwd_8, bwd_8)

BVR_END

#if BVR_BUILD_IS_GEN

namespace bvr {

BVR_REAL_ENTRIES(BVR_REAL_SHARED_NAME, 1, real_1)
BVR_REAL_ENTRIES(BVR_REAL_SHARED_NAME, 2, real_2)
BVR_REAL_ENTRIES(BVR_REAL_SHARED_NAME, fwd_4, fwd_4)
BVR_REAL_ENTRIES(BVR_REAL_SHARED_NAME, bwd_4, bwd_4)

// ---- Tables ----

// A row of the first table: build b, direction dir, packed format fmt,
// precision p (d or s).
#define BVR_REAL_ROW(b, dir, fmt, p)                                                             \
  {{&fft_real_1_##p, &fft_real_2_##p, &b::fft_real_##dir##_3_##fmt##_##p##_##b, &fft_real_##dir##_4_##p}, \
   {&fft_real_1_scaled_##p, &fft_real_2_scaled_##p, &b::fft_real_##dir##_3_##fmt##_scaled_##p##_##b,     \
    &fft_real_##dir##_4_scaled_##p}}
#define BVR_REAL_ROWS_OF(b, p)                                                                  \
  {BVR_REAL_ROW(b, fwd, perm, p), BVR_REAL_ROW(b, bwd, perm, p), BVR_REAL_ROW(b, fwd, pack, p), \
   BVR_REAL_ROW(b, bwd, pack, p), BVR_REAL_ROW(b, fwd, ccs, p), BVR_REAL_ROW(b, bwd, ccs, p)}
#define BVR_REAL_BUILD(b) {BVR_REAL_ROWS_OF(b, d), BVR_REAL_ROWS_OF(b, s)}

// A row of the second table: build b, direction dir, precision p.
#define BVR_REAL_POW2_ROW(b, dir, p)                                                          \
  {{&fft_real_1_##p, &fft_real_2_##p, &fft_real_##dir##_4_##p, &b::fft_real_##dir##_8_##p##_##b}, \
   {&fft_real_1_scaled_##p, &fft_real_2_scaled_##p, &fft_real_##dir##_4_scaled_##p,             \
    &b::fft_real_##dir##_8_scaled_##p##_##b}}
#define BVR_REAL_POW2_BUILD(b) \
  {{BVR_REAL_POW2_ROW(b, fwd, d), BVR_REAL_POW2_ROW(b, bwd, d)}, {BVR_REAL_POW2_ROW(b, fwd, s), BVR_REAL_POW2_ROW(b, bwd, s)}}

static_assert(sse3::build_traits::real_codelet_slot == 0 && ssse3::build_traits::real_codelet_slot == 1 &&
                  sse2::build_traits::real_codelet_slot == 2 && sse::build_traits::real_codelet_slot == 3 &&
                  gen::build_traits::real_codelet_slot == 4,
              "the tables below list the builds in slot order");

const fft_real_codelet_rows fft_real_codelet_table[fft_real_codelet_slots] = {
    BVR_REAL_BUILD(sse3), BVR_REAL_BUILD(ssse3), BVR_REAL_BUILD(sse2), BVR_REAL_BUILD(sse), BVR_REAL_BUILD(gen)};

const fft_real_pow2_codelet_rows fft_real_pow2_codelet_table[fft_real_codelet_slots] = {
    BVR_REAL_POW2_BUILD(sse3), BVR_REAL_POW2_BUILD(ssse3), BVR_REAL_POW2_BUILD(sse2), BVR_REAL_POW2_BUILD(sse),
    BVR_REAL_POW2_BUILD(gen)};

#undef BVR_REAL_POW2_BUILD
#undef BVR_REAL_POW2_ROW
#undef BVR_REAL_BUILD
#undef BVR_REAL_ROWS_OF
#undef BVR_REAL_ROW

}  // namespace bvr

#endif  // BVR_BUILD_IS_GEN

#undef BVR_REAL_ENTRIES
#undef BVR_REAL_ENTRY
#undef BVR_REAL_SHARED_NAME
