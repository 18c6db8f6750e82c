// Column pass of two-dimensional real double-precision transforms: the
// complex column transform over the complex bins of packed rows.
#include <cstdint>

#include "batch/fft_batch_real.h"
#include "batch/fft_gather.h"
#include "batch/fft_gather_rows.h"
#include "batch/fft_move.h"
#include "services/bvr_build.h"

// Runs the complex column transform of a two-dimensional real double-precision transform over m
// complex columns of packed rows, each column N1 rows long, with N1 taken from the record that
// follows `record`. When either element stride is not 1, each column is copied into the buffer one
// double at a time, transformed in place, and copied back. Otherwise blocks of up to eight
// adjacent columns move through the gathers and scatters tables. Either path returns the first
// non-zero status of fn at once.
BVR_BEGIN

namespace {

// Kernels by block width (1..8).
bvr::fft_gather_z_fn* const gathers[9] = {
    nullptr,
    &BVR_SFX(fft_gather1_cols_d),
    &BVR_SFX(fft_gather2_cols_d),
    &BVR_SFX(fft_gather3_cols_d),
    &BVR_SFX(fft_gather4_cols_d),
    &BVR_SFX(fft_gather5_cols_d),
    &BVR_SFX(fft_gather6_cols_d),
    &BVR_SFX(fft_gather7_cols_d),
    &BVR_SFX(fft_gather8_cols_d)};
bvr::fft_scatter_z_fn* const scatters[9] = {
    nullptr,
    &BVR_SFX(fft_scatter1_cols_d),
    &BVR_SFX(fft_scatter2_cols_d),
    &BVR_SFX(fft_scatter3_cols_d),
    &BVR_SFX(fft_scatter4_cols_d),
    &BVR_SFX(fft_scatter5_cols_d),
    &BVR_SFX(fft_scatter6_cols_d),
    &BVR_SFX(fft_scatter7_cols_d),
    &BVR_SFX(fft_scatter8_cols_d)};

// Both overloads form the address through move::at with size argument 8 and a 64-bit index, so
// products such as j·s_in are not cut to 32 bits.
double* dbl(double* base, int64_t index) { return reinterpret_cast<double*>(move::at(base, index, 8)); }
const double* dbl(const double* base, int64_t index) {
  return reinterpret_cast<const double*>(move::at(base, index, 8));
}

}  // namespace

int32_t BVR_SFX(fft_cols_2d_d)(const double* input, double* output, const int32_t* input_elem_stride,
                               const int32_t* input_row_stride, const int32_t* output_elem_stride,
                               const int32_t* output_row_stride, dft_descriptor_rec* record, bvr::dft_compute_fn fn,
                               double* buffer, void* work, int32_t a, int32_t b, int32_t m) {
  const int32_t d_in = *input_elem_stride, s_in = *input_row_stride;
  const int32_t d_out = *output_elem_stride, s_out = *output_row_stride;
  // N1 comes from the next record, which fn is also given, not from `record` itself.
  dft_descriptor_rec* const record1 = record->next;
  const int32_t n1 = record1->dim_length;

  if (d_in != 1 || d_out != 1) {
    // One column at a time: (real, imaginary) of row j into complex value j.
    for (int32_t t = 0; t < m; ++t) {
      // Double index of column t's real part; its imaginary part lies d_in further. For example, a
      // = 2, t = 1, d_in = 3 gives from = 12, with the imaginary part at 15.
      const int64_t from = (static_cast<int64_t>(a) + 2 * static_cast<int64_t>(t)) * d_in;
      const int64_t to = (static_cast<int64_t>(b) + 2 * static_cast<int64_t>(t)) * d_out;
      for (int64_t j = 0; j < n1; ++j) {
        const int64_t at = j * s_in + from;
        rows::move_d::run(dbl(buffer, 2 * j), dbl(input, at));
        rows::move_d::run(dbl(buffer, 2 * j + 1), dbl(input, at + d_in));
      }
      // A failing call returns at once, leaving this column and every later one unwritten.
      const int32_t status = fn(buffer, buffer, record1, work);
      if (status != DFTI_NO_ERROR) return status;
      for (int64_t j = 0; j < n1; ++j) {
        const int64_t at = j * s_out + to;
        rows::move_d::run(dbl(output, at), dbl(buffer, 2 * j));
        rows::move_d::run(dbl(output, at + d_out), dbl(buffer, 2 * j + 1));
      }
    }
    return DFTI_NO_ERROR;
  }

  // Blocks of up to eight adjacent columns; column q of a block is buffer
  // complex value q·N1 on. A failing call leaves its block unwritten.
  for (int32_t t0 = 0; t0 < m; t0 += 8) {
    // With m = 19 the blocks are 8, 8 and 3 wide; the last starts at t0 = 16, which is offset 32
    // doubles.
    const int32_t k = m - t0 < 8 ? m - t0 : 8;
    const int64_t offset = 2 * static_cast<int64_t>(t0);
    gathers[k](dbl(input, a + offset), &s_in, &n1, buffer);
    for (int32_t q = 0; q < k; ++q) {
      double* column = dbl(buffer, 2 * static_cast<int64_t>(q) * n1);
      const int32_t status = fn(column, column, record1, work);
      if (status != DFTI_NO_ERROR) return status;
    }
    // The scatter runs only after all k transforms of the block have succeeded.
    scatters[k](dbl(output, b + offset), &s_out, &n1, buffer);
  }
  return DFTI_NO_ERROR;
}

BVR_END
