// Fixed-length real transforms of 32 points: a real split over the levels
// 32, 16, 8 and 4. Forward, each level folds its input at half its length;
// the sums feed the next level (its even bins), the differences give the odd
// bins through a complex transform of a quarter of the level's length:
//   32: y_j = (b_j - i b_(j+8)) w32^j, j < 8, its 8-point transform gives
//       X_1, X_5, X_9, X_13 and conj X_15, X_11, X_7, X_3;
//   16: z_j = (d_j - i d_(j+4)) w16^j, 4 points: X_2, X_10, conj X_14, X_6;
//    8: v_0 = f_0 - i f_2, v_1 = (f_1 - i f_3) w8: X_4, conj X_12;
//    4: X_0, X_16 and X_8 = h_0 - i h_1.
// 42 multiplications. The backward core, which the 64-point backward
// transform shares, is in dft_codelet_arith.h; the frame (slots, zeros,
// scaling) too.
#include "real/fixed/dft_codelets.h"

#include "real/fixed/dft_codelet_arith.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace fixed_real {
namespace {

template <class T>
[[gnu::always_inline]] inline void put(T* R, T* I, int k, cx<T> v) {
  R[k] = v.re;
  I[k] = v.im;
}
template <class T>
[[gnu::always_inline]] inline void put_conj(T* R, T* I, int k, cx<T> v) {
  R[k] = v.re;
  I[k] = neg(v.im);
}

template <class T>
[[gnu::always_inline]] inline void fwd32(const T* x, T* R, T* I) {
  using K = consts<T>;
  T a[16], b[16];
  unroll<16>([&](auto j) {
    a[j] = x[j] + x[j + 16];
    b[j] = x[j] - x[j + 16];
  });
  // Level 32: the 8-point transform of y by one radix-2 step.
  const cx<T> y[8] = {{b[0], neg(b[8])},
                      fold_fwd(b[1], b[9], K::c[2], K::s[2]),
                      fold_fwd(b[2], b[10], K::c[4], K::s[4]),
                      fold_fwd(b[3], b[11], K::c[6], K::s[6]),
                      fold8_fwd(b[4], b[12]),
                      fold_fwd(b[5], b[13], K::s[6], K::c[6]),
                      fold_fwd(b[6], b[14], K::s[4], K::c[4]),
                      fold_fwd(b[7], b[15], K::s[2], K::c[2])};
  cx<T> ye[4], yo[4];
  dft4<true>(add(y[0], y[4]), add(y[1], y[5]), add(y[2], y[6]), add(y[3], y[7]), ye);
  dft4<true>(sub(y[0], y[4]), rot8_fwd(sub(y[1], y[5])), mul_mi(sub(y[2], y[6])), rot24_fwd(sub(y[3], y[7])), yo);
  put(R, I, 1, ye[0]);
  put(R, I, 5, yo[0]);
  put(R, I, 9, ye[1]);
  put(R, I, 13, yo[1]);
  put_conj(R, I, 15, ye[2]);
  put_conj(R, I, 11, yo[2]);
  put_conj(R, I, 7, ye[3]);
  put_conj(R, I, 3, yo[3]);
  // Level 16.
  T c[8], d[8];
  unroll<8>([&](auto j) {
    c[j] = a[j] + a[j + 8];
    d[j] = a[j] - a[j + 8];
  });
  cx<T> Z[4];
  dft4<true>(cx<T>{d[0], neg(d[4])}, fold_fwd(d[1], d[5], K::c[4], K::s[4]), fold8_fwd(d[2], d[6]),
           fold_fwd(d[3], d[7], K::s[4], K::c[4]), Z);
  put(R, I, 2, Z[0]);
  put(R, I, 10, Z[1]);
  put_conj(R, I, 14, Z[2]);
  put_conj(R, I, 6, Z[3]);
  // Level 8.
  const T e0 = c[0] + c[4], e1 = c[1] + c[5], e2 = c[2] + c[6], e3 = c[3] + c[7];
  const cx<T> v0 = {c[0] - c[4], neg(c[2] - c[6])};
  const cx<T> v1 = fold8_fwd(c[1] - c[5], c[3] - c[7]);
  put(R, I, 4, add(v0, v1));
  put(R, I, 12, conj_sub(v0, v1));
  // Level 4.
  const T g0 = e0 + e2, g1 = e1 + e3;
  R[0] = g0 + g1;
  R[16] = g0 - g1;
  R[8] = e0 - e2;
  I[8] = neg(e1 - e3);
}

// The same transform on lanes, storing into the slots (all input read
// before). The folds run on neighbours (j, j + 1); where the two take
// different operations, both run on both lanes and merge keeps each lane's
// own. The level-32 8-point transform then runs its two 4-point transforms
// side by side (the sums in lane 0, the differences in lane 1). Every value
// comes from the operations of fwd32 on the same operands.
template <class T>
[[gnu::always_inline]] inline void fwd32_lanes(const T* x, T* out, slots s) {
  using L = typename lane_of<T>::type;
  using K = consts<T>;
  L A[8], B[8];  // (a_2i, a_2i+1), (b_2i, b_2i+1)
  halves<32>(x, A, B);
  // (R_k, I_k) into its slots; with neg on I_k for the conjugate.
  auto put = [&](int k, L v) { L::store(out + 2 * k + s.off, v); };
  auto put_conj = [&](int k, L re, L im) {
    L a, b;
    L::transpose(re, neg(im), &a, &b);
    put(k, a);
    return b;
  };
  // Level 32: y_j and y_(j+1) side by side.
  const cx<L> y01 = merge(cx<L>{B[0], neg(B[4])}, fold_fwd(B[0], B[4], L(K::c[2]), L(K::s[2])));
  const cx<L> y23 = fold_fwd(B[1], B[5], L(K::c[4], K::c[6]), L(K::s[4], K::s[6]));
  const cx<L> y45 = merge(fold8_fwd(B[2], B[6]), fold_fwd(B[2], B[6], L(K::s[6]), L(K::c[6])));
  const cx<L> y67 = fold_fwd(B[3], B[7], L(K::s[4], K::s[2]), L(K::c[4], K::c[2]));
  const cx<L> p01 = add(y01, y45), p23 = add(y23, y67), q01 = sub(y01, y45), q23 = sub(y23, y67);
  // (y_j + y_(j+4), y_j - y_(j+4)) side by side, the differences rotated.
  cx<L> z[4];
  L::transpose(p01.re, q01.re, &z[0].re, &z[1].re);
  L::transpose(p01.im, q01.im, &z[0].im, &z[1].im);
  L::transpose(p23.re, q23.re, &z[2].re, &z[3].re);
  L::transpose(p23.im, q23.im, &z[2].im, &z[3].im);
  z[1] = merge(z[1], rot8_fwd(z[1]));
  z[2] = merge(z[2], mul_mi(z[2]));
  z[3] = merge(z[3], rot24_fwd(z[3]));
  cx<L> v[4];  // (ye_k, yo_k)
  dft4<true>(z[0], z[1], z[2], z[3], v);
  L a, b;
  L::transpose(v[0].re, v[0].im, &a, &b);
  put(1, a);
  put(5, b);
  L::transpose(v[1].re, v[1].im, &a, &b);
  put(9, a);
  put(13, b);
  put(11, put_conj(15, v[2].re, v[2].im));
  put(3, put_conj(7, v[3].re, v[3].im));
  // Level 16: z_0, z_1 and z_2, z_3 side by side; the 4-point transform
  // from (u_0, u_1) and (u_2, d), each value transposed to (re, im).
  L C[4], D[4];  // (c_2i, c_2i+1), (d_2i, d_2i+1)
  unroll<4>([&](auto i) {
    C[i] = A[i] + A[i + 4];
    D[i] = A[i] - A[i + 4];
  });
  const cx<L> z01 = merge(cx<L>{D[0], neg(D[2])}, fold_fwd(D[0], D[2], L(K::c[4]), L(K::s[4])));
  const cx<L> z23 = merge(fold8_fwd(D[1], D[3]), fold_fwd(D[1], D[3], L(K::s[4]), L(K::c[4])));
  const cx<L> u = add(z01, z23), w = sub(z01, z23);
  L u0, u1, u2, d;
  L::transpose(u.re, u.im, &u0, &u1);
  L::transpose(w.re, w.im, &u2, &d);
  put(2, u0 + u1);
  const L z2 = u0 - u1;
  put(14, L::merge(z2, neg(z2)));
  const L sum = u2 + L::swap(d), diff = u2 - L::swap(d);  // (u2.re -/+ d.im, u2.im -/+ d.re)
  put(10, L::merge(sum, diff));
  put(6, L::merge(diff, neg(sum)));
  // Level 8: v_0 and v_1 side by side.
  const L E0 = C[0] + C[2], E1 = C[1] + C[3];  // (e_0, e_1), (e_2, e_3)
  const L V0 = C[0] - C[2], V1 = C[1] - C[3];
  const cx<L> v01 = merge(cx<L>{V0, neg(V1)}, fold8_fwd(V0, V1));
  L t0, t1;
  L::transpose(v01.re, v01.im, &t0, &t1);
  put(4, t0 + t1);
  put(12, L::merge(t0 - t1, t1 - t0));
  // Level 4.
  const L g = E0 + E1, h = E0 - E1;
  const T g0 = g.lane0(), g1 = g.lane1();
  out[0] = g0 + g1;
  out[s.half] = g0 - g1;
  put(8, L::merge(h, neg(h)));
}

template <class T>
[[gnu::always_inline]] inline void fwd32_core(const T* x, T* out, const dft_descriptor_rec* rec) {
  forward_by_build<T, 32>(x, out, rec,
      [](auto... a) __attribute__((always_inline)) { fwd32(a...); },
      [](auto... a) __attribute__((always_inline)) { fwd32_lanes(a...); });
}
template <class T>
[[gnu::always_inline]] inline void bwd32_core(const T* R, const T* I, T* y) {
  backward_by_build(R, I, y,
      [](auto... a) __attribute__((always_inline)) { bwd32(a...); },
      [](auto... a) __attribute__((always_inline)) { bwd32_lanes(a...); });
}

}  // namespace
}  // namespace fixed_real

BVR_FIXED_REAL_MEMBERS(32, fixed_real::fwd32_core, fixed_real::bwd32_core)

BVR_END
