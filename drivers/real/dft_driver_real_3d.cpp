// Real three-dimensional transform, conjugate-even side in CCS layout (commit
// accepts three real dimensions only with complex storage, whose functions
// are the CCS-layout ones): the real function of dimension 0 on every row,
// the complex functions of dimensions 1 and 2 on the h = n0/2 + 1 complex
// values of the rows. A row of the caller's conjugate-even side is those h
// values, 2h reals (for odd n0 one less than the n0 + 2 its stride leaves
// room for; that last real is neither read nor written). The whole transform
// runs in one contiguous scratch of rows `pitch` reals apart: the n0 + 2
// reals the real function works on, rounded up to whole complex values so
// that the complex passes step from row to row. Every row is gathered before
// anything is written back, so input and output may be the same array. No
// scale of its own: each bound function applies its record's scale, and
// commit puts the scale into one record.
#include <algorithm>
#include <cstdint>

#include "drivers/real/dft_driver_real_prec.h"
#include "drivers/real/dft_drivers_real.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using namespace rdrv;

// Calls visit(row offset in the caller's array, row offset in the scratch)
// for every row (j1, j2); stops at the first non-zero status.
template <class Visit>
int32_t each_row(int32_t n1, int32_t n2, int32_t s1, int32_t s2, int64_t row_len, Visit visit) {
  for (int32_t j2 = 0; j2 < n2; ++j2) {
    for (int32_t j1 = 0; j1 < n1; ++j1) {
      const int64_t at = static_cast<int64_t>(j1) * s1 + static_cast<int64_t>(j2) * s2;
      const int32_t status = visit(at, (static_cast<int64_t>(j2) * n1 + j1) * row_len);
      if (status != DFTI_NO_ERROR) return status;
    }
  }
  return DFTI_NO_ERROR;
}

// The complex transforms along dimensions 1 and 2 of the scratch: the first
// h complex values of rows `row` complex values apart, n1 rows to a plane.
template <class P>
int32_t complex_dimensions(void* data, dft_descriptor_rec* r1, dft_descriptor_rec* r2, int32_t h, int32_t row,
                           bool forward, void* work) {
  const int32_t n1 = r1->dim_length;
  const int32_t n2 = r2->dim_length;
  scratch buf(cdrv::take_scratch<P>(2 * (static_cast<int64_t>(1) << P::complex_block_shift) * std::max(n1, n2)));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;
  const int64_t plane = static_cast<int64_t>(row) * n1;  // complex values
  if (n1 > 1) {
    const bvr::dft_compute_fn f1 = P::complex_slot(r1, forward);
    for (int32_t j2 = 0; j2 < n2; ++j2) {
      const int32_t status = P::complex_loop(elem<P>(data, 2 * plane * j2), row, f1, r1, h, buf.p, work);
      if (status != DFTI_NO_ERROR) return status;
    }
  }
  if (n2 > 1) {
    const bvr::dft_compute_fn f2 = P::complex_slot(r2, forward);
    for (int32_t j1 = 0; j1 < n1; ++j1) {
      const int32_t status = P::complex_loop(elem<P>(data, 2 * static_cast<int64_t>(row) * j1),
                                             static_cast<int32_t>(plane), f2, r2, h, buf.p, work);
      if (status != DFTI_NO_ERROR) return status;
    }
  }
  return DFTI_NO_ERROR;
}

template <class P>
int32_t transform_3d(void* input, void* output, const int32_t* is, const int32_t* os, dft_descriptor_rec* r0,
                     bool forward, void* work) {
  dft_descriptor_rec* const r1 = r0->next;
  dft_descriptor_rec* const r2 = r1->next;
  if (!dft_spectrum_ccs_layout(r0)) return DFTI_BVR_INTERNAL_ERROR;  // commit admits no other layout
  const int32_t n0 = r0->dim_length;
  const int32_t n1 = r1->dim_length;
  const int32_t n2 = r2->dim_length;
  const int32_t h = n0 / 2 + 1;          // complex values of a row
  const int32_t values = 2 * h;          // their reals: n0 + 2 (even n0), n0 + 1 (odd)
  const int32_t pitch = 2 * ((n0 + 3) / 2);  // n0 + 2 (even n0), n0 + 3 (odd)
  scratch all(cdrv::take_scratch<P>(static_cast<int64_t>(pitch) * n1 * n2));
  if (all.p == nullptr) return DFTI_MEMORY_ERROR;
  const bvr::dft_compute_fn f0 = P::real_slot(r0, forward);

  if (forward) {
    int32_t status = each_row(n1, n2, is[1], is[2], pitch, [&](int64_t at, int64_t row_at) {
      void* const row = elem<P>(all.p, row_at);
      copy_seq<P>(n0, elem<P>(input, at), is[0], row, 1);
      zero_tail<P>(row, n0, pitch);
      return f0(row, row, r0, work);
    });
    if (status == DFTI_NO_ERROR) status = complex_dimensions<P>(all.p, r1, r2, h, pitch / 2, true, work);
    if (status != DFTI_NO_ERROR) return status;
    return each_row(n1, n2, os[1], os[2], pitch, [&](int64_t at, int64_t row_at) {
      copy_seq<P>(values, elem<P>(all.p, row_at), 1, elem<P>(output, at), os[0]);
      return DFTI_NO_ERROR;
    });
  }

  each_row(n1, n2, is[1], is[2], pitch, [&](int64_t at, int64_t row_at) {
    void* const row = elem<P>(all.p, row_at);
    copy_seq<P>(values, elem<P>(input, at), is[0], row, 1);
    zero_tail<P>(row, values, pitch);
    return DFTI_NO_ERROR;
  });
  const int32_t status = complex_dimensions<P>(all.p, r1, r2, h, pitch / 2, false, work);
  if (status != DFTI_NO_ERROR) return status;
  // The backward function of an out-of-place descriptor reads PERM rows.
  const bool perm_rows = r0->placement == DFTI_NOT_INPLACE;
  return each_row(n1, n2, os[1], os[2], pitch, [&](int64_t at, int64_t row_at) {
    void* const row = elem<P>(all.p, row_at);
    if (perm_rows) perm_from_ccs_here<P>(n0, row);
    const int32_t st = f0(row, row, r0, work);
    if (st == DFTI_NO_ERROR) copy_seq<P>(n0, row, 1, elem<P>(output, at), os[0]);
    return st;
  });
}

}  // namespace

int32_t BVR_SFX(dft_driver_3d_forward_d)(void* input, void* output, const int32_t* in_strides,
                                         const int32_t* out_strides, dft_descriptor_rec* record0, void* work) {
  return transform_3d<prec_d>(input, output, in_strides, out_strides, record0, true, work);
}

int32_t BVR_SFX(dft_driver_3d_backward_d)(void* input, void* output, const int32_t* in_strides,
                                          const int32_t* out_strides, dft_descriptor_rec* record0, void* work) {
  return transform_3d<prec_d>(input, output, in_strides, out_strides, record0, false, work);
}

int32_t BVR_SFX(dft_driver_3d_forward_s)(void* input, void* output, const int32_t* in_strides,
                                         const int32_t* out_strides, dft_descriptor_rec* record0, void* work) {
  return transform_3d<prec_s>(input, output, in_strides, out_strides, record0, true, work);
}

int32_t BVR_SFX(dft_driver_3d_backward_s)(void* input, void* output, const int32_t* in_strides,
                                          const int32_t* out_strides, dft_descriptor_rec* record0, void* work) {
  return transform_3d<prec_s>(input, output, in_strides, out_strides, record0, false, work);
}

BVR_END
