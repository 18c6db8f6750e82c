// Real multi-transform driver, in place: computes the call's transforms in
// the caller's array, each written back through the input strides and
// distance. Interleaved one-dimensional transforms (distance 1) go to the
// real batching wrapper as one batch; otherwise one transform after the
// other: one dimension by record 0's function on the caller's data (unit
// stride) or on a contiguous scratch copy of the m reals of the sequence (n + 2
// in the CCS layout, n otherwise), two dimensions by the real two-dimensional
// driver, three by the three-dimensional transform. No scale of its own.
#include <cstdint>

#include "drivers/real/dft_driver_real_prec.h"
#include "drivers/real/dft_drivers_real.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using namespace rdrv;

// One strided one-dimensional transform through a contiguous scratch; the m
// reals go back whatever the function's status.
template <class P>
int32_t strided_1d(void* p, dft_descriptor_rec* r0, bvr::dft_compute_fn f, bool forward, void* work) {
  const int32_t m = dft_spectrum_reals(r0, r0->dim_length);
  const int32_t s = r0->input_stride;
  scratch buf(cdrv::take_scratch<P>(static_cast<int64_t>(m) + (forward ? P::forward_spare : 0)));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;
  copy_seq<P>(m, p, s, buf.p, 1);
  const int32_t status = f(buf.p, buf.p, r0, work);
  copy_seq<P>(m, buf.p, 1, p, s);
  return status;
}

template <class P>
int32_t driver_inplace(dft_descriptor_rec* r0, void* data, int32_t count, void* work, bool forward) {
  if (count <= 0) return DFTI_NO_ERROR;
  const int32_t distance = r0->input_distance;
  const int32_t dimension = r0->dimension;
  const bvr::dft_compute_fn f = P::real_slot(r0, forward);
  if (distance == 1 && dimension == 1 && r0->dim_length != 1) return P::batch(r0, data, data, f, forward, count, work);

  for (int32_t t = 0; t < count; ++t) {
    void* const p = elem<P>(data, static_cast<int64_t>(t) * distance);
    int32_t status;
    if (dimension == 1) {
      status = r0->input_stride == 1 ? f(p, p, r0, work) : strided_1d<P>(p, r0, f, forward, work);
    } else if (dimension == 2) {
      const int32_t* const s0 = &r0->input_stride;
      const int32_t* const s1 = &r0->next->input_stride;
      status = P::driver_2d(forward, p, p, s0, s1, s0, s1, r0, work);
    } else {
      const int32_t s[3] = {r0->input_stride, r0->next->input_stride, r0->next->next->input_stride};
      status = P::driver_3d(forward, p, p, s, s, r0, work);
    }
    if (status != DFTI_NO_ERROR) return status;
  }
  return DFTI_NO_ERROR;
}

}  // namespace

int32_t BVR_SFX(dft_driver_backward_d)(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return driver_inplace<prec_d>(record0, data, count, work, false);
}

int32_t BVR_SFX(dft_driver_forward_d)(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return driver_inplace<prec_d>(record0, data, count, work, true);
}

int32_t BVR_SFX(dft_driver_backward_s)(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return driver_inplace<prec_s>(record0, data, count, work, false);
}

int32_t BVR_SFX(dft_driver_forward_s)(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return driver_inplace<prec_s>(record0, data, count, work, true);
}

BVR_END
