// Fixed-length real transforms of 16 points, split into halves like the
// shorter lengths: the even bins are the 8-point transform of the sums
// x_j + x_(j+8), the odd bins come from the differences with the factors
// sqrt(1/2), cos(pi/8) and sin(pi/8); backward mirrors it. The frame (slots,
// zeros, scaling) is in dft_codelet_arith.h.
#include "real/fixed/dft_codelets.h"

#include "real/fixed/dft_codelet_arith.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace fixed_real {
namespace {

template <class T>
[[gnu::always_inline]] inline void fwd16(const T* x, T* R, T* I) {
  using K = consts<T>;
  const T rho = K::c[8], gam = K::c[4], sig = K::s[4];
  T a[8], b[8];
  unroll<8>([&](auto j) {
    a[j] = x[j] + x[j + 8];
    b[j] = x[j] - x[j + 8];
  });
  // Even bins: bin k of the 8-point transform of a is bin 2k here.
  T R8[5], I8[5];
  fwd8(a, R8, I8);
  unroll<5>([&](auto k) { R[2 * k] = R8[k]; });
  unroll<3>([&](auto j) { I[2 * (j + 1)] = I8[j + 1]; });
  // Odd bins.
  const T u = b[2] * rho, v = b[6] * rho, d = u - v, e = u + v;
  const T J = gam * b[1] - sig * b[5], Kq = sig * b[3] - gam * b[7];
  const T L = sig * b[1] + gam * b[5], M = gam * b[3] + sig * b[7];
  R[1] = (b[0] + d) + (J + Kq);
  R[7] = (b[0] + d) - (J + Kq);
  R[3] = (b[0] - d) - (M - L);
  R[5] = (b[0] - d) + (M - L);
  I[1] = neg((b[4] + e) + (L + M));
  I[7] = neg((L + M) - (b[4] + e));
  I[3] = neg((e - b[4]) + (J - Kq));
  I[5] = (e - b[4]) - (J - Kq);
}

// The same transform on lanes, storing into the slots (all input read
// before): the halves on neighbours (j, j + 1), the odd bins from (b_1, b_3)
// and (b_5, b_7) side by side; where two lanes take different operations,
// both run on both lanes and merge keeps each lane's own. Every value comes
// from the operations of fwd16 on the same operands.
template <class T>
[[gnu::always_inline]] inline void fwd16_lanes(const T* x, T* out, slots s) {
  using L = typename lane_of<T>::type;
  using K = consts<T>;
  const T rho = K::c[8];
  L A[4], B[4];  // (a_2i, a_2i+1), (b_2i, b_2i+1)
  halves<16>(x, A, B);
  auto put = [&](int k, L v) { L::store(out + 2 * k + s.off, v); };
  L lo, hi;
  // Even bins: the 8-point transform of a (fwd8), its halves on neighbours.
  const L P0 = A[0] + A[2], P1 = A[1] + A[3];  // (a_0 + a_4, a_1 + a_5), ..
  const L Q0 = A[0] - A[2], Q1 = A[1] - A[3];
  const L pq = P0 + P1, h = P0 - P1;
  const T p = pq.lane0(), q = pq.lane1();
  out[0] = p + q;
  out[s.half] = p - q;
  put(4, L::merge(h, neg(h)));
  const L U = Q0 * rho, V = Q1 * rho;  // lane 1: u, v of fwd8
  const L dv = L::swap(U - V), ev = L::swap(U + V);
  L::transpose(Q0 + dv, neg(Q1 + ev), &lo, &hi);
  put(2, lo);
  L::transpose(Q0 - dv, neg(ev - Q1), &lo, &hi);
  put(6, lo);
  // Odd bins.
  const L u = B[1] * rho, v = B[3] * rho, d = u - v, e = u + v;  // lane 0
  L b13, b57;
  L::transpose(B[0], B[1], &lo, &b13);
  L::transpose(B[2], B[3], &lo, &b57);
  const L gs(K::c[4], K::s[4]), sg(K::s[4], K::c[4]);
  const L JK = gs * b13 - sg * b57, LM = sg * b13 + gs * b57;  // (J, Kq), (L, M)
  const L jkp = JK + L::swap(JK), jkm = JK - L::swap(JK);      // lane 0: J + Kq, J - Kq
  const L lmp = LM + L::swap(LM), mlm = L::swap(LM) - LM;      // lane 0: L + M, M - L
  L X, Y, W, Z;
  L::transpose(B[0] + d, B[0] - d, &X, &hi);  // (b_0 + d, b_0 - d)
  L::transpose(jkp, mlm, &Y, &hi);            // (J + Kq, M - L)
  L::transpose(B[2] + e, e - B[2], &W, &hi);  // (b_4 + e, e - b_4)
  L::transpose(lmp, jkm, &Z, &hi);            // (L + M, J - Kq)
  const L R15 = X + Y, R73 = X - Y;           // (R_1, R_5), (R_7, R_3)
  const L I13 = neg(W + Z), ZW = Z - W, I_5 = W - Z;
  L::transpose(R15, L::merge(I13, I_5), &lo, &hi);
  put(1, lo);
  put(5, hi);
  L::transpose(R73, L::merge(neg(ZW), I13), &lo, &hi);
  put(7, lo);
  put(3, hi);
}

template <class T>
[[gnu::always_inline]] inline void fwd16_core(const T* x, T* out, const dft_descriptor_rec* rec) {
  forward_by_build<T, 16>(x, out, rec,
      [](auto... a) __attribute__((always_inline)) { fwd16(a...); },
      [](auto... a) __attribute__((always_inline)) { fwd16_lanes(a...); });
}

template <class T>
[[gnu::always_inline]] inline void bwd16(const T* R, const T* I, T* y) {
  using K = consts<T>;
  const T rho = K::c[8], gam = K::c[4], sig = K::s[4];
  // Even part: the 8-point backward transform of the even bins.
  T R8[5], I8[5] = {};
  unroll<5>([&](auto k) { R8[k] = R[2 * k]; });
  unroll<3>([&](auto j) { I8[j + 1] = I[2 * (j + 1)]; });
  T e[8];
  bwd8(R8, I8, e);
  // Odd part.
  const T T0 = (R[1] + R[7]) + (R[5] + R[3]);
  const T T4 = (I[1] - I[7]) + (I[5] - I[3]);
  const T P = (R[1] - R[7]) - (I[5] + I[3]), Q = (I[1] + I[7]) + (R[5] - R[3]);
  const T P2 = (R[1] - R[7]) + (I[5] + I[3]), Q2 = (I[1] + I[7]) - (R[5] - R[3]);
  const T L = ((R[1] + R[7]) - (R[5] + R[3])) * rho;
  const T M = ((I[1] - I[7]) - (I[5] - I[3])) * rho;
  const T K1 = gam * P - sig * Q, K5 = sig * P + gam * Q;
  const T K3 = sig * P2 - gam * Q2, K7 = gam * P2 + sig * Q2;
  const T t0 = T0 + T0, t4 = T4 + T4, k1 = K1 + K1, k5 = K5 + K5, k3 = K3 + K3, k7 = K7 + K7;
  const T lm = (L - M) + (L - M), lp = (L + M) + (L + M);
  // y_j = e_j + v, y_(j+8) = e_j - v, or the other way round.
  auto plus_minus = [&](int j, T v) {
    y[j] = e[j] + v;
    y[j + 8] = e[j] - v;
  };
  auto minus_plus = [&](int j, T v) {
    y[j] = e[j] - v;
    y[j + 8] = e[j] + v;
  };
  plus_minus(0, t0);
  minus_plus(4, t4);
  plus_minus(1, k1);
  minus_plus(5, k5);
  plus_minus(2, lm);
  minus_plus(6, lp);
  plus_minus(3, k3);
  minus_plus(7, k7);
}

}  // namespace
}  // namespace fixed_real

BVR_FIXED_REAL_MEMBERS(16, fixed_real::fwd16_core, fixed_real::bwd16)

BVR_END
