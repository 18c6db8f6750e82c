// Blocks path of the split driver (SSE and generic builds): the
// orders whose split entry is 0 (single precision 11 and 12, double precision
// 10 and 11, as whole transforms or as rows of a split level) are computed as
// leaf blocks transformed by the radix-4 passes and joined by radix-2
// combine stages, the remaining stages of the decimation-in-time transform.
//
// Data: n complex values in place, in bit-reversed order on entry, natural
// order on return. The direction's scale flag of the spec multiplies every
// leaf block by the spec's scale right after its transform (the combine
// stages are linear, so the finished transform is scaled).
//
// x87 form (generic build, both precisions; SSE build, double precision):
// leaf blocks of 1024 (single) or 512 (double) values with the spec's
// k-major radix-4 twiddles, from the last block to the first, then every
// combine stage over the array with the spec's combine_twiddles (n/4 values
// (cos, -sin) of 2 pi k/n, interleaved). Interleaved throughout; the work
// area is not used. Lengths up to 16384 (single) / 8192 (double).
//
// SSE form (SSE build, single precision, n >= 2048): halves the array down to
// 1024-value leaves (split output of the radix-4 passes, with the work area),
// joining each pair of halves with one combine stage on the way back up. The
// combine tables are stored one per length m = n, n/2, ..., 2048, the table of
// m holding the m/4 values w_m^k in groups of four (4 real parts, then 4
// imaginary parts); the table of m/2 follows m/4 values later.
//
// Combine stages:
// - fft_combine_radix2_{fwd,inv}_{c,z} (generic) and _z_sse (SSE): every
//   stage of half span leaf, 2 leaf, ..., n/2 over n interleaved values, the
//   positions of a stage cut into segments of seg_reals / 2 values (256 reals
//   single, 128 double) that every block pair runs before the next segment.
// - fft_combine_radix2_{fwd,inv}_c_sse: one stage joining the two halves of m
//   split-layout values with the table of m; interleave 1 (and only 1) stores
//   interleaved pairs, any other value keeps the split layout.
#pragma once

#include <cstdint>

#include "engine/fft_pow2_spec.h"

namespace bvr {

namespace gen {
void fft_split_fwd_blocks_c_gen(const fft_pow2_spec_s* spec, float* data, int32_t n, void* work);
void fft_split_inv_blocks_c_gen(const fft_pow2_spec_s* spec, float* data, int32_t n, void* work);
void fft_split_fwd_blocks_z_gen(const fft_pow2_spec_d* spec, double* data, int32_t n, void* work);
void fft_split_inv_blocks_z_gen(const fft_pow2_spec_d* spec, double* data, int32_t n, void* work);
void fft_combine_radix2_fwd_c(float* data, int32_t n, int32_t leaf, const float* table, int32_t seg_reals);
void fft_combine_radix2_inv_c(float* data, int32_t n, int32_t leaf, const float* table, int32_t seg_reals);
void fft_combine_radix2_fwd_z(double* data, int32_t n, int32_t leaf, const double* table, int32_t seg_reals);
void fft_combine_radix2_inv_z(double* data, int32_t n, int32_t leaf, const double* table, int32_t seg_reals);
}  // namespace gen

namespace sse {
void fft_split_fwd_blocks_c_sse(const fft_pow2_spec_s* spec, float* data, int32_t n, void* work);
void fft_split_inv_blocks_c_sse(const fft_pow2_spec_s* spec, float* data, int32_t n, void* work);
void fft_split_fwd_blocks_rec_c_sse(const fft_pow2_spec_s* spec, float* data, int32_t m, const float* table,
                                    void* work, int32_t interleave);
void fft_split_inv_blocks_rec_c_sse(const fft_pow2_spec_s* spec, float* data, int32_t m, const float* table,
                                    void* work, int32_t interleave);
void fft_split_fwd_blocks_z_sse(const fft_pow2_spec_d* spec, double* data, int32_t n, void* work);
void fft_split_inv_blocks_z_sse(const fft_pow2_spec_d* spec, double* data, int32_t n, void* work);
void fft_combine_radix2_fwd_c_sse(float* data, int32_t m, const float* table, int32_t interleave);
void fft_combine_radix2_inv_c_sse(float* data, int32_t m, const float* table, int32_t interleave);
void fft_combine_radix2_fwd_z_sse(double* data, int32_t n, int32_t leaf, const double* table, int32_t seg_reals);
void fft_combine_radix2_inv_z_sse(double* data, int32_t n, int32_t leaf, const double* table, int32_t seg_reals);
}  // namespace sse

}  // namespace bvr
