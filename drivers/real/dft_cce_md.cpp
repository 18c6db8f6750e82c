// General drivers of real transforms of three (forward: three or more)
// dimensions whose conjugate-even side is in complex layout and packed in
// place in the caller's array: complex value (i0, i1, i2) over the reals
// (2·i0, i1, i2) and (2·i0 + 1, i1, i2).
//
// Backward: dimension 2 first, by the column loop over each row of h =
// n0/2 + 1 adjacent columns, then every plane by the two-dimensional
// conjugate-even backward transform. In place the columns are transformed in
// the caller's array; otherwise (the row functions then read PERM order,
// which fills a plane's rows differently) into a packed transform buffer,
// from which the planes are written.
//
// Forward: every plane by the two-dimensional forward transform, then each
// later dimension by the in-place batching loop over the h columns of each
// line. A transform whose output starts elsewhere than its input (a larger
// input distance puts it below) is staged: its planes go into a packed
// transform buffer, which is copied out once the whole input has been read.
//
// Neither driver scales: each bound function applies its record's scale.
#include <algorithm>
#include <cstdint>

#include "drivers/complex/dft_driver_prec.h"
#include "drivers/real/dft_cce_2d.h"
#include "drivers/real/dft_cce_md.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using cdrv::elem;
using cdrv::scratch;
using cdrv::take_scratch;

// What the drivers need beyond the complex drivers' view of a precision:
// the column loop, the two-dimensional transforms and the widest block of
// columns with its exponent.
struct md_z : cdrv::prec_z {
  static constexpr int32_t widest = 8;
  static constexpr int32_t exponent = 3;
  static int32_t columns(const void* in, void* out, int32_t is, int32_t os, bvr::dft_compute_fn fn,
                         dft_descriptor_rec* record, int32_t count, int32_t spacing, void* buffer, void* work) {
    return BVR_SFX(fft_batch_cols_c2r_d)(static_cast<const real*>(in), static_cast<real*>(out), is, os, fn, record,
                                         count, spacing, static_cast<real*>(buffer), exponent, work);
  }
  static int32_t plane_backward(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                                const int32_t* os1, dft_descriptor_rec* r0, void* work) {
    return BVR_SFX(dft_2d_backward_d_cce)(in, out, is0, is1, os0, os1, r0, work);
  }
  static int32_t plane_forward(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                               const int32_t* os1, dft_descriptor_rec* r0, void* work) {
    return BVR_SFX(dft_2d_forward_d_cce)(in, out, is0, is1, os0, os1, r0, work);
  }
};

struct md_c : cdrv::prec_c {
  static constexpr int32_t widest = 16;
  static constexpr int32_t exponent = 4;
  static int32_t columns(const void* in, void* out, int32_t is, int32_t os, bvr::dft_compute_fn fn,
                         dft_descriptor_rec* record, int32_t count, int32_t spacing, void* buffer, void* work) {
    return BVR_SFX(fft_batch_cols_c2r_s)(static_cast<const real*>(in), static_cast<real*>(out), is, os, fn, record,
                                         count, spacing, static_cast<real*>(buffer), exponent, work);
  }
  static int32_t plane_backward(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                                const int32_t* os1, dft_descriptor_rec* r0, void* work) {
    return BVR_SFX(dft_2d_backward_s_cce)(in, out, is0, is1, os0, os1, r0, work);
  }
  static int32_t plane_forward(void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                               const int32_t* os1, dft_descriptor_rec* r0, void* work) {
    return BVR_SFX(dft_2d_forward_s_cce)(in, out, is0, is1, os0, os1, r0, work);
  }
};

// Real element `index` of an array of the precision whose complex element is P.
template <class P>
void* real_elem(void* base, int64_t index) {
  return move::at(base, index, P::bytes / 2);
}

// The column buffer: `width` sequences of the longest length, in 64 bits.
template <class P>
void* take_columns(const dft_descriptor_rec* r0, int32_t width) {
  return take_scratch<P>(static_cast<int64_t>(r0->max_length) * width);
}

// Columns moved at once along a later dimension: up to the widest block
// when the h columns of a line are adjacent, else one.
template <class P>
int32_t column_width(int32_t h, int32_t stride0) {
  return stride0 == 1 ? std::min(h, P::widest) : 1;
}

template <class P>
int32_t nd_backward(dft_descriptor_rec* r0, void* input, void* output, int32_t count, void* work) {
  if (count < 1) return DFTI_NO_ERROR;
  dft_descriptor_rec* const r1 = r0->next;
  dft_descriptor_rec* const r2 = r1->next;
  const int32_t n1 = r1->dim_length, n2 = r2->dim_length;
  const int32_t h = r0->dim_length / 2 + 1;
  const int32_t is0 = r0->input_stride, is1 = r1->input_stride, is2 = r2->input_stride;
  const int32_t os0 = r0->output_stride, os1 = r1->output_stride, os2 = r2->output_stride;
  const bvr::dft_compute_fn f2 = P::slot(r2, false);
  const bool in_place = r0->placement == DFTI_INPLACE;

  // In place the columns are transformed where they lie; otherwise into a
  // packed copy of one transform's half spectrum.
  scratch packed(nullptr);
  if (!in_place) {
    packed.p = take_scratch<P>(static_cast<int64_t>(h) * n1 * n2);
    if (packed.p == nullptr) return DFTI_MEMORY_ERROR;
  }
  const scratch columns(take_columns<P>(r0, column_width<P>(h, is0)));
  if (columns.p == nullptr) return DFTI_MEMORY_ERROR;
  const int32_t ps0 = in_place ? is0 : 1;
  const int32_t ps1 = in_place ? is1 : h;
  const int32_t ps2 = in_place ? is2 : h * n1;

  for (int32_t t = 0; t < count; ++t) {
    void* const in_t = elem<P>(input, static_cast<int64_t>(t) * r0->input_distance);
    void* const out_t = real_elem<P>(output, static_cast<int64_t>(t) * r0->output_distance);
    void* const base = in_place ? out_t : packed.p;
    for (int32_t i1 = 0; i1 < n1; ++i1) {
      const int32_t status = P::columns(elem<P>(in_t, static_cast<int64_t>(i1) * is1),
                                        elem<P>(base, static_cast<int64_t>(i1) * ps1), is2, ps2, f2, r2, h, is0,
                                        columns.p, work);
      if (status != DFTI_NO_ERROR) return status;
    }
    for (int32_t i2 = 0; i2 < n2; ++i2) {
      const int32_t status =
          P::plane_backward(elem<P>(base, static_cast<int64_t>(i2) * ps2),
                            real_elem<P>(out_t, static_cast<int64_t>(i2) * os2), &ps0, &ps1, &os0, &os1, r0, work);
      if (status != DFTI_NO_ERROR) return status;
    }
  }
  return DFTI_NO_ERROR;
}

template <class P>
int32_t nd_forward(dft_descriptor_rec* r0, void* input, void* output, int32_t count, void* work) {
  if (count < 1) return DFTI_NO_ERROR;
  const cdrv::dims dm(r0);
  const int d = dm.d;
  const int32_t h = r0->dim_length / 2 + 1;
  int32_t is[7] = {}, os[7] = {}, ps[7] = {};
  int64_t half = h;  // complex values of one transform's half spectrum
  for (int k = 0; k < d; ++k) {
    is[k] = dm.rec[k]->input_stride;
    os[k] = dm.rec[k]->output_stride;
    ps[k] = k == 0 ? 1 : static_cast<int32_t>(half);
    if (k > 0) half *= dm.n[k];
  }
  const int32_t width = column_width<P>(h, os[0]);
  int planes[7] = {}, plane_count = 0;
  for (int k = 2; k < d; ++k) planes[plane_count++] = k;

  scratch staged(nullptr);
  scratch columns(nullptr);
  for (int32_t t = 0; t < count; ++t) {
    void* const in_t = real_elem<P>(input, static_cast<int64_t>(t) * r0->input_distance);
    void* const out_t = elem<P>(output, static_cast<int64_t>(t) * r0->output_distance);
    // Where the output does not start at the input, every plane is read
    // before anything of the transform is written.
    const bool stage = in_t != out_t;
    if (stage && staged.p == nullptr) {
      staged.p = take_scratch<P>(half);
      if (staged.p == nullptr) return DFTI_MEMORY_ERROR;
    }
    void* const planes_out = stage ? staged.p : out_t;
    const int32_t* const pos = stage ? ps : os;
    int32_t status = cdrv::walk(planes, plane_count, dm.n, is, pos, [&](int64_t at_in, int64_t at_out) {
      return P::plane_forward(real_elem<P>(in_t, at_in), elem<P>(planes_out, at_out), &is[0], &is[1], &pos[0],
                              &pos[1], r0, work);
    });
    if (status != DFTI_NO_ERROR) return status;
    if (stage) {
      int lines[7] = {}, line_count = 0;
      for (int k = 1; k < d; ++k) lines[line_count++] = k;
      cdrv::walk(lines, line_count, dm.n, ps, os, [&](int64_t at_buf, int64_t at_out) {
        cdrv::copy_seq<P>(h, elem<P>(staged.p, at_buf), 1, elem<P>(out_t, at_out), os[0]);
        return DFTI_NO_ERROR;
      });
    }

    // Double precision keeps one column buffer for the call, single
    // precision takes one per transform.
    if (columns.p == nullptr) {
      columns.p = take_columns<P>(r0, width);
      if (columns.p == nullptr) return DFTI_MEMORY_ERROR;
    }
    for (int k = 2; k < d; ++k) {
      if (dm.n[k] == 1) continue;
      const bvr::dft_compute_fn f = P::slot(dm.rec[k], true);
      int others[7] = {}, other_count = 0;
      for (int j = 1; j < d; ++j) {
        if (j != k) others[other_count++] = j;
      }
      status = cdrv::walk(others, other_count, dm.n, os, os, [&](int64_t at, int64_t) {
        return P::loop_inp(elem<P>(out_t, at), os[k], f, dm.rec[k], h, os[0], columns.p, P::exponent, work);
      });
      if (status != DFTI_NO_ERROR) return status;
    }
    if constexpr (P::single) {
      serv_free(columns.p);
      columns.p = nullptr;
    }
  }
  return DFTI_NO_ERROR;
}

}  // namespace

int32_t BVR_SFX(dft_nd_backward_d_cce)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                       void* work) {
  return nd_backward<md_z>(record0, input, output, count, work);
}
int32_t BVR_SFX(dft_nd_backward_s_cce)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                       void* work) {
  return nd_backward<md_c>(record0, input, output, count, work);
}
int32_t BVR_SFX(dft_nd_forward_d_cce)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                      void* work) {
  return nd_forward<md_z>(record0, input, output, count, work);
}
int32_t BVR_SFX(dft_nd_forward_s_cce)(dft_descriptor_rec* record0, void* input, void* output, int32_t count,
                                      void* work) {
  return nd_forward<md_c>(record0, input, output, count, work);
}

BVR_END
