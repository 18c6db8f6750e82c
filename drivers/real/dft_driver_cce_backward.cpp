// Conjugate-even backward driver: real backward transforms of one to three
// dimensions whose conjugate-even input is stored as complex values, any
// number of transforms, from the input side of the caller's array (complex
// elements) to its output side (reals). No arithmetic and no scale of its
// own: record 0's real backward slot does dimension 0 of a one-dimensional
// transform, the two-dimensional conjugate-even transform does dimensions 1
// and 0, the batching loops run record 2's complex backward slot along
// dimension 2, and packed in-place three-dimensional data goes to the
// general multi-dimensional driver.
//
// Two walks: the whole-batch path gathers every transform's input into one
// packed scratch before it writes anything (the output of one transform may
// lie on the input of a later one); the per-transform path takes one
// transform after another, straight on the caller's array where the data is
// in the packed in-place layout, else through a transform buffer.
#include <algorithm>
#include <cstdint>

#include "drivers/real/dft_driver_cce_prec.h"
#include "drivers/real/dft_drivers_real.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using cdrv::elem;
using cdrv::scratch;
using cdrv::take_scratch;

// Whole-batch path when the transforms are interleaved on either side, when
// the next transform's input starts below its output, when the output runs
// ahead of the input faster than the packed in-place layout does, or when
// (strides and distances of either sign) a transform taken in turn could
// write over a later transform's input.
template <class P>
bool whole_batch(const cce::shape& s, const void* in, const void* out, int32_t count) {
  if (s.idist == 1 || s.odist == 1) return true;
  if (cce::address(in, s.idist, P::bytes) < cce::address(out, s.odist, P::R::bytes)) return true;
  if (s.odist > int64_t{2} * s.idist) return true;
  return cce::later_input_written<P, false>(s, in, out, count);
}

// Copies the h x n1 x n2 half-array of one transform from the caller's
// strides into packed order (dimension 0 fastest) at dst.
template <class P>
void pack_half(const cce::shape& s, const void* src, void* dst) {
  for (int32_t i2 = 0; i2 < s.n2; ++i2)
    for (int32_t i1 = 0; i1 < s.n1; ++i1) {
      const int64_t row = static_cast<int64_t>(i1) * s.is1 + static_cast<int64_t>(i2) * s.is2;
      cdrv::copy_seq<typename P::C>(s.h, elem<P>(src, row), s.is0,
                                    elem<P>(dst, (static_cast<int64_t>(i2) * s.n1 + i1) * s.h), 1);
    }
}

// The plane step of three dimensions: every plane of a packed half-array
// whose dimension 2 is done, through the two-dimensional transform into the
// transform's output.
template <class P>
int32_t planes(const cce::shape& s, void* packed, void* output_t, dft_descriptor_rec* r0, void* work) {
  const int32_t one = 1;
  const int32_t h = s.h;
  for (int32_t i2 = 0; i2 < s.n2; ++i2) {
    const int32_t status = P::backward_2d(elem<P>(packed, static_cast<int64_t>(i2) * s.h * s.n1),
                                          elem<typename P::R>(output_t, static_cast<int64_t>(i2) * s.os2), &one, &h,
                                          &s.os0, &s.os1, r0, work);
    if (status != DFTI_NO_ERROR) return status;
  }
  return DFTI_NO_ERROR;
}

// Column buffer of the dimension-2 pass: w sequences of max_length values.
template <class P>
void* take_columns(const cce::shape& s, dft_descriptor_rec* r0, bool contiguous) {
  const int32_t widest = int32_t{1} << P::backward_block_exponent;
  const int32_t w = contiguous ? std::min(s.h, widest) : 1;
  return take_scratch<P>(cce::elements<P>(r0->max_length, w, 0));
}

template <class P>
int32_t whole_batch_path(const cce::shape& s, dft_descriptor_rec* r0, void* input, void* output, int32_t count,
                         void* work) {
  if (count <= 0) return DFTI_NO_ERROR;
  scratch batch(take_scratch<P>(cce::elements<P>(s.T, count, P::backward_spare)));
  if (batch.p == nullptr) return DFTI_MEMORY_ERROR;
  for (int32_t t = 0; t < count; ++t) {
    pack_half<P>(s, elem<P>(input, static_cast<int64_t>(t) * s.idist), elem<P>(batch.p, s.T * t));
  }
  const bvr::dft_compute_fn f0 = P::real_slot(r0, false);
  scratch columns(nullptr);
  for (int32_t t = 0; t < count; ++t) {
    void* const b = elem<P>(batch.p, s.T * t);
    void* const out = elem<typename P::R>(output, static_cast<int64_t>(t) * s.odist);
    int32_t status;
    if (s.d == 1) {
      status = f0(b, b, r0, work);
      cdrv::copy_seq<typename P::R>(s.n0, b, 1, out, s.os0);
    } else if (s.d == 2) {
      const int32_t one = 1;
      const int32_t h = s.h;
      status = P::backward_2d(b, out, &one, &h, &s.os0, &s.os1, r0, work);
    } else {
      if (columns.p == nullptr) {
        columns.p = take_columns<P>(s, r0, true);
        if (columns.p == nullptr) return DFTI_MEMORY_ERROR;
      }
      status = DFTI_NO_ERROR;
      if (s.n2 != 1) {
        const bvr::dft_compute_fn f2 = P::complex_slot(s.r2, false);
        for (int32_t i1 = 0; i1 < s.n1 && status == DFTI_NO_ERROR; ++i1) {
          status = P::loop_inp(elem<P>(b, static_cast<int64_t>(i1) * s.h), static_cast<int32_t>(s.h * s.n1), f2,
                               s.r2, s.h, 1, columns.p, P::backward_block_exponent, work);
        }
      }
      if (status == DFTI_NO_ERROR) status = planes<P>(s, b, out, r0, work);
    }
    if (status != DFTI_NO_ERROR) return status;
  }
  return DFTI_NO_ERROR;
}

// One transform of the per-transform path's general form.
template <class P>
int32_t one_transform(const cce::shape& s, dft_descriptor_rec* r0, void* in, void* out, cce::buffers& buf, void* work) {
  using R = typename P::R;
  if (buf.transform.p == nullptr) {
    const int64_t spare = s.d == 1 ? P::backward_spare : 0;
    buf.transform.p = take_scratch<P>(cce::elements<P>(s.T, 1, spare));
    if (buf.transform.p == nullptr) return DFTI_MEMORY_ERROR;
  }
  void* const b = buf.transform.p;
  if (s.d == 1) {
    const bvr::dft_compute_fn f0 = P::real_slot(r0, false);
    cdrv::copy_seq<typename P::C>(s.h, in, s.is0, b, 1);
    if (P::backward_row_out && s.os0 == 1) return f0(b, out, r0, work);
    const int32_t status = f0(b, b, r0, work);
    cdrv::copy_seq<R>(s.n0, b, 1, out, s.os0);
    return status;
  }
  if (s.d == 2) {
    pack_half<P>(s, in, b);
    const int32_t one = 1;
    const int32_t h = s.h;
    return P::backward_2d(b, out, &one, &h, &s.os0, &s.os1, r0, work);
  }
  if (buf.columns.p == nullptr) {
    buf.columns.p = take_columns<P>(s, r0, s.is0 == 1);
    if (buf.columns.p == nullptr) return DFTI_MEMORY_ERROR;
  }
  if (s.n2 != 1) {
    const bvr::dft_compute_fn f2 = P::complex_slot(s.r2, false);
    for (int32_t i1 = 0; i1 < s.n1; ++i1) {
      const int32_t status = P::loop_oop(elem<P>(in, static_cast<int64_t>(i1) * s.is1), s.is2,
                                         elem<P>(b, static_cast<int64_t>(i1) * s.h), static_cast<int32_t>(s.h * s.n1),
                                         f2, s.r2, s.h, s.is0, 1, buf.columns.p, P::backward_block_exponent, work);
      if (status != DFTI_NO_ERROR) return status;
    }
  } else {
    pack_half<P>(s, in, b);
  }
  return planes<P>(s, b, out, r0, work);
}

template <class P>
int32_t backward_cce(dft_descriptor_rec* r0, void* input, void* output, int32_t count, void* work) {
  const cce::shape s(r0);
  if (whole_batch<P>(s, input, output, count)) return whole_batch_path<P>(s, r0, input, output, count, work);

  return cce::per_transform<P, false>(s, r0, input, output, count, work,
                                      [&](void* in_t, void* out_t, cce::buffers& buf) {
                                        return one_transform<P>(s, r0, in_t, out_t, buf, work);
                                      });
}

}  // namespace

int32_t BVR_SFX(dft_driver_backward_s_cce)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                           void* work) {
  return backward_cce<cce::prec_s>(record0, input, output, count, work);
}

int32_t BVR_SFX(dft_driver_backward_d_cce)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                           void* work) {
  return backward_cce<cce::prec_d>(record0, input, output, count, work);
}

BVR_END
