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

BVR_FIXED_REAL_MEMBERS(16, fixed_real::fwd16, fixed_real::bwd16)

BVR_END
