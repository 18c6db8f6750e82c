// Butterflies of the ordered mixed-radix passes, written once over a complex
// value type C and shared by the x87 passes (C = one scalar complex value) and
// the SSE2 passes (C = two or four columns of a stage in split registers, or a
// complex value held in one register).
//
// A type C provides C + C, C - C, C * Real (both parts times a real constant)
// and C::ip<Fwd>(v): i*v for the forward transform, -i*v for the inverse.
// With that one rule the inverse butterflies are the forward ones with the sign
// of every i-term exchanged. The vector types also form u + ip(v) and
// u - ip(v) in one step (C::add_ip, C::sub_ip); the builds that choose it
// (traits::mixed_fused_ip) take that form, the others form ip(v) first.
//
// The header has code, so it puts it in the including build's namespace (or,
// for the one copy compiled once, in bvr::mr_common) and inside an unnamed
// namespace: no two builds can ever share an instantiation.
#pragma once

#if defined(BVR_NS)
#define BVR_MR_BODY_NS BVR_NS
#else
#define BVR_MR_BODY_NS mr_common
#endif

namespace bvr {
namespace BVR_MR_BODY_NS {
namespace {

// Butterfly constants as each precision stores them: H = -1/2, S3 = -sin 120,
// C1 = cos 72, C2 = cos 144, S1 = -sin 72, S2 = -sin 144, and for the radix-5
// form with fewer products Q = (C1 + C2)/2 = -1/4 and D = (C1 - C2)/2 =
// sqrt(5)/4. The double values of
// C2 and S2 are the ones the library has always used, one unit in the last
// place off the nearest doubles; keeping them keeps results reproducible.
template <class Real>
struct mr_consts;
template <>
struct mr_consts<double> {
  static constexpr double H = -0.5;
  static constexpr double S3 = -0.8660254037844386;
  static constexpr double C1 = 0.30901699437494745;
  static constexpr double C2 = -0.8090169943749473;
  static constexpr double S1 = -0.9510565162951535;
  static constexpr double S2 = -0.5877852522924732;
  static constexpr double Q = -0.25;
  static constexpr double D = 0.5590169943749475;
};
template <>
struct mr_consts<float> {
  static constexpr float H = -0.5f;
  static constexpr float S3 = -0.8660254f;
  static constexpr float C1 = 0.309017f;
  static constexpr float C2 = -0.809017f;
  static constexpr float S1 = -0.95105654f;
  static constexpr float S2 = -0.58778524f;
  static constexpr float Q = -0.25f;
  static constexpr float D = 0.559017f;
};

template <bool Fwd, class C>
inline C mr_ip(const C& v) {
  return C::template ip<Fwd>(v);
}

// Whether u +/- ip(v) is formed with C's one-step add_ip / sub_ip: in the
// builds that choose it, for the types that have them. Both forms give the
// same values; they differ in their instructions (and in the sign a NaN
// passed through may take), and each build keeps the form it has always had.
template <class C>
inline constexpr bool mr_fused_ip =
#if defined(BVR_NS)
    traits::mixed_fused_ip && requires(const C& c) { C::template add_ip<true>(c, c); };
#else
    false;
#endif

// u + ip<Fwd>(v) and u - ip<Fwd>(v).
template <bool Fwd, class C>
inline C mr_add_ip(const C& u, const C& v) {
  if constexpr (mr_fused_ip<C>) return C::template add_ip<Fwd>(u, v);
  else return u + mr_ip<Fwd>(v);
}
template <bool Fwd, class C>
inline C mr_sub_ip(const C& u, const C& v) {
  if constexpr (mr_fused_ip<C>) return C::template sub_ip<Fwd>(u, v);
  else return u - mr_ip<Fwd>(v);
}

// X_0 = t_0 + t_1, X_1 = t_0 - t_1.
template <class C>
inline void mr_bf2(const C* t, C* X) {
  const C s = t[0] + t[1], d = t[0] - t[1];
  X[0] = s;
  X[1] = d;
}

// a = t1 + t2, d = t1 - t2, m = t0 + H a; X1 = m + i S3 d, X2 = m - i S3 d
// (i read as -i in the inverse, here and below).
template <bool Fwd, class Real, class C>
inline void mr_bf3(const C* t, C* X) {
  using K = mr_consts<Real>;
  const C a = t[1] + t[2];
  const C d = t[1] - t[2];
  const C m = t[0] + a * K::H;
  const C v = d * K::S3;
  X[0] = t[0] + a;
  X[1] = mr_add_ip<Fwd>(m, v);
  X[2] = mr_sub_ip<Fwd>(m, v);
}

// X0 = s0 + s1, X2 = s0 - s1, X1 = d0 - i d1, X3 = d0 + i d1.
template <bool Fwd, class C>
inline void mr_bf4(const C* t, C* X) {
  const C s0 = t[0] + t[2], d0 = t[0] - t[2];
  const C s1 = t[1] + t[3], d1 = t[1] - t[3];
  X[0] = s0 + s1;
  X[2] = s0 - s1;
  X[1] = mr_sub_ip<Fwd>(d0, d1);
  X[3] = mr_add_ip<Fwd>(d0, d1);
}

// a1 = t1 + t4, d1 = t1 - t4, a2 = t2 + t3, d2 = t2 - t3;
// A1 = t0 + C1 a1 + C2 a2, A2 = t0 + C2 a1 + C1 a2,
// B1 = S1 d1 + S2 d2, B2 = S2 d1 - S1 d2;
// X1 = A1 + i B1, X4 = A1 - i B1, X2 = A2 + i B2, X3 = A2 - i B2.
template <bool Fwd, class Real, class C>
inline void mr_bf5(const C* t, C* X) {
  using K = mr_consts<Real>;
  const C a1 = t[1] + t[4], d1 = t[1] - t[4];
  const C a2 = t[2] + t[3], d2 = t[2] - t[3];
  const C A1 = t[0] + a1 * K::C1 + a2 * K::C2;
  const C A2 = t[0] + a1 * K::C2 + a2 * K::C1;
  const C B1 = d1 * K::S1 + d2 * K::S2;
  const C B2 = d1 * K::S2 - d2 * K::S1;
  X[0] = t[0] + a1 + a2;
  X[1] = mr_add_ip<Fwd>(A1, B1);
  X[4] = mr_sub_ip<Fwd>(A1, B1);
  X[2] = mr_add_ip<Fwd>(A2, B2);
  X[3] = mr_sub_ip<Fwd>(A2, B2);
}

// The butterfly of radix R (2 to 5) on t into X.
template <int R, bool Fwd, class Real, class C>
inline void mr_bf(const C* t, C* X) {
  if constexpr (R == 2) {
    mr_bf2(t, X);
  } else if constexpr (R == 3) {
    mr_bf3<Fwd, Real>(t, X);
  } else if constexpr (R == 4) {
    mr_bf4<Fwd>(t, X);
  } else {
    static_assert(R == 5, "radix 2 to 5");
    mr_bf5<Fwd, Real>(t, X);
  }
}

}  // namespace
}  // namespace BVR_MR_BODY_NS
}  // namespace bvr
