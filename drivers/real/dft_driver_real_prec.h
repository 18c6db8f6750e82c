// What the real drivers of one build need of a precision: the size of a real,
// the record's real and complex compute slots, and the build's strided copy,
// real batching wrapper, column pass and in-place complex batching loop. The
// walk helpers (element addressing, strided sequences, scratch) are the
// complex drivers' own, used with a real element size.
//
// Per-build header: include after services/bvr_build.h; its code belongs to
// the including build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "batch/fft_batch.h"
#include "batch/fft_batch_real.h"
#include "batch/fft_batch_real_s.h"
#include "batch/fft_cols_2d_s.h"
#include "batch/fft_copy.h"
#include "drivers/complex/dft_driver_prec.h"
#include "drivers/real/dft_drivers_real.h"
#include "records/dft_descriptor.h"
#include "records/dft_spectrum_layout.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace rdrv {

using cdrv::copy_seq;
using cdrv::elem;
using cdrv::scratch;

struct prec_s {
  using real = float;
  static constexpr std::size_t bytes = 4;
  // Columns the column pass moves through the scratch at once.
  static constexpr int32_t column_block = 16;
  // Block shift of the in-place complex loop over the later dimensions of a
  // three-dimensional transform (8 sequences).
  static constexpr int32_t complex_block_shift = 3;
  // A forward strided scratch is sized exactly.
  static constexpr int64_t forward_spare = 0;
  static bvr::dft_compute_fn real_slot(const dft_descriptor_rec* r, bool forward) {
    return forward ? r->transform_forward_s : r->transform_backward_s;
  }
  static bvr::dft_compute_fn complex_slot(const dft_descriptor_rec* r, bool forward) {
    return forward ? r->transform_forward_c : r->transform_backward_c;
  }
  static void copy(const int32_t* n, const void* x, const int32_t* incx, void* y, const int32_t* incy) {
    BVR_SFX(fft_copy_s)(n, static_cast<const real*>(x), incx, static_cast<real*>(y), incy);
  }
  static int32_t batch(dft_descriptor_rec* r, void* in, void* out, bvr::dft_compute_fn fn, bool forward,
                       int32_t count, void* work) {
    return BVR_SFX(fft_batch_real_s)(r, static_cast<real*>(in), static_cast<real*>(out), fn, forward ? 0 : 1, count,
                                     work);
  }
  static int32_t columns(const void* in, void* out, const int32_t* d_in, const int32_t* s_in, const int32_t* d_out,
                         const int32_t* s_out, dft_descriptor_rec* r0, bvr::dft_compute_fn fn, void* buffer,
                         void* work, int32_t a, int32_t b, int32_t m) {
    return BVR_SFX(fft_cols_2d_s)(static_cast<const real*>(in), static_cast<real*>(out), d_in, s_in, d_out, s_out, r0,
                                  fn, static_cast<real*>(buffer), work, a, b, m);
  }
  static int32_t complex_loop(void* data, int32_t stride, bvr::dft_compute_fn fn, dft_descriptor_rec* record,
                              int32_t count, void* buffer, void* work) {
    return BVR_SFX(fft_batch_inp_loop_c)(static_cast<real*>(data), stride, fn, record, count, 1,
                                         static_cast<real*>(buffer), complex_block_shift, work);
  }
  static int32_t driver_2d(bool forward, void* in, void* out, const int32_t* is0, const int32_t* is1,
                           const int32_t* os0, const int32_t* os1, dft_descriptor_rec* r0, void* work) {
    return forward ? BVR_SFX(dft_driver_2d_forward_s)(in, out, is0, is1, os0, os1, r0, work)
                   : BVR_SFX(dft_driver_2d_backward_s)(in, out, is0, is1, os0, os1, r0, work);
  }
  static int32_t driver_3d(bool forward, void* in, void* out, const int32_t* is, const int32_t* os,
                           dft_descriptor_rec* r0, void* work) {
    return forward ? BVR_SFX(dft_driver_3d_forward_s)(in, out, is, os, r0, work)
                   : BVR_SFX(dft_driver_3d_backward_s)(in, out, is, os, r0, work);
  }
};

struct prec_d {
  using real = double;
  static constexpr std::size_t bytes = 8;
  // Columns the column pass moves through the scratch at once.
  static constexpr int32_t column_block = 8;
  // Block shift of the in-place complex loop over the later dimensions of a
  // three-dimensional transform (4 sequences).
  static constexpr int32_t complex_block_shift = 2;
  // Spare reals after a forward strided scratch: one alignment unit's worth.
  static constexpr int64_t forward_spare = traits::scratch_align;
  static bvr::dft_compute_fn real_slot(const dft_descriptor_rec* r, bool forward) {
    return forward ? r->transform_forward_d : r->transform_backward_d;
  }
  static bvr::dft_compute_fn complex_slot(const dft_descriptor_rec* r, bool forward) {
    return forward ? r->transform_forward_z : r->transform_backward_z;
  }
  static void copy(const int32_t* n, const void* x, const int32_t* incx, void* y, const int32_t* incy) {
    BVR_SFX(fft_copy_d)(n, static_cast<const real*>(x), incx, static_cast<real*>(y), incy);
  }
  static int32_t batch(dft_descriptor_rec* r, void* in, void* out, bvr::dft_compute_fn fn, bool forward,
                       int32_t count, void* work) {
    return BVR_SFX(fft_batch_real_d)(r, static_cast<real*>(in), static_cast<real*>(out), fn, forward ? 0 : 1, count,
                                     work);
  }
  static int32_t columns(const void* in, void* out, const int32_t* d_in, const int32_t* s_in, const int32_t* d_out,
                         const int32_t* s_out, dft_descriptor_rec* r0, bvr::dft_compute_fn fn, void* buffer,
                         void* work, int32_t a, int32_t b, int32_t m) {
    return BVR_SFX(fft_cols_2d_d)(static_cast<const real*>(in), static_cast<real*>(out), d_in, s_in, d_out, s_out, r0,
                                  fn, static_cast<real*>(buffer), work, a, b, m);
  }
  static int32_t complex_loop(void* data, int32_t stride, bvr::dft_compute_fn fn, dft_descriptor_rec* record,
                              int32_t count, void* buffer, void* work) {
    return BVR_SFX(fft_batch_inp_loop_z)(static_cast<real*>(data), stride, fn, record, count, 1,
                                         static_cast<real*>(buffer), complex_block_shift, work);
  }
  // The two- and three-dimensional transforms of this build (strides by
  // address; three dimensions take arrays of three).
  static int32_t driver_2d(bool forward, void* in, void* out, const int32_t* is0, const int32_t* is1,
                           const int32_t* os0, const int32_t* os1, dft_descriptor_rec* r0, void* work) {
    return forward ? BVR_SFX(dft_driver_2d_forward_d)(in, out, is0, is1, os0, os1, r0, work)
                   : BVR_SFX(dft_driver_2d_backward_d)(in, out, is0, is1, os0, os1, r0, work);
  }
  static int32_t driver_3d(bool forward, void* in, void* out, const int32_t* is, const int32_t* os,
                           dft_descriptor_rec* r0, void* work) {
    return forward ? BVR_SFX(dft_driver_3d_forward_d)(in, out, is, os, r0, work)
                   : BVR_SFX(dft_driver_3d_backward_d)(in, out, is, os, r0, work);
  }
};

// Moves one real bit for bit.
template <class P>
inline void move_one(void* dst, const void* src) {
  std::memcpy(dst, src, P::bytes);
}

// Zeroes reals [from, to) of a contiguous scratch: the places that no
// transform writes (the last real of an odd-length CCS sequence) hold no
// heap contents when they are scattered.
template <class P>
inline void zero_tail(void* base, int64_t from, int64_t to) {
  if (to > from) std::memset(cdrv::elem<P>(base, from), 0, static_cast<std::size_t>((to - from) * P::bytes));
}

// Builds, from the CCS sequence of length n at src (stride s), the PERM
// sequence the backward function of an out-of-place multi-dimensional
// descriptor reads: element 0, the real of frequency n/2 for even n, then
// the complex values from position 2 on.
template <class P>
inline void perm_from_ccs(int32_t n, const void* src, int32_t s, void* dst) {
  move_one<P>(dst, src);
  int32_t k = 1;
  if (n % 2 == 0) {
    move_one<P>(cdrv::elem<P>(dst, 1), cdrv::elem<P>(src, static_cast<int64_t>(n) * s));
    k = 2;
  }
  if (n - k > 0) {
    cdrv::copy_seq<P>(n - k, cdrv::elem<P>(src, static_cast<int64_t>(2) * s), s, cdrv::elem<P>(dst, k), 1);
  }
}

// The same rearrangement where a contiguous CCS sequence lies.
template <class P>
inline void perm_from_ccs_here(int32_t n, void* row) {
  if (n % 2 == 0) {
    move_one<P>(cdrv::elem<P>(row, 1), cdrv::elem<P>(row, n));
  } else if (n > 1) {
    std::memmove(cdrv::elem<P>(row, 1), cdrv::elem<P>(row, 2), static_cast<std::size_t>(n - 1) * P::bytes);
  }
}

}  // namespace rdrv

BVR_END
