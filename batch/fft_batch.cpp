// Batching wrappers and loops for complex transforms, single (_c) and double
// (_z) precision, in place and out of place.
#include <cstdint>

#include "batch/fft_batch.h"
#include "batch/fft_copy.h"
#include "batch/fft_gather.h"
#include "batch/fft_move.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// What the loops need of one precision: the element type (one real of the
// interleaved pair), the element size, the copy and the kernels by width.
struct prec_c {
  using real = float;
  // Size in bytes of one complex element, an interleaved pair of floats; elem uses it to step by
  // complex positions rather than by floats.
  static constexpr std::size_t bytes = 8;
  static void copy(const int32_t* n, const real* x, const int32_t* incx, real* y, const int32_t* incy) {
    BVR_SFX(fft_copy_c)(n, x, incx, y, incy);
  }
  // Picks the gather kernel by block width; any width other than 16, 8 or 4 takes the two-wide
  // kernel, so batch_loop must pass only 16, 8, 4 or 2.
  static void gather(int k, const real* user, const int32_t* s, const int32_t* n, real* buf) {
    switch (k) {
      case 16: BVR_SFX(fft_gather16_c)(user, s, n, buf); break;
      case 8: BVR_SFX(fft_gather8_c)(user, s, n, buf); break;
      case 4: BVR_SFX(fft_gather4_c)(user, s, n, buf); break;
      default: BVR_SFX(fft_gather2_c)(user, s, n, buf); break;
    }
  }
  static void scatter(int k, real* user, const int32_t* s, const int32_t* n, const real* buf) {
    switch (k) {
      case 16: BVR_SFX(fft_scatter16_c)(user, s, n, buf); break;
      case 8: BVR_SFX(fft_scatter8_c)(user, s, n, buf); break;
      case 4: BVR_SFX(fft_scatter4_c)(user, s, n, buf); break;
      default: BVR_SFX(fft_scatter2_c)(user, s, n, buf); break;
    }
  }
  // Widest block for the exponent (3 or 4); anything else counts as the
  // nearest of the two.
  static int widest(int32_t e) { return e >= 4 ? 16 : 8; }
};

struct prec_z {
  using real = double;
  // One complex double is 16 bytes, so element offsets step twice as far as in prec_c.
  static constexpr std::size_t bytes = 16;
  static void copy(const int32_t* n, const real* x, const int32_t* incx, real* y, const int32_t* incy) {
    BVR_SFX(fft_copy_z)(n, x, incx, y, incy);
  }
  // Double precision has no 16-wide kernel; widest below never asks for one, and unknown widths
  // fall to the two-wide kernel.
  static void gather(int k, const real* user, const int32_t* s, const int32_t* n, real* buf) {
    switch (k) {
      case 8: BVR_SFX(fft_gather8_z)(user, s, n, buf); break;
      case 4: BVR_SFX(fft_gather4_z)(user, s, n, buf); break;
      default: BVR_SFX(fft_gather2_z)(user, s, n, buf); break;
    }
  }
  static void scatter(int k, real* user, const int32_t* s, const int32_t* n, const real* buf) {
    switch (k) {
      case 8: BVR_SFX(fft_scatter8_z)(user, s, n, buf); break;
      case 4: BVR_SFX(fft_scatter4_z)(user, s, n, buf); break;
      default: BVR_SFX(fft_scatter2_z)(user, s, n, buf); break;
    }
  }
  // Exponent 3 or more gives blocks of 8, anything lower gives blocks of 4, so the 16-wide branch
  // of batch_loop is never taken for prec_z.
  static int widest(int32_t e) { return e >= 3 ? 8 : 4; }
};

template <class P>
using real_t = typename P::real;

// Complex element `index` of an interleaved array.
template <class P>
real_t<P>* elem(real_t<P>* base, int64_t index) {
  // The index is counted in complex elements, so index 3 of a prec_c array lies 24 bytes past
  // base.
  return reinterpret_cast<real_t<P>*>(move::at(base, index, P::bytes));
}
template <class P>
const real_t<P>* elem(const real_t<P>* base, int64_t index) {
  return reinterpret_cast<const real_t<P>*>(move::at(base, index, P::bytes));
}

// Lowest address of a sequence of n elements from `start` at `stride`: the
// vector start that the strided copy needs so that element j is start + j·stride.
template <class P, class Ptr>
Ptr lowest(Ptr start, int32_t n, int32_t stride) {
  // With a negative stride the vector starts at the far end: n = 4 and stride -2 give start +
  // 3·(-2), the element six complex positions below start.
  return stride < 0 ? elem<P>(start, static_cast<int64_t>(n - 1) * stride) : start;
}

// One sequence through the buffer: copy in, transform, copy back (the copy
// back only when `always_back` or the call succeeded).
template <class P>
int32_t one_sequence(const real_t<P>* in, int32_t is, real_t<P>* out, int32_t os, int32_t n, real_t<P>* buf,
                     bvr::dft_compute_fn fn, dft_descriptor_rec* record, void* work, bool always_back) {
  // Unit stride in the buffer keeps the sequence contiguous, which the in-place call of fn below
  // works on.
  static const int32_t unit = 1;
  P::copy(&n, lowest<P>(in, n, is), &is, buf, &unit);
  const int32_t status = fn(buf, buf, record, work);
  // On failure the sequence is written back only when the caller asks for it; otherwise the output
  // keeps its earlier contents.
  if (status == DFTI_NO_ERROR || always_back) {
    P::copy(&n, buf, &unit, lowest<P>(out, n, os), &os);
  }
  return status;
}

// The loop of both placements; in place passes the same array, stride and
// distance for input and output.
template <class P>
int32_t batch_loop(const real_t<P>* in, int32_t is, real_t<P>* out, int32_t os, bvr::dft_compute_fn fn,
                   dft_descriptor_rec* record, int32_t count, int32_t id, int32_t od, real_t<P>* buf, int32_t e,
                   void* work) {
  // An empty or negative count returns success before the record is read.
  if (count <= 0) return DFTI_NO_ERROR;
  int32_t n = record->dim_length;

  // Any distance other than 1 means sequences are not adjacent, so the block kernels cannot
  // interleave them and each goes through the strided copy alone.
  if (id != 1 || od != 1) {
    // One sequence at a time; every sequence goes back, the first failure
    // is reported.
    int32_t first_failure = DFTI_NO_ERROR;
    for (int32_t t = 0; t < count; ++t) {
      const int32_t status = one_sequence<P>(elem<P>(in, static_cast<int64_t>(t) * id), is,
                                             elem<P>(out, static_cast<int64_t>(t) * od), os, n, buf, fn, record,
                                             work, true);
      // The first non-zero status is latched, but the loop goes on, so every sequence is still
      // transformed and copied back.
      if (first_failure == DFTI_NO_ERROR) first_failure = status;
    }
    return first_failure;
  }

  // Blocks of interleaved sequences: row j of the block at t0 is K adjacent
  // values at t0 + j·stride.
  auto block = [&](int k, int32_t t0) -> int32_t {
    // With distance 1, sequence t0 begins at element t0; the kernel lays sequence q of the block
    // contiguously at buf + q·n.
    P::gather(k, elem<P>(in, t0), &is, &n, buf);
    for (int q = 0; q < k; ++q) {
      real_t<P>* seq = elem<P>(buf, static_cast<int64_t>(q) * n);
      const int32_t status = fn(seq, seq, record, work);
      // Returning before the scatter leaves the whole block's output as it was, even for sequences
      // whose call succeeded.
      if (status != DFTI_NO_ERROR) return status;  // the block stays unwritten
    }
    P::scatter(k, elem<P>(out, t0), &os, &n, buf);
    return DFTI_NO_ERROR;
  };

  // Each cN is count rounded down to a multiple of N. For count = 27: c16 = 16, c8 = 24, c4 = 24,
  // c2 = 26.
  const int32_t c16 = count - count % 16, c8 = count - count % 8, c4 = count - count % 4, c2 = count - count % 2;
  int32_t status = DFTI_NO_ERROR;
  // Worked through with count = 27 and width 16: one 16-block at 0, an 8-block at 16, no 4-block,
  // a 2-block at 24, then a lone sequence at 26.
  const int widest = P::widest(e);
  if (widest == 16) {
    for (int32_t t0 = 0; t0 < c16; t0 += 16) {
      if ((status = block(16, t0)) != DFTI_NO_ERROR) return status;
    }
    // A gap between c16 and c8 means at least eight sequences remain after the 16-blocks, and at
    // most one 8-block fits.
    if (c16 < c8 && (status = block(8, c16)) != DFTI_NO_ERROR) return status;
    if (c8 < c4 && (status = block(4, c8)) != DFTI_NO_ERROR) return status;
  } else if (widest == 8) {
    for (int32_t t0 = 0; t0 < c8; t0 += 8) {
      if ((status = block(8, t0)) != DFTI_NO_ERROR) return status;
    }
    if (c8 < c4 && (status = block(4, c8)) != DFTI_NO_ERROR) return status;
  } else {
    for (int32_t t0 = 0; t0 < c4; t0 += 4) {
      if ((status = block(4, t0)) != DFTI_NO_ERROR) return status;
    }
  }
  // Whatever the widest width, at most one pair remains before a possible odd last sequence.
  if (c4 < c2 && (status = block(2, c4)) != DFTI_NO_ERROR) return status;
  if (c2 < count) {
    // The lone sequence is written back only on success, matching the blocks, which also stay
    // unwritten when a call fails.
    return one_sequence<P>(elem<P>(in, c2), is, elem<P>(out, c2), os, n, buf, fn, record, work, false);
  }
  return DFTI_NO_ERROR;
}

// Null when the byte count is not positive, does not fit a signed 32-bit size, or cannot be
// allocated.
void* take_buffer(int64_t bytes) { return fft_batch_take(bytes, traits::scratch_align); }

template <class P>
int64_t wrapper_bytes(int32_t n, int32_t blocked);
template <>
int64_t wrapper_bytes<prec_c>(int32_t n, int32_t blocked) {
  return fft_batch_bytes_c(n, blocked);
}
template <>
int64_t wrapper_bytes<prec_z>(int32_t n, int32_t blocked) {
  return fft_batch_bytes_z(n, blocked);
}

template <class P>
int32_t wrapper_exponent(int32_t count, int32_t n);
template <>
int32_t wrapper_exponent<prec_c>(int32_t count, int32_t n) {
  return fft_batch_exponent_c(count, n);
}
template <>
int32_t wrapper_exponent<prec_z>(int32_t count, int32_t n) {
  return fft_batch_exponent_z(count, n);
}

template <class P>
int32_t batch_wrapper(dft_descriptor_rec* record, const real_t<P>* in, real_t<P>* out, bool in_place,
                      bvr::dft_compute_fn fn, int32_t count, void* work) {
  if (count <= 0) return DFTI_NO_ERROR;
  const int32_t n = record->dim_length;
  // For single precision, count = 100 and n = 64 give exponent 4, so width 16 and blocked 16;
  // count = 5 gives blocked 5.
  const int32_t e = wrapper_exponent<P>(count, n);
  const int32_t width = int32_t{1} << e;
  // Capping at count keeps a small batch from sizing the buffer for a block it never fills.
  const int32_t blocked = count < width ? count : width;
  void* raw = take_buffer(wrapper_bytes<P>(n, blocked));
  if (raw == nullptr) return DFTI_MEMORY_ERROR;
  real_t<P>* buf = static_cast<real_t<P>*>(raw);
  int32_t status;
  if (in_place) {
    // The first address above the start that is a multiple of the
    // alignment; the slack of the buffer absorbs the step.
    const uintptr_t a = static_cast<uintptr_t>(traits::scratch_align);
    // The mask assumes a power-of-two alignment. When raw is already aligned, buf lands a full
    // alignment step above raw; the extra bytes in wrapper_bytes (1024 for _c, 2048 for _z) pay
    // for that step.
    buf = reinterpret_cast<real_t<P>*>((move::addr(raw) & ~(a - 1)) + a);
    // In place, the data pointer, input stride and input distance serve as both source and
    // destination.
    status = batch_loop<P>(out, record->input_stride, out, record->input_stride, fn, record, count,
                           record->input_distance, record->input_distance, buf, e, work);
  } else {
    // Out of place, the buffer stays at raw as returned by the allocator.
    status = batch_loop<P>(in, record->input_stride, out, record->output_stride, fn, record, count,
                           record->input_distance, record->output_distance, buf, e, work);
  }
  // The buffer is released whatever the loop returned, and raw, not the stepped buf, is what was
  // allocated.
  serv_free(raw);
  return status;
}

}  // namespace

// Out-of-place entry points: the wrapper picks the block exponent, allocates the buffer and runs
// the loop.
int32_t BVR_SFX(fft_batch_oop_c)(dft_descriptor_rec* record, const float* input, float* output,
                                 bvr::dft_compute_fn fn, int32_t count, void* work) {
  return batch_wrapper<prec_c>(record, input, output, false, fn, count, work);
}
int32_t BVR_SFX(fft_batch_oop_z)(dft_descriptor_rec* record, const double* input, double* output,
                                 bvr::dft_compute_fn fn, int32_t count, void* work) {
  return batch_wrapper<prec_z>(record, input, output, false, fn, count, work);
}
int32_t BVR_SFX(fft_batch_inp_c)(dft_descriptor_rec* record, float* data, bvr::dft_compute_fn fn, int32_t count,
                                 void* work) {
  // In place passes one array as both input and output.
  return batch_wrapper<prec_c>(record, data, data, true, fn, count, work);
}
int32_t BVR_SFX(fft_batch_inp_z)(dft_descriptor_rec* record, double* data, bvr::dft_compute_fn fn, int32_t count,
                                 void* work) {
  return batch_wrapper<prec_z>(record, data, data, true, fn, count, work);
}

// The loop entry points allocate nothing; the caller's buffer must hold min(2^e, count)·N complex
// values when both distances are 1, and N otherwise.
int32_t BVR_SFX(fft_batch_oop_loop_c)(const float* input, int32_t input_stride, float* output, int32_t output_stride,
                                      bvr::dft_compute_fn fn, dft_descriptor_rec* record, int32_t count,
                                      int32_t input_distance, int32_t output_distance, float* buffer,
                                      int32_t block_exponent, void* work) {
  return batch_loop<prec_c>(input, input_stride, output, output_stride, fn, record, count, input_distance,
                            output_distance, buffer, block_exponent, work);
}
int32_t BVR_SFX(fft_batch_oop_loop_z)(const double* input, int32_t input_stride, double* output,
                                      int32_t output_stride, bvr::dft_compute_fn fn, dft_descriptor_rec* record,
                                      int32_t count, int32_t input_distance, int32_t output_distance, double* buffer,
                                      int32_t block_exponent, void* work) {
  return batch_loop<prec_z>(input, input_stride, output, output_stride, fn, record, count, input_distance,
                            output_distance, buffer, block_exponent, work);
}
int32_t BVR_SFX(fft_batch_inp_loop_c)(float* data, int32_t stride, bvr::dft_compute_fn fn, dft_descriptor_rec* record,
                                      int32_t count, int32_t distance, float* buffer, int32_t block_exponent,
                                      void* work) {
  // In place reuses one stride and one distance for both sides, so the sequences are written back
  // where they were read.
  return batch_loop<prec_c>(data, stride, data, stride, fn, record, count, distance, distance, buffer,
                            block_exponent, work);
}
int32_t BVR_SFX(fft_batch_inp_loop_z)(double* data, int32_t stride, bvr::dft_compute_fn fn,
                                      dft_descriptor_rec* record, int32_t count, int32_t distance, double* buffer,
                                      int32_t block_exponent, void* work) {
  return batch_loop<prec_z>(data, stride, data, stride, fn, record, count, distance, distance, buffer,
                            block_exponent, work);
}

BVR_END
