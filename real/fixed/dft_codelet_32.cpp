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

}  // namespace
}  // namespace fixed_real

BVR_FIXED_REAL_MEMBERS(32, fixed_real::fwd32, fixed_real::bwd32)

BVR_END
