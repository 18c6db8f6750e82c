// Column pass of two-dimensional real single-precision transforms: blocks of
// up to 16 complex columns through the column kernels when both arrays have
// unit stride along dimension 0, otherwise one column at a time through the
// strided copy. The builds share one body and call their own kernels.
#include <cstdint>

#include "batch/fft_cols_2d_s.h"
#include "batch/fft_copy.h"
#include "batch/fft_gather_s.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// Column kernels by width, entry 0 unused.
#define BVR_COL_GATHER(K) &BVR_SFX(fft_gather##K##_cols_s),
#define BVR_COL_SCATTER(K) &BVR_SFX(fft_scatter##K##_cols_s),
bvr::fft_gather_cols_s_fn* const col_gather[17] = {nullptr, BVR_WIDTHS_1_16(BVR_COL_GATHER)};
bvr::fft_scatter_cols_s_fn* const col_scatter[17] = {nullptr, BVR_WIDTHS_1_16(BVR_COL_SCATTER)};
#undef BVR_COL_GATHER
#undef BVR_COL_SCATTER

// Float `index` of an array, the offset formed in 64 bits.
template <class T>
T* at(T* base, int64_t index) {
  return base + static_cast<std::ptrdiff_t>(index);
}

// The lowest address of n floats from `start` at `stride`: where the strided
// copy starts a vector so that element j is start + j·stride for either sign.
template <class T>
T* lowest(T* start, int32_t n, int32_t stride) {
  return stride < 0 ? at(start, int64_t{n - 1} * stride) : start;
}

// Blocks of k complex columns, dimension-0 strides 1.
int32_t blocked(const float* in, float* out, const int32_t* s_in, const int32_t* s_out, dft_descriptor_rec* rec1,
                bvr::dft_compute_fn fn, float* buffer, void* work, int64_t a, int64_t b, int32_t q) {
  const int32_t n1 = rec1->dim_length;
  const int32_t full = q - q % 16;
  auto block = [&](int32_t k, int64_t first) -> int32_t {
    col_gather[k](at(in, a + int64_t{2} * first), s_in, &n1, buffer);
    for (int32_t t = 0; t < k; ++t) {
      float* column = at(buffer, int64_t{2} * t * n1);
      const int32_t status = fn(column, column, rec1, work);
      if (status != DFTI_NO_ERROR) return status;
    }
    col_scatter[k](at(out, b + int64_t{2} * first), s_out, &n1, buffer);
    return DFTI_NO_ERROR;
  };
  for (int32_t first = 0; first < full; first += 16) {
    const int32_t status = block(16, first);
    if (status != DFTI_NO_ERROR) return status;
  }
  return q > full ? block(q - full, full) : DFTI_NO_ERROR;
}

// One complex column at a time: the real and the imaginary parts each move
// with the strided copy, every other float of the buffer.
int32_t per_column(const float* in, float* out, int32_t d_in, int32_t s_in, int32_t d_out, int32_t s_out,
                   dft_descriptor_rec* rec1, bvr::dft_compute_fn fn, float* buffer, void* work, int64_t a,
                   int64_t b, int32_t q) {
  const int32_t n1 = rec1->dim_length;
  static const int32_t two = 2;
  for (int32_t t = 0; t < q; ++t) {
    const float* re_in = at(in, (a + int64_t{2} * t) * d_in);
    BVR_SFX(fft_copy_s)(&n1, lowest(re_in, n1, s_in), &s_in, buffer, &two);
    BVR_SFX(fft_copy_s)(&n1, lowest(at(re_in, d_in), n1, s_in), &s_in, buffer + 1, &two);
    const int32_t status = fn(buffer, buffer, rec1, work);
    if (status != DFTI_NO_ERROR) return status;
    float* re_out = at(out, (b + int64_t{2} * t) * d_out);
    BVR_SFX(fft_copy_s)(&n1, buffer, &two, lowest(re_out, n1, s_out), &s_out);
    BVR_SFX(fft_copy_s)(&n1, buffer + 1, &two, lowest(at(re_out, d_out), n1, s_out), &s_out);
  }
  return DFTI_NO_ERROR;
}

}  // namespace

int32_t BVR_SFX(fft_cols_2d_s)(const float* input, float* output, const int32_t* input_stride0,
                               const int32_t* input_stride1, const int32_t* output_stride0,
                               const int32_t* output_stride1, dft_descriptor_rec* record0, bvr::dft_compute_fn fn,
                               float* buffer, void* work, int32_t a, int32_t b, int32_t q) {
  if (q <= 0) return DFTI_NO_ERROR;
  dft_descriptor_rec* rec1 = record0->next;
  if (*input_stride0 == 1 && *output_stride0 == 1) {
    return blocked(input, output, input_stride1, output_stride1, rec1, fn, buffer, work, a, b, q);
  }
  return per_column(input, output, *input_stride0, *input_stride1, *output_stride0, *output_stride1, rec1, fn,
                    buffer, work, a, b, q);
}

BVR_END
