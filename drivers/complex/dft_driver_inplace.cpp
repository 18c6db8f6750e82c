// Complex multi-transform driver, in place: runs the call's transforms of the
// descriptor's shape on one array and leaves each result where its input was.
// Interleaved one-dimensional transforms (distance 1) go to the batching
// wrapper as one batch; otherwise one transform after the other: one
// dimension by record 0's function (directly on unit stride, else on a copy
// in scratch), two by the two-dimensional driver, three to seven by that
// driver on every plane of dimensions 0 and 1 and then one column pass per
// further dimension through the in-place batching loop. Reads only the input
// layout; applies no scale of its own.
#include <cstdint>

#include "drivers/complex/dft_driver_prec.h"
#include "drivers/complex/dft_drivers_complex.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using namespace cdrv;

template <class P>
int32_t driver_2d_of(void* plane, const int32_t* s0, const int32_t* s1, bvr::dft_compute_fn f0,
                     bvr::dft_compute_fn f1, dft_descriptor_rec* r0, void* work) {
  if constexpr (P::single) {
    return BVR_SFX(dft_driver_2d_c)(plane, s0, s1, f0, f1, r0, work);
  } else {
    return BVR_SFX(dft_driver_2d_z)(plane, s0, s1, f0, f1, r0, work);
  }
}

// One transform of three or more dimensions at p.
template <class P>
int32_t transform_nd(const dims& g, void* p, bool forward, void* work) {
  dft_descriptor_rec* r0 = g.rec[0];
  int32_t stride[7] = {};
  for (int k = 0; k < g.d; ++k) stride[k] = g.rec[k]->input_stride;
  const bvr::dft_compute_fn f0 = P::slot(r0, forward);
  const bvr::dft_compute_fn f1 = P::slot(g.rec[1], forward);

  // Planes of dimensions 0 and 1, j2 fastest.
  int plane_dims[5];
  for (int k = 2; k < g.d; ++k) plane_dims[k - 2] = k;
  int32_t status = walk(plane_dims, g.d - 2, g.n, stride, stride, [&](int64_t off, int64_t) {
    return driver_2d_of<P>(elem<P>(p, off), &g.rec[0]->input_stride, &g.rec[1]->input_stride, f0, f1, r0, work);
  });
  if (status != DFTI_NO_ERROR) return status;

  int32_t w, b;
  column_block<P>(g.n[0], g.n[1], g.n[2], stride[0], &w, &b);
  scratch buf(take_scratch<P>(static_cast<int64_t>(r0->max_length) * w));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;

  // Column passes along dimensions 2 .. d-1; the groups run over the other
  // dimensions 1 .. d-1, dimension 1 fastest.
  for (int k = 2; k < g.d; ++k) {
    if (g.n[k] == 1) continue;
    int group_dims[6];
    int m = 0;
    for (int q = 1; q < g.d; ++q) {
      if (q != k) group_dims[m++] = q;
    }
    const bvr::dft_compute_fn fk = P::slot(g.rec[k], forward);
    status = walk(group_dims, m, g.n, stride, stride, [&](int64_t off, int64_t) {
      return P::loop_inp(elem<P>(p, off), stride[k], fk, g.rec[k], g.n[0], stride[0], buf.p, b, work);
    });
    if (status != DFTI_NO_ERROR) return status;
  }
  return DFTI_NO_ERROR;
}

template <class P>
int32_t driver_inplace(dft_descriptor_rec* r0, void* data, int32_t count, void* work, bool forward) {
  if (count <= 0) return DFTI_NO_ERROR;
  const dims g(r0);
  const int32_t distance = r0->input_distance;
  const int32_t n0 = r0->dim_length;
  const int32_t s0 = r0->input_stride;
  const bvr::dft_compute_fn f0 = P::slot(r0, forward);

  if (distance == 1 && g.d == 1 && n0 != 1) return P::batch_inp(r0, data, f0, count, work);

  for (int32_t t = 0; t < count; ++t) {
    void* p = elem<P>(data, static_cast<int64_t>(t) * distance);
    int32_t status;
    if (g.d == 1 && s0 == 1) {
      status = f0(p, p, r0, work);
    } else if (g.d == 1) {
      scratch buf(take_scratch<P>(n0));
      if (buf.p == nullptr) return DFTI_MEMORY_ERROR;
      copy_seq<P>(n0, p, s0, buf.p, 1);
      status = f0(buf.p, buf.p, r0, work);
      copy_seq<P>(n0, buf.p, 1, p, s0);
    } else if (g.d == 2) {
      status = driver_2d_of<P>(p, &r0->input_stride, &g.rec[1]->input_stride, f0, P::slot(g.rec[1], forward), r0,
                               work);
    } else {
      status = transform_nd<P>(g, p, forward, work);
    }
    if (status != DFTI_NO_ERROR) return status;
  }
  return DFTI_NO_ERROR;
}

}  // namespace

int32_t BVR_SFX(dft_driver_backward_c)(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return driver_inplace<prec_c>(record0, data, count, work, false);
}
int32_t BVR_SFX(dft_driver_forward_c)(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return driver_inplace<prec_c>(record0, data, count, work, true);
}
int32_t BVR_SFX(dft_driver_backward_z)(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return driver_inplace<prec_z>(record0, data, count, work, false);
}
int32_t BVR_SFX(dft_driver_forward_z)(dft_descriptor_rec* record0, void* data, int32_t count, void* work) {
  return driver_inplace<prec_z>(record0, data, count, work, true);
}

BVR_END
