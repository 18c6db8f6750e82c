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
#include "drivers/complex/dft_driver_prec.h"
#include "drivers/real/dft_cce_2d.h"
#include "drivers/real/dft_cce_md.h"
#include "drivers/real/dft_driver_real_prec.h"
#include "drivers/real/dft_drivers_real.h"
#include "records/dft_descriptor.h"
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

// ---- Whether the per-transform walk would read data it has overwritten ----
//
// The per-transform path takes transform 0, 1, ... in turn and writes each
// one's output before it reads the next one's input, so it is right only
// when no transform writes a byte that a LATER transform reads. Whether that
// holds does not follow from the starts alone: distances and strides of
// either sign put a transform's places above or below its start. The test
// below works on byte ranges [lo, hi) of one transform's side, which move by
// a whole distance from one transform to the next.

// 64-bit arithmetic that remembers whether a step overflowed (a layout whose
// byte ranges do not fit is treated as overlapping).
struct wide {
  bool ok = true;
  int64_t add(int64_t a, int64_t b) {
    int64_t r = 0;
    ok = !__builtin_add_overflow(a, b, &r) && ok;
    return r;
  }
  int64_t sub(int64_t a, int64_t b) {
    int64_t r = 0;
    ok = !__builtin_sub_overflow(a, b, &r) && ok;
    return r;
  }
  int64_t mul(int64_t a, int64_t b) {
    int64_t r = 0;
    ok = !__builtin_mul_overflow(a, b, &r) && ok;
    return r;
  }
};

struct byte_range {
  int64_t lo, hi;
};

// The bytes of one transform's side whose first element is `start` bytes
// from the origin: extents e[k] elements of `bytes` each at strides s[k].
inline byte_range side_bytes(wide& w, const int32_t* e, const int32_t* s, int64_t bytes, int64_t start) {
  int64_t below = 0, above = 0;
  for (int k = 0; k < 3; ++k) {
    const int64_t reach = static_cast<int64_t>(e[k] - 1) * s[k];
    if (reach < 0) {
      below = w.add(below, reach);
    } else {
      above = w.add(above, reach);
    }
  }
  return {w.add(start, w.mul(below, bytes)), w.add(start, w.mul(w.add(above, 1), bytes))};
}

// Floor of a / b for b > 0.
inline int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// True when some j in [0, m] puts v + j·step strictly between a and b.
// The caller keeps every value involved within ±2^61.
inline bool progression_meets(int64_t v, int64_t step, int64_t m, int64_t a, int64_t b) {
  if (m < 0) return false;
  if (step == 0) return a < v && v < b;
  if (step < 0) {
    // Mirror: -(v + j·step) = -v + j·(-step) between -b and -a.
    const int64_t na = -b;
    b = -a;
    a = na;
    v = -v;
    step = -step;
  }
  const int64_t first = std::max<int64_t>(floor_div(a - v, step) + 1, 0);  // v + j·step > a
  const int64_t last = std::min<int64_t>(floor_div(b - v - 1, step), m);   // v + j·step < b
  return first <= last;
}

// True when, for some 0 <= t < u < count, transform t's written bytes
// [w.lo + t·dw, w.hi + t·dw) share a byte with transform u's input bytes
// [r.lo + u·di, r.hi + u·di). With u = t + d they meet exactly when
// a < t·(dw - di) - d·di < b, a = r.lo - w.hi, b = r.hi - w.lo, over the
// lattice points of the triangle t >= 0, d >= 1, t + d <= count - 1. The
// corners bound the values (a linear form); equal distances leave one
// progression in d; otherwise each d is one progression in t, so the walk
// costs one step per transform at most, and stops at the first meeting.
inline bool written_before_read(byte_range w, int64_t dw, byte_range r, int64_t di, int32_t count) {
  if (count < 2) return false;
  wide x;
  const int64_t last = count - 1;
  const int64_t a = x.sub(r.lo, w.hi);
  const int64_t b = x.sub(r.hi, w.lo);
  const int64_t e = x.sub(dw, di);
  const int64_t g_first = x.sub(0, di);                       // t = 0, d = 1
  const int64_t g_far = x.mul(g_first, last);                 // t = 0, d = last
  const int64_t g_late = x.add(x.mul(e, last - 1), g_first);  // t = last - 1, d = 1
  const int64_t e_all = x.mul(e, last);
  constexpr int64_t limit = int64_t{1} << 60;
  auto small = [&](int64_t v) { return v > -limit && v < limit; };
  if (!x.ok || !small(a) || !small(b) || !small(g_far) || !small(g_late) || !small(e_all)) return true;
  const int64_t lo = std::min({g_first, g_far, g_late});
  const int64_t hi = std::max({g_first, g_far, g_late});
  if (hi <= a || lo >= b) return false;
  if (e == 0) return progression_meets(g_first, g_first, last - 1, a, b);
  for (int64_t d = 1; d <= last; ++d) {
    if (progression_meets(-d * di, e, last - d, a, b)) return true;
  }
  return false;
}

// True when taking the transforms one after another on the caller's array
// could let a transform write where a later transform's input lies. The
// per-transform path writes a transform's output places only, except in the
// packed in-place layout, where the bound functions work in place over both
// sides of the transform.
template <class P, bool Forward>
bool later_input_written(const shape& s, const void* input, const void* output, int32_t count) {
  if (count < 2) return false;
  const int64_t in_bytes = Forward ? P::R::bytes : P::bytes;
  const int64_t out_bytes = Forward ? P::bytes : P::R::bytes;
  const int32_t reals[3] = {s.n0, s.n1, s.n2};
  const int32_t half[3] = {s.h, s.n1, s.n2};
  const int32_t is[3] = {s.is0, s.is1, s.is2};
  const int32_t os[3] = {s.os0, s.os1, s.os2};
  wide x;
  const int64_t from = static_cast<int64_t>(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(input)));
  const int64_t to = static_cast<int64_t>(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(output)));
  const byte_range read = side_bytes(x, Forward ? reals : half, is, in_bytes, 0);
  byte_range written = side_bytes(x, Forward ? half : reals, os, out_bytes, x.sub(to, from));
  if (packed_in_place(s, input, output, Forward)) {
    written = {std::min(written.lo, read.lo), std::max(written.hi, read.hi)};
  }
  if (!x.ok) return true;
  return written_before_read(written, s.odist * out_bytes, read, s.idist * in_bytes, count);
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
