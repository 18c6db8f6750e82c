// Complex two-dimensional driver: the N1 transforms along dimension 0 (rows),
// then the N0 transforms along dimension 1 (columns), with the functions bound
// into the two records. In place (dft_driver_2d_c, dft_driver_2d_z, reached
// through their dispatchers or called by the multi-transform drivers of the
// same build) and out of place (dft_driver_2d_c_out, dft_driver_2d_z_out, for
// the forward out-of-place drivers). No scale of its own: every bound
// function applies its record's scale.
#include <cstdint>

#include "drivers/complex/dft_driver_prec.h"
#include "drivers/complex/dft_drivers_complex.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using namespace cdrv;

// Row-pass limits: unit-stride rows are transformed where they lie below
// these array sizes (in place single, in place double with the large
// kernels; out of place single and double).
constexpr int64_t rows_in_place_limit_c = 1048576;
constexpr int64_t rows_in_place_limit_z = 524288;
constexpr int64_t rows_direct_limit_out_c = 1048576;
constexpr int64_t rows_direct_limit_out_z = 262144;

// Block width B of the column pass with unit stride in dimension 0, and the
// scratch size K in elements.
template <class P>
int32_t column_width(int32_t n0, int32_t n1) {
  if constexpr (P::single) {
    return (n0 < 64 || (n0 <= 32768 && n1 <= 32)) ? 8 : 16;
  } else {
    return (n0 <= 16384 && n1 <= 32) ? 4 : 8;
  }
}
inline int32_t log2_of(int32_t b) {
  int32_t e = 0;
  while ((int32_t{1} << e) < b) ++e;
  return e;
}
template <class P>
int64_t scratch_elements(int32_t n0, int32_t n1, int32_t stride0) {
  if (stride0 == 1) {
    const int64_t cols = static_cast<int64_t>(column_width<P>(n0, n1)) * n1;
    return n0 > cols ? n0 : cols;
  }
  return n0 > n1 ? n0 : n1;
}

// Whether the in-place row pass transforms unit-stride rows where they lie.
template <class P>
bool rows_where_they_lie(const dft_descriptor_rec* r0, int32_t n0, int32_t n1, int32_t s0) {
  const int64_t points = static_cast<int64_t>(n0) * n1;
  if constexpr (P::single) {
    return s0 == 1 && points < rows_in_place_limit_c;
  } else {
    if (r0->plan_kind == 1) return r0->ordering != DFTI_ORDERED && s0 == 1;
    return s0 == 1 && points < rows_in_place_limit_z;
  }
}

template <class P>
int32_t driver_2d(void* data, const int32_t* stride0, const int32_t* stride1, bvr::dft_compute_fn fn0,
                  bvr::dft_compute_fn fn1, dft_descriptor_rec* r0, void* work) {
  dft_descriptor_rec* r1 = r0->next;
  const int32_t n0 = r0->dim_length;
  const int32_t n1 = r1->dim_length;
  const int32_t s0 = *stride0;
  const int32_t s1 = *stride1;
  const int32_t width = s0 == 1 ? column_width<P>(n0, n1) : 1;
  scratch buf(take_scratch<P>(scratch_elements<P>(n0, n1, s0)));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;

  const bool in_place_rows = rows_where_they_lie<P>(r0, n0, n1, s0);
  for (int32_t j1 = 0; j1 < n1; ++j1) {
    void* row = elem<P>(data, static_cast<int64_t>(j1) * s1);
    int32_t status;
    if (in_place_rows) {
      status = fn0(row, row, r0, work);
    } else {
      copy_seq<P>(n0, row, s0, buf.p, 1);
      status = fn0(buf.p, buf.p, r0, work);
      if (status == DFTI_NO_ERROR) copy_seq<P>(n0, buf.p, 1, row, s0);
    }
    if (status != DFTI_NO_ERROR) return status;
  }
  if (n1 <= 1) return DFTI_NO_ERROR;

  if constexpr (P::single) {
    return P::loop_inp(data, s1, fn1, r1, n0, s0, buf.p, log2_of(width), work);
  } else {
    if (s0 == 1) return P::loop_inp(data, s1, fn1, r1, n0, 1, buf.p, log2_of(width), work);
    for (int32_t j0 = 0; j0 < n0; ++j0) {
      void* column = elem<P>(data, static_cast<int64_t>(j0) * s0);
      copy_seq<P>(n1, column, s1, buf.p, 1);
      const int32_t status = fn1(buf.p, buf.p, r1, work);
      if (status != DFTI_NO_ERROR) return status;  // that column stays as it was
      copy_seq<P>(n1, buf.p, 1, column, s1);
    }
    return DFTI_NO_ERROR;
  }
}

template <class P>
int32_t driver_2d_out(const void* input, void* output, const int32_t* in_stride0, const int32_t* in_stride1,
                      const int32_t* out_stride0, const int32_t* out_stride1, bvr::dft_compute_fn fn0,
                      bvr::dft_compute_fn fn1, dft_descriptor_rec* r0, void* work) {
  dft_descriptor_rec* r1 = r0->next;
  const int32_t n0 = r0->dim_length;
  const int32_t n1 = r1->dim_length;
  const int32_t is0 = *in_stride0, is1 = *in_stride1;
  const int32_t os0 = *out_stride0, os1 = *out_stride1;
  const int32_t width = os0 == 1 ? column_width<P>(n0, n1) : 1;
  scratch buf(take_scratch<P>(scratch_elements<P>(n0, n1, os0)));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;

  const bool pow2 = r0->log2_length >= 0 && r0->log2_length < 31 && n0 == (int32_t{1} << r0->log2_length);
  const int64_t limit = P::single ? rows_direct_limit_out_c : rows_direct_limit_out_z;
  const bool direct = is0 == 1 && os0 == 1 && (!pow2 || static_cast<int64_t>(n0) * n1 < limit);
  // The large power-of-two kernels (plan kind 0) transform their first
  // argument in place and leave the second unwritten: they get the row
  // copied into the output first and transform it there.
  const bool in_place_only = r0->plan_kind == 0;
  for (int32_t j1 = 0; j1 < n1; ++j1) {
    const void* in_row = elem<P>(input, static_cast<int64_t>(j1) * is1);
    void* out_row = elem<P>(output, static_cast<int64_t>(j1) * os1);
    int32_t status;
    if (direct && !in_place_only) {
      status = fn0(const_cast<void*>(in_row), out_row, r0, work);
    } else if (direct) {
      copy_seq<P>(n0, in_row, 1, out_row, 1);
      status = fn0(out_row, out_row, r0, work);
    } else {
      copy_seq<P>(n0, in_row, is0, buf.p, 1);
      status = fn0(buf.p, buf.p, r0, work);
      if (status == DFTI_NO_ERROR) copy_seq<P>(n0, buf.p, 1, out_row, os0);
    }
    if (status != DFTI_NO_ERROR) return status;
  }
  if (n1 <= 1) return DFTI_NO_ERROR;
  return P::loop_inp(output, os1, fn1, r1, n0, os0, buf.p, log2_of(width), work);
}

}  // namespace

int32_t BVR_SFX(dft_driver_2d_c)(void* data, const int32_t* stride0, const int32_t* stride1, dft_compute_fn fn0,
                                 dft_compute_fn fn1, dft_descriptor_rec* record0, void* work) {
  return driver_2d<prec_c>(data, stride0, stride1, fn0, fn1, record0, work);
}

int32_t BVR_SFX(dft_driver_2d_z)(void* data, const int32_t* stride0, const int32_t* stride1, dft_compute_fn fn0,
                                 dft_compute_fn fn1, dft_descriptor_rec* record0, void* work) {
  return driver_2d<prec_z>(data, stride0, stride1, fn0, fn1, record0, work);
}

int32_t BVR_SFX(dft_driver_2d_c_out)(const void* input, void* output, const int32_t* in_stride0,
                                     const int32_t* in_stride1, const int32_t* out_stride0,
                                     const int32_t* out_stride1, dft_compute_fn fn0, dft_compute_fn fn1,
                                     dft_descriptor_rec* record0, void* work) {
  return driver_2d_out<prec_c>(input, output, in_stride0, in_stride1, out_stride0, out_stride1, fn0, fn1, record0,
                               work);
}

int32_t BVR_SFX(dft_driver_2d_z_out)(const void* input, void* output, const int32_t* in_stride0,
                                     const int32_t* in_stride1, const int32_t* out_stride0,
                                     const int32_t* out_stride1, dft_compute_fn fn0, dft_compute_fn fn1,
                                     dft_descriptor_rec* record0, void* work) {
  return driver_2d_out<prec_z>(input, output, in_stride0, in_stride1, out_stride0, out_stride1, fn0, fn1, record0,
                               work);
}

BVR_END
