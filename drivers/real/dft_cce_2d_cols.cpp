// Column pass of the backward two-dimensional transforms of conjugate-even
// data in complex layout: the complex columns 1 .. (n0 - 1)/2 of a half
// spectrum, each transformed along dimension 1 in the caller's scratch and
// stored as (real, imaginary) pairs into the rows of the real output, where
// the row transforms then find their PERM or CCS rows. A packed half
// spectrum with unit output stride along dimension 0 moves blocks of columns
// through the gather and column scatter kernels; anything else one column at
// a time through the strided copies. The builds share one body and call
// their own kernels.
#include <cstdint>

#include "batch/fft_gather.h"
#include "batch/fft_gather_s.h"
#include "drivers/real/dft_cce_2d.h"
#include "drivers/real/dft_driver_real_prec.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using cdrv::copy_seq;
using cdrv::elem;

// Kernels by block width (index log2 of the width; the gather of width 1 is
// the strided copy, so entry 0 is unused).
struct cols_c {
  using real = float;
  using complex = cdrv::prec_c;
  using reals = rdrv::prec_s;
  static constexpr int32_t widest = 4;  // blocks of 16 columns
  static inline bvr::fft_gather_c_fn* const gather[5] = {nullptr, &BVR_SFX(fft_gather2_c), &BVR_SFX(fft_gather4_c),
                                                         &BVR_SFX(fft_gather8_c), &BVR_SFX(fft_gather16_c)};
  static inline bvr::fft_scatter_cols_s_fn* const scatter[5] = {
      &BVR_SFX(fft_scatter1_cols_s), &BVR_SFX(fft_scatter2_cols_s), &BVR_SFX(fft_scatter4_cols_s),
      &BVR_SFX(fft_scatter8_cols_s), &BVR_SFX(fft_scatter16_cols_s)};
};

struct cols_z {
  using real = double;
  using complex = cdrv::prec_z;
  using reals = rdrv::prec_d;
  static constexpr int32_t widest = 3;  // blocks of 8 columns
  static inline bvr::fft_gather_z_fn* const gather[4] = {nullptr, &BVR_SFX(fft_gather2_z), &BVR_SFX(fft_gather4_z),
                                                         &BVR_SFX(fft_gather8_z)};
  static inline bvr::fft_scatter_z_fn* const scatter[4] = {&BVR_SFX(fft_scatter1_cols_d), &BVR_SFX(fft_scatter2_cols_d),
                                                           &BVR_SFX(fft_scatter4_cols_d), &BVR_SFX(fft_scatter8_cols_d)};
};

// Runs the column function in place on each of `width` sequences of n1
// values in the scratch; the first non-zero status ends the block.
template <class K>
int32_t transform_block(typename K::real* scratch, int32_t width, int32_t n1, dft_descriptor_rec* rec1,
                        bvr::dft_compute_fn fn, void* work) {
  for (int32_t t = 0; t < width; ++t) {
    void* const sequence = elem<typename K::complex>(scratch, static_cast<int64_t>(t) * n1);
    const int32_t status = fn(sequence, sequence, rec1, work);
    if (status != DFTI_NO_ERROR) return status;
  }
  return DFTI_NO_ERROR;
}

// Unit strides along dimension 0 on both sides: blocks of 2^widest columns,
// then at most one block of each smaller power of two, then one column.
template <class K>
int32_t blocked(const typename K::real* in, typename K::real* out, const int32_t* is1, const int32_t* os1,
                dft_descriptor_rec* rec1, bvr::dft_compute_fn fn, typename K::real* scratch, void* work,
                int32_t count) {
  using R = typename K::real;
  int32_t n1 = rec1->dim_length;
  int32_t done = 0;
  for (int32_t order = K::widest; order >= 1; --order) {
    const int32_t width = int32_t{1} << order;
    while (count - done >= width) {
      K::gather[order](static_cast<const R*>(elem<typename K::complex>(in, done)), is1, &n1, scratch);
      const int32_t status = transform_block<K>(scratch, width, n1, rec1, fn, work);
      if (status != DFTI_NO_ERROR) return status;
      K::scatter[order](static_cast<R*>(elem<typename K::reals>(out, int64_t{2} * done)), os1, &n1, scratch);
      done += width;
      if (order < K::widest) break;
    }
  }
  if (done < count) {
    copy_seq<typename K::complex>(n1, elem<typename K::complex>(in, done), *is1, scratch, 1);
    const int32_t status = fn(scratch, scratch, rec1, work);
    if (status != DFTI_NO_ERROR) return status;
    K::scatter[0](static_cast<R*>(elem<typename K::reals>(out, int64_t{2} * done)), os1, &n1, scratch);
  }
  return DFTI_NO_ERROR;
}

// Any other strides: one column at a time; out of place the two parts of a
// pair are os0 apart, in place adjacent.
template <class K>
int32_t per_column(const typename K::real* in, typename K::real* out, int32_t is0, int32_t is1, int32_t os0,
                   const int32_t* os1, bool in_place, dft_descriptor_rec* rec1, bvr::dft_compute_fn fn,
                   typename K::real* scratch, void* work, int32_t count) {
  using R = typename K::real;
  using reals = typename K::reals;
  int32_t n1 = rec1->dim_length;
  for (int32_t i = 0; i < count; ++i) {
    copy_seq<typename K::complex>(n1, elem<typename K::complex>(in, static_cast<int64_t>(i) * is0), is1, scratch, 1);
    const int32_t status = fn(scratch, scratch, rec1, work);
    if (status != DFTI_NO_ERROR) return status;
    if (in_place) {
      K::scatter[0](static_cast<R*>(elem<reals>(out, static_cast<int64_t>(i) * os0)), os1, &n1, scratch);
    } else {
      R* const re = static_cast<R*>(elem<reals>(out, int64_t{2} * i * os0));
      copy_seq<reals>(n1, scratch, 2, re, *os1);
      copy_seq<reals>(n1, scratch + 1, 2, elem<reals>(re, os0), *os1);
    }
  }
  return DFTI_NO_ERROR;
}

template <class K>
int32_t columns(const typename K::real* in, typename K::real* out, const int32_t* is0, const int32_t* is1,
                const int32_t* os0, const int32_t* os1, dft_descriptor_rec* rec0, bvr::dft_compute_fn fn,
                typename K::real* scratch, void* work, int32_t first, int32_t pos, int32_t count) {
  if (rec0->dim_length <= 2 || count <= 0) return DFTI_NO_ERROR;
  dft_descriptor_rec* const rec1 = rec0->next;
  const typename K::real* const in_first =
      static_cast<const typename K::real*>(elem<typename K::complex>(in, static_cast<int64_t>(first) * *is0));
  typename K::real* const out_first =
      static_cast<typename K::real*>(elem<typename K::reals>(out, static_cast<int64_t>(pos) * *os0));
  if (*is0 == 1 && *os0 == 1) return blocked<K>(in_first, out_first, is1, os1, rec1, fn, scratch, work, count);
  return per_column<K>(in_first, out_first, *is0, *is1, *os0, os1, rec0->placement == DFTI_INPLACE, rec1, fn,
                       scratch, work, count);
}

}  // namespace

int32_t BVR_SFX(fft_batch_2d_cols_c)(const float* input, float* output, const int32_t* in_stride0,
                                     const int32_t* in_stride1, const int32_t* out_stride0,
                                     const int32_t* out_stride1, dft_descriptor_rec* record0, bvr::dft_compute_fn fn,
                                     float* scratch, void* work, int32_t first, int32_t pos, int32_t count) {
  return columns<cols_c>(input, output, in_stride0, in_stride1, out_stride0, out_stride1, record0, fn, scratch, work,
                         first, pos, count);
}

int32_t BVR_SFX(fft_batch_2d_cols_z)(const double* input, double* output, const int32_t* in_stride0,
                                     const int32_t* in_stride1, const int32_t* out_stride0,
                                     const int32_t* out_stride1, dft_descriptor_rec* record0, bvr::dft_compute_fn fn,
                                     double* scratch, void* work, int32_t first, int32_t pos, int32_t count) {
  return columns<cols_z>(input, output, in_stride0, in_stride1, out_stride0, out_stride1, record0, fn, scratch, work,
                         first, pos, count);
}

BVR_END
