// Bluestein's chirp transform of the arbitrary-length spec: the plan builder
// that spec creation runs for lengths that cannot be factored and are too
// long for the direct transform, and the compute that the complex entries
// (and the real transforms, for their half-length complex transform) run.
//
// The m-point DFT becomes a circular convolution of length M, the smallest
// power of two not below 2m - 1 (M = 1 for m = 1):
//   X(k) = g(k) * sum_j h(k - j) (g(j) x(j)),  g(j) = exp(-i pi j^2/m),
//   h = conj(g) extended symmetrically, h(M - k) = h(k), zero in between.
//
// Plan (fields of fft_dft_spec, fft_spec.h), built once and read-only after:
//   blue_len        M
//   chirp           m complex values g(j), each bit for bit the entry
//                   j^2 mod 2m of the 2m-point root table (fft_tables.h)
//   chirp_spectrum  M complex values: the forward power-of-two transform of
//                   the filter h, times 1/M, so the compute runs both of its
//                   transforms unscaled
//   blue_spec       complex power-of-two spec of order log2 M, no scaling
//   work_bytes      inner spec's work query + 8M + 32 (single) or
//                   16M + 32 (double)
// The spec's teardown releases all of them.
//
// fft_bluestein_init_c/_z (spec, m, root, root_length) -> engine status.
//   root is the spec's temporary root table of root_length points: with
//   root_length == 2m (half length of an even real spec) the chirp is read
//   from it; with root_length == m a 2m-point table is built here and
//   released before returning. Every size (M, the tables, the work) is
//   computed in 64 bits: a length whose plan does not fit the 32-bit range
//   (M beyond 2^30 or a byte count above INT32_MAX) is -9 before anything
//   is allocated. Further statuses: -9 when a table cannot be allocated; the
//   inner power-of-two create's or transform's status, unchanged. On failure
//   the blocks already made stay in the spec for its teardown.
//
// fft_bluestein_c/_z (spec, src, dst, m, direction, work) -> engine status.
//   m complex values from src to dst (dst may be src); direction +1 forward,
//   negative inverse (the forward result with outputs 1..m-1 reversed, which
//   is the inverse transform exactly). work: the spec's work area from a
//   32-byte boundary (y of M values, then the inner spec's work). Unscaled.
//   A non-zero status of an inner transform is returned unchanged with dst
//   untouched.
#pragma once

#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

namespace bvr {
struct fft_root_table;
}  // namespace bvr

BVR_DECLARE_BUILDS(int32_t, fft_bluestein_init_c,
                   (fft_dft_spec_s * spec, int32_t m, const fft_root_table* root, int32_t root_length))
BVR_DECLARE_BUILDS(int32_t, fft_bluestein_init_z,
                   (fft_dft_spec_d * spec, int32_t m, const fft_root_table* root, int32_t root_length))

BVR_DECLARE_BUILDS(int32_t, fft_bluestein_c,
                   (const fft_dft_spec_s* spec, const float* src, float* dst, int32_t m, int32_t direction,
                    void* work))
BVR_DECLARE_BUILDS(int32_t, fft_bluestein_z,
                   (const fft_dft_spec_d* spec, const double* src, double* dst, int32_t m, int32_t direction,
                    void* work))
