// Real multi-transform driver, out of place: computes the call's transforms
// from the input array into a separate output array, each side with its own
// strides and distance (in reals, the conjugate-even side too; complex
// storage of that side is the CCS layout of n + 2 reals). Interleaved
// one-dimensional transforms (both distances 1) go to the real batching
// wrapper as one batch; otherwise one transform after the other: one
// dimension by record 0's function, directly on unit strides, else through
// the caller's output (forward, unit output stride) or a contiguous scratch;
// two dimensions by the real two-dimensional driver, three by the
// three-dimensional transform. The input is never written; no scale of its
// own.
#include <cstdint>

#include "drivers/real/dft_driver_real_prec.h"
#include "drivers/real/dft_drivers_real.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using namespace rdrv;

// One one-dimensional transform from p to q. Strided sides go through a
// scratch, which is written back whatever the function's status; places of
// the scratch that the forward function does not write are zeroed first.
template <class P>
int32_t one_dim(dft_descriptor_rec* r0, void* p, void* q, bvr::dft_compute_fn f, bool forward, void* work) {
  const int32_t n = r0->dim_length;
  const int32_t len = dft_spectrum_reals(r0, n);
  const int32_t is = r0->input_stride;
  const int32_t os = r0->output_stride;
  if (is == 1 && os == 1) return f(p, q, r0, work);
  if (forward && os == 1) {
    copy_seq<P>(n, p, is, q, 1);
    return f(q, q, r0, work);
  }
  scratch buf(cdrv::take_scratch<P>(static_cast<int64_t>(len) + (forward ? P::forward_spare : 0)));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;
  const int32_t in_len = forward ? n : len;
  const int32_t out_len = forward ? len : n;
  copy_seq<P>(in_len, p, is, buf.p, 1);
  if (!forward && os == 1) return f(buf.p, q, r0, work);
  zero_tail<P>(buf.p, in_len, len);
  const int32_t status = f(buf.p, buf.p, r0, work);
  copy_seq<P>(out_len, buf.p, 1, q, os);
  return status;
}

template <class P>
int32_t driver_out(dft_descriptor_rec* r0, void* input, void* output, int32_t count, void* work, bool forward) {
  if (count <= 0) return DFTI_NO_ERROR;
  const int32_t id = r0->input_distance;
  const int32_t od = r0->output_distance;
  const int32_t dimension = r0->dimension;
  const bvr::dft_compute_fn f = P::real_slot(r0, forward);
  if (id == 1 && od == 1 && dimension == 1 && r0->dim_length != 1) {
    return P::batch(r0, input, output, f, forward, count, work);
  }
  for (int32_t t = 0; t < count; ++t) {
    void* const p = elem<P>(input, static_cast<int64_t>(t) * id);
    void* const q = elem<P>(output, static_cast<int64_t>(t) * od);
    int32_t status;
    if (dimension == 1) {
      status = one_dim<P>(r0, p, q, f, forward, work);
    } else if (dimension == 2) {
      dft_descriptor_rec* const r1 = r0->next;
      status = P::driver_2d(forward, p, q, &r0->input_stride, &r1->input_stride, &r0->output_stride,
                            &r1->output_stride, r0, work);
    } else {
      dft_descriptor_rec* const r1 = r0->next;
      dft_descriptor_rec* const r2 = r1->next;
      const int32_t is[3] = {r0->input_stride, r1->input_stride, r2->input_stride};
      const int32_t os[3] = {r0->output_stride, r1->output_stride, r2->output_stride};
      status = P::driver_3d(forward, p, q, is, os, r0, work);
    }
    if (status != DFTI_NO_ERROR) return status;
  }
  return DFTI_NO_ERROR;
}

}  // namespace

int32_t BVR_SFX(dft_driver_backward_d_out)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                           void* work) {
  return driver_out<prec_d>(record0, input, output, count, work, false);
}

int32_t BVR_SFX(dft_driver_forward_d_out)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                          void* work) {
  return driver_out<prec_d>(record0, input, output, count, work, true);
}

int32_t BVR_SFX(dft_driver_backward_s_out)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                           void* work) {
  return driver_out<prec_s>(record0, input, output, count, work, false);
}

int32_t BVR_SFX(dft_driver_forward_s_out)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                          void* work) {
  return driver_out<prec_s>(record0, input, output, count, work, true);
}

BVR_END
