// Constants of the SSE2 build (processor level 2). Every limit, blocking factor
// and table layout that differs between builds is kept here, in one place per
// build; a table's builder and its readers both take it from here.
#pragma once

namespace bvr {
namespace sse2 {

struct build_traits {
  static constexpr int level = 2;
  static constexpr const char* name = "sse2";

  // Instruction sets the build's kernels may use. Double precision uses SSE2
  // only from the SSE2 build on; the SSE build keeps double on the x87 unit.
  static constexpr bool simd_single = true;
  static constexpr bool simd_double = true;
  static constexpr bool has_sse3 = false;
  static constexpr bool has_ssse3 = false;

  // Alignment of the drivers' scratch buffers taken from serv_malloc.
  static constexpr int scratch_align = 64;

  // ---- Power-of-two complex transforms (spec tables, drivers, kernels) ----
  // Regimes of the power-of-two drivers by order; orders 0..3 always take the
  // codelets. Orders 4..pow2_incache_max_* run the in-cache kernel, the orders
  // above it up to pow2_limit_* a bit reversal followed by the radix-4 passes,
  // and the orders above pow2_limit_* the large-order split driver. The spec
  // holds the bit-reversal data and radix-4 twiddles up to pow2_limit_*.
  static constexpr int pow2_incache_max_c = 14;
  static constexpr int pow2_limit_c = 15;
  static constexpr int pow2_incache_max_z = 13;
  static constexpr int pow2_limit_z = 13;
  // Whether the orders up to the limit take a work buffer of 8n (single) or
  // 16n (double) bytes.
  static constexpr bool pow2_work_c = true;
  static constexpr bool pow2_work_z = true;
  // Bit-reversal data of a spec: the index table below this order, the pair
  // table from it on (31: never).
  static constexpr int pow2_pair_table_from_c = 31;
  static constexpr int pow2_pair_table_from_z = 31;
  // Radix-4 twiddle layouts. k-major: one interleaved record (w^k, w^2k, w^3k)
  // per k of the full length (x87 kernels). Otherwise grouped levels of four
  // (single) or two (double) lanes; with pow2_radix2_last_c the single tables
  // hold the levels 16, 64, ... and, for odd orders, a radix-2 level of the
  // full length, else the levels 16, 64, ..., n (even) or 32, 128, ..., n (odd).
  static constexpr bool pow2_twiddles_kmajor_c = false;
  static constexpr bool pow2_twiddles_kmajor_z = false;
  static constexpr bool pow2_radix2_last_c = false;
  // Cache blocking of the in-cache kernels and radix-4 passes, in points
  // (0: none).
  static constexpr int pow2_block_c = 0;
  static constexpr int pow2_block_z = 0;
  // Copying bit reversal: above this many points it walks the destination
  // sequentially instead of the source (0: pair-list scheme, no walk choice).
  static constexpr int pow2_bitrev_walk = 32768;
  // ---- end of power-of-two section ----

  // Direct and radix tables (fft_direct_table): whether the block carries the
  // index chain (2p offsets 2*(t mod p)) behind its p roots, per precision.
  // The SIMD direct transforms step through the roots with the chain; the x87
  // ones (and their tables) have none.
  static constexpr bool direct_index_chain_single = true;
  static constexpr bool direct_index_chain_double = true;

  // Real split tables of even lengths n: entry i holds the root j = i +
  // split_start, and the double tables are stored either as interleaved
  // pairs or, when split_double_paired, two entries at a time as
  // (re i, re i+1, im i, im i+1) in a block of (e + 1) * 16 bytes.
  static constexpr int split_start = 1;
  static constexpr bool split_double_paired = true;

  // ---- Commit: road choices and limits ----
  // A one-dimensional complex descriptor with one transform and unit strides
  // is called directly when its length is below these limits.
  static constexpr int commit_direct_limit_c = 4096;
  static constexpr int commit_direct_limit_z = 1024;
  // A one-dimensional real CCS descriptor with unit strides is eligible for a
  // direct call up to these lengths.
  static constexpr int commit_direct_ccs_max_s = 8192;
  static constexpr int commit_direct_ccs_max_d = 4096;
  // Two-dimensional descriptors of one transform with fewer points than this
  // take the small complex two-dimensional path.
  static constexpr int commit_direct_2d_points = 2048;
  // Complex power-of-two lengths above these take the large kernels in
  // scrambled order (single, double).
  static constexpr int commit_large_above_c = 32768;
  static constexpr int commit_large_above_z = 8192;
  // Real power-of-two lengths with unit strides in dimension 0 take the
  // fixed-length codelets from these lengths up to commit_real_codelet_max.
  static constexpr int commit_real_codelet_min_s = 2;
  static constexpr int commit_real_codelet_min_d = 2;
  static constexpr int commit_real_codelet_max = 64;
  // Large-kernel table blocks: slack in 8-byte units added to the block, and
  // the alignment of the base the kernels find inside it.
  static constexpr int commit_pow2_table_slack = 64;
  static constexpr int commit_pow2_table_align = 64;
  // ---- end of commit section ----

  // ---- Ordered mixed-radix transforms ----
  // The plan builder moves a leading 4 (else a second 4, else a leading lone
  // 2) to the end of an ordered plan, so that the first pass has radix 4 or 2
  // for even lengths.
  static constexpr bool mixed_factor_swap = true;
  // The passes keep split working layouts (groups of four single / two
  // double elements) and read the stage twiddles in the matching vector
  // layouts, and the drivers end with the interleave / pair-swap fix-up;
  // otherwise interleaved data and column-by-column twiddles throughout.
  static constexpr bool mixed_vector_layouts = true;
  // ---- end of mixed-radix section ----

  // ---- Batching and strided data movement ----
  // How the complex gather and scatter kernels move one value: single
  // precision 0 two 32-bit integer moves, 2 one 8-byte SIMD move; double
  // precision 0 two 64-bit integer moves, 2 two independent 8-byte SIMD
  // moves, 3 both halves through one 16-byte register.
  static constexpr int batch_move_c = 0;
  static constexpr int batch_move_z = 2;
  // Form of the strided copies: 0 plain element loops, 1 streaming
  // (non-temporal stores behind a whole-block prefetch), 2 SIMD (16-byte
  // moves, ordinary stores).
  static constexpr int copy_form = 2;
  // ---- end of batching section ----
};

}  // namespace sse2
}  // namespace bvr
