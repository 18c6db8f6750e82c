// Conjugate-even forward driver: real forward transforms of one to three
// dimensions whose conjugate-even output is stored as complex values, any
// number of transforms, from the input side of the caller's array (reals) to
// its output side (complex elements). No arithmetic and no scale of its own:
// record 0's real forward slot does a one-dimensional transform, the
// two-dimensional conjugate-even transforms do dimensions 0 and 1, the
// batching loops run record 2's complex forward slot along dimension 2 last,
// and packed in-place three-dimensional data goes to the general
// multi-dimensional driver.
//
// Two walks: the whole-batch path gathers every transform's input into one
// scratch of packed rows before it writes anything (the output of one
// transform may lie on the input of a later one); the per-transform path
// takes one transform after another, straight on the caller's array where
// the data is in the packed in-place layout, else through a transform buffer
// that holds the whole transform's input or intermediate before its output
// is written.
#include <cstdint>

#include "drivers/real/dft_driver_cce_prec.h"
#include "drivers/real/dft_drivers_real.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using cdrv::elem;
using cdrv::scratch;
using cdrv::take_scratch;

// Whole-batch path when one-dimensional transforms are interleaved on either
// side, when the next transform's input starts below its output, when the
// input runs ahead of the output slower than the packed in-place layout, or
// when (strides and distances of either sign) a transform taken in turn
// could write over a later transform's input.
template <class P>
bool whole_batch(const cce::shape& s, const void* in, const void* out, int32_t count) {
  if (s.d == 1 && (s.idist == 1 || s.odist == 1)) return true;
  if (cce::address(in, s.idist, P::R::bytes) < cce::address(out, s.odist, P::bytes)) return true;
  if (s.idist < int64_t{2} * s.odist) return true;
  return cce::later_input_written<P, true>(s, in, out, count);
}

// The column buffer of a dimension-2 pass and the block exponent its loop
// is handed.
template <class P>
int32_t take_columns(const cce::shape& s, dft_descriptor_rec* r0, scratch& columns, int32_t* e) {
  int32_t w = 1;
  P::forward_block(s.n0, s.h, s.n1, s.n2, s.os0, &w, e);
  if (columns.p == nullptr) {
    columns.p = take_scratch<P>(cce::elements<P>(r0->max_length, w, 0));
    if (columns.p == nullptr) return DFTI_MEMORY_ERROR;
  }
  return DFTI_NO_ERROR;
}

template <class P>
int32_t whole_batch_path(const cce::shape& s, dft_descriptor_rec* r0, void* input, void* output, int32_t count,
                         void* work) {
  using R = typename P::R;
  scratch batch(take_scratch<P>(cce::elements<P>(s.T, count, 0)));
  if (batch.p == nullptr) return DFTI_MEMORY_ERROR;
  // Every row's n0 reals into a packed row of 2h; the row's tail is the real
  // forward slot's to write.
  for (int32_t t = 0; t < count; ++t)
    for (int32_t j2 = 0; j2 < s.n2; ++j2)
      for (int32_t j1 = 0; j1 < s.n1; ++j1) {
        const int64_t at = static_cast<int64_t>(t) * s.idist + static_cast<int64_t>(j1) * s.is1 +
                           static_cast<int64_t>(j2) * s.is2;
        const int64_t row = s.T * t + (static_cast<int64_t>(j2) * s.n1 + j1) * s.h;
        cdrv::copy_seq<R>(s.n0, elem<R>(input, at), s.is0, elem<P>(batch.p, row), 1);
      }
  const bvr::dft_compute_fn f0 = P::real_slot(r0, true);
  const int32_t one = 1;
  const int32_t row_reals = 2 * s.h;
  scratch columns(nullptr);
  for (int32_t t = 0; t < count; ++t) {
    void* const b = elem<P>(batch.p, s.T * t);
    void* const out = elem<P>(output, static_cast<int64_t>(t) * s.odist);
    int32_t status = DFTI_NO_ERROR;
    if (s.d == 1) {
      status = f0(b, b, r0, work);
      cdrv::copy_seq<typename P::C>(s.h, b, 1, out, s.os0);
    } else {
      for (int32_t j2 = 0; j2 < s.n2 && status == DFTI_NO_ERROR; ++j2) {
        status = P::forward_2d(elem<P>(b, static_cast<int64_t>(j2) * s.h * s.n1),
                               elem<P>(out, static_cast<int64_t>(j2) * s.os2), &one, &row_reals, &s.os0, &s.os1, r0,
                               work);
      }
      if (status == DFTI_NO_ERROR && s.d == 3 && s.n2 != 1) {
        // Dimension 2 in place in the transform's own output.
        int32_t e = 0;
        status = take_columns<P>(s, r0, columns, &e);
        const bvr::dft_compute_fn f2 = P::complex_slot(s.r2, true);
        for (int32_t k1 = 0; k1 < s.n1 && status == DFTI_NO_ERROR; ++k1) {
          status = P::loop_inp(elem<P>(out, static_cast<int64_t>(k1) * s.os1), s.os2, f2, s.r2, s.h, s.os0,
                               columns.p, e, work);
        }
      }
    }
    if (status != DFTI_NO_ERROR) return status;
  }
  return DFTI_NO_ERROR;
}

// One transform of the per-transform path's general form.
template <class P>
int32_t one_transform(const cce::shape& s, dft_descriptor_rec* r0, void* in, void* out, cce::buffers& buf,
                      void* work) {
  scratch& transform = buf.transform;
  scratch& columns = buf.columns;
  using R = typename P::R;
  if (transform.p == nullptr) {
    transform.p = take_scratch<P>(cce::elements<P>(s.T, 1, 0));
    if (transform.p == nullptr) return DFTI_MEMORY_ERROR;
  }
  void* const b = transform.p;
  if (s.d == 1) {
    cdrv::copy_seq<R>(s.n0, in, s.is0, b, 1);
    const int32_t status = P::real_slot(r0, true)(b, b, r0, work);
    cdrv::copy_seq<typename P::C>(s.h, b, 1, out, s.os0);
    return status;
  }
  if (s.d == 2) return P::forward_2d_buf(in, out, &s.is0, &s.is1, &s.os0, &s.os1, b, r0, work);
  // Three dimensions: every plane packed into the buffer, then dimension 2
  // from the buffer into the output (or, with one plane, the rows copied).
  const int32_t one = 1;
  const int32_t h = s.h;
  for (int32_t j2 = 0; j2 < s.n2; ++j2) {
    const int32_t status = P::forward_2d(elem<R>(in, static_cast<int64_t>(j2) * s.is2),
                                         elem<P>(b, static_cast<int64_t>(j2) * s.h * s.n1), &s.is0, &s.is1, &one, &h,
                                         r0, work);
    if (status != DFTI_NO_ERROR) return status;
  }
  if (s.n2 == 1) {
    for (int32_t k1 = 0; k1 < s.n1; ++k1) {
      cdrv::copy_seq<typename P::C>(s.h, elem<P>(b, static_cast<int64_t>(k1) * s.h), 1,
                                    elem<P>(out, static_cast<int64_t>(k1) * s.os1), s.os0);
    }
    return DFTI_NO_ERROR;
  }
  int32_t e = 0;
  int32_t status = take_columns<P>(s, r0, columns, &e);
  const bvr::dft_compute_fn f2 = P::complex_slot(s.r2, true);
  for (int32_t k1 = 0; k1 < s.n1 && status == DFTI_NO_ERROR; ++k1) {
    status = P::loop_oop(elem<P>(b, static_cast<int64_t>(k1) * s.h), static_cast<int32_t>(s.h * s.n1),
                         elem<P>(out, static_cast<int64_t>(k1) * s.os1), s.os2, f2, s.r2, s.h, 1, s.os0, columns.p, e,
                         work);
  }
  return status;
}

template <class P>
int32_t forward_cce(dft_descriptor_rec* r0, void* input, void* output, int32_t count, void* work) {
  if (count <= 0) return DFTI_NO_ERROR;
  const cce::shape s(r0);
  if (whole_batch<P>(s, input, output, count)) return whole_batch_path<P>(s, r0, input, output, count, work);

  return cce::per_transform<P, true>(s, r0, input, output, count, work,
                                      [&](void* in_t, void* out_t, cce::buffers& buf) {
                                        return one_transform<P>(s, r0, in_t, out_t, buf, work);
                                      });
}

}  // namespace

int32_t BVR_SFX(dft_driver_forward_s_cce)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                          void* work) {
  return forward_cce<cce::prec_s>(record0, input, output, count, work);
}

int32_t BVR_SFX(dft_driver_forward_d_cce)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                          void* work) {
  return forward_cce<cce::prec_d>(record0, input, output, count, work);
}

BVR_END
