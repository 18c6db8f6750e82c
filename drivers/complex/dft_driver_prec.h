// What the complex drivers of one build need of a precision: element size,
// the record's compute slots, and the build's copy, batching wrappers and
// in-place batching loop. Plus the walk helpers every driver shares.
//
// Per-build header: include after services/bvr_build.h; its code belongs to
// the including build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "batch/fft_batch.h"
#include "batch/fft_copy.h"
#include "batch/fft_move.h"
#include "records/dft_descriptor.h"
#include "services/bvr_build.h"
#include "services/serv_mm.h"

BVR_BEGIN

namespace cdrv {

struct prec_c {
  using real = float;
  static constexpr std::size_t bytes = 8;
  static constexpr bool single = true;
  static bvr::dft_compute_fn slot(const dft_descriptor_rec* r, bool forward) {
    return forward ? r->transform_forward_c : r->transform_backward_c;
  }
  static void copy(const int32_t* n, const void* x, const int32_t* incx, void* y, const int32_t* incy) {
    BVR_SFX(fft_copy_c)(n, static_cast<const real*>(x), incx, static_cast<real*>(y), incy);
  }
  static int32_t loop_inp(void* data, int32_t stride, bvr::dft_compute_fn fn, dft_descriptor_rec* record,
                          int32_t count, int32_t distance, void* buffer, int32_t exponent, void* work) {
    return BVR_SFX(fft_batch_inp_loop_c)(static_cast<real*>(data), stride, fn, record, count, distance,
                                         static_cast<real*>(buffer), exponent, work);
  }
  static int32_t batch_inp(dft_descriptor_rec* r, void* data, bvr::dft_compute_fn fn, int32_t count, void* work) {
    return BVR_SFX(fft_batch_inp_c)(r, static_cast<real*>(data), fn, count, work);
  }
  static int32_t batch_oop(dft_descriptor_rec* r, const void* in, void* out, bvr::dft_compute_fn fn, int32_t count,
                           void* work) {
    return BVR_SFX(fft_batch_oop_c)(r, static_cast<const real*>(in), static_cast<real*>(out), fn, count, work);
  }
};

struct prec_z {
  using real = double;
  static constexpr std::size_t bytes = 16;
  static constexpr bool single = false;
  static bvr::dft_compute_fn slot(const dft_descriptor_rec* r, bool forward) {
    return forward ? r->transform_forward_z : r->transform_backward_z;
  }
  static void copy(const int32_t* n, const void* x, const int32_t* incx, void* y, const int32_t* incy) {
    BVR_SFX(fft_copy_z)(n, static_cast<const real*>(x), incx, static_cast<real*>(y), incy);
  }
  static int32_t loop_inp(void* data, int32_t stride, bvr::dft_compute_fn fn, dft_descriptor_rec* record,
                          int32_t count, int32_t distance, void* buffer, int32_t exponent, void* work) {
    return BVR_SFX(fft_batch_inp_loop_z)(static_cast<real*>(data), stride, fn, record, count, distance,
                                         static_cast<real*>(buffer), exponent, work);
  }
  static int32_t batch_inp(dft_descriptor_rec* r, void* data, bvr::dft_compute_fn fn, int32_t count, void* work) {
    return BVR_SFX(fft_batch_inp_z)(r, static_cast<real*>(data), fn, count, work);
  }
  static int32_t batch_oop(dft_descriptor_rec* r, const void* in, void* out, bvr::dft_compute_fn fn, int32_t count,
                           void* work) {
    return BVR_SFX(fft_batch_oop_z)(r, static_cast<const real*>(in), static_cast<real*>(out), fn, count, work);
  }
};

// Complex element `index` (64-bit) of an array.
template <class P>
inline void* elem(void* base, int64_t index) {
  return move::at(base, index, P::bytes);
}
template <class P>
inline const void* elem(const void* base, int64_t index) {
  return move::at(base, index, P::bytes);
}

// Moves the n elements start + j·stride of one side to the other, for either
// sign of either stride: the strided copy starts a negative increment at the
// far end, so it is handed the sequence's lowest address.
template <class P>
inline void copy_seq(int32_t n, const void* src, int32_t src_stride, void* dst, int32_t dst_stride) {
  const void* s = src_stride < 0 ? elem<P>(src, static_cast<int64_t>(n - 1) * src_stride) : src;
  void* d = dst_stride < 0 ? elem<P>(dst, static_cast<int64_t>(n - 1) * dst_stride) : dst;
  P::copy(&n, s, &src_stride, d, &dst_stride);
}

// Scratch of `elements` complex values with the build's alignment; null when
// the byte count does not fit a signed 32-bit size or memory is short.
template <class P>
inline void* take_scratch(int64_t elements) {
  const int64_t bytes = elements * static_cast<int64_t>(P::bytes);
  if (elements <= 0 || bytes > std::numeric_limits<int32_t>::max()) return nullptr;
  return serv_malloc(static_cast<uint32_t>(bytes), traits::scratch_align);
}

// Owner of one scratch block: released on every exit.
struct scratch {
  void* p = nullptr;
  explicit scratch(void* block) : p(block) {}
  scratch(const scratch&) = delete;
  scratch& operator=(const scratch&) = delete;
  ~scratch() { serv_free(p); }
};

// The records of a descriptor, record 0 first (at most seven).
struct dims {
  int d = 0;
  dft_descriptor_rec* rec[7] = {};
  int32_t n[7] = {};
  explicit dims(dft_descriptor_rec* r0) {
    d = r0->dimension < 1 ? 1 : (r0->dimension > 7 ? 7 : r0->dimension);
    dft_descriptor_rec* r = r0;
    for (int k = 0; k < d && r != nullptr; ++k, r = r->next) {
      rec[k] = r;
      n[k] = r->dim_length;
    }
  }
};

// Odometer over the listed dimensions, the first fastest: calls
// visit(offset_a, offset_b) once per index tuple with the element offsets
// sum j_m·stride_a[m] and sum j_m·stride_b[m]; stops at the first non-zero
// status and returns it.
template <class Visit>
inline int32_t walk(const int* dims_list, int count, const int32_t* lengths, const int32_t* stride_a,
                    const int32_t* stride_b, Visit visit) {
  int32_t index[7] = {};
  int64_t off_a = 0, off_b = 0;
  for (;;) {
    const int32_t status = visit(off_a, off_b);
    if (status != DFTI_NO_ERROR) return status;
    int m = 0;
    for (; m < count; ++m) {
      const int k = dims_list[m];
      if (++index[m] < lengths[k]) {
        off_a += stride_a[k];
        off_b += stride_b[k];
        break;
      }
      off_a -= static_cast<int64_t>(lengths[k] - 1) * stride_a[k];
      off_b -= static_cast<int64_t>(lengths[k] - 1) * stride_b[k];
      index[m] = 0;
    }
    if (m == count) return DFTI_NO_ERROR;
  }
}

// Block width w and order b of the column passes of three or more
// dimensions, from N0, N1, N2 and the stride of dimension 0 (the same table
// in every build). Stride other than 1: one sequence at a time (w 1, b 0).
template <class P>
inline void column_block(int32_t n0, int32_t n1, int32_t n2, int32_t stride0, int32_t* w, int32_t* b) {
  if (stride0 != 1) {
    *w = 1;
    *b = 0;
    return;
  }
  int32_t order;
  if constexpr (P::single) {
    if (n1 > 32) {
      order = 4;
    } else if (n2 <= 32) {
      order = n0 <= 128 ? 3 : 4;
    } else if (n0 <= 16 && n1 <= 16 && n2 > 8192) {
      order = 3;
    } else {
      order = 4;
    }
  } else {
    if (n1 > 32) {
      order = 3;
    } else if (n2 <= 32) {
      order = n0 >= 4096 ? 2 : 3;
    } else if (n0 <= 16 && n1 <= 16 && n2 > 2048) {
      order = 2;
    } else {
      order = 3;
    }
  }
  const int32_t width = int32_t{1} << order;
  *w = n0 < width ? n0 : width;
  *b = order;
}

}  // namespace cdrv

BVR_END
