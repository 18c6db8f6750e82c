// Short complex codelets (lengths 1, 2, 3, 4, 8) and the complex DFT codelet
// table of the build (see fft_codelets.h).
//
// One templated body per length serves both precisions and, where the
// directions differ by a sign, both directions. All builds compile the same
// bodies and give bit-identical results:
//   - lengths 1, 2, 4 and 8 round every operation to the element type. Where
//     a build of a 32-bit target computes on the x87 unit (float and double in
//     the generic build, double in the SSE build), each result is forced to
//     memory in its own format while the unit's precision control stands at
//     53 bits. Rounding such a result once more to float still gives the
//     correctly rounded float (53 >= 2 x 24 + 2 bits); a double sum or
//     difference is then final (below the normal range it is exact), and a
//     double product is formed with one operand scaled so that the unit
//     underflows where double does, which rounds subnormal products once too.
//   - length 3 carries long double intermediates in every build (the x87 unit
//     everywhere, precision control at 64 bits) and rounds each output once,
//     when it is stored.
// The precision control is the caller's again when a codelet returns.
#include "engine/fft_codelets.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "services/bvr_build.h"

// Element types that this build computes on the x87 unit.
#if defined(__i386__) && !defined(__SSE_MATH__)
#define BVR_CODELETS_X87_FLOAT 1
#else
#define BVR_CODELETS_X87_FLOAT 0
#endif
#if defined(__i386__) && !defined(__SSE2_MATH__)
#define BVR_CODELETS_X87_DOUBLE 1
#else
#define BVR_CODELETS_X87_DOUBLE 0
#endif
#if defined(__i386__) || defined(__x86_64__)
#define BVR_CODELETS_HAVE_X87 1
#else
#define BVR_CODELETS_HAVE_X87 0
#endif

BVR_BEGIN

namespace {

template <class Real>
inline constexpr bool on_x87 = std::is_same_v<Real, float> ? BVR_CODELETS_X87_FLOAT : BVR_CODELETS_X87_DOUBLE;

// The constants, in the data's precision, as bit patterns.
template <class Real>
struct codelet_constants;
template <>
struct codelet_constants<float> {
  static constexpr float sqrt_half = std::bit_cast<float>(uint32_t{0x3F3504F3});  // 0.70710677
  static constexpr float minus_sqrt3_half =
      std::bit_cast<float>(uint32_t{0xBF5DB3D7});  // -0.8660253882408142
};
template <>
struct codelet_constants<double> {
  static constexpr double sqrt_half =
      std::bit_cast<double>(uint64_t{0x3FE6A09E667F3BCD});  // 0.7071067811865476
  static constexpr double minus_sqrt3_half =
      std::bit_cast<double>(uint64_t{0xBFEBB67AE8584CAA});  // -0.8660254037844386
};

// Precision-control field values of the x87 control word (bits 8 and 9).
enum : unsigned { x87_pc_53 = 2, x87_pc_64 = 3 };

// Sets the x87 precision control for the lifetime of the object and puts the
// caller's control word back afterwards. Active only when `Active`.
template <unsigned PrecisionControl, bool Active>
struct x87_precision_scope {};

#if BVR_CODELETS_HAVE_X87
template <unsigned PrecisionControl>
struct x87_precision_scope<PrecisionControl, true> {
  [[gnu::always_inline]] x87_precision_scope() {
    __asm__ __volatile__("fnstcw %0" : "=m"(saved));
    const unsigned short cw = static_cast<unsigned short>((saved & ~0x0300u) | (PrecisionControl << 8));
    __asm__ __volatile__("fldcw %0" : : "m"(cw) : "memory");
  }
  [[gnu::always_inline]] ~x87_precision_scope() {
    __asm__ __volatile__("fldcw %0" : : "m"(saved) : "memory");
  }
  x87_precision_scope(const x87_precision_scope&) = delete;
  x87_precision_scope& operator=(const x87_precision_scope&) = delete;
  unsigned short saved;
};
#endif

// Scope of a codelet that rounds every operation to the element type.
template <class Real>
using element_precision_scope = x87_precision_scope<x87_pc_53, on_x87<Real>>;
// Scope of a codelet with long double intermediates.
using extended_precision_scope = x87_precision_scope<x87_pc_64, BVR_CODELETS_HAVE_X87 != 0>;

// A value rounded to its element type. Off the x87 unit every operation
// already rounds; on it the value goes through memory in its own format.
template <class Real>
[[gnu::always_inline]] inline Real rounded(Real v) {
  if constexpr (on_x87<Real>) {
    volatile Real m = v;
    return m;
  } else {
    return v;
  }
}

template <class Real>
[[gnu::always_inline]] inline Real add(Real a, Real b) {
  return rounded<Real>(a + b);
}
template <class Real>
[[gnu::always_inline]] inline Real sub(Real a, Real b) {
  return rounded<Real>(a - b);
}
template <class Real>
[[gnu::always_inline]] inline Real mul(Real a, Real b) {
  if constexpr (on_x87<Real> && std::is_same_v<Real, double>) {
    // Scaling one operand by 2^-15360 moves the extended format's underflow
    // threshold onto double's, so the one rounding of the product (at 53 bits)
    // is the double product's, subnormal results included; both scalings are
    // exact.
    const long double p = (static_cast<long double>(a) * 0x1p-15360L) * static_cast<long double>(b);
    return rounded<double>(static_cast<double>(p * 0x1p15360L));
  } else {
    return rounded<Real>(a * b);
  }
}

template <class Real>
struct cpx {
  Real re, im;
};

template <class Real>
[[gnu::always_inline]] inline cpx<Real> operator+(cpx<Real> a, cpx<Real> b) {
  return {add(a.re, b.re), add(a.im, b.im)};
}
template <class Real>
[[gnu::always_inline]] inline cpx<Real> operator-(cpx<Real> a, cpx<Real> b) {
  return {sub(a.re, b.re), sub(a.im, b.im)};
}
template <class Real>
[[gnu::always_inline]] inline cpx<Real> times(cpx<Real> a, Real f) {
  return {mul(a.re, f), mul(a.im, f)};
}

// a - i.b and a + i.b: multiplying by i swaps the parts exactly,
// i.(x + iy) = -y + ix.
template <class Real>
[[gnu::always_inline]] inline cpx<Real> sub_i(cpx<Real> a, cpx<Real> b) {
  return {add(a.re, b.im), sub(a.im, b.re)};
}
template <class Real>
[[gnu::always_inline]] inline cpx<Real> add_i(cpx<Real> a, cpx<Real> b) {
  return {sub(a.re, b.im), add(a.im, b.re)};
}

// a -+ i.b and a +- i.b: the upper sign in forward codelets, the lower one in
// inverse codelets.
template <bool Forward, class Real>
[[gnu::always_inline]] inline cpx<Real> mp_i(cpx<Real> a, cpx<Real> b) {
  if constexpr (Forward)
    return sub_i(a, b);
  else
    return add_i(a, b);
}
template <bool Forward, class Real>
[[gnu::always_inline]] inline cpx<Real> pm_i(cpx<Real> a, cpx<Real> b) {
  if constexpr (Forward)
    return add_i(a, b);
  else
    return sub_i(a, b);
}

// Straight-line loads and stores of N complex values.
template <class Real, std::size_t... J>
[[gnu::always_inline]] inline void load_values(const Real* src, cpx<Real>* x, std::index_sequence<J...>) {
  ((x[J] = cpx<Real>{src[2 * J], src[2 * J + 1]}), ...);
}
template <class Real, std::size_t... J>
[[gnu::always_inline]] inline void store_values(Real* dst, const cpx<Real>* y, std::index_sequence<J...>) {
  ((dst[2 * J] = y[J].re, dst[2 * J + 1] = y[J].im), ...);
}

// First stage of every N >= 2: s_j = x_j + x_(j+N/2), d_j = x_j - x_(j+N/2),
// each multiplied by the factor right away in the scaled forms.
template <bool Scaled, std::size_t H, class Real, std::size_t... J>
[[gnu::always_inline]] inline void first_stage(const cpx<Real>* x, cpx<Real>* s, cpx<Real>* d, Real factor,
                                               std::index_sequence<J...>) {
  ((s[J] = x[J] + x[J + H], d[J] = x[J] - x[J + H]), ...);
  if constexpr (Scaled) ((s[J] = times(s[J], factor), d[J] = times(d[J], factor)), ...);
}

template <std::size_t N, bool Scaled, class Real>
[[gnu::always_inline]] inline void load_and_split(const Real* src, cpx<Real> (&s)[N / 2],
                                                  cpx<Real> (&d)[N / 2], Real factor) {
  cpx<Real> x[N];
  load_values(src, x, std::make_index_sequence<N>{});
  first_stage<Scaled, N / 2>(x, s, d, factor, std::make_index_sequence<N / 2>{});
}

template <bool Scaled, class Real>
[[gnu::always_inline]] inline void dft1(const Real* src, Real* dst, [[maybe_unused]] Real factor) {
  if constexpr (!Scaled) {
    // A copy of the bits (a signalling NaN stays signalling).
    unsigned char bits[2 * sizeof(Real)];
    std::memcpy(bits, src, sizeof bits);
    std::memcpy(dst, bits, sizeof bits);
  } else {
    [[maybe_unused]] const element_precision_scope<Real> scope;
    const cpx<Real> y = times(cpx<Real>{src[0], src[1]}, factor);
    dst[0] = y.re;
    dst[1] = y.im;
  }
}

template <bool Scaled, class Real>
[[gnu::always_inline]] inline void dft2(const Real* src, Real* dst, [[maybe_unused]] Real factor) {
  [[maybe_unused]] const element_precision_scope<Real> scope;
  cpx<Real> s[1], d[1];
  load_and_split<2, Scaled>(src, s, d, factor);
  const cpx<Real> y[2] = {s[0], d[0]};
  store_values(dst, y, std::make_index_sequence<2>{});
}

template <bool Forward, bool Scaled, class Real>
[[gnu::always_inline]] inline void dft4(const Real* src, Real* dst, [[maybe_unused]] Real factor) {
  [[maybe_unused]] const element_precision_scope<Real> scope;
  cpx<Real> s[2], d[2];
  load_and_split<4, Scaled>(src, s, d, factor);
  const cpx<Real> y[4] = {s[0] + s[1], mp_i<Forward>(d[0], d[1]), s[0] - s[1], pm_i<Forward>(d[0], d[1])};
  store_values(dst, y, std::make_index_sequence<4>{});
}

template <bool Forward, bool Scaled, class Real>
[[gnu::always_inline]] inline void dft8(const Real* src, Real* dst, [[maybe_unused]] Real factor) {
  [[maybe_unused]] const element_precision_scope<Real> scope;
  constexpr Real c1 = codelet_constants<Real>::sqrt_half;
  constexpr Real c2 = -codelet_constants<Real>::sqrt_half;
  cpx<Real> s[4], d[4];
  load_and_split<8, Scaled>(src, s, d, factor);

  // Even outputs: a four-point transform of the sums.
  const cpx<Real> t0 = s[0] + s[2], t1 = s[1] + s[3], t2 = s[0] - s[2], t3 = s[1] - s[3];

  // Odd outputs: the differences, rotated by the eighth roots of unity. Each
  // rotation forms the sum and the difference of the parts, then multiplies
  // each by the constant once.
  const cpx<Real> f = mp_i<Forward>(d[0], d[2]), g = pm_i<Forward>(d[0], d[2]);
  const cpx<Real> u = mp_i<Forward>(d[1], d[3]), v = pm_i<Forward>(d[1], d[3]);
  cpx<Real> r, q;
  if constexpr (Forward) {
    r = {mul(add(u.re, u.im), c1), mul(sub(u.im, u.re), c1)};  // u (1 - i) sqrt(1/2)
    q = {mul(sub(v.re, v.im), c2), mul(add(v.re, v.im), c2)};  // v (-1 - i) sqrt(1/2)
  } else {
    r = {mul(sub(u.re, u.im), c1), mul(add(u.re, u.im), c1)};  // u (1 + i) sqrt(1/2)
    q = {mul(add(v.re, v.im), c2), mul(sub(v.im, v.re), c2)};  // v (-1 + i) sqrt(1/2)
  }

  const cpx<Real> y[8] = {t0 + t1, f + r, mp_i<Forward>(t2, t3), g + q,
                          t0 - t1, f - r, pm_i<Forward>(t2, t3), g - q};
  store_values(dst, y, std::make_index_sequence<8>{});
}

// Length 3 in long double; each output rounded once when stored.
template <bool Forward, bool Scaled, class Real>
[[gnu::always_inline]] inline void dft3(const Real* src, Real* dst, [[maybe_unused]] Real factor) {
  [[maybe_unused]] const extended_precision_scope scope;
  using L = long double;
  const L h = -0.5L;
  const L q = codelet_constants<Real>::minus_sqrt3_half;
  L ar = src[0], ai = src[1];
  const L x1r = src[2], x1i = src[3], x2r = src[4], x2i = src[5];
  L sr = x1r + x2r, si = x1i + x2i;
  L dr = x1r - x2r, di = x1i - x2i;
  if constexpr (Scaled) {
    const L f = factor;
    ar = f * ar;
    ai = f * ai;
    sr = f * sr;
    si = f * si;
    dr = f * dr;
    di = f * di;
  }
  const L tr = ar + h * sr, ti = ai + h * si;
  const L a = q * dr, b = q * di;
  dst[0] = static_cast<Real>(ar + sr);
  dst[1] = static_cast<Real>(ai + si);
  if constexpr (Forward) {
    dst[2] = static_cast<Real>(tr - b);
    dst[3] = static_cast<Real>(ti + a);
    dst[4] = static_cast<Real>(tr + b);
    dst[5] = static_cast<Real>(ti - a);
  } else {
    dst[2] = static_cast<Real>(tr + b);
    dst[3] = static_cast<Real>(ti - a);
    dst[4] = static_cast<Real>(tr - b);
    dst[5] = static_cast<Real>(ti + a);
  }
}

// The bodies by direction, for naming them below.
template <bool Scaled, class Real>
[[gnu::always_inline]] inline void dft4_fwd(const Real* s, Real* d, Real f) {
  dft4<true, Scaled>(s, d, f);
}
template <bool Scaled, class Real>
[[gnu::always_inline]] inline void dft4_inv(const Real* s, Real* d, Real f) {
  dft4<false, Scaled>(s, d, f);
}
template <bool Scaled, class Real>
[[gnu::always_inline]] inline void dft8_fwd(const Real* s, Real* d, Real f) {
  dft8<true, Scaled>(s, d, f);
}
template <bool Scaled, class Real>
[[gnu::always_inline]] inline void dft8_inv(const Real* s, Real* d, Real f) {
  dft8<false, Scaled>(s, d, f);
}
template <bool Scaled, class Real>
[[gnu::always_inline]] inline void dft3_fwd(const Real* s, Real* d, Real f) {
  dft3<true, Scaled>(s, d, f);
}
template <bool Scaled, class Real>
[[gnu::always_inline]] inline void dft3_inv(const Real* s, Real* d, Real f) {
  dft3<false, Scaled>(s, d, f);
}

}  // namespace

// The named codelets: plain and scaled form of one body each. The `_alt`
// length-3 codelets of the second-kind rows run the first-kind bodies.
#define BVR_CODELET_PAIR(plain_name, scaled_name, Real, body)                             \
  void BVR_SFX(plain_name)(const Real* src, Real* dst) { body<false>(src, dst, Real{}); } \
  void BVR_SFX(scaled_name)(const Real* src, Real* dst, Real factor) { body<true>(src, dst, factor); }

BVR_CODELET_PAIR(fft_codelet1_c, fft_codelet1_scaled_c, float, dft1)
BVR_CODELET_PAIR(fft_codelet1_z, fft_codelet1_scaled_z, double, dft1)
BVR_CODELET_PAIR(fft_codelet2_c, fft_codelet2_scaled_c, float, dft2)
BVR_CODELET_PAIR(fft_codelet2_z, fft_codelet2_scaled_z, double, dft2)
BVR_CODELET_PAIR(fft_codelet4_fwd_c, fft_codelet4_fwd_scaled_c, float, dft4_fwd)
BVR_CODELET_PAIR(fft_codelet4_inv_c, fft_codelet4_inv_scaled_c, float, dft4_inv)
BVR_CODELET_PAIR(fft_codelet4_fwd_z, fft_codelet4_fwd_scaled_z, double, dft4_fwd)
BVR_CODELET_PAIR(fft_codelet4_inv_z, fft_codelet4_inv_scaled_z, double, dft4_inv)
BVR_CODELET_PAIR(fft_codelet8_fwd_c, fft_codelet8_fwd_scaled_c, float, dft8_fwd)
BVR_CODELET_PAIR(fft_codelet8_inv_c, fft_codelet8_inv_scaled_c, float, dft8_inv)
BVR_CODELET_PAIR(fft_codelet8_fwd_z, fft_codelet8_fwd_scaled_z, double, dft8_fwd)
BVR_CODELET_PAIR(fft_codelet8_inv_z, fft_codelet8_inv_scaled_z, double, dft8_inv)
BVR_CODELET_PAIR(fft_codelet3_fwd_c, fft_codelet3_fwd_scaled_c, float, dft3_fwd)
BVR_CODELET_PAIR(fft_codelet3_fwd_alt_c, fft_codelet3_fwd_alt_scaled_c, float, dft3_fwd)
BVR_CODELET_PAIR(fft_codelet3_inv_c, fft_codelet3_inv_scaled_c, float, dft3_inv)
BVR_CODELET_PAIR(fft_codelet3_inv_alt_c, fft_codelet3_inv_alt_scaled_c, float, dft3_inv)
BVR_CODELET_PAIR(fft_codelet3_fwd_z, fft_codelet3_fwd_scaled_z, double, dft3_fwd)
BVR_CODELET_PAIR(fft_codelet3_fwd_alt_z, fft_codelet3_fwd_alt_scaled_z, double, dft3_fwd)
BVR_CODELET_PAIR(fft_codelet3_inv_z, fft_codelet3_inv_scaled_z, double, dft3_inv)
BVR_CODELET_PAIR(fft_codelet3_inv_alt_z, fft_codelet3_inv_alt_scaled_z, double, dft3_inv)

#undef BVR_CODELET_PAIR

// The complex DFT codelet table: constant data, one row per precision,
// direction and kind (row = 4 x precision + 2 x direction + kind).
#define BVR_ROW(prec, d3, d4)                                                                              \
  {                                                                                                        \
    .prec = {                                                                                              \
      {&BVR_SFX(fft_codelet1_##prec), &BVR_SFX(fft_codelet2_##prec), &BVR_SFX(fft_codelet3_##d3##_##prec), \
       &BVR_SFX(fft_codelet4_##d4##_##prec)},                                                              \
      {&BVR_SFX(fft_codelet1_scaled_##prec), &BVR_SFX(fft_codelet2_scaled_##prec),                         \
       &BVR_SFX(fft_codelet3_##d3##_scaled_##prec), &BVR_SFX(fft_codelet4_##d4##_scaled_##prec)}           \
    }                                                                                                      \
  }

constinit const fft_dft_codelet_row BVR_SFX(fft_dft_codelet_table)[fft_dft_codelet_rows] = {
    BVR_ROW(c, fwd, fwd),      // 0 single, forward, first kind
    BVR_ROW(c, fwd_alt, fwd),  // 1 single, forward, second kind
    BVR_ROW(c, inv, inv),      // 2 single, inverse, first kind
    BVR_ROW(c, inv_alt, inv),  // 3 single, inverse, second kind
    BVR_ROW(z, fwd, fwd),      // 4 double, forward, first kind
    BVR_ROW(z, fwd_alt, fwd),  // 5 double, forward, second kind
    BVR_ROW(z, inv, inv),      // 6 double, inverse, first kind
    BVR_ROW(z, inv_alt, inv),  // 7 double, inverse, second kind
};

#undef BVR_ROW

BVR_END
