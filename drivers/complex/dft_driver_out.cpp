// Complex multi-transform driver, out of place: computes the call's
// transforms from the input array into a separate output array, each side
// with its own strides and distance. Interleaved one-dimensional transforms
// (both distances 1) go to the batching wrapper as one batch; otherwise one
// transform after the other. One dimension: record 0's function from input to
// output when both strides are 1 and the function writes its output,
// otherwise in place on a contiguous copy (the output itself when its stride
// is 1, else a staging buffer). Two dimensions: backward copies the input
// rows into the output and transforms the output in place, forward runs the
// out-of-place two-dimensional driver. Three to seven: that step on every
// plane, then one column pass per further dimension in the output. The input
// is never written; no scale of its own.
#include <cstdint>

#include "drivers/complex/dft_driver_prec.h"
#include "drivers/complex/dft_drivers_complex.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using namespace cdrv;

template <class P>
int32_t driver_2d_inplace_of(void* plane, const int32_t* s0, const int32_t* s1, bvr::dft_compute_fn f0,
                             bvr::dft_compute_fn f1, dft_descriptor_rec* r0, void* work) {
  if constexpr (P::single) {
    return BVR_SFX(dft_driver_2d_c)(plane, s0, s1, f0, f1, r0, work);
  } else {
    return BVR_SFX(dft_driver_2d_z)(plane, s0, s1, f0, f1, r0, work);
  }
}

template <class P>
int32_t driver_2d_out_of(const void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                         const int32_t* os1, bvr::dft_compute_fn f0, bvr::dft_compute_fn f1, dft_descriptor_rec* r0,
                         void* work) {
  if constexpr (P::single) {
    return BVR_SFX(dft_driver_2d_c_out)(in, out, is0, is1, os0, os1, f0, f1, r0, work);
  } else {
    return BVR_SFX(dft_driver_2d_z_out)(in, out, is0, is1, os0, os1, f0, f1, r0, work);
  }
}

// One one-dimensional transform from p to q.
template <class P>
int32_t step_1d(dft_descriptor_rec* r0, const void* p, void* q, bvr::dft_compute_fn f, void* work) {
  const int32_t n0 = r0->dim_length;
  const int32_t is0 = r0->input_stride;
  const int32_t os0 = r0->output_stride;
  // Functions bound for scrambled order include the large power-of-two
  // kernels (plan kind 0), which work in place on their first argument.
  const bool writes_output = r0->ordering != DFTI_BACKWARD_SCRAMBLED && r0->plan_kind != 0;
  if (os0 == 1 && is0 == 1 && writes_output) return f(const_cast<void*>(p), q, r0, work);
  if (os0 == 1) {
    copy_seq<P>(n0, p, is0, q, 1);
    return f(q, q, r0, work);
  }
  scratch buf(take_scratch<P>(n0));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;
  copy_seq<P>(n0, p, is0, buf.p, 1);
  const int32_t status = f(buf.p, buf.p, r0, work);
  copy_seq<P>(n0, buf.p, 1, q, os0);
  return status;
}

// One plane (or two-dimensional transform) from p to q.
template <class P>
int32_t step_2d(const dims& g, const void* p, void* q, bool forward, void* work) {
  dft_descriptor_rec* r0 = g.rec[0];
  dft_descriptor_rec* r1 = g.rec[1];
  const bvr::dft_compute_fn f0 = P::slot(r0, forward);
  const bvr::dft_compute_fn f1 = P::slot(r1, forward);
  if (forward) {
    return driver_2d_out_of<P>(p, q, &r0->input_stride, &r1->input_stride, &r0->output_stride, &r1->output_stride, f0,
                               f1, r0, work);
  }
  for (int32_t j1 = 0; j1 < g.n[1]; ++j1) {
    copy_seq<P>(g.n[0], elem<P>(p, static_cast<int64_t>(j1) * r1->input_stride), r0->input_stride,
                elem<P>(q, static_cast<int64_t>(j1) * r1->output_stride), r0->output_stride);
  }
  return driver_2d_inplace_of<P>(q, &r0->output_stride, &r1->output_stride, f0, f1, r0, work);
}

// One transform of three or more dimensions from p to q.
template <class P>
int32_t transform_nd(const dims& g, const void* p, void* q, bool forward, void* work) {
  dft_descriptor_rec* r0 = g.rec[0];
  int32_t is[7] = {}, os[7] = {};
  for (int k = 0; k < g.d; ++k) {
    is[k] = g.rec[k]->input_stride;
    os[k] = g.rec[k]->output_stride;
  }
  int plane_dims[5];
  for (int k = 2; k < g.d; ++k) plane_dims[k - 2] = k;
  int32_t status = walk(plane_dims, g.d - 2, g.n, is, os, [&](int64_t in_off, int64_t out_off) {
    return step_2d<P>(g, elem<P>(p, in_off), elem<P>(q, out_off), forward, work);
  });
  if (status != DFTI_NO_ERROR) return status;

  int32_t w, b;
  column_block<P>(g.n[0], g.n[1], g.n[2], os[0], &w, &b);
  scratch buf(take_scratch<P>(static_cast<int64_t>(r0->max_length) * w));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;

  for (int k = 2; k < g.d; ++k) {
    if (g.n[k] == 1) continue;
    int group_dims[6];
    int m = 0;
    for (int d = 1; d < g.d; ++d) {
      if (d != k) group_dims[m++] = d;
    }
    const bvr::dft_compute_fn fk = P::slot(g.rec[k], forward);
    status = walk(group_dims, m, g.n, os, os, [&](int64_t off, int64_t) {
      return P::loop_inp(elem<P>(q, off), os[k], fk, g.rec[k], g.n[0], os[0], buf.p, b, work);
    });
    if (status != DFTI_NO_ERROR) return status;
  }
  return DFTI_NO_ERROR;
}

template <class P>
int32_t driver_out(dft_descriptor_rec* r0, const void* input, void* output, int32_t count, void* work,
                   bool forward) {
  if (count <= 0) return DFTI_NO_ERROR;
  const dims g(r0);
  const int32_t id = r0->input_distance;
  const int32_t od = r0->output_distance;
  const bvr::dft_compute_fn f0 = P::slot(r0, forward);

  if (id == 1 && od == 1 && g.d == 1 && r0->dim_length != 1) return P::batch_oop(r0, input, output, f0, count, work);

  for (int32_t t = 0; t < count; ++t) {
    const void* p = elem<P>(input, static_cast<int64_t>(t) * id);
    void* q = elem<P>(output, static_cast<int64_t>(t) * od);
    int32_t status;
    if (g.d == 1) {
      status = step_1d<P>(r0, p, q, f0, work);
    } else if (g.d == 2) {
      status = step_2d<P>(g, p, q, forward, work);
    } else {
      status = transform_nd<P>(g, p, q, forward, work);
    }
    if (status != DFTI_NO_ERROR) return status;
  }
  return DFTI_NO_ERROR;
}

}  // namespace

int32_t BVR_SFX(dft_driver_backward_c_out)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                           void* work) {
  return driver_out<prec_c>(record0, input, output, count, work, false);
}
int32_t BVR_SFX(dft_driver_forward_c_out)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                          void* work) {
  return driver_out<prec_c>(record0, input, output, count, work, true);
}
int32_t BVR_SFX(dft_driver_backward_z_out)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                           void* work) {
  return driver_out<prec_z>(record0, input, output, count, work, false);
}
int32_t BVR_SFX(dft_driver_forward_z_out)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                          void* work) {
  return driver_out<prec_z>(record0, input, output, count, work, true);
}

BVR_END
