// Fixed-length real transforms of 2 points: X_0 = x_0 + x_1, X_1 = x_0 - x_1
// and back, y_0 = R_0 + R_1, y_1 = R_0 - R_1. The frame (slots, zeros,
// scaling) is in dft_codelet_arith.h.
#include "real/fixed/dft_codelets.h"

#include "real/fixed/dft_codelet_arith.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace fixed_real {
namespace {

template <class T>
[[gnu::always_inline]] inline void fwd2(const T* x, T* R, T*) {
  const T x0 = x[0], x1 = x[1];
  R[0] = x0 + x1;
  R[1] = x0 - x1;
}

template <class T>
[[gnu::always_inline]] inline void bwd2(const T* R, const T*, T* y) {
  const T r0 = R[0], r1 = R[1];
  y[0] = r0 + r1;
  y[1] = r0 - r1;
}

}  // namespace
}  // namespace fixed_real

BVR_FIXED_REAL_MEMBERS(2, fixed_real::fwd2, fixed_real::bwd2)

BVR_END
