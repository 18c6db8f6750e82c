// Table builders of the power-of-two specs: the quarter-wave sine tables, the
// bit-reversal index and pair tables, the radix-4 twiddle tables in each
// build's layout and the plain quarter runs of twiddle pairs.
//
// Every builder writes from the address it is given (a 32-byte boundary) and
// returns the first 32-byte boundary at or after the end of what it wrote,
// where the next table of a spec begins. Twiddles are forward roots
// w = exp(-2 pi i k / d) stored as (cos, -sin), each one copied (and negated
// where needed) from a quarter-wave sine table, never computed on its own.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

namespace bvr {

// Quarter-wave sine tables of order 10: sin(2 pi j / 1024), j = 0 .. 256.
extern const float fft_quarter_sine_1024_s[257];
extern const double fft_quarter_sine_1024_d[257];

// Bit-reversal index table of order m (m >= 2): entry i < n/4 holds
// 2 * rev_{m-2}(i), then one terminating 0. One builder under two names: the
// specs of every build take fft_bitrev_table below the build's first order of
// the pair table. For m < 2 nothing is written and `out` is returned.
void* fft_bitrev_table(int32_t m, int32_t* out);
void* fft_bitrev_table_sse(int32_t m, int32_t* out);

// Bit-reversal pair table of m bits (SSE and generic builds): the pairs
// (4k, 4 rev_{m-2}(k)) for k < rev(k), a 0, the words 4k of the self-reversed
// k >= 1 in decreasing k, and a closing 0 at word 2^(m-2). Two copies of one
// routine: fft_bitrev_pair_table_sse for the spec tables, fft_bitrev_pair_table
// for the in-tile part of the split bit-reversal table.
void* fft_bitrev_pair_table_sse(int32_t m, int32_t* out);
void* fft_bitrev_pair_table(int32_t m, int32_t* out);

// Quarter run of order m: the pairs (cos 2 pi k/n, -sin 2 pi k/n) for
// k = 0 .. n/4 - 1, from the sine table `sine` of order `sine_order` >= m.
void* fft_quarter_twiddles(int32_t m, const float* sine, int32_t sine_order, float* out);
void* fft_twiddles_pairs_z(int32_t m, const double* sine, int32_t sine_order, double* out);

}  // namespace bvr

// Quarter-wave sine table of order m (m > 10): n/4 + 1 values sin(2 pi k / n).
BVR_DECLARE_BUILDS(void*, fft_sine_table_c, (int32_t m, float* out))
BVR_DECLARE_BUILDS(void*, fft_sine_table_z, (int32_t m, double* out))

// Radix-4 twiddle table of order m in the build's layout (see the traits:
// grouped levels or one k-major record per k), from the sine table of order
// `sine_order` >= m. The grouped builders write nothing for m <= 3.
BVR_DECLARE_BUILDS(void*, fft_twiddles_radix4_c, (int32_t m, const float* sine, int32_t sine_order, float* out))
BVR_DECLARE_BUILDS(void*, fft_twiddles_radix4_z, (int32_t m, const double* sine, int32_t sine_order, double* out))
