// The real codelets shared by every build (lengths 1, 2 and 4) and the two
// real codelet tables (see fft_real_codelets.h).
//
// Compiled once, with the library's default target: the lengths 1, 2 and 4
// need no constants and compute the same values in every build. Values are
// carried in long double and rounded to the element type when stored; the
// scaled forms multiply the factor into the first sums and differences.
#include "real/fft_real_codelets.h"

#include "services/builds/traits_gen.h"
#include "services/builds/traits_sse.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"

namespace bvr {

namespace {

using wide = long double;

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

}  // namespace

// The plain and scaled entries of one body and precision.
#define BVR_REAL_SHARED(name, body, p, Real)                                           \
  void fft_real_##name##_##p(const Real* src, Real* dst) { body<Real, false>(src, dst, 1); } \
  void fft_real_##name##_scaled_##p(const Real* src, Real* dst, Real factor) {        \
    body<Real, true>(src, dst, factor);                                                \
  }
#define BVR_REAL_SHARED_BOTH(name, body) BVR_REAL_SHARED(name, body, d, double) BVR_REAL_SHARED(name, body, s, float)
BVR_REAL_SHARED_BOTH(1, real_1)
BVR_REAL_SHARED_BOTH(2, real_2)
BVR_REAL_SHARED_BOTH(fwd_4, fwd_4)
BVR_REAL_SHARED_BOTH(bwd_4, bwd_4)
#undef BVR_REAL_SHARED_BOTH
#undef BVR_REAL_SHARED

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
