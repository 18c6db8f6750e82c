// Batching wrapper and loop of one-dimensional real single-precision
// transforms. The builds share one body; each calls its own kernels and
// strided copy, and takes its buffer with its own alignment.
#include <cstdint>
#include <cstring>
#include <limits>

#include "batch/fft_batch.h"
#include "batch/fft_batch_real_s.h"
#include "batch/fft_copy.h"
#include "batch/fft_gather_s.h"
#include "records/dft_spectrum_layout.h"
#include "services/bvr_build.h"
#include "services/serv_mm.h"

BVR_BEGIN

namespace {

// Sequence kernels by width, entries 0 and 1 unused.
#define BVR_SEQ_GATHER(K) &BVR_SFX(fft_gather##K##_s),
#define BVR_SEQ_SCATTER(K) &BVR_SFX(fft_scatter##K##_s),
bvr::fft_gather_s_fn* const seq_gather[17] = {nullptr, nullptr, BVR_WIDTHS_2_16(BVR_SEQ_GATHER)};
bvr::fft_scatter_s_fn* const seq_scatter[17] = {nullptr, nullptr, BVR_WIDTHS_2_16(BVR_SEQ_SCATTER)};
#undef BVR_SEQ_GATHER
#undef BVR_SEQ_SCATTER

float* at(float* base, int64_t index) { return base + static_cast<std::ptrdiff_t>(index); }

// What one call moves and where its rows lie.
struct shape {
  int32_t n_in, n_out;  // floats gathered from and scattered to each sequence
  int64_t row;          // spacing of the buffer rows, N + 2
  int32_t spacing;      // the same, as the kernels take it
};

// Zeroes the floats of the first `rows` rows that the gather left unfilled,
// so that nothing of earlier buffer contents can reach the caller.
void clear_tails(float* buffer, int32_t rows, const shape& sh) {
  const int64_t tail = sh.row - sh.n_in;
  if (tail <= 0) return;
  for (int32_t t = 0; t < rows; ++t) {
    std::memset(at(buffer, t * sh.row + sh.n_in), 0, static_cast<std::size_t>(tail) * sizeof(float));
  }
}

// The lowest address of n floats from `start` at `stride`: where the strided
// copy starts a vector so that element j is start + j·stride for either sign.
float* lowest(float* start, int32_t n, int32_t stride) {
  return stride < 0 ? at(start, int64_t{n - 1} * stride) : start;
}

// One sequence through row 0: copy in, transform, copy back whatever the
// status.
int32_t one_sequence(float* in, int32_t is, float* out, int32_t os, const shape& sh, float* buffer,
                     bvr::dft_compute_fn fn, dft_descriptor_rec* record, void* work) {
  static const int32_t unit = 1;
  BVR_SFX(fft_copy_s)(&sh.n_in, lowest(in, sh.n_in, is), &is, buffer, &unit);
  clear_tails(buffer, 1, sh);
  const int32_t status = fn(buffer, buffer, record, work);
  BVR_SFX(fft_copy_s)(&sh.n_out, buffer, &unit, lowest(out, sh.n_out, os), &os);
  return status;
}

// k interleaved sequences from `first` on through rows 0 .. k-1. A failing
// call stops the block before its scatter when `stop_on_failure`; otherwise
// every call runs and the block is scattered. Returns the first failure.
int32_t block(int32_t k, int64_t first, float* in, int32_t is, float* out, int32_t os, const shape& sh,
              float* buffer, bvr::dft_compute_fn fn, dft_descriptor_rec* record, void* work, bool stop_on_failure) {
  seq_gather[k](at(in, first), &is, &sh.n_in, sh.spacing, buffer);
  clear_tails(buffer, k, sh);
  int32_t first_failure = DFTI_NO_ERROR;
  for (int32_t t = 0; t < k; ++t) {
    float* row = at(buffer, t * sh.row);
    const int32_t status = fn(row, row, record, work);
    if (status == DFTI_NO_ERROR || first_failure != DFTI_NO_ERROR) continue;
    if (stop_on_failure) return status;
    first_failure = status;
  }
  seq_scatter[k](at(out, first), &os, &sh.n_out, sh.spacing, buffer);
  return first_failure;
}

}  // namespace

int32_t BVR_SFX(fft_batch_real_loop_s)(float* input, int32_t input_stride, float* output, int32_t output_stride,
                                       bvr::dft_compute_fn fn, dft_descriptor_rec* record, int32_t count,
                                       int32_t input_distance, int32_t output_distance, int32_t backward,
                                       float* buffer, int32_t block_order, void* work) {
  if (count <= 0) return DFTI_NO_ERROR;
  const int32_t n = record->dim_length;
  const int32_t packed = dft_spectrum_reals(record, n);
  shape sh{};
  if (record->placement == DFTI_INPLACE) {
    sh.n_in = sh.n_out = packed;
  } else {
    sh.n_in = backward != 0 ? packed : n;
    sh.n_out = backward != 0 ? n : packed;
  }
  sh.row = int64_t{n} + 2;
  sh.spacing = n + 2;

  if (input_distance != 1 || output_distance != 1) {
    int32_t first_failure = DFTI_NO_ERROR;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t status = one_sequence(at(input, int64_t{i} * input_distance), input_stride,
                                          at(output, int64_t{i} * output_distance), output_stride, sh, buffer, fn,
                                          record, work);
      if (first_failure == DFTI_NO_ERROR) first_failure = status;
    }
    return first_failure;
  }

  const int32_t width = block_order >= 4 ? 16 : 8;
  const int32_t full = count - count % width;
  for (int32_t first = 0; first < full; first += width) {
    const int32_t status = block(width, first, input, input_stride, output, output_stride, sh, buffer, fn, record,
                                 work, true);
    if (status != DFTI_NO_ERROR) return status;
  }
  const int32_t rest = count - full;
  if (rest == 0) return DFTI_NO_ERROR;
  if (rest == 1) {
    return one_sequence(at(input, full), input_stride, at(output, full), output_stride, sh, buffer, fn, record,
                        work);
  }
  return block(rest, full, input, input_stride, output, output_stride, sh, buffer, fn, record, work, false);
}

int32_t BVR_SFX(fft_batch_real_s)(dft_descriptor_rec* record, float* input, float* output, bvr::dft_compute_fn fn,
                                  int32_t backward, int32_t count, void* work) {
  if (count <= 0) return DFTI_NO_ERROR;
  const int32_t n = record->dim_length;
  const int32_t order = bvr::fft_batch_exponent_c(count, n);
  const int32_t width = int32_t{1} << order;
  const int64_t bytes = bvr::fft_batch_real_bytes_s(n, count < width ? count : width);
  if (bytes <= 0 || bytes > std::numeric_limits<int32_t>::max()) return DFTI_MEMORY_ERROR;
  void* raw = serv_malloc(static_cast<uint32_t>(bytes), traits::scratch_align);
  if (raw == nullptr) return DFTI_MEMORY_ERROR;
  const bool in_place = record->placement == DFTI_INPLACE;
  const int32_t status = BVR_SFX(fft_batch_real_loop_s)(
      input, record->input_stride, in_place ? input : output, in_place ? record->input_stride : record->output_stride,
      fn, record, count, record->input_distance, in_place ? record->input_distance : record->output_distance,
      backward, static_cast<float*>(raw), order, work);
  serv_free(raw);
  return status;
}

BVR_END
