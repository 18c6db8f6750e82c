// Tables of the split orders (the split decomposition of
// pow2_split_tables.h) and the initialisers that lay them out in a spec.
//
// Notation: a level of order L, N = 2^L, s its split entry, R = 2^s rows,
// A = 2^(L-s) columns, g its column-group entry, K = 2^(g-s), E the complex
// size (8 or 16 bytes). Twiddles are forward roots stored as (cos t, -sin t),
// each copied (and negated where needed) from the quarter-wave sine table S of
// order a (S[k] = sin(2 pi k / 2^a), a >= L); inverse kernels conjugate.
//
// Spec fields set by the initialiser (fft_pow2_spec_s / _d):
//   bitrev_table        set by the engine to the table-area start; filled here
//   twiddles            leaf radix-4 table (pow2_tables.h layout) of the
//                       deepest row order, or for blocks-path rows the radix-4
//                       table of the block order (10 single, 9 double)
//   combine_twiddles    combine tables of blocks-path rows (SSE, generic)
//   column_twiddles[d]  SSE, generic: radix-4 table of order s of depth d
//                       (pow2_tables.h layout) for the length-R columns
//   level_twiddles[d]   the level table of depth d (0 = the whole transform)
//   work_bytes          work of the split driver, without slack
//
// Table area, increasing addresses, every table on a 32-byte boundary: the
// leaf radix-4 twiddles (or the block radix-4 twiddles, then the combine
// tables); then per level, deepest first, [column_twiddles,] level table. A
// level table reserves N*E bytes.
//
// SIMD level table (SSE3, SSSE3, SSE2; read by the column passes), for each
// column group q0 = 0, K, 2K, ... < A in that order:
//   1. radix-4 column levels l = 1 .. floor(s/2), M = 4^l A: for j = 0 ..
//      4^(l-1) - 1, for each run u = 0, V, 2V, ... < K (V = 4 single lanes,
//      2 double), for k = 1, 2, 3: one 32-byte record, first Re for the V
//      columns q = q0 + u + v, then Im for them, of w = (cos t, -sin t),
//      t = 2 pi k e / M, e = j A + q. So the three records of a run are the
//      96-byte radix-4 record (w^e, w^2e, w^3e) of V positions; one level of
//      the group is 24 D bytes (single) / 48 D (double), D = K 4^(l-1).
//   2. odd s: for j = 0 .. 2^(s-1) - 1, for each run: one 32-byte record
//      (Re x V, Im x V) of t = 2 pi e / N, e = j A + q; 8 D / 16 D bytes,
//      D = K 2^(s-1).
//   A group uses K (R - 1) complex values; the table A (R - 1) of its N.
//
// SSE / generic level table (gather twiddles), N complex values: for each
// group of four columns q0 = 0, 4, ... < A; for each row t = 0 .. R - 1: one
// record of w^(q rev_s(t)), q = q0 .. q0 + 3, w = exp(-2 pi i / N):
//   SSE single:     32 bytes, re q0..q0+3, then im q0..q0+3
//   generic single: 32 bytes, four interleaved (re, im) float pairs
//   double (both):  64 bytes, four interleaved (re, im) double pairs
//
// Split bit-reversal table (SIMD builds from the tiling order; read by the
// tiled bit reversal), order L and tile exponent b (6 single, 5 double),
// T = 2^(L-2b): T int32 words, word k = rev_{L-2b}(k) * 2^b (the element
// offset of tile k's partner), then directly the bit-reversal pair table of
// 2b bits (pow2_tables.h; 2^(2b-2) + 1 words).
//
// Blocks-path combine tables (SSE and generic, transforms or rows of order M
// with split entry 0), at combine_twiddles:
//   SSE single:  for m = M, M - 1, ..., 11, one run of 2^m / 4 values
//                (cos, -sin)(2 pi k / 2^m) in 32-byte records of four
//                (re x 4, im x 4); runs contiguous, the run of m - 1 starting
//                2^m / 4 values after that of m; 2^M / 2 values reserved
//   generic single, double (both): one quarter run of 2^M / 4 interleaved
//                pairs (cos, -sin)(2 pi k / 2^M)
#pragma once

#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

namespace bvr {

// Split bit-reversal table of order L with tile exponent b into `table`
// (serves the SSE3, SSSE3 and SSE2 builds); returns the first 32-byte
// boundary behind the pair table.
void* fft_bitrev_table_split_sse3(int32_t order, int32_t tile_bits, int32_t* table);

// Combine tables of the SSE single-precision blocks path of order M (layout
// above; scalar code, one copy); returns area + 4 * 2^M bytes rounded up to 32.
// M <= 10 writes nothing.
void* fft_twiddles_blocks_c_sse(int32_t order, const float* sine, int32_t sine_order, void* area);

}  // namespace bvr

// Table initialiser of a split order L: fills the bit-reversal data at the
// spec's bitrev_table (set by the caller), writes every table from `area`
// (32-byte aligned) on, sets twiddles, combine_twiddles, column_twiddles,
// level_twiddles and work_bytes, and returns the address behind the last
// table. `scratch` (32-byte aligned) holds the init bytes of the sizer; only
// the SSE and generic builds touch it. sine_order >= L.
BVR_DECLARE_BUILDS(void*, fft_init_tables_c,
                   (fft_pow2_spec * spec, int32_t order, const float* sine, int32_t sine_order, void* area,
                    void* scratch))
BVR_DECLARE_BUILDS(void*, fft_init_tables_z,
                   (fft_pow2_spec * spec, int32_t order, const double* sine, int32_t sine_order, void* area,
                    void* scratch))

// Level builder: the tables of a level of order L at `depth` and of the levels
// below it; returns the address behind the level's table.
BVR_DECLARE_BUILDS(void*, fft_twiddles_split_c,
                   (fft_pow2_spec * spec, int32_t order, const float* sine, int32_t sine_order, int32_t depth,
                    void* area, void* scratch))
BVR_DECLARE_BUILDS(void*, fft_twiddles_split_z,
                   (fft_pow2_spec * spec, int32_t order, const double* sine, int32_t sine_order, int32_t depth,
                    void* area, void* scratch))
