// Fixed-length real transforms of 4 points. Forward: a = x_0 + x_2,
// b = x_1 + x_3, R_0 = a + b, R_2 = a - b, R_1 = x_0 - x_2,
// I_1 = -(x_1 - x_3). Backward: s = R_2 + R_0, d = R_0 - R_2, r = 2 R_1,
// i = 2 I_1; y = (s + r, d - i, s - r, d + i). The frame (slots, zeros,
// scaling) is in dft_codelet_arith.h.
#include "real/fixed/dft_codelets.h"

#include "real/fixed/dft_codelet_arith.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace fixed_real {
namespace {

template <class T>
[[gnu::always_inline]] inline void fwd4(const T* x, T* R, T* I) {
  const T a = x[0] + x[2], b = x[1] + x[3];
  const T r1 = x[0] - x[2], i1 = neg(x[1] - x[3]);
  R[0] = a + b;
  R[2] = a - b;
  R[1] = r1;
  I[1] = i1;
}

template <class T>
[[gnu::always_inline]] inline void bwd4(const T* R, const T* I, T* y) {
  const T s = R[2] + R[0], d = R[0] - R[2], r = R[1] + R[1], i = I[1] + I[1];
  y[0] = s + r;
  y[1] = d - i;
  y[2] = s - r;
  y[3] = d + i;
}

}  // namespace
}  // namespace fixed_real

BVR_FIXED_REAL_MEMBERS(4, fixed_real::fwd4, fixed_real::bwd4)

BVR_END
