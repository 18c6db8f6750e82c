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

// The real 8-point transform of x_r, x_(r+8), .., x_(r+56), with at(j) the
// value x_(r+j) (or, for a lane type, the lanes of residues r and r + 1).
template <class T, class At>
[[gnu::always_inline]] inline bins8<T> real8(At at) {
  const auto rho = consts<T>::c[8];
  const T a0 = at(0) + at(32), a1 = at(0) - at(32);
  const T a2 = at(16) + at(48), a3 = at(16) - at(48);
  const T a4 = at(8) + at(40), a5 = at(8) - at(40);
  const T a6 = at(24) + at(56), a7 = at(24) - at(56);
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

// Bin q (0 .. 4) of the radix-4 step: Y_p[q], Y_p[q+8], Y_p[16-q] and
// Y_p[8-q] (q = 0: Y_p[0], Y_p[8], Y_p[16]; q = 4: Y_p[4], Y_p[12]) from the
// 8-point bins of residues p, p + 2, p + 4, p + 6.
template <int q, class T>
[[gnu::always_inline]] inline void radix4_bin(const bins8<T>& G0, const bins8<T>& G1, const bins8<T>& G2,
                                              const bins8<T>& G3, cx<T>* Y) {
  using K = consts<T>;
  if constexpr (q == 0) {  // real values, no twiddle
    const T A = G0.b0 + G2.b0, B = G0.b0 - G2.b0, E = G1.b0 + G3.b0, F = G1.b0 - G3.b0;
    Y[0] = {A + E, T(0)};
    Y[8] = {B, neg(F)};
    Y[16] = {A - E, T(0)};
  } else if constexpr (q == 1) {
    radix4_bins(G0.b1, rot_fwd(G1.b1, K::c[2], K::s[2]), rot_fwd(G2.b1, K::c[4], K::s[4]),
                rot_fwd(G3.b1, K::c[6], K::s[6]), 1, Y);
  } else if constexpr (q == 2) {
    radix4_bins(G0.b2, rot_fwd(G1.b2, K::c[4], K::s[4]), rot8_fwd(G2.b2), rot_fwd(G3.b2, K::s[4], K::c[4]), 2, Y);
  } else if constexpr (q == 3) {
    radix4_bins(G0.b3, rot_fwd(G1.b3, K::c[6], K::s[6]), rot_fwd(G2.b3, K::s[4], K::c[4]), rot18_fwd(G3.b3), 3,
                Y);
  } else {  // real values rotated by w^8, w^16 = -i and w^24
    const T h0 = G0.b4, r2 = G2.b4;
    const T m1 = K::c[8] * G1.b4, m3 = K::c[8] * G3.b4;
    Y[4] = {h0 + (m1 - m3), neg(r2 + (m1 + m3))};
    Y[12] = {h0 - (m1 - m3), r2 - (m1 + m3)};
  }
}

// Y_p[0 .. 16].
template <class T>
[[gnu::always_inline]] inline void radix4_step(const bins8<T>& G0, const bins8<T>& G1, const bins8<T>& G2,
                                               const bins8<T>& G3, cx<T>* Y) {
  radix4_bin<0>(G0, G1, G2, G3, Y);
  radix4_bin<1>(G0, G1, G2, G3, Y);
  radix4_bin<2>(G0, G1, G2, G3, Y);
  radix4_bin<3>(G0, G1, G2, G3, Y);
  radix4_bin<4>(G0, G1, G2, G3, Y);
}

template <class T>
[[gnu::always_inline]] inline void fwd64(const T* x, T* R, T* I) {
  using K = consts<T>;
  bins8<T> G[8];
  unroll<8>([&](auto r) { G[r] = real8<T>([&](int j) { return x[r + j]; }); });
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

// The same transform on lanes: residues r and r + 1 side by side through the
// 8-point transforms, so the radix-4 step runs once with Y_0 in lane 0 and
// Y_1 in lane 1; the radix-2 step takes two bins k, k2 of one radix-4 bin at
// a time, their lanes transposed to (Y_0[k], Y_0[k2]) and (Y_1[k], Y_1[k2]). Every value
// comes from the operations of fwd64 on the same operands. Stores into the
// slots (all input read before).
template <class T>
[[gnu::always_inline]] inline void fwd64_lanes(const T* x, T* out, slots s) {
  using L = typename lane_of<T>::type;
  using K = consts<T>;
  bins8<L> G[4];
  unroll<4>([&](auto i) { G[i] = real8<L>([&](int j) { return L::load(x + 2 * i + j); }); });
  cx<L> Y[17];
  radix4_bin<0>(G[0], G[1], G[2], G[3], Y);
  const T y00 = Y[0].re.lane0(), y10 = Y[0].re.lane1();
  out[0] = y00 + y10;
  out[s.half] = y00 - y10;
  // R_16 = Y_0[16].re, I_16 = -Y_1[16].re.
  L::store(out + 32 + s.off, L::merge(Y[16].re, neg(Y[16].re)));
  auto radix2 = [&]<int k, int k2>() {
    cx<L> y0, y1;
    L::transpose(Y[k].re, Y[k2].re, &y0.re, &y1.re);
    L::transpose(Y[k].im, Y[k2].im, &y0.im, &y1.im);
    cx<L> t;
    if constexpr (k == 8) {
      t = rot8_fwd(y1);
    } else {
      auto c = [](int m) { return m < 8 ? K::c[m] : K::s[16 - m]; };
      auto sn = [](int m) { return m < 8 ? K::s[m] : K::c[16 - m]; };
      t = rot_fwd(y1, L(c(k), c(k2)), L(sn(k), sn(k2)));
    }
    const cx<L> lo = add(y0, t), hi = conj_sub(y0, t);
    L a, b;
    L::transpose(lo.re, lo.im, &a, &b);
    L::store(out + 2 * k + s.off, a);
    if constexpr (k2 != k) L::store(out + 2 * k2 + s.off, b);
    L::transpose(hi.re, hi.im, &a, &b);
    L::store(out + 2 * (32 - k) + s.off, a);
    if constexpr (k2 != k) L::store(out + 2 * (32 - k2) + s.off, b);
  };
  // Each bin q of the radix-4 step goes on through the radix-2 step at once.
  radix2.template operator()<8, 8>();
  radix4_bin<1>(G[0], G[1], G[2], G[3], Y);
  radix2.template operator()<1, 9>();
  radix2.template operator()<7, 15>();
  radix4_bin<2>(G[0], G[1], G[2], G[3], Y);
  radix2.template operator()<2, 10>();
  radix2.template operator()<6, 14>();
  radix4_bin<3>(G[0], G[1], G[2], G[3], Y);
  radix2.template operator()<3, 11>();
  radix2.template operator()<5, 13>();
  radix4_bin<4>(G[0], G[1], G[2], G[3], Y);
  radix2.template operator()<4, 12>();
}

template <class T>
[[gnu::always_inline]] inline void fwd64_core(const T* x, T* out, const dft_descriptor_rec* rec) {
  forward_by_build<T, 64>(x, out, rec,
      [](auto... a) __attribute__((always_inline)) { fwd64(a...); },
      [](auto... a) __attribute__((always_inline)) { fwd64_lanes(a...); });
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

// The backward transform with its odd part on lanes: the 4-point
// transforms of b and b + 1 side by side, transposed to bins j and j + 1 side
// by side for the rotations, the second 4-point transforms and the
// combination, which then stores neighbouring outputs together. Where two
// lanes take different rotations, both run on both lanes and merge keeps each
// lane's own. The even part is bwd32 as in bwd64 (double precision: its last
// level on lanes). Every value comes from the operations of bwd64 on the same
// operands.
template <class T>
[[gnu::always_inline]] inline void bwd64_lanes(const T* R, const T* I, T* y) {
  using L = typename lane_of<T>::type;
  using K = consts<T>;
  T R2[17], I2[17] = {};
  unroll<17>([&](auto k) { R2[k] = R[2 * k]; });
  unroll<15>([&](auto j) { I2[j + 1] = I[2 * (j + 1)]; });
  T e[32];
  if constexpr (sizeof(T) == sizeof(double)) {
    bwd32_lanes(R2, I2, e);
  } else {  // single precision: the scalar form measured faster here
    bwd32(R2, I2, e);
  }
  // X_k and X_k2 side by side.
  auto X = [&](int k, int k2) { return cx<L>{L(R[k], R[k2]), L(I[k], I[k2])}; };
  cx<L> wb[2][4];  // lanes (w[b][j], w[b+1][j]), b = 0, 2
  unroll<2>([&](auto i) {
    constexpr int b = 2 * i;
    dft4_bwd_conj(X(4 * b + 1, 4 * b + 5), X(4 * b + 17, 4 * b + 21), X(31 - 4 * b, 27 - 4 * b),
                  X(15 - 4 * b, 11 - 4 * b), wb[i]);
  });
  cx<L> w[4][2];  // lanes (w[b][j], w[b][j+1]), j = 0, 2
  unroll<2>([&](auto i) {
    unroll<2>([&](auto jp) {
      const cx<L>&a = wb[i][2 * jp], &c = wb[i][2 * jp + 1];
      L::transpose(a.re, c.re, &w[2 * i][jp].re, &w[2 * i + 1][jp].re);
      L::transpose(a.im, c.im, &w[2 * i][jp].im, &w[2 * i + 1][jp].im);
    });
  });
  unroll<3>([&](auto bi) {
    constexpr int b = bi + 1;
    w[b][0] = merge(w[b][0], rot16_bwd<L, b, 1>(w[b][0]));
    w[b][1] = merge(rot16_bwd<L, b, 2>(w[b][1]), rot16_bwd<L, b, 3>(w[b][1]));
  });
  // Rotations and the combination, eight outputs per pair j, j + 1.
  unroll<2>([&](auto jp) {
    cx<L> z[4];  // lanes (z[j + 4m], z[j + 4m + 1]), j = 2 jp
    dft4<false>(w[0][jp], w[1][jp], w[2][jp], w[3][jp], z);
    unroll<4>([&](auto m) {
      constexpr int j = 2 * jp + 4 * m;
      cx<L> t;
      if constexpr (j == 0) {
        t = merge(z[m], rot_bwd(z[m], L(K::c[1]), L(K::s[1])));
      } else if constexpr (j < 8) {
        t = rot_bwd(z[m], L(K::c[j], K::c[j + 1]), L(K::s[j], K::s[j + 1]));
      } else if constexpr (j == 8) {
        t = merge(rot8_bwd(z[m]), rot_bwd(z[m], L(K::s[7]), L(K::c[7])));
      } else {
        t = rot_bwd(z[m], L(K::s[16 - j], K::s[15 - j]), L(K::c[16 - j], K::c[15 - j]));
      }
      const L re2 = t.re + t.re, im2 = t.im + t.im;
      const L e0(e[j], e[j + 1]), e1(e[j + 16], e[j + 17]);
      L::store(y + j, e0 + re2);
      L::store(y + j + 16, e1 - im2);
      L::store(y + j + 32, e0 - re2);
      L::store(y + j + 48, e1 + im2);
    });
  });
}

template <class T>
[[gnu::always_inline]] inline void bwd64_core(const T* R, const T* I, T* y) {
  backward_by_build(R, I, y,
      [](auto... a) __attribute__((always_inline)) { bwd64(a...); },
      [](auto... a) __attribute__((always_inline)) { bwd64_lanes(a...); });
}

}  // namespace
}  // namespace fixed_real

BVR_FIXED_REAL_MEMBERS(64, fixed_real::fwd64_core, fixed_real::bwd64_core)

BVR_END
