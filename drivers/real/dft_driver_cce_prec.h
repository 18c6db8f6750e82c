// What the conjugate-even drivers of one build need of a precision: the
// sizes of a real and of a complex element, record 0's real slots, the
// complex slots of dimension 2, the strided copies of both sides, the
// batching loops, the two-dimensional and general multi-dimensional
// conjugate-even transforms, and the column block of each direction. Plus
// what both directions share: byte addresses for the choice of path, the
// lengths and strides of a call, and the size of its scratch.
//
// Per-build header: include after services/bvr_build.h; its code belongs to
// the including build.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "batch/fft_batch.h"
#include "descriptor/dft_descriptor.h"
#include "drivers/complex/dft_driver_prec.h"
#include "drivers/real/dft_cce_2d.h"
#include "drivers/real/dft_cce_md.h"
#include "drivers/real/dft_driver_real_prec.h"
#include "drivers/real/dft_drivers_real.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace cce {

// One precision of the drivers, Real = float or double. Scratch counts
// complex elements; the real side's copies go through R, the conjugate-even
// side's through C.
template <class Real>
struct prec {
  using real = Real;
  static constexpr bool single = std::is_same_v<Real, float>;
  using R = std::conditional_t<single, rdrv::prec_s, rdrv::prec_d>;
  using C = std::conditional_t<single, cdrv::prec_c, cdrv::prec_z>;
  static constexpr std::size_t bytes = C::bytes;  // one complex element
  // Blocks of the backward dimension-2 pass: 16 sequences in single
  // precision, 8 in double (exponents 4 and 3).
  static constexpr int32_t backward_block_exponent = single ? 4 : 3;
  // Spare complex elements after the backward batch and row buffers: eight
  // alignment units' worth of bytes in double precision, none in single.
  static constexpr int64_t backward_spare = single ? 0 : 8 * traits::scratch_align / 16;
  // The one-dimensional backward staging of single precision writes the
  // slot's result straight to a unit-stride output; double precision
  // transforms in the buffer and copies the reals out.
  static constexpr bool backward_row_out = single;
  static bvr::dft_compute_fn real_slot(const dft_descriptor_rec* r, bool forward) { return R::real_slot(r, forward); }
  static bvr::dft_compute_fn complex_slot(const dft_descriptor_rec* r, bool forward) { return C::slot(r, forward); }
  static int32_t loop_oop(const void* in, int32_t is, void* out, int32_t os, bvr::dft_compute_fn fn,
                          dft_descriptor_rec* r, int32_t count, int32_t idist, int32_t odist, void* buffer,
                          int32_t exponent, void* work) {
    const auto* const from = static_cast<const real*>(in);
    auto* const to = static_cast<real*>(out);
    auto* const b = static_cast<real*>(buffer);
    if constexpr (single) {
      return BVR_SFX(fft_batch_oop_loop_c)(from, is, to, os, fn, r, count, idist, odist, b, exponent, work);
    } else {
      return BVR_SFX(fft_batch_oop_loop_z)(from, is, to, os, fn, r, count, idist, odist, b, exponent, work);
    }
  }
  static int32_t loop_inp(void* data, int32_t stride, bvr::dft_compute_fn fn, dft_descriptor_rec* r, int32_t count,
                          int32_t distance, void* buffer, int32_t exponent, void* work) {
    return C::loop_inp(data, stride, fn, r, count, distance, buffer, exponent, work);
  }
  static int32_t forward_2d(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                            const int32_t* os1, dft_descriptor_rec* r0, void* work) {
    auto* const fn = single ? BVR_SFX(dft_2d_forward_s_cce) : BVR_SFX(dft_2d_forward_d_cce);
    return fn(in, out, is0, is1, os0, os1, r0, work);
  }
  static int32_t forward_2d_buf(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                                const int32_t* os1, void* buffer, dft_descriptor_rec* r0, void* work) {
    auto* const fn = single ? BVR_SFX(dft_2d_forward_s_cce_buf) : BVR_SFX(dft_2d_forward_d_cce_buf);
    return fn(in, out, is0, is1, os0, os1, buffer, r0, work);
  }
  static int32_t backward_2d(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                             const int32_t* os1, dft_descriptor_rec* r0, void* work) {
    auto* const fn = single ? BVR_SFX(dft_2d_backward_s_cce) : BVR_SFX(dft_2d_backward_d_cce);
    return fn(in, out, is0, is1, os0, os1, r0, work);
  }
  static int32_t forward_nd(dft_descriptor_rec* r0, void* in, void* out, int32_t count, void* work) {
    auto* const fn = single ? BVR_SFX(dft_nd_forward_s_cce) : BVR_SFX(dft_nd_forward_d_cce);
    return fn(r0, in, out, count, work);
  }
  static int32_t backward_nd(dft_descriptor_rec* r0, void* in, void* out, int32_t count, void* work) {
    auto* const fn = single ? BVR_SFX(dft_nd_backward_s_cce) : BVR_SFX(dft_nd_backward_d_cce);
    return fn(r0, in, out, count, work);
  }
  // Block width w and exponent e of the forward dimension-2 pass. Single
  // precision: up to 16 of the h sequences at once when the output's
  // dimension-0 stride is 1, else one at a time. Double precision: the
  // column block of the complex drivers' three-dimensional passes, taken
  // from n0 (not h).
  static void forward_block(int32_t n0, int32_t h, int32_t n1, int32_t n2, int32_t os0, int32_t* w, int32_t* e) {
    if constexpr (single) {
      *w = os0 == 1 ? std::min(h, 16) : 1;
      *e = 4;
    } else {
      cdrv::column_block<cdrv::prec_z>(n0, n1, n2, os0, w, e);
    }
  }
};
using prec_s = prec<float>;
using prec_d = prec<double>;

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

// The packed in-place layout: one start for both sides, unit dimension-0
// strides, and the real side's later strides and distance twice the
// conjugate-even side's. `forward` says which side is the input.
inline bool packed_in_place(const shape& s, const void* in, const void* out, bool forward) {
  auto twice = [forward](int32_t input_side, int32_t output_side) {
    return forward ? input_side == int64_t{2} * output_side : output_side == int64_t{2} * input_side;
  };
  return in == out && s.is0 == 1 && s.os0 == 1 && twice(s.idist, s.odist) && (s.d < 2 || twice(s.is1, s.os1)) &&
         (s.d < 3 || twice(s.is2, s.os2));
}

// Calls step(input_t, output_t) for t = 0 .. count - 1, transform t's input
// t·idist elements of In and its output t·odist elements of Out from the
// starts; stops at the first non-zero status.
template <class In, class Out, class Step>
inline int32_t each_transform(const shape& s, void* input, void* output, int32_t count, Step step) {
  for (int32_t t = 0; t < count; ++t) {
    const int32_t status = step(cdrv::elem<In>(input, static_cast<int64_t>(t) * s.idist),
                                cdrv::elem<Out>(output, static_cast<int64_t>(t) * s.odist));
    if (status != DFTI_NO_ERROR) return status;
  }
  return DFTI_NO_ERROR;
}

// The scratch of the per-transform path, taken at the first transform that
// needs it and released when the call returns.
struct buffers {
  cdrv::scratch transform{nullptr};
  cdrv::scratch columns{nullptr};
};

// The per-transform path of either direction. Data in the packed in-place
// layout goes straight to the bound functions on the caller's array: three
// dimensions to the general driver, one to record 0's real slot, two to the
// two-dimensional transform, with each transform's output starting where its
// input does. Any other layout runs staged(input_t, output_t, buffers) on
// every transform, the buffers kept from one transform to the next.
template <class P, bool Forward, class Staged>
int32_t per_transform(const shape& s, dft_descriptor_rec* r0, void* input, void* output, int32_t count, void* work,
                      Staged staged) {
  using In = std::conditional_t<Forward, typename P::R, P>;
  using Out = std::conditional_t<Forward, P, typename P::R>;
  if (packed_in_place(s, input, output, Forward)) {
    if (s.d == 3) {
      return Forward ? P::forward_nd(r0, input, output, count, work) : P::backward_nd(r0, input, output, count, work);
    }
    const bvr::dft_compute_fn f0 = P::real_slot(r0, Forward);
    auto* const two_d = Forward ? &P::forward_2d : &P::backward_2d;
    return each_transform<In, Out>(s, input, output, count, [&](void* in_t, void* out_t) {
      return s.d == 1 ? f0(in_t, out_t, r0, work) : two_d(in_t, out_t, &s.is0, &s.is1, &s.os0, &s.os1, r0, work);
    });
  }
  if (count <= 0) return DFTI_NO_ERROR;
  buffers buf;
  return each_transform<In, Out>(s, input, output, count,
                                 [&](void* in_t, void* out_t) { return staged(in_t, out_t, buf); });
}

}  // namespace cce

BVR_END
