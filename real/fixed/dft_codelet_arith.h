// The frame of the fixed-length real transforms and the arithmetic that
// several lengths share.
//
// Packed layouts of the half spectrum X_0 .. X_h (h = n/2), by slot:
//   CCS, CCE  R_0, 0, R_1, I_1, ..., R_(h-1), I_(h-1), R_h, 0   (n + 2 values)
//   PACK      R_0, R_1, I_1, ..., R_(h-1), I_(h-1), R_h         (n values)
//   PERM      R_0, R_h, R_1, I_1, ..., R_(h-1), I_(h-1)         (n values)
// so R_k and I_k (0 < k < h) sit at 2k + off and 2k + 1 + off, with off = -1
// for PACK and 0 otherwise, and R_h at n (CCS), n - 1 (PACK) or 1 (PERM).
// Any packed format other than PACK and PERM means the CCS slots, and so
// does conjugate-even data in complex storage whatever the packed format
// holds (the caller may set PACK or PERM after complex storage; the spectrum
// stays n/2 + 1 complex values, as on every other road). A backward member
// reads PERM slots whatever the format when the record's bwd_input_as_perm
// is 1 (the multi-dimensional out-of-place drivers hand it rows in that
// layout).
//
// Frame of a call: the length's core computes from the input into locals (all
// input read before the first store, so in place works), the frame stores
// the values into their slots, CCS and CCE get 0.0 in slots 1 and n + 1, and
// the scale of the direction is applied unless it compares equal to 1.0 or is
// a NaN. Scaled counts: forward n + 2 (CCS slots) or n (PACK, PERM);
// backward n, or n + 2 when the input takes the CCS slots (not read as PERM),
// placement is DFTI_INPLACE and the output is the input array (the two
// elements behind the results still hold the input's R_h and I_h and are
// scaled with them).
//
// Arithmetic: straight-line scalar code of the data's precision, the same
// operations in every build; only the instructions differ (the x87 unit in
// the generic build and for double precision in the SSE build, which keeps
// intermediate values at its own precision). A negated value is 0 - v where
// the precision is SIMD arithmetic in the build and a sign change on the x87
// unit, so a zero result is +0 in one and -0 in the other.
//
// Per-build header: included only by the builds' own sources; the code lands
// in the including build's namespace.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fft_unroll.h"
#include "engine/simd/simd128.h"
#include "records/dft_descriptor.h"
#include "records/dft_spectrum_layout.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace fixed_real {

// c_k = cos(2 pi k / 64) and s_k = sin(2 pi k / 64), k = 0 .. 8, in read-only
// data. The double values are those of the double angle k 2pi/64 (s_2 and s_3
// lie one unit in the last place below the nearest doubles), the single
// values the nearest singles. The shorter lengths take theirs from here:
// cos(pi/4) = c_8, cos(pi/8) = c_4, sin(pi/8) = s_4, cos(2 pi k / 32) = c_2k.
template <class T>
struct consts;
template <>
struct consts<float> {
  static constexpr float c[9] = {1.0f,       0.9951847f, 0.98078525f, 0.95694035f, 0.9238795f,
                                 0.8819213f, 0.8314696f, 0.77301043f, 0.70710677f};
  static constexpr float s[9] = {0.0f,        0.09801714f, 0.19509032f, 0.29028466f, 0.38268343f,
                                 0.47139674f, 0.55557024f, 0.6343933f,  0.70710677f};
};
template <>
struct consts<double> {
  static constexpr double c[9] = {1.0,
                                  0.9951847266721969,
                                  0.9807852804032304,
                                  0.9569403357322088,
                                  0.9238795325112867,
                                  0.881921264348355,
                                  0.8314696123025452,
                                  0.773010453362737,
                                  0.7071067811865476};
  static constexpr double s[9] = {0.0,
                                  0.0980171403295606,
                                  0.19509032201612825,
                                  0.29028467725446233,
                                  0.3826834323650898,
                                  0.47139673682599764,
                                  0.5555702330196022,
                                  0.6343932841636455,
                                  0.7071067811865476};
};

// The lane types of simd128.h (two scalar computations side by side) read
// the constants of their scalar.
template <class L>
  requires requires { typename L::scalar; }
struct consts<L> : consts<typename L::scalar> {};

// The scalar of T: T itself, or the scalar of a lane type.
template <class T>
struct scalar_of {
  using type = T;
};
template <class L>
  requires requires { typename L::scalar; }
struct scalar_of<L> {
  using type = typename L::scalar;
};

// The lane type of a precision where the build runs it on SIMD arithmetic:
// two scalar computations side by side, with the operations of the scalar
// code in each lane.
template <class T>
struct lane_of {};
#if BVR_SIMD_SINGLE
template <>
struct lane_of<float> {
  using type = simd::lane2f;
};
#endif
#if BVR_SIMD_DOUBLE
template <>
struct lane_of<double> {
  using type = simd::lane2d;
};
#endif
template <class T>
inline constexpr bool has_lanes = requires { typename lane_of<T>::type; };

template <class T>
[[gnu::always_inline]] inline T neg(T v) {
  if constexpr (simd_precision<typename scalar_of<T>::type>) {
    return T(0) - v;
  } else {
    return -v;
  }
}

// A complex intermediate value.
template <class T>
struct cx {
  T re, im;
};

template <class T>
[[gnu::always_inline]] inline cx<T> add(cx<T> a, cx<T> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class T>
[[gnu::always_inline]] inline cx<T> sub(cx<T> a, cx<T> b) {
  return {a.re - b.re, a.im - b.im};
}
// a + conj(b), a - conj(b), conj(a - b).
template <class T>
[[gnu::always_inline]] inline cx<T> add_conj(cx<T> a, cx<T> b) {
  return {a.re + b.re, a.im - b.im};
}
template <class T>
[[gnu::always_inline]] inline cx<T> sub_conj(cx<T> a, cx<T> b) {
  return {a.re - b.re, a.im + b.im};
}
template <class T>
[[gnu::always_inline]] inline cx<T> conj_sub(cx<T> a, cx<T> b) {
  return {a.re - b.re, b.im - a.im};
}
// a + i b and a - i b, a - i b read as a + (-i) b.
template <class T>
[[gnu::always_inline]] inline cx<T> add_i(cx<T> a, cx<T> b) {
  return {a.re - b.im, a.im + b.re};
}
template <class T>
[[gnu::always_inline]] inline cx<T> sub_i(cx<T> a, cx<T> b) {
  return {a.re + b.im, a.im - b.re};
}
// Products by -i and +i.
template <class T>
[[gnu::always_inline]] inline cx<T> mul_mi(cx<T> z) {
  return {z.im, neg(z.re)};
}
template <class T>
[[gnu::always_inline]] inline cx<T> mul_i(cx<T> z) {
  return {neg(z.im), z.re};
}
// z (c - i s), the forward rotation: four multiplications. c and s are of
// z's type or, for lane types, scalars that every lane shares.
template <class T, class C>
[[gnu::always_inline]] inline cx<T> rot_fwd(cx<T> z, C c, C s) {
  return {c * z.re + s * z.im, c * z.im - s * z.re};
}
// z (c + i s), the backward rotation.
template <class T, class C>
[[gnu::always_inline]] inline cx<T> rot_bwd(cx<T> z, C c, C s) {
  return {c * z.re - s * z.im, s * z.re + c * z.im};
}
// z (1 - i) sqrt(1/2) and z (1 + i) sqrt(1/2): two multiplications.
template <class T>
[[gnu::always_inline]] inline cx<T> rot8_fwd(cx<T> z) {
  const T a = consts<T>::c[8] * z.re, b = consts<T>::c[8] * z.im;
  return {a + b, b - a};
}
template <class T>
[[gnu::always_inline]] inline cx<T> rot8_bwd(cx<T> z) {
  const T a = consts<T>::c[8] * z.re, b = consts<T>::c[8] * z.im;
  return {a - b, a + b};
}
// z (-1 - i) sqrt(1/2) and z (-1 + i) sqrt(1/2).
template <class T>
[[gnu::always_inline]] inline cx<T> rot24_fwd(cx<T> z) {
  const T a = consts<T>::c[8] * z.re, b = consts<T>::c[8] * z.im;
  return {b - a, neg(a + b)};
}
template <class T>
[[gnu::always_inline]] inline cx<T> rot24_bwd(cx<T> z) {
  const T a = consts<T>::c[8] * z.re, b = consts<T>::c[8] * z.im;
  return {neg(a + b), a - b};
}
// (b0 - i b1)(c - i s), the fold of a forward level: c b0 - s b1 and
// -(s b0 + c b1).
template <class T>
[[gnu::always_inline]] inline cx<T> fold_fwd(T b0, T b1, T c, T s) {
  return {c * b0 - s * b1, neg(s * b0 + c * b1)};
}
template <class T>
[[gnu::always_inline]] inline cx<T> fold8_fwd(T b0, T b1) {
  const T u = consts<T>::c[8] * b0, v = consts<T>::c[8] * b1;
  return {u - v, neg(u + v)};
}

// The halves of N inputs on lanes: A_i = (x_2i + x_(2i+N/2), x_(2i+1) +
// x_(2i+1+N/2)) and B_i the differences, i < N/4.
template <int N, class L, class T>
[[gnu::always_inline]] inline void halves(const T* x, L (&A)[N / 4], L (&B)[N / 4]) {
  unroll<N / 4>([&](auto i) {
    const L lo = L::load(x + 2 * i), hi = L::load(x + 2 * i + N / 2);
    A[i] = lo + hi;
    B[i] = lo - hi;
  });
}

// Lane 0 of lo with lane 1 of hi, both parts (lane types).
template <class L>
[[gnu::always_inline]] inline cx<L> merge(cx<L> lo, cx<L> hi) {
  return {L::merge(lo.re, hi.re), L::merge(lo.im, hi.im)};
}

// The 4-point complex transforms, forward (kernel -i) and backward (+i):
// out_k = sum_j z_j w^(jk), from the sums u0 = z0 + z2, u1 = z1 + z3 and the
// differences u2 = z0 - z2, d = z1 - z3.
template <bool Forward, class T>
[[gnu::always_inline]] inline void dft4_from(cx<T> u0, cx<T> u1, cx<T> u2, cx<T> d, cx<T> (&out)[4]) {
  out[0] = add(u0, u1);
  out[2] = sub(u0, u1);
  out[1] = Forward ? sub_i(u2, d) : add_i(u2, d);
  out[3] = Forward ? add_i(u2, d) : sub_i(u2, d);
}
template <bool Forward, class T>
[[gnu::always_inline]] inline void dft4(cx<T> z0, cx<T> z1, cx<T> z2, cx<T> z3, cx<T> (&out)[4]) {
  dft4_from<Forward>(add(z0, z2), add(z1, z3), sub(z0, z2), sub(z1, z3), out);
}
// The backward 4-point transform of (z0, z1, conj a2, conj a3).
template <class T>
[[gnu::always_inline]] inline void dft4_bwd_conj(cx<T> z0, cx<T> z1, cx<T> a2, cx<T> a3, cx<T> (&out)[4]) {
  dft4_from<false>(add_conj(z0, a2), add_conj(z1, a3), sub_conj(z0, a2), sub_conj(z1, a3), out);
}

// Cores: forward (x -> R_0 .. R_h, I_1 .. I_(h-1)) and backward
// (R, I -> y_0 .. y_(n-1)). The backward cores read only R and I, which the
// frame holds in locals, so they store into the output directly.

// 8 points: halves a_j = x_j + x_(j+4), b_j = x_j - x_(j+4); the even bins
// are the 4-point transform of a, the odd bins come from b with sqrt(1/2).
template <class T>
[[gnu::always_inline]] inline void fwd8(const T* x, T* R, T* I) {
  const T rho = consts<T>::c[8];
  const T a0 = x[0] + x[4], a1 = x[1] + x[5], a2 = x[2] + x[6], a3 = x[3] + x[7];
  const T b0 = x[0] - x[4], b1 = x[1] - x[5], b2 = x[2] - x[6], b3 = x[3] - x[7];
  const T p = a0 + a2, q = a1 + a3;
  R[0] = p + q;
  R[4] = p - q;
  R[2] = a0 - a2;
  I[2] = neg(a1 - a3);
  const T u = b1 * rho, v = b3 * rho;
  R[1] = b0 + (u - v);
  R[3] = b0 - (u - v);
  I[1] = neg(b2 + (u + v));
  I[3] = neg((u + v) - b2);
}

template <class T>
[[gnu::always_inline]] inline void bwd8(const T* R, const T* I, T* y) {
  const T rho = consts<T>::c[8];
  const T s = R[4] + R[0], d = R[0] - R[4], r2 = R[2] + R[2], i2 = I[2] + I[2];
  const T e0 = s + r2, e2 = s - r2, e1 = d - i2, e3 = d + i2;
  const T g = (R[1] + R[3]) + (R[1] + R[3]);
  const T u = (R[1] - R[3]) * rho, v = (I[1] + I[3]) * rho;
  const T m = (u - v) + (u - v);
  const T t = (I[1] - I[3]) + (I[1] - I[3]);
  const T w = (u + v) + (u + v);
  y[0] = e0 + g;
  y[4] = e0 - g;
  y[1] = e1 + m;
  y[5] = e1 - m;
  y[2] = e2 - t;
  y[6] = e2 + t;
  y[3] = e3 - w;
  y[7] = e3 + w;
}

// The combination of a backward split level of length N = 4 Q from its even
// part e and the rotated odd value t_j:
//   v_j = e_j + 2 Re t_j, v_(j+2Q) = e_j - 2 Re t_j,
//   v_(j+Q) = e_(j+Q) - 2 Im t_j, v_(j+3Q) = e_(j+Q) + 2 Im t_j,
// the doublings formed as t + t.
template <int Q, class T>
[[gnu::always_inline]] inline void combine(const T* e, cx<T> t, int j, T* v) {
  const T re2 = t.re + t.re, im2 = t.im + t.im;
  v[j] = e[j] + re2;
  v[j + Q] = e[j + Q] - im2;
  v[j + 2 * Q] = e[j] - re2;
  v[j + 3 * Q] = e[j + Q] + im2;
}

// 32 points backward, a split over the levels 4, 8, 16 and 32: each level's
// even part is the level below it, its odd part a complex backward transform
// of a quarter of its length over the bins 4m + 1 (conjugates above h),
// rotated by e^(+2 pi i j/N) and combined with the even part (combine).
// The 64-point backward member runs it on its even bins.

// Levels 4, 8 and 16: E_0 .. E_15.
template <class T>
[[gnu::always_inline]] inline void bwd32_levels16(const T* R, const T* I, T* E) {
  using K = consts<T>;
  auto X = [&](int k) { return cx<T>{R[k], I[k]}; };
  // Level 4.
  const T s = R[0] + R[16], d = R[0] - R[16];
  const T r8 = R[8] + R[8], i8 = I[8] + I[8];
  const T G[4] = {s + r8, d - i8, s - r8, d + i8};
  // Level 8.
  T F[8];
  combine<2>(G, add_conj(X(4), X(12)), 0, F);
  combine<2>(G, rot8_bwd(sub_conj(X(4), X(12))), 1, F);
  // Level 16.
  cx<T> r[4];
  dft4_bwd_conj(X(2), X(10), X(14), X(6), r);
  const cx<T> t16[4] = {r[0], rot_bwd(r[1], K::c[4], K::s[4]), rot8_bwd(r[2]), rot_bwd(r[3], K::s[4], K::c[4])};
  unroll<4>([&](auto j) { combine<4>(F, t16[j], j, E); });
}

// Level 32's sums and differences: p_m = a + conj b, q_m = a - conj b for
// (a, b) = (X_1, X_15), (X_5, X_11), (X_9, X_7), (X_13, X_3).
template <class T>
[[gnu::always_inline]] inline void bwd32_pairs(const T* R, const T* I, cx<T> (&p)[4], cx<T> (&q)[4]) {
  auto X = [&](int k) { return cx<T>{R[k], I[k]}; };
  unroll<4>([&](auto m) {
    p[m] = add_conj(X(4 * m + 1), X(15 - 4 * m));
    q[m] = sub_conj(X(4 * m + 1), X(15 - 4 * m));
  });
}

template <class T>
[[gnu::always_inline]] inline void bwd32(const T* R, const T* I, T* y) {
  using K = consts<T>;
  T E[16];
  bwd32_levels16(R, I, E);
  // Level 32: the backward 8-point transform of (X_1, X_5, X_9, X_13,
  // conj X_15, conj X_11, conj X_7, conj X_3) by one radix-2 step.
  cx<T> p[4], q[4];
  bwd32_pairs(R, I, p, q);
  q[1] = rot8_bwd(q[1]);
  q[2] = mul_i(q[2]);
  q[3] = rot24_bwd(q[3]);
  cx<T> ve[4], vo[4];
  dft4<false>(p[0], p[1], p[2], p[3], ve);
  dft4<false>(q[0], q[1], q[2], q[3], vo);
  const cx<T> t[8] = {ve[0],
                      rot_bwd(vo[0], K::c[2], K::s[2]),
                      rot_bwd(ve[1], K::c[4], K::s[4]),
                      rot_bwd(vo[1], K::c[6], K::s[6]),
                      rot8_bwd(ve[2]),
                      rot_bwd(vo[2], K::s[6], K::c[6]),
                      rot_bwd(ve[3], K::s[4], K::c[4]),
                      rot_bwd(vo[3], K::s[2], K::c[2])};
  unroll<8>([&](auto j) { combine<8>(E, t[j], j, y); });
}

// The same transform with level 32 on lanes: its two 4-point transforms side
// by side (sums in lane 0, differences in lane 1), which gives the rotated
// values t_2m and t_(2m+1) side by side and the combination neighbouring
// outputs. Every value comes from the operations of bwd32.
template <class T>
[[gnu::always_inline]] inline void bwd32_lanes(const T* R, const T* I, T* y) {
  using L = typename lane_of<T>::type;
  using K = consts<T>;
  T E[16];
  bwd32_levels16(R, I, E);
  cx<T> p[4], q[4];
  bwd32_pairs(R, I, p, q);
  cx<L> z[4];
  unroll<4>([&](auto m) { z[m] = {L(p[m].re, q[m].re), L(p[m].im, q[m].im)}; });
  z[1] = merge(z[1], rot8_bwd(z[1]));
  z[2] = merge(z[2], mul_i(z[2]));
  z[3] = merge(z[3], rot24_bwd(z[3]));
  cx<L> v[4];  // (ve_m, vo_m)
  dft4<false>(z[0], z[1], z[2], z[3], v);
  const cx<L> t[4] = {merge(v[0], rot_bwd(v[0], L(K::c[2]), L(K::s[2]))),
                      rot_bwd(v[1], L(K::c[4], K::c[6]), L(K::s[4], K::s[6])),
                      merge(rot8_bwd(v[2]), rot_bwd(v[2], L(K::s[6]), L(K::c[6]))),
                      rot_bwd(v[3], L(K::s[4], K::s[2]), L(K::c[4], K::c[2]))};
  unroll<4>([&](auto m) {
    constexpr int j = 2 * m;
    const L re2 = t[m].re + t[m].re, im2 = t[m].im + t[m].im;
    const L e0(E[j], E[j + 1]), e1(E[j + 8], E[j + 9]);
    L::store(y + j, e0 + re2);
    L::store(y + j + 8, e1 - im2);
    L::store(y + j + 16, e0 - re2);
    L::store(y + j + 24, e1 + im2);
  });
}

// The frame.

struct slots {
  std::ptrdiff_t off;   // added to 2k (R_k) and 2k + 1 (I_k)
  std::ptrdiff_t half;  // slot of R_h
  bool pairs;           // CCS slots: n + 2 elements, zeros in 1 and n + 1
};

[[gnu::always_inline]] inline slots slots_of(int32_t format, int n) {
  if (format == DFTI_PACK_FORMAT) return {-1, n - 1, false};
  if (format == DFTI_PERM_FORMAT) return {0, 1, false};
  return {0, n, true};
}

// Multiplies count elements by f unless f compares equal to 1.0 or is a NaN.
template <class T>
[[gnu::always_inline]] inline void scale(T* out, int count, T f) {
  if (f == T(1) || f != f) {
    return;
  }
  for (int i = 0; i < count; ++i) {
    out[i] = out[i] * f;
  }
}

// The record's factor of the member's precision.
template <class T>
[[gnu::always_inline]] inline T of_precision(float single, double dbl) {
  if constexpr (sizeof(T) == sizeof(float)) {
    return single;
  } else {
    return dbl;
  }
}

// Stores R_0 .. R_h and I_1 .. I_(h-1) into their slots.
template <class T, int N>
[[gnu::always_inline]] inline void store_spectrum(const T* R, const T* I, T* out, slots s) {
  constexpr int h = N / 2;
  out[0] = R[0];
  unroll<h - 1>([&](auto j) {
    constexpr int k = j + 1;
    out[2 * k + s.off] = R[k];
    out[2 * k + 1 + s.off] = I[k];
  });
  out[s.half] = R[h];
}

// The cores of a length that has a lanes form, by build: the lanes form
// where the precision has lanes, else the scalar form (forward: into R and I,
// then into the slots). The forms come as generic lambdas, so a build
// instantiates only the one it runs; the lambdas are marked always_inline, so
// the member stays one straight-line body.
template <class T, int N, class Scalar, class Lanes>
[[gnu::always_inline]] inline void forward_by_build(const T* x, T* out, const dft_descriptor_rec* rec, Scalar scalar,
                                                    Lanes lanes) {
  if constexpr (has_lanes<T>) {
    lanes(x, out, slots_of(dft_spectrum_format(rec), N));
  } else {
    T R[N / 2 + 1], I[N / 2 + 1];
    scalar(x, R, I);
    store_spectrum<T, N>(R, I, out, slots_of(dft_spectrum_format(rec), N));
  }
}
template <class T, class Scalar, class Lanes>
[[gnu::always_inline]] inline void backward_by_build(const T* R, const T* I, T* y, Scalar scalar, Lanes lanes) {
  if constexpr (has_lanes<T>) {
    lanes(R, I, y);
  } else {
    scalar(R, I, y);
  }
}

// Core is (x, R, I) -> void, or (x, out, record) -> void for a core that
// stores into the slots itself.
template <class T, int N, auto Core>
[[gnu::always_inline]] inline int32_t run_forward(const void* input, void* output, const dft_descriptor_rec* rec) {
  constexpr int h = N / 2;
  T* const out = static_cast<T*>(output);
  if constexpr (requires { Core(static_cast<const T*>(input), out, rec); }) {
    Core(static_cast<const T*>(input), out, rec);
  } else {
    T R[h + 1], I[h + 1];
    Core(static_cast<const T*>(input), R, I);
    store_spectrum<T, N>(R, I, out, slots_of(dft_spectrum_format(rec), N));
  }
  const slots s = slots_of(dft_spectrum_format(rec), N);
  if (s.pairs) {
    out[1] = T(0);
    out[N + 1] = T(0);
  }
  scale(out, s.pairs ? N + 2 : N, of_precision<T>(rec->forward_scale_s, rec->forward_scale_d));
  return DFTI_NO_ERROR;
}

template <class T, int N, void (*Core)(const T*, const T*, T*)>
[[gnu::always_inline]] inline int32_t run_backward(const void* input, void* output, const dft_descriptor_rec* rec) {
  constexpr int h = N / 2;
  const slots s = slots_of(rec->bwd_input_as_perm == 1 ? DFTI_PERM_FORMAT : dft_spectrum_format(rec), N);
  const T* const in = static_cast<const T*>(input);
  T R[h + 1], I[h + 1] = {};
  R[0] = in[0];
  unroll<h - 1>([&](auto j) {
    constexpr int k = j + 1;
    R[k] = in[2 * k + s.off];
    I[k] = in[2 * k + 1 + s.off];
  });
  R[h] = in[s.half];
  T* const out = static_cast<T*>(output);
  Core(R, I, out);
  const bool keeps_tail = s.pairs && rec->placement == DFTI_INPLACE && output == input;
  scale(out, keeps_tail ? N + 2 : N, of_precision<T>(rec->backward_scale_s, rec->backward_scale_d));
  return DFTI_NO_ERROR;
}

}  // namespace fixed_real
BVR_END

// The four members of length n of the including build, over the length's
// forward and backward cores.
#define BVR_FIXED_REAL_MEMBERS(n, fwd_core, bwd_core)                                                      \
  int32_t BVR_SFX(dft_codelet_forward_s##n)(void* input, void* output, dft_descriptor_rec* record, void*) {  \
    return fixed_real::run_forward<float, n, &fwd_core<float>>(input, output, record);                      \
  }                                                                                                          \
  int32_t BVR_SFX(dft_codelet_backward_s##n)(void* input, void* output, dft_descriptor_rec* record, void*) { \
    return fixed_real::run_backward<float, n, &bwd_core<float>>(input, output, record);                     \
  }                                                                                                          \
  int32_t BVR_SFX(dft_codelet_forward_d##n)(void* input, void* output, dft_descriptor_rec* record, void*) {  \
    return fixed_real::run_forward<double, n, &fwd_core<double>>(input, output, record);                    \
  }                                                                                                          \
  int32_t BVR_SFX(dft_codelet_backward_d##n)(void* input, void* output, dft_descriptor_rec* record, void*) { \
    return fixed_real::run_backward<double, n, &bwd_core<double>>(input, output, record);                   \
  }
