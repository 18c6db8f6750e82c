// Two-dimensional real transforms with the conjugate-even half in complex
// layout. Forward: record 0's real forward function turns every row into
// its h = n0/2 + 1 complex values, then record 1's complex forward function
// runs down the h columns. Backward: the columns first (the complex ones
// through the column pass, columns 0 and n0/2, which come out real, with
// record 1's real backward function), each stored where the row function
// reads it (PERM rows out of place, CCS rows in place), then the rows with
// record 0's real backward function. The functions do no arithmetic of their
// own; the bound functions scale.
//
// The backward intermediate lives in the output. In place it needs 2h reals
// per row, which only the packed in-place layout (input and output at one
// address, unit dimension-0 strides, real row stride twice the complex one)
// provides; out of place it fills a row's n0 reals but must not overwrite
// input not yet read. Any other in-place layout, and any call whose input
// and output areas overlap other than in the packed in-place layout, runs
// into a packed scratch array that is then copied to the output. The
// forward does the same for overlapping areas.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "drivers/real/dft_cce_2d.h"
#include "drivers/real/dft_driver_real_prec.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using cdrv::copy_seq;
using cdrv::elem;
using cdrv::scratch;
using cdrv::take_scratch;

struct cce_s {
  using real = float;
  using reals = rdrv::prec_s;
  using complex = cdrv::prec_c;
  // Block code of the batching loops (blocks of 16 sequences) and the widest
  // block of the column pass.
  static constexpr int32_t block_code = 4;
  static constexpr int32_t column_block = 16;
  // Columns 0 and n0/2 after the complex columns (column 0 before them where
  // PERM rows are built over the input; see backward_core).
  static constexpr bool real_columns_first = false;
  static int32_t columns(const void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                         const int32_t* os1, dft_descriptor_rec* r0, bvr::dft_compute_fn fn, void* buf, void* work,
                         int32_t first, int32_t pos, int32_t count) {
    return BVR_SFX(fft_batch_2d_cols_c)(static_cast<const real*>(in), static_cast<real*>(out), is0, is1, os0, os1, r0,
                                        fn, static_cast<real*>(buf), work, first, pos, count);
  }
  static int32_t loop_oop(const void* in, int32_t in_stride, void* out, int32_t out_stride, bvr::dft_compute_fn fn,
                          dft_descriptor_rec* r, int32_t count, int32_t in_distance, int32_t out_distance, void* buf,
                          void* work) {
    return BVR_SFX(fft_batch_oop_loop_c)(static_cast<const real*>(in), in_stride, static_cast<real*>(out),
                                         out_stride, fn, r, count, in_distance, out_distance,
                                         static_cast<real*>(buf), block_code, work);
  }
};

struct cce_d {
  using real = double;
  using reals = rdrv::prec_d;
  using complex = cdrv::prec_z;
  static constexpr int32_t block_code = 3;
  static constexpr int32_t column_block = 8;
  // Column 0 before the complex columns, column n0/2 after them.
  static constexpr bool real_columns_first = true;
  static int32_t columns(const void* in, void* out, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                         const int32_t* os1, dft_descriptor_rec* r0, bvr::dft_compute_fn fn, void* buf, void* work,
                         int32_t first, int32_t pos, int32_t count) {
    return BVR_SFX(fft_batch_2d_cols_z)(static_cast<const real*>(in), static_cast<real*>(out), is0, is1, os0, os1, r0,
                                        fn, static_cast<real*>(buf), work, first, pos, count);
  }
  static int32_t loop_oop(const void* in, int32_t in_stride, void* out, int32_t out_stride, bvr::dft_compute_fn fn,
                          dft_descriptor_rec* r, int32_t count, int32_t in_distance, int32_t out_distance, void* buf,
                          void* work) {
    return BVR_SFX(fft_batch_oop_loop_z)(static_cast<const real*>(in), in_stride, static_cast<real*>(out),
                                         out_stride, fn, r, count, in_distance, out_distance,
                                         static_cast<real*>(buf), block_code, work);
  }
};

// Byte range [lo, hi) of an n0 by n1 array of elements of `bytes` bytes at
// strides s0, s1 (either sign).
struct span {
  uintptr_t lo, hi;
};
span span_of(const void* base, std::size_t bytes, int32_t n0, int32_t s0, int32_t n1, int32_t s1) {
  const int64_t a = static_cast<int64_t>(n0 - 1) * s0, b = static_cast<int64_t>(n1 - 1) * s1;
  const int64_t lo = std::min<int64_t>(a, 0) + std::min<int64_t>(b, 0);
  const int64_t hi = std::max<int64_t>(a, 0) + std::max<int64_t>(b, 0) + 1;
  const uintptr_t at = move::addr(base);
  return {at + static_cast<uintptr_t>(lo * static_cast<int64_t>(bytes)),
          at + static_cast<uintptr_t>(hi * static_cast<int64_t>(bytes))};
}

// The layout of one call: lengths, strides (the real side's in reals, the
// complex side's in complex elements) and whether the intermediate can live
// in the output.
struct plane {
  dft_descriptor_rec* r0;
  dft_descriptor_rec* r1;
  int32_t n0, n1, h;
  int32_t rs0, rs1, cs0, cs1;  // real side, complex side
};

plane plane_of(dft_descriptor_rec* r0, int32_t rs0, int32_t rs1, int32_t cs0, int32_t cs1) {
  dft_descriptor_rec* const r1 = r0->next;
  const int32_t n0 = r0->dim_length;
  return {r0, r1, n0, r1->dim_length, n0 / 2 + 1, rs0, rs1, cs0, cs1};
}

// Complex value (k0, k1) in the reals (2k0, k1), (2k0 + 1, k1) of one array,
// rows apart.
bool packed_in_place(const plane& c, const void* real_side, const void* complex_side) {
  const int64_t row = c.cs1 < 0 ? -int64_t{c.cs1} : c.cs1;
  return real_side == complex_side && c.rs0 == 1 && c.cs0 == 1 && int64_t{c.rs1} == 2 * int64_t{c.cs1} &&
         (c.n1 == 1 || row >= c.h);
}

template <class P>
bool areas_overlap(const plane& c, const void* real_side, const void* complex_side) {
  const span r = span_of(real_side, sizeof(typename P::real), c.n0, c.rs0, c.n1, c.rs1);
  const span z = span_of(complex_side, 2 * sizeof(typename P::real), c.h, c.cs0, c.n1, c.cs1);
  return r.lo < z.hi && z.lo < r.hi;
}

template <class P>
void* real_at(void* base, int64_t index) {
  return elem<typename P::reals>(base, index);
}
template <class P>
void* complex_at(void* base, int64_t index) {
  return elem<typename P::complex>(base, index);
}

// ---- forward ----

template <class P>
int32_t forward_rows(const plane& c, void* input, void* output, void* buf, void* work) {
  const bvr::dft_compute_fn f0 = P::reals::real_slot(c.r0, true);
  for (int32_t i = 0; i < c.n1; ++i) {
    void* const in_row = real_at<P>(input, static_cast<int64_t>(i) * c.rs1);
    void* const out_row = complex_at<P>(output, static_cast<int64_t>(i) * c.cs1);
    // With a unit output stride the output row is the row's work area.
    void* const area = c.cs0 == 1 ? out_row : buf;
    void* source = in_row;
    if (c.rs0 != 1) {
      copy_seq<typename P::reals>(c.n0, in_row, c.rs0, area, 1);
      source = area;
    }
    const int32_t status = f0(source, area, c.r0, work);
    if (status != DFTI_NO_ERROR) return status;
    if (c.cs0 != 1) copy_seq<typename P::complex>(c.h, buf, 1, out_row, c.cs0);
  }
  return DFTI_NO_ERROR;
}

template <class P>
int32_t forward_core(const plane& c, void* input, void* output, void* work) {
  const int64_t elements = std::max<int64_t>(int64_t{P::column_block} * c.n1, int64_t{c.r0->max_length} + 2);
  scratch buf(take_scratch<typename P::complex>(elements));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;
  int32_t status = forward_rows<P>(c, input, output, buf.p, work);
  if (status != DFTI_NO_ERROR || c.n1 <= 1) return status;
  const bvr::dft_compute_fn f1 = P::reals::complex_slot(c.r1, true);
  if (c.cs0 == 1) {
    return P::complex::loop_inp(output, c.cs1, f1, c.r1, c.h, 1, buf.p, P::block_code, work);
  }
  for (int32_t k = 0; k < c.h; ++k) {
    void* const column = complex_at<P>(output, static_cast<int64_t>(k) * c.cs0);
    copy_seq<typename P::complex>(c.n1, column, c.cs1, buf.p, 1);
    status = f1(buf.p, buf.p, c.r1, work);
    if (status != DFTI_NO_ERROR) return status;
    copy_seq<typename P::complex>(c.n1, buf.p, 1, column, c.cs1);
  }
  return DFTI_NO_ERROR;
}

template <class P>
int32_t forward_2d(void* input, void* output, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                   const int32_t* os1, dft_descriptor_rec* r0, void* work) {
  const plane c = plane_of(r0, *is0, *is1, *os0, *os1);
  if (packed_in_place(c, input, output) || !areas_overlap<P>(c, input, output)) {
    return forward_core<P>(c, input, output, work);
  }
  // Overlapping areas: the whole half spectrum is formed in a packed scratch
  // array, then copied out.
  scratch staged(take_scratch<typename P::complex>(static_cast<int64_t>(c.h) * c.n1));
  if (staged.p == nullptr) return DFTI_MEMORY_ERROR;
  const int32_t status = forward_core<P>(plane_of(r0, c.rs0, c.rs1, 1, c.h), input, staged.p, work);
  if (status != DFTI_NO_ERROR) return status;
  for (int32_t i = 0; i < c.n1; ++i) {
    copy_seq<typename P::complex>(c.h, complex_at<P>(staged.p, static_cast<int64_t>(i) * c.h), 1,
                                  complex_at<P>(output, static_cast<int64_t>(i) * c.cs1), c.cs0);
  }
  return DFTI_NO_ERROR;
}

template <class P>
int32_t forward_2d_buf(void* input, void* output, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                       void* rows, dft_descriptor_rec* r0, void* work) {
  const plane c = plane_of(r0, *is0, *is1, 1, r0->dim_length / 2 + 1);
  const int32_t status = forward_rows<P>(c, input, rows, nullptr, work);
  if (status != DFTI_NO_ERROR) return status;
  if (c.n1 == 1) {
    copy_seq<typename P::complex>(c.h, rows, 1, output, *os0);
    return DFTI_NO_ERROR;
  }
  const int64_t elements = int64_t{2} * r0->max_length * std::min(c.h, P::column_block);
  scratch buf(take_scratch<typename P::complex>(elements));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;
  return P::loop_oop(rows, c.h, output, c.r1->output_stride, P::reals::complex_slot(c.r1, true), c.r1, c.h, 1,
                     r0->output_stride, buf.p, work);
}

// ---- backward ----

// Builds in `to` the sequence that a real backward function of length n
// reads from the conjugate-even column or row at `from` (complex stride s):
// in place the n/2 + 1 complex values (CCS); out of place PERM: the real
// parts of values 0 and (even n) n/2, then values 1 .. (n - 1)/2.
template <class P>
void real_input(bool in_place, int32_t n, const void* from, int32_t s, void* to) {
  using R = typename P::real;
  if (in_place) {
    copy_seq<typename P::complex>(n / 2 + 1, from, s, to, 1);
    return;
  }
  R* const t = static_cast<R*>(to);
  t[0] = static_cast<const R*>(from)[0];
  int32_t next = 1;
  if (n % 2 == 0) {
    t[1] = static_cast<const R*>(elem<typename P::complex>(from, static_cast<int64_t>(n / 2) * s))[0];
    next = 2;
  }
  // In the packed in-place layout `to` is `from`: for odd n the values move
  // down by one real, over their own places.
  if (s == 1) {
    std::memmove(t + next, elem<typename P::complex>(from, 1),
                 static_cast<std::size_t>((n - 1) / 2) * 2 * sizeof(R));
  } else {
    copy_seq<typename P::complex>((n - 1) / 2, elem<typename P::complex>(from, s), s, t + next, 1);
  }
}

template <class P>
int32_t backward_core(const plane& c, void* input, void* output, void* work) {
  dft_descriptor_rec* const r0 = c.r0;
  const bool in_place = r0->placement == DFTI_INPLACE;  // then c.rs0 == 1 (staged otherwise)
  const int32_t n0 = c.n0, n1 = c.n1;
  const int64_t elements =
      std::max<int64_t>(int64_t{std::min(n0, P::column_block)} * n1, int64_t{r0->max_length} + 2);
  scratch buf(take_scratch<typename P::complex>(elements));
  if (buf.p == nullptr) return DFTI_MEMORY_ERROR;
  const bvr::dft_compute_fn f0 = P::reals::real_slot(r0, false);
  using reals = typename P::reals;

  if (n1 <= 1) {
    void* const area = c.rs0 == 1 ? output : buf.p;
    real_input<P>(in_place, n0, input, c.cs0, area);
    const int32_t status = f0(area, area, r0, work);
    if (status == DFTI_NO_ERROR && area == buf.p) copy_seq<reals>(n0, buf.p, 1, output, c.rs0);
    return status;
  }

  // First place of column 1 and place of column n0/2 in a row.
  const int32_t pos = in_place || n0 % 2 == 0 ? 2 : 1;
  const int32_t last = in_place ? n0 : 1;
  const bvr::dft_compute_fn f1 = P::reals::real_slot(c.r1, false);
  auto real_column = [&](int32_t k, int32_t place) -> int32_t {
    real_input<P>(in_place, n1, complex_at<P>(input, static_cast<int64_t>(k) * c.cs0), c.cs1, buf.p);
    const int32_t status = f1(buf.p, buf.p, c.r1, work);
    if (status == DFTI_NO_ERROR) copy_seq<reals>(n1, buf.p, 1, real_at<P>(output, int64_t{place} * c.rs0), c.rs1);
    return status;
  };
  // PERM rows of odd n0 put column 1 on the reals (1, 2) of a row. In the
  // packed in-place layout of a DFTI_NOT_INPLACE descriptor (output and input
  // one array) that is where column 0's imaginary part and column 1's real
  // part lie, so column 0 is read there before the complex columns, whose
  // ascending blocks each read their own places before they write over the
  // previous column's.
  const bool column0_first = P::real_columns_first || (!in_place && input == output);
  int32_t status = DFTI_NO_ERROR;
  if (column0_first) status = real_column(0, 0);
  if (status == DFTI_NO_ERROR && n0 > 2) {
    status = P::columns(input, output, &c.cs0, &c.cs1, &c.rs0, &c.rs1, r0, P::reals::complex_slot(c.r1, false),
                        buf.p, work, 1, pos, (n0 - 1) / 2);
  }
  if (!column0_first && status == DFTI_NO_ERROR) status = real_column(0, 0);
  if (status == DFTI_NO_ERROR && n0 % 2 == 0) status = real_column(n0 / 2, last);
  if (status != DFTI_NO_ERROR || n0 < 2) return status;

  for (int32_t i = 0; i < n1; ++i) {
    void* const row = real_at<P>(output, static_cast<int64_t>(i) * c.rs1);
    if (c.rs0 == 1) {
      status = f0(row, row, r0, work);
    } else {
      copy_seq<reals>(n0, row, c.rs0, buf.p, 1);
      status = f0(buf.p, buf.p, r0, work);
      if (status == DFTI_NO_ERROR) copy_seq<reals>(n0, buf.p, 1, row, c.rs0);
    }
    if (status != DFTI_NO_ERROR) return status;
  }
  return DFTI_NO_ERROR;
}

template <class P>
int32_t backward_2d(void* input, void* output, const int32_t* is0, const int32_t* is1, const int32_t* os0,
                    const int32_t* os1, dft_descriptor_rec* r0, void* work) {
  const plane c = plane_of(r0, *os0, *os1, *is0, *is1);
  const bool in_place = r0->placement == DFTI_INPLACE;
  const bool packed = packed_in_place(c, output, input);
  if (packed || (!in_place && !areas_overlap<P>(c, output, input))) return backward_core<P>(c, input, output, work);
  // The intermediate would land outside the row's own reals or on input not
  // yet read: rows of 2h (in place) or n0 reals in a scratch array, then
  // copied out.
  const int32_t width = in_place ? 2 * c.h : c.n0;
  scratch staged(take_scratch<typename P::complex>((static_cast<int64_t>(width) * c.n1 + 1) / 2));
  if (staged.p == nullptr) return DFTI_MEMORY_ERROR;
  const int32_t status = backward_core<P>(plane_of(r0, 1, width, c.cs0, c.cs1), input, staged.p, work);
  if (status != DFTI_NO_ERROR) return status;
  for (int32_t i = 0; i < c.n1; ++i) {
    copy_seq<typename P::reals>(c.n0, real_at<P>(staged.p, static_cast<int64_t>(i) * width), 1,
                                real_at<P>(output, static_cast<int64_t>(i) * c.rs1), c.rs0);
  }
  return DFTI_NO_ERROR;
}

}  // namespace

int32_t BVR_SFX(dft_2d_forward_s_cce)(void* input, void* output, const int32_t* in_stride0,
                                      const int32_t* in_stride1, const int32_t* out_stride0,
                                      const int32_t* out_stride1, dft_descriptor_rec* record0, void* work) {
  return forward_2d<cce_s>(input, output, in_stride0, in_stride1, out_stride0, out_stride1, record0, work);
}

int32_t BVR_SFX(dft_2d_forward_d_cce)(void* input, void* output, const int32_t* in_stride0,
                                      const int32_t* in_stride1, const int32_t* out_stride0,
                                      const int32_t* out_stride1, dft_descriptor_rec* record0, void* work) {
  return forward_2d<cce_d>(input, output, in_stride0, in_stride1, out_stride0, out_stride1, record0, work);
}

int32_t BVR_SFX(dft_2d_forward_s_cce_buf)(void* input, void* output, const int32_t* in_stride0,
                                          const int32_t* in_stride1, const int32_t* out_stride0, const int32_t*,
                                          void* buffer, dft_descriptor_rec* record0, void* work) {
  return forward_2d_buf<cce_s>(input, output, in_stride0, in_stride1, out_stride0, buffer, record0, work);
}

int32_t BVR_SFX(dft_2d_forward_d_cce_buf)(void* input, void* output, const int32_t* in_stride0,
                                          const int32_t* in_stride1, const int32_t* out_stride0, const int32_t*,
                                          void* buffer, dft_descriptor_rec* record0, void* work) {
  return forward_2d_buf<cce_d>(input, output, in_stride0, in_stride1, out_stride0, buffer, record0, work);
}

int32_t BVR_SFX(dft_2d_backward_s_cce)(void* input, void* output, const int32_t* in_stride0,
                                       const int32_t* in_stride1, const int32_t* out_stride0,
                                       const int32_t* out_stride1, dft_descriptor_rec* record0, void* work) {
  return backward_2d<cce_s>(input, output, in_stride0, in_stride1, out_stride0, out_stride1, record0, work);
}

int32_t BVR_SFX(dft_2d_backward_d_cce)(void* input, void* output, const int32_t* in_stride0,
                                       const int32_t* in_stride1, const int32_t* out_stride0,
                                       const int32_t* out_stride1, dft_descriptor_rec* record0, void* work) {
  return backward_2d<cce_d>(input, output, in_stride0, in_stride1, out_stride0, out_stride1, record0, work);
}

BVR_END
