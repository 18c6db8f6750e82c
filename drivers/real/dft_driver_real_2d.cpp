// Real two-dimensional drivers: one N0 x N1 real transform with the functions
// bound into the two records. Forward: the real rows along dimension 0, then
// the real columns of the packed array (frequency 0, and N0/2 for even N0)
// with the real function of dimension 1 and its complex columns with the
// complex function of dimension 1 (through the column pass). Backward: the
// same steps in the reverse order. No scale of its own: every bound function
// applies its record's scale, and commit puts the scale into one record.
//
// A packed row of N0 reals' transform holds frequency 0 at position 0, the
// complex values 1 .. q (q = (N0 - 1) / 2) at positions h + 2t, h + 2t + 1,
// and for even N0 the real of frequency N0/2 at position P:
//   CCS (and conjugate-even data in complex storage, which commit binds to
//   the CCS-layout functions): R = N0 + 2 reals, P = N0, h = 2;
//   PACK: R = N0, P = N0 - 1, h = 1;  PERM: R = N0, P = 1, h = 2 (even) or 1.
// The backward function of an out-of-place CCS descriptor reads PERM rows, so
// the out-of-place backward driver lays its intermediate rows out as PERM.
#include <algorithm>
#include <cstdint>

#include "drivers/real/dft_driver_real_prec.h"
#include "drivers/real/dft_drivers_real.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using namespace rdrv;

struct row_layout {
  bool ccs;
  int32_t r;  // reals of a packed row
  int32_t p;  // position of frequency N0/2 (even N0)
  int32_t h;  // position of the first complex value
  int32_t q;  // complex values besides frequencies 0 and N0/2
};

row_layout layout_of(const dft_descriptor_rec* r0, int32_t n0) {
  const bool even = n0 % 2 == 0;
  row_layout g{dft_spectrum_ccs_layout(r0), n0, 0, 1, (n0 - 1) / 2};
  if (g.ccs) {
    g.r = n0 + 2;
    g.p = n0;
    g.h = 2;
  } else if (r0->packed_format == DFTI_PERM_FORMAT) {
    g.p = 1;
    g.h = even ? 2 : 1;
  } else {
    g.p = n0 - 1;
  }
  return g;
}

// What both directions read of a call: the lengths, the strides, the row
// layout.
struct plane {
  dft_descriptor_rec* r0;
  dft_descriptor_rec* r1;
  int32_t n0, n1, is0, is1, os0, os1;
  row_layout g;
};

plane plane_of(dft_descriptor_rec* r0, const int32_t* is0, const int32_t* is1, const int32_t* os0,
               const int32_t* os1) {
  dft_descriptor_rec* const r1 = r0->next;
  return {r0, r1, r0->dim_length, r1->dim_length, *is0, *is1, *os0, *os1, layout_of(r0, r0->dim_length)};
}

// One scratch for the call: a packed row of the longest dimension or one
// block of complex columns.
template <class P>
void* take_2d_scratch(const dft_descriptor_rec* r0, int32_t n1) {
  const int64_t row = static_cast<int64_t>(r0->max_length) + (dft_spectrum_ccs_layout(r0) ? 2 : 0);
  const int64_t block = static_cast<int64_t>(P::column_block) * n1;
  return cdrv::take_scratch<P>(2 * std::max(row, block));
}

// A column (or row) of n reals at `at` with stride s transformed through the
// scratch: `in_count` reals gathered (places up to `padded` zeroed), the
// function run in place, `out_count` reals put back at `to` with stride t.
template <class P>
int32_t through_scratch(void* buf, const void* at, int32_t s, int32_t in_count, int32_t padded, void* to, int32_t t,
                        int32_t out_count, bvr::dft_compute_fn f, dft_descriptor_rec* r, void* work) {
  copy_seq<P>(in_count, at, s, buf, 1);
  zero_tail<P>(buf, in_count, padded);
  const int32_t status = f(buf, buf, r, work);
  if (status != DFTI_NO_ERROR) return status;
  copy_seq<P>(out_count, buf, 1, to, t);
  return DFTI_NO_ERROR;
}

template <class P>
int32_t forward_2d(void* input, void* output, const int32_t* in_s0, const int32_t* in_s1, const int32_t* out_s0,
                   const int32_t* out_s1, dft_descriptor_rec* r0, void* work) {
  const plane c = plane_of(r0, in_s0, in_s1, out_s0, out_s1);
  dft_descriptor_rec* const r1 = c.r1;
  const int32_t n0 = c.n0, n1 = c.n1, is0 = c.is0, is1 = c.is1, os0 = c.os0, os1 = c.os1;
  const row_layout& g = c.g;
  const int32_t r1_len = dft_spectrum_reals(r0, n1);
  scratch buf(take_2d_scratch<P>(r0, n1));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;

  const bvr::dft_compute_fn f0 = P::real_slot(r0, true);
  for (int32_t j1 = 0; j1 < n1; ++j1) {
    void* const in_row = elem<P>(input, static_cast<int64_t>(j1) * is1);
    void* const out_row = elem<P>(output, static_cast<int64_t>(j1) * os1);
    int32_t status;
    if (os0 == 1 && input == output) {
      status = f0(out_row, out_row, r0, work);
    } else if (os0 == 1 && is0 == 1) {
      status = f0(in_row, out_row, r0, work);
    } else if (os0 == 1) {
      copy_seq<P>(n0, in_row, is0, out_row, 1);
      status = f0(out_row, out_row, r0, work);
    } else {
      status = through_scratch<P>(buf.p, in_row, is0, n0, g.r, out_row, os0, g.r, f0, r0, work);
    }
    if (status != DFTI_NO_ERROR) return status;
  }
  if (n1 <= 1) return DFTI_NO_ERROR;

  const bvr::dft_compute_fn f1 = P::real_slot(r1, true);
  const int32_t real_columns = n0 % 2 == 0 ? 2 : 1;
  for (int32_t c = 0; c < real_columns; ++c) {
    void* const col = elem<P>(output, static_cast<int64_t>(c == 0 ? 0 : g.p) * os0);
    const int32_t status = through_scratch<P>(buf.p, col, os1, n1, r1_len, col, os1, r1_len, f1, r1, work);
    if (status != DFTI_NO_ERROR) return status;
  }
  if (n0 > 2) {
    return P::columns(output, output, &os0, &os1, &os0, &os1, r0, P::complex_slot(r1, true), buf.p, work, g.h, g.h,
                      g.q);
  }
  return DFTI_NO_ERROR;
}

template <class P>
int32_t backward_2d(void* input, void* output, const int32_t* in_s0, const int32_t* in_s1, const int32_t* out_s0,
                    const int32_t* out_s1, dft_descriptor_rec* r0, void* work) {
  const plane c = plane_of(r0, in_s0, in_s1, out_s0, out_s1);
  dft_descriptor_rec* const r1 = c.r1;
  const int32_t n0 = c.n0, n1 = c.n1, is0 = c.is0, is1 = c.is1, os0 = c.os0, os1 = c.os1;
  const row_layout& g = c.g;
  // Out of place, CCS input becomes PERM rows and columns on the output side.
  const bool to_perm = g.ccs && input != output;
  const int32_t p_out = to_perm ? 1 : g.p;
  const int32_t h_out = to_perm ? (n0 % 2 == 0 ? 2 : 1) : g.h;
  const int32_t row_in = g.ccs && !to_perm ? n0 + 2 : n0;
  scratch buf(take_2d_scratch<P>(r0, n1));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;
  const bvr::dft_compute_fn f0 = P::real_slot(r0, false);

  if (n1 <= 1) {
    void* const row = os0 == 1 ? output : buf.p;
    if (to_perm) {
      perm_from_ccs<P>(n0, input, is0, row);
    } else if (os0 == 1 && is0 == 1) {
      return f0(input, output, r0, work);
    } else {
      copy_seq<P>(g.r, input, is0, row, 1);
    }
    const int32_t status = f0(row, row, r0, work);
    if (status == DFTI_NO_ERROR && os0 != 1) copy_seq<P>(n0, buf.p, 1, output, os0);
    return status;
  }

  int32_t status = P::columns(input, output, &is0, &is1, &os0, &os1, r0, P::complex_slot(r1, false), buf.p, work,
                              g.h, h_out, g.q);
  if (status != DFTI_NO_ERROR) return status;

  const bvr::dft_compute_fn f1 = P::real_slot(r1, false);
  const int32_t real_columns = n0 % 2 == 0 ? 2 : 1;
  for (int32_t c = 0; c < real_columns; ++c) {
    const void* const col_in = elem<P>(input, static_cast<int64_t>(c == 0 ? 0 : g.p) * is0);
    void* const col_out = elem<P>(output, static_cast<int64_t>(c == 0 ? 0 : p_out) * os0);
    if (to_perm) {
      perm_from_ccs<P>(n1, col_in, is1, buf.p);
    } else {
      copy_seq<P>(dft_spectrum_reals(r0, n1), col_in, is1, buf.p, 1);
    }
    status = f1(buf.p, buf.p, r1, work);
    if (status != DFTI_NO_ERROR) return status;
    copy_seq<P>(n1, buf.p, 1, col_out, os1);
  }

  if (n0 > 1) {
    for (int32_t j1 = 0; j1 < n1; ++j1) {
      void* const row = elem<P>(output, static_cast<int64_t>(j1) * os1);
      status = os0 == 1 ? f0(row, row, r0, work)
                        : through_scratch<P>(buf.p, row, os0, row_in, row_in, row, os0, n0, f0, r0, work);
      if (status != DFTI_NO_ERROR) return status;
    }
  }
  return DFTI_NO_ERROR;
}

}  // namespace

int32_t BVR_SFX(dft_driver_2d_forward_d)(void* input, void* output, const int32_t* in_stride0,
                                         const int32_t* in_stride1, const int32_t* out_stride0,
                                         const int32_t* out_stride1, dft_descriptor_rec* record0, void* work) {
  return forward_2d<prec_d>(input, output, in_stride0, in_stride1, out_stride0, out_stride1, record0, work);
}

int32_t BVR_SFX(dft_driver_2d_backward_d)(void* input, void* output, const int32_t* in_stride0,
                                          const int32_t* in_stride1, const int32_t* out_stride0,
                                          const int32_t* out_stride1, dft_descriptor_rec* record0, void* work) {
  return backward_2d<prec_d>(input, output, in_stride0, in_stride1, out_stride0, out_stride1, record0, work);
}

int32_t BVR_SFX(dft_driver_2d_forward_s)(void* input, void* output, const int32_t* in_stride0,
                                         const int32_t* in_stride1, const int32_t* out_stride0,
                                         const int32_t* out_stride1, dft_descriptor_rec* record0, void* work) {
  return forward_2d<prec_s>(input, output, in_stride0, in_stride1, out_stride0, out_stride1, record0, work);
}

int32_t BVR_SFX(dft_driver_2d_backward_s)(void* input, void* output, const int32_t* in_stride0,
                                          const int32_t* in_stride1, const int32_t* out_stride0,
                                          const int32_t* out_stride1, dft_descriptor_rec* record0, void* work) {
  return backward_2d<prec_s>(input, output, in_stride0, in_stride1, out_stride0, out_stride1, record0, work);
}

BVR_END
