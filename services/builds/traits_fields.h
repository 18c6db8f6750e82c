// The constants every build_traits struct defines (services/builds/traits_<build>.h),
// what they mean and who reads them. The per-build headers hold the values only.
#pragma once

//   int level
//   const char* name

// Instruction sets the build's kernels may use. Double precision uses SSE2
// only from the SSE2 build on; the SSE build keeps double on the x87 unit.
//   bool simd_single
//   bool simd_double
//   bool has_sse3
//   bool has_ssse3

// Alignment of the drivers' scratch buffers taken from serv_malloc.
//   int scratch_align

// Whether the engine's allocations (fft_engine_alloc, engine/fft_alloc.h) go
// through the SSE3 build's own copy of the aligned allocation, which adds a
// prefetch hint of the line 128 bytes into the block. Only the SSE3 build has
// that copy.
//   bool alloc_prefetch
// How the conjugating copies (fft_conj_copy_c/z, engine/fft_vector.h) negate
// the imaginary parts, per precision: true flips the sign bit (+0 gives -0),
// false subtracts from +0 (both zeros give +0).
//   bool conj_sign_flip_c
//   bool conj_sign_flip_z

// ---- Power-of-two complex transforms (spec tables, drivers, kernels) ----
// Regimes of the power-of-two drivers by order; orders 0..3 always take the
// codelets. Orders 4..pow2_incache_max_* run the in-cache kernel, the orders
// above it up to pow2_limit_* a bit reversal followed by the radix-4 passes,
// and the orders above pow2_limit_* the split driver. The spec
// holds the bit-reversal data and radix-4 twiddles up to pow2_limit_*.
//   int pow2_incache_max_c
//   int pow2_limit_c
//   int pow2_incache_max_z
//   int pow2_limit_z
// Whether the orders up to the limit take a work buffer of 8n (single) or
// 16n (double) bytes.
//   bool pow2_work_c
//   bool pow2_work_z
// Bit-reversal data of a spec: the index table below this order, the pair
// table from it on (31: never).
//   int pow2_pair_table_from_c
//   int pow2_pair_table_from_z
// Radix-4 twiddle layouts. k-major: one interleaved record (w^k, w^2k, w^3k)
// per k of the full length (x87 kernels). Otherwise grouped levels of four
// (single) or two (double) lanes; with pow2_radix2_last_c the single tables
// hold the levels 16, 64, ... and, for odd orders, a radix-2 level of the
// full length, else the levels 16, 64, ..., n (even) or 32, 128, ..., n (odd).
//   bool pow2_twiddles_kmajor_c
//   bool pow2_twiddles_kmajor_z
//   bool pow2_radix2_last_c
// Cache blocking of the in-cache kernels and radix-4 passes, in points
// (0: none).
//   int pow2_block_c
//   int pow2_block_z
// Copying bit reversal: above this many points it walks the destination
// sequentially instead of the source (0: pair-list scheme, no walk choice).
//   int pow2_bitrev_walk
// Pass sequences of the SIMD kernels (radix-4 passes and in-cache kernels;
// unused where a precision has no SIMD kernels).
// Single precision: pow2_interleave_pass_c, every radix-4 level runs in the
// split layout and a pass of its own interleaves the output (else the last
// level writes the output layout itself). pow2_gather_pairs_c, the in-cache
// first pass loads each element together with its neighbour and forms two
// quads at once (else every value is loaded by itself). Even orders from
// pow2_gather16_from_c (31: never) start the in-cache kernel with the
// radix-16 first pass; in the builds with pow2_radix2_last_c, every order
// from it does, in the form with neighbours, which folds in the level-16
// butterflies. pow2_direct8_c, the in-cache kernel of 8 points and,
// with pow2_direct16_inv_c, the inverse of 16 points run straight from the
// source into the destination. pow2_line_order_from_c, from this order on the
// radix-4 first pass takes its steps in line order (as pow2_line_order_from_z
// below; 31: never).
//   bool pow2_interleave_pass_c
//   bool pow2_gather_pairs_c
//   int pow2_gather16_from_c
//   bool pow2_direct8_c
//   bool pow2_direct16_inv_c
//   int pow2_line_order_from_c
// Double precision: pow2_records_per_step_z (1 or 2), twiddle records per
// inner step of a radix-4 pass. pow2_gather16_from_z, the in-cache first pass of
// even orders from this one folds in the level-16 pass on the quartets of
// duplicated loads (SSE3 builds; 31: never).
// pow2_gather8_neighbour_z, the first pass of odd orders takes the second
// quartet of an octet as the neighbour of the first instead of reading the
// index table. pow2_direct8_aligned_z, the 8-point kernel moves its values
// with aligned loads and stores when both arrays allow. pow2_direct_max_z,
// the in-cache kernel runs the whole-vector transforms of pow2_direct_z.h
// (two register passes, no index table, no work buffer) for the orders 4 up
// to this one (at most 7; below 4: never). pow2_line_order_from_z, from this
// order on (a source larger than the first-level data cache) the in-cache
// first pass takes its steps in line order, reading the four values of each
// 64-byte source line in consecutive steps (31: never).
//   int pow2_records_per_step_z
//   int pow2_gather16_from_z
//   bool pow2_gather8_neighbour_z
//   int pow2_direct_max_z
//   bool pow2_direct8_aligned_z
//   int pow2_line_order_from_z
// Split orders (above pow2_limit_*): the decomposition of the
// split driver. Entry [L - 9] of a table belongs to a level of order L
// (9..32; 31 and 32 are 0 and unused). pow2_split_*: s, the level is 2^s
// rows of 2^(L-s) points and the column step does s radix-2 stages; 0 sends
// the level to the blocks path (SSE and generic builds only). pow2_group_*:
// g, the SIMD column step moves 2^g values (2^(g-s) columns) at a time (0 in
// the SSE and generic builds, which move four columns). Rows of order
// pow2_leaf_max_* or less are transformed in cache by the leaf radix-4
// passes; deeper rows are split again. From pow2_tiled_from_* (31: never)
// the bit reversal is tiled with tiles of 2^pow2_tile_bits_* per side, the
// spec carries the split bit-reversal table and the work buffer is at least
// pow2_work_floor_* bytes. pow2_level_simd: level tables of lane records
// (SIMD column passes); otherwise gather tables plus a radix-4 table per
// depth for the column transforms. pow2_gather_split_c: gather records of
// single precision hold four real parts, then four imaginary parts (else
// interleaved pairs). pow2_blocks_runs_c: the single-precision blocks path
// combines with one run per order in split records (else one quarter run).
//   int pow2_split_c[24], pow2_group_c[24], pow2_split_z[24], pow2_group_z[24]
//   int pow2_leaf_max_c, pow2_leaf_max_z
//   int pow2_tiled_from_c, pow2_tiled_from_z
//   int pow2_tile_bits_c, pow2_tile_bits_z
//   int pow2_work_floor_c, pow2_work_floor_z
//   bool pow2_level_simd
//   bool pow2_gather_split_c
//   bool pow2_blocks_runs_c
// Out-of-place bit reversal of the SIMD split drivers: up to
// pow2_plain_copy_max_* the copying plain form, from pow2_tiled_from_* up to
// pow2_tiled_copy_max_* the copying tiled form; at every other order the
// source is first copied whole into the destination (block copy) and the
// in-place form runs there (0: no such order).
//   int pow2_plain_copy_max_c, pow2_tiled_copy_max_c
//   int pow2_plain_copy_max_z, pow2_tiled_copy_max_z
// Real recombination tables of a real power-of-two spec (fft_real_tables_*,
// fft_real_twiddles_*, engine/pow2/pow2_real_tables.h), per precision: the
// order in which the real post- and pre-processing steps hold the entries.
// 0: interleaved pairs for j = 0 .. N/4 - 1. 1: j = 1 .. N/4 in 32-byte groups
// of four (single) or two (double) entries, the first fields of the group,
// then the second fields, lanes in natural order. 2 (single only): groups of
// four as in 1, lanes j+1, j, j+3, j+2, as the SIMD steps regroup the pairs
// they load.
//   int pow2_real_form_c
//   int pow2_real_form_z
// ---- end of power-of-two section ----

// Direct and radix tables (fft_direct_table): whether the block carries the
// index chain (2p offsets 2*(t mod p)) behind its p roots, per precision.
// The SIMD direct transforms step through the roots with the chain; the x87
// ones (and their tables) have none.
//   bool direct_index_chain_single
//   bool direct_index_chain_double

// Real split tables of even lengths n: entry i holds the root j = i +
// split_start, and the double tables are stored either as interleaved
// pairs or, when split_double_paired, two entries at a time as
// (re i, re i+1, im i, im i+1) in a block of (e + 1) * 16 bytes.
//   int split_start
//   bool split_double_paired
// The single-precision split steps of even real lengths: two pairs of
// values per step in packed arithmetic (else one pair per step, scalar).
// The double steps are packed exactly when their table is paired.
//   bool split_packed_single

// ---- Commit: road choices and limits ----
// A one-dimensional complex descriptor with one transform and unit strides
// is called directly when its length is below these limits.
//   int commit_direct_limit_c
//   int commit_direct_limit_z
// A one-dimensional real CCS descriptor with unit strides is eligible for a
// direct call up to these lengths.
//   int commit_direct_ccs_max_s
//   int commit_direct_ccs_max_d
// Two-dimensional descriptors of one transform with fewer points than this
// take the small complex two-dimensional path.
//   int commit_direct_2d_points
// Complex power-of-two lengths above these take the large kernels in
// scrambled order (single, double).
//   int commit_large_above_c
//   int commit_large_above_z
// Real power-of-two lengths with unit strides in dimension 0 take the
// fixed-length codelets from these lengths up to commit_real_codelet_max.
//   int commit_real_codelet_min_s
//   int commit_real_codelet_min_d
//   int commit_real_codelet_max
// Large-kernel table blocks: slack in 8-byte units added to the block, and
// the alignment of the base the kernels find inside it.
//   int commit_pow2_table_slack
//   int commit_pow2_table_align
// ---- end of commit section ----

// ---- Large power-of-two descriptor tables (fft_pow2_desc_plan) ----
// The table block that commit builds for the descriptor's own large
// power-of-two kernels (large_pow2/pow2_desc_tables.h). Its size is
// (3n/2 + commit_pow2_table_slack) x 8 bytes (single) or
// (3n + commit_pow2_table_slack) x 8 (double); every region is addressed from
// the kernel base, the block address rounded down to commit_pow2_table_align
// plus commit_pow2_table_align. Offsets below are bytes from the base.
// From order desc_group_from_* on the block holds the group layout: n/4 group
// records (w^2u, w^u, w^3u), u = rev_(m-2)(record), at offset 0, 24 (single)
// or 48 (double) bytes each, then pass pairs, the first two values of the
// records 0, 1, ... (the orders below carry the short layouts of a later
// kernel set and hold the header only).
// Single precision: desc_const_row_c, a row of three constant vectors
// (rho, cos(pi/8), -sin(pi/8), four copies each) at 6n, the pass pairs at
// 6n + 64 and pass pair 0 replaced by four copies of rho; else the pass pairs
// at 6n. desc_pass_shift_c: there are n >> shift pass pairs.
// desc_n_in_record0_c: the first value of record 0 becomes (n, 0).
// desc_block_pairs_c: the bit-reversal data at 8n is the block pair list
// (else the three-part table).
//   int desc_group_from_c
//   bool desc_const_row_c
//   int desc_pass_shift_c
//   bool desc_n_in_record0_c
//   bool desc_block_pairs_c
// The short layouts of the SSE to SSSE3 builds (orders below
// desc_group_from_c): order 3 holds desc_short_rho_copies_c copies of
// rho = sqrt(1/2) at 16 bytes, and the orders 5 .. desc_short_three_part_to_c
// the three-part bit-reversal table at 8n (the generic build: 0, unused).
//   int desc_short_rho_copies_c
//   int desc_short_three_part_to_c
// Double precision: n/1024 pass pairs at desc_pass_at_z x n bytes.
// desc_n_in_record0_z: the first value of record 0 becomes (n, 0);
// desc_rho_in_record0_z: its third value becomes (rho, rho).
// desc_working_list_z: the builder's working list (entry k = w^rev_(m-2)(k))
// lies at 12n, under the pass pairs. desc_block_pairs_z: the bit-reversal
// data at 16n is the block pair list (else the double three-part table).
//   int desc_group_from_z
//   bool desc_n_in_record0_z
//   bool desc_rho_in_record0_z
//   int desc_pass_at_z
//   bool desc_working_list_z
//   bool desc_block_pairs_z
// Below the group order (the whole-vector orders 2 to 9 of the x87 builds):
// desc_quarter_table_z, the quarter twiddle table at offset 0 (complex entry
// t = w^t, n/4 + t = w^2t, n/2 + t = w^3t, t = 1 .. n/4 - 1); for orders 5
// to 9 the swap pair list of the short bit reversal at desc_swap_list_at_z x
// n bytes (0: no such list), its count word counting the words that follow
// when desc_swap_count_words_z, else the pairs.
//   bool desc_quarter_table_z
//   int desc_swap_list_at_z
//   bool desc_swap_count_words_z

// ---- Ordered mixed-radix transforms ----
// The plan builder moves a leading 4 (else a second 4, else a leading lone
// 2) to the end of an ordered plan, so that the first pass has radix 4 or 2
// for even lengths.
//   bool mixed_factor_swap
// The passes keep split working layouts (groups of four single / two
// double elements) and read the stage twiddles in the matching vector
// layouts, and the drivers end with the interleave / pair-swap fix-up;
// otherwise interleaved data and column-by-column twiddles throughout.
//   bool mixed_vector_layouts
// How the SIMD passes form u + i v and u - i v in their butterflies: in one
// step, subtracting or adding the exchanged parts (true), or by forming i v
// first with a sign change and adding it (false). The values are the same;
// the instructions differ, and each build keeps the form it has always used.
// Builds without SIMD passes ignore it.
//   bool mixed_fused_ip
// Whether the SIMD passes broadcast a twiddle's real or imaginary part with
// the SSE3 duplicating moves and loads (movsldup, movshdup, movddup) rather
// than with shuffles and unpacks. Same bits; a choice of speed per processor.
//   bool mixed_dup_moves
// ---- end of mixed-radix section ----

// ---- Batching and strided data movement ----
// How the complex gather and scatter kernels move one value: single
// precision 0 two 32-bit integer moves, 2 one 8-byte SIMD move; double
// precision 0 two 64-bit integer moves, 2 two independent 8-byte SIMD
// moves, 3 both halves through one 16-byte register.
//   int batch_move_c
//   int batch_move_z
// Form of the strided copies: 0 plain element loops, 1 streaming
// (non-temporal stores behind a whole-block prefetch), 2 SIMD (16-byte
// moves, ordinary stores).
//   int copy_form
// ---- end of batching section ----

// ---- Real-data transforms ----
// Position of the build's rows in the real codelet tables
// (real/fft_real_codelets.h), which list the builds in the order SSE3, SSSE3,
// SSE2, SSE, generic.
//   int real_codelet_slot
// ---- end of real-data section ----

// ---- Large power-of-two kernels, single precision (large_pow2/) ----
// The descriptor's own in-place kernels for complex single-precision
// power-of-two lengths above 32768 cut a vector of 2^m points into groups of
// 2^lp_group_order_c points and each group into blocks of 2^lp_block_order_c
// points: m - lp_group_order_c stages run across the whole vector, the stages
// between the two orders inside one group, the last lp_block_order_c inside one
// block. The group path serves every order above lp_group_order_c.
//   int lp_group_order_c
//   int lp_block_order_c
// The shorter orders: whole-vector kernels up to lp_whole_order_c, 1024-point
// blocks with splitting or joining passes above it up to lp_group_order_c.
//   int lp_whole_order_c
// ---- end of large power-of-two section ----
