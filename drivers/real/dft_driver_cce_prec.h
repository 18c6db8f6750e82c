// What the conjugate-even drivers of one build need of a precision: the
// sizes of a real and of a complex element, record 0's real slots, the
// complex slots of dimension 2, the strided copies of both sides, the
// batching loops, the two-dimensional and general multi-dimensional
// conjugate-even transforms, and the column block of each direction. Plus
// the walk helpers both directions share: the test between the whole-batch
// and the per-transform path, and the scratch of a call.
//
// Per-build header: include after services/bvr_build.h; its code belongs to
// the including build.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "batch/fft_batch.h"
#include "descriptor/dft_descriptor.h"
#include "drivers/complex/dft_driver_prec.h"
#include "drivers/real/dft_driver_real_prec.h"
#include "drivers/real/dft_drivers_real.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace cce {

// The buffered two-dimensional forward transform and the general
// multi-dimensional drivers are not in this tree yet: those roads refuse
// with DFTI_UNIMPLEMENTED.

// Scratch counts complex elements; the real side's copies go through R, the
// conjugate-even side's through C.
struct prec_s {
  using real = float;
  using R = rdrv::prec_s;
  using C = cdrv::prec_c;
  static constexpr std::size_t bytes = 8;  // one complex element
  static constexpr bool single = true;
  // Blocks of the backward dimension-2 pass: 16 sequences (exponent 4).
  static constexpr int32_t backward_block_exponent = 4;
  // Spare complex elements after the double-precision batch and row buffers
  // of the backward driver; none in single precision.
  static constexpr int64_t backward_spare = 0;
  // The one-dimensional backward staging writes the slot's result straight
  // to a unit-stride output.
  static constexpr bool backward_row_out = true;
  static bvr::dft_compute_fn real_slot(const dft_descriptor_rec* r, bool forward) {
    return forward ? r->transform_forward_s : r->transform_backward_s;
  }
  static bvr::dft_compute_fn complex_slot(const dft_descriptor_rec* r, bool forward) {
    return forward ? r->transform_forward_c : r->transform_backward_c;
  }
  static int32_t loop_oop(const void* in, int32_t is, void* out, int32_t os, bvr::dft_compute_fn fn,
                          dft_descriptor_rec* r, int32_t count, int32_t idist, int32_t odist, void* buffer,
                          int32_t exponent, void* work) {
    return BVR_SFX(fft_batch_oop_loop_c)(static_cast<const real*>(in), is, static_cast<real*>(out), os, fn, r, count,
                                         idist, odist, static_cast<real*>(buffer), exponent, work);
  }
  static int32_t loop_inp(void* data, int32_t stride, bvr::dft_compute_fn fn, dft_descriptor_rec* r, int32_t count,
                          int32_t distance, void* buffer, int32_t exponent, void* work) {
    return C::loop_inp(data, stride, fn, r, count, distance, buffer, exponent, work);
  }
  static int32_t forward_2d(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                            const int32_t* os1, dft_descriptor_rec* r0, void* work) {
    return BVR_SFX(dft_2d_forward_s_cce)(in, out, is0, is1, os0, os1, r0, work);
  }
  static int32_t forward_2d_buf(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                                const int32_t* os1, void* buffer, dft_descriptor_rec* r0, void* work) {
    (void)in, (void)out, (void)is0, (void)is1, (void)os0, (void)os1, (void)buffer, (void)r0, (void)work;
    return DFTI_UNIMPLEMENTED;
  }
  static int32_t backward_2d(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                             const int32_t* os1, dft_descriptor_rec* r0, void* work) {
    return BVR_SFX(dft_2d_backward_s_cce)(in, out, is0, is1, os0, os1, r0, work);
  }
  static int32_t forward_nd(dft_descriptor_rec* r0, void* in, void* out, int32_t count, void* work) {
    (void)r0, (void)in, (void)out, (void)count, (void)work;
    return DFTI_UNIMPLEMENTED;
  }
  static int32_t backward_nd(dft_descriptor_rec* r0, void* in, void* out, int32_t count, void* work) {
    (void)r0, (void)in, (void)out, (void)count, (void)work;
    return DFTI_UNIMPLEMENTED;
  }
  // Forward dimension-2 pass: blocks of up to 16 of the h sequences when
  // the output's dimension-0 stride is 1, else one at a time.
  static void forward_block(int32_t, int32_t h, int32_t, int32_t, int32_t os0, int32_t* w, int32_t* e) {
    *w = os0 == 1 ? std::min(h, 16) : 1;
    *e = 4;
  }
};

struct prec_d {
  using real = double;
  using R = rdrv::prec_d;
  using C = cdrv::prec_z;
  static constexpr std::size_t bytes = 16;
  static constexpr bool single = false;
  // Blocks of the backward dimension-2 pass: 8 sequences (exponent 3).
  static constexpr int32_t backward_block_exponent = 3;
  // Spare complex elements after the backward batch and row buffers: eight
  // alignment units' worth of bytes.
  static constexpr int64_t backward_spare = 8 * traits::scratch_align / 16;
  // The one-dimensional backward staging transforms in the buffer and
  // copies the reals out.
  static constexpr bool backward_row_out = false;
  static bvr::dft_compute_fn real_slot(const dft_descriptor_rec* r, bool forward) {
    return forward ? r->transform_forward_d : r->transform_backward_d;
  }
  static bvr::dft_compute_fn complex_slot(const dft_descriptor_rec* r, bool forward) {
    return forward ? r->transform_forward_z : r->transform_backward_z;
  }
  static int32_t loop_oop(const void* in, int32_t is, void* out, int32_t os, bvr::dft_compute_fn fn,
                          dft_descriptor_rec* r, int32_t count, int32_t idist, int32_t odist, void* buffer,
                          int32_t exponent, void* work) {
    return BVR_SFX(fft_batch_oop_loop_z)(static_cast<const real*>(in), is, static_cast<real*>(out), os, fn, r, count,
                                         idist, odist, static_cast<real*>(buffer), exponent, work);
  }
  static int32_t loop_inp(void* data, int32_t stride, bvr::dft_compute_fn fn, dft_descriptor_rec* r, int32_t count,
                          int32_t distance, void* buffer, int32_t exponent, void* work) {
    return C::loop_inp(data, stride, fn, r, count, distance, buffer, exponent, work);
  }
  static int32_t forward_2d(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                            const int32_t* os1, dft_descriptor_rec* r0, void* work) {
    return BVR_SFX(dft_2d_forward_d_cce)(in, out, is0, is1, os0, os1, r0, work);
  }
  static int32_t forward_2d_buf(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                                const int32_t* os1, void* buffer, dft_descriptor_rec* r0, void* work) {
    (void)in, (void)out, (void)is0, (void)is1, (void)os0, (void)os1, (void)buffer, (void)r0, (void)work;
    return DFTI_UNIMPLEMENTED;
  }
  static int32_t backward_2d(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                             const int32_t* os1, dft_descriptor_rec* r0, void* work) {
    return BVR_SFX(dft_2d_backward_d_cce)(in, out, is0, is1, os0, os1, r0, work);
  }
  static int32_t forward_nd(dft_descriptor_rec* r0, void* in, void* out, int32_t count, void* work) {
    (void)r0, (void)in, (void)out, (void)count, (void)work;
    return DFTI_UNIMPLEMENTED;
  }
  static int32_t backward_nd(dft_descriptor_rec* r0, void* in, void* out, int32_t count, void* work) {
    (void)r0, (void)in, (void)out, (void)count, (void)work;
    return DFTI_UNIMPLEMENTED;
  }
  // Forward dimension-2 pass: the column block of the complex drivers'
  // three-dimensional passes, taken from n0 (not h).
  static void forward_block(int32_t n0, int32_t, int32_t n1, int32_t n2, int32_t os0, int32_t* w, int32_t* e) {
    cdrv::column_block<cdrv::prec_z>(n0, n1, n2, os0, w, e);
  }
};

// The address `index` elements of `bytes` each from base, as an unsigned
// byte address (the address may lie outside every array: it is compared,
// never dereferenced).
inline uintptr_t address(const void* base, int64_t index, std::size_t bytes) {
  return reinterpret_cast<uintptr_t>(base) +
         static_cast<uintptr_t>(static_cast<intptr_t>(index * static_cast<int64_t>(bytes)));
}

// The lengths and strides a conjugate-even call walks: lengths of dimensions
// 1 and 2 are 1 (strides 0) where the descriptor has fewer dimensions.
struct shape {
  int32_t d, n0, n1, n2, h;
  int32_t is0, is1, is2, os0, os1, os2;
  int32_t idist, odist;
  int64_t T;  // complex values of one transform's conjugate-even half
  dft_descriptor_rec* r2;
  explicit shape(dft_descriptor_rec* r0) {
    dft_descriptor_rec* const r1 = r0->dimension >= 2 ? r0->next : nullptr;
    r2 = r0->dimension >= 3 ? r1->next : nullptr;
    d = r0->dimension;
    n0 = r0->dim_length;
    n1 = r1 != nullptr ? r1->dim_length : 1;
    n2 = r2 != nullptr ? r2->dim_length : 1;
    h = n0 / 2 + 1;
    is0 = r0->input_stride;
    os0 = r0->output_stride;
    is1 = r1 != nullptr ? r1->input_stride : 0;
    os1 = r1 != nullptr ? r1->output_stride : 0;
    is2 = r2 != nullptr ? r2->input_stride : 0;
    os2 = r2 != nullptr ? r2->output_stride : 0;
    idist = r0->input_distance;
    odist = r0->output_distance;
    T = r0->ce_length_product;
  }
};

// `count` blocks of `per` complex elements plus `spare`, or 0 (which the
// scratch request refuses) when the bytes would not fit a 32-bit size.
template <class P>
inline int64_t elements(int64_t per, int64_t count, int64_t spare) {
  const int64_t limit = std::numeric_limits<int32_t>::max() / static_cast<int64_t>(P::bytes);
  if (per <= 0 || count <= 0 || per > limit / count) return 0;
  const int64_t total = per * count + spare;
  return total > limit ? 0 : total;
}

}  // namespace cce

BVR_END
