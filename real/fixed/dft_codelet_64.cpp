// Fixed-length real transforms of 64 points.
//
// Forward: the inputs split by residue modulo 8 go through eight real 8-point
// transforms G_r; one radix-4 step joins G_p, G_(p+2), G_(p+4), G_(p+6) into
// the 32-point spectra Y_p of the even (p = 0) and odd (p = 1) samples, with
// the twiddles w^(2sq) (w = e^(-2 pi i/64)); one radix-2 step joins those:
// X_k = Y_0[k] + w^k Y_1[k], X_(32-k) = conj(Y_0[k] - w^k Y_1[k]).
// 146 multiplications.
//
// Backward: a conjugate-pair split on the spectrum index. The even bins
// X_0, X_2, .., X_32 run the 32-point backward core (dft_codelet_arith.h)
// and give e_0 .. e_31; the odd part is the 16-point complex backward
// transform (radix 4 by 4) of X_1, X_5, .., X_29, conj X_31, conj X_27, ..,
// conj X_3, rotated by e^(+2 pi i j/64) and combined as
// y_j = e_j + 2 Re t_j, y_(j+32) = e_j - 2 Re t_j,
// y_(j+16) = e_(j+16) - 2 Im t_j, y_(j+48) = e_(j+16) + 2 Im t_j.
// 124 multiplications.
//
// The frame (slots, zeros, scaling) is in dft_codelet_arith.h.
#include "real/fixed/dft_codelets.h"

#include "real/fixed/dft_codelet_arith.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace fixed_real {
namespace {

// Bins 0 .. 4 of a real 8-point transform: bins 0 and 4 real.
template <class T>
struct bins8 {
  T b0, b4;
  cx<T> b1, b2, b3;
};

// The real 8-point transform of x_r, x_(r+8), .., x_(r+56).
template <class T, int r>
[[gnu::always_inline]] inline bins8<T> real8(const T* x) {
  const T rho = consts<T>::c[8];
  const T a0 = x[r] + x[r + 32], a1 = x[r] - x[r + 32];
  const T a2 = x[r + 16] + x[r + 48], a3 = x[r + 16] - x[r + 48];
  const T a4 = x[r + 8] + x[r + 40], a5 = x[r + 8] - x[r + 40];
  const T a6 = x[r + 24] + x[r + 56], a7 = x[r + 24] - x[r + 56];
  const T u = rho * a5, v = rho * a7;
  return {(a0 + a2) + (a4 + a6),
          (a0 + a2) - (a4 + a6),
          {a1 + (u - v), neg(a3 + (u + v))},
          {a0 - a2, neg(a4 - a6)},
          {a1 - (u - v), a3 - (u + v)}};
}

// z w^18: w^18 = -s_2 - i c_2.
template <class T>
[[gnu::always_inline]] inline cx<T> rot18_fwd(cx<T> z) {
  using K = consts<T>;
  return {K::c[2] * z.im - K::s[2] * z.re, neg(K::s[2] * z.im + K::c[2] * z.re)};
}

// The butterfly of bin q (1, 2 or 3) of the radix-4 step, from the rotated
// H_0 .. H_3 into Y[q], Y[q+8], Y[16-q], Y[8-q].
template <class T>
[[gnu::always_inline]] inline void radix4_bins(cx<T> H0, cx<T> H1, cx<T> H2, cx<T> H3, int q, cx<T>* Y) {
  const cx<T> A = add(H0, H2), B = sub(H0, H2), E = add(H1, H3), F = sub(H1, H3);
  Y[q] = add(A, E);
  Y[q + 8] = sub_i(B, F);
  Y[16 - q] = conj_sub(A, E);
  Y[8 - q] = {B.re - F.im, neg(B.im + F.re)};
}

// Y_p[0 .. 16] from the 8-point bins of residues p, p + 2, p + 4, p + 6.
template <class T>
[[gnu::always_inline]] inline void radix4_step(const bins8<T>& G0, const bins8<T>& G1, const bins8<T>& G2,
                                               const bins8<T>& G3, cx<T>* Y) {
  using K = consts<T>;
  {  // q = 0: real values, no twiddle.
    const T A = G0.b0 + G2.b0, B = G0.b0 - G2.b0, E = G1.b0 + G3.b0, F = G1.b0 - G3.b0;
    Y[0] = {A + E, T(0)};
    Y[8] = {B, neg(F)};
    Y[16] = {A - E, T(0)};
  }
  radix4_bins(G0.b1, rot_fwd(G1.b1, K::c[2], K::s[2]), rot_fwd(G2.b1, K::c[4], K::s[4]),
              rot_fwd(G3.b1, K::c[6], K::s[6]), 1, Y);
  radix4_bins(G0.b2, rot_fwd(G1.b2, K::c[4], K::s[4]), rot8_fwd(G2.b2), rot_fwd(G3.b2, K::s[4], K::c[4]), 2, Y);
  radix4_bins(G0.b3, rot_fwd(G1.b3, K::c[6], K::s[6]), rot_fwd(G2.b3, K::s[4], K::c[4]), rot18_fwd(G3.b3), 3, Y);
  {  // q = 4: real values rotated by w^8, w^16 = -i and w^24.
    const T h0 = G0.b4, r2 = G2.b4;
    const T m1 = K::c[8] * G1.b4, m3 = K::c[8] * G3.b4;
    Y[4] = {h0 + (m1 - m3), neg(r2 + (m1 + m3))};
    Y[12] = {h0 - (m1 - m3), r2 - (m1 + m3)};
  }
}

template <class T>
[[gnu::always_inline]] inline void fwd64(const T* x, T* R, T* I) {
  using K = consts<T>;
  const bins8<T> G[8] = {real8<T, 0>(x), real8<T, 1>(x), real8<T, 2>(x), real8<T, 3>(x),
                         real8<T, 4>(x), real8<T, 5>(x), real8<T, 6>(x), real8<T, 7>(x)};
  cx<T> Y0[17], Y1[17];
  radix4_step(G[0], G[2], G[4], G[6], Y0);
  radix4_step(G[1], G[3], G[5], G[7], Y1);
  // The radix-2 step.
  R[0] = Y0[0].re + Y1[0].re;
  R[32] = Y0[0].re - Y1[0].re;
  R[16] = Y0[16].re;
  I[16] = neg(Y1[16].re);
  unroll<15>([&](auto i) {
    constexpr int k = i + 1;
    cx<T> t;
    if constexpr (k < 8) {
      t = rot_fwd(Y1[k], K::c[k], K::s[k]);
    } else if constexpr (k == 8) {
      t = rot8_fwd(Y1[k]);
    } else {
      t = rot_fwd(Y1[k], K::s[16 - k], K::c[16 - k]);
    }
    const cx<T> lo = add(Y0[k], t), hi = conj_sub(Y0[k], t);
    R[k] = lo.re;
    I[k] = lo.im;
    R[32 - k] = hi.re;
    I[32 - k] = hi.im;
  });
}

// w_(b,j) rotated by e^(+2 pi i 4jb/64), for b, j = 1 .. 3.
template <class T, int b, int j>
[[gnu::always_inline]] inline cx<T> rot16_bwd(cx<T> z) {
  using K = consts<T>;
  constexpr int angle = 4 * b * j;
  if constexpr (angle == 4) {
    return rot_bwd(z, K::c[4], K::s[4]);
  } else if constexpr (angle == 8) {
    return rot8_bwd(z);
  } else if constexpr (angle == 12) {
    return rot_bwd(z, K::s[4], K::c[4]);
  } else if constexpr (angle == 16) {
    return mul_i(z);
  } else if constexpr (angle == 24) {
    return rot24_bwd(z);
  } else {  // 36: cos = -c_4, sin = -s_4
    return {K::s[4] * z.im - K::c[4] * z.re, neg(K::s[4] * z.re + K::c[4] * z.im)};
  }
}

template <class T>
[[gnu::always_inline]] inline void bwd64(const T* R, const T* I, T* y) {
  using K = consts<T>;
  // Even part: the 32-point backward transform of X_0, X_2, .., X_32.
  T R2[17], I2[17] = {};
  unroll<17>([&](auto k) { R2[k] = R[2 * k]; });
  unroll<15>([&](auto j) { I2[j + 1] = I[2 * (j + 1)]; });
  T e[32];
  bwd32(R2, I2, e);
  // Odd part: u_m = X_(4m+1) for m < 8, conj X_(63-4m) above; the 4-point
  // transforms over b, b + 4, b + 8, b + 12 take the conjugates in their
  // sums.
  auto X = [&](int k) { return cx<T>{R[k], I[k]}; };
  cx<T> w[4][4];
  unroll<4>([&](auto b) { dft4_bwd_conj(X(4 * b + 1), X(4 * b + 17), X(31 - 4 * b), X(15 - 4 * b), w[b]); });
  unroll<3>([&](auto bi) {
    constexpr int b = bi + 1;
    unroll<3>([&](auto ji) {
      constexpr int j = ji + 1;
      w[b][j] = rot16_bwd<T, b, j>(w[b][j]);
    });
  });
  cx<T> z[16];
  unroll<4>([&](auto j) {
    cx<T> out[4];
    dft4<false>(w[0][j], w[1][j], w[2][j], w[3][j], out);
    z[j] = out[0];
    z[j + 4] = out[1];
    z[j + 8] = out[2];
    z[j + 12] = out[3];
  });
  // Rotations and the combination, four outputs per j.
  unroll<16>([&](auto j) {
    cx<T> t;
    if constexpr (j == 0) {
      t = z[0];
    } else if constexpr (j < 8) {
      t = rot_bwd(z[j], K::c[j], K::s[j]);
    } else if constexpr (j == 8) {
      t = rot8_bwd(z[j]);
    } else {
      t = rot_bwd(z[j], K::s[16 - j], K::c[16 - j]);
    }
    combine<16>(e, t, j, y);
  });
}

}  // namespace
}  // namespace fixed_real

BVR_FIXED_REAL_MEMBERS(64, fixed_real::fwd64, fixed_real::bwd64)

BVR_END
