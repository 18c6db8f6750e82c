// Constants of the SSSE3 build (processor level 4). Every limit, blocking factor
// and table layout that differs between builds is kept here, in one place per
// build; a table's builder and its readers both take it from here. What each
// constant means is described once, in services/builds/traits_fields.h.
#pragma once

namespace bvr {
namespace ssse3 {

// Compile-time constants of the SSSE3 build, chosen through services/build_traits.h when BVR_BUILD
// is 4; several lists of values here are longer than in the SSE2 build.
struct build_traits {
  static constexpr int level = 4;
  static constexpr const char* name = "ssse3";
  static constexpr bool simd_single = true;
  static constexpr bool simd_double = true;
  static constexpr bool has_sse3 = true;
  static constexpr bool has_ssse3 = true;
  static constexpr int scratch_align = 64;
  static constexpr bool alloc_prefetch = false;
  // False: the conjugating copies subtract from +0, so the imaginary part +0 stays +0 rather than
  // becoming -0.
  static constexpr bool conj_sign_flip_c = false;
  static constexpr bool conj_sign_flip_z = false;

  // ---- Power-of-two complex transforms (spec tables, drivers, kernels) ----
  static constexpr int pow2_incache_max_c = 16;
  // Single orders 4..16 run in cache, order 17 alone takes bit reversal plus radix-4 passes, and
  // orders 18 and up go to the split driver.
  static constexpr int pow2_limit_c = 17;
  static constexpr int pow2_incache_max_z = 14;
  // Double orders 4..14 run in cache, 15 and 16 take the radix-4 passes, and 17 and up split.
  static constexpr int pow2_limit_z = 16;
  static constexpr bool pow2_work_c = true;
  static constexpr bool pow2_work_z = true;
  // Orders never pass 30 (fft_sts_bad_order), so 31 means specs always hold the index table.
  static constexpr int pow2_pair_table_from_c = 31;
  static constexpr int pow2_pair_table_from_z = 31;
  static constexpr bool pow2_twiddles_kmajor_c = false;
  static constexpr bool pow2_twiddles_kmajor_z = false;
  static constexpr bool pow2_radix2_last_c = true;
  // Both blocks are 16384 bytes of complex data: 2048 x 8 single, 1024 x 16 double.
  static constexpr int pow2_block_c = 2048;
  static constexpr int pow2_block_z = 1024;
  static constexpr int pow2_bitrev_walk = 32768;
  static constexpr bool pow2_interleave_pass_c = false;
  static constexpr bool pow2_gather_pairs_c = true;
  // With pow2_radix2_last_c set, every single order from 5 starts with the radix-16 pass in the
  // form with neighbours.
  static constexpr int pow2_gather16_from_c = 5;
  static constexpr bool pow2_direct8_c = true;
  static constexpr bool pow2_direct16_inv_c = false;
  // Line order starts at a 64 KiB source in both precisions: 2^13 x 8 and 2^12 x 16 bytes.
  static constexpr int pow2_line_order_from_c = 13;
  static constexpr int pow2_records_per_step_z = 2;
  static constexpr int pow2_gather16_from_z = 8;
  static constexpr bool pow2_gather8_neighbour_z = true;
  // 7 is the largest allowed value, so double orders 4..7 run the whole-vector transforms.
  static constexpr int pow2_direct_max_z = 7;
  static constexpr bool pow2_direct8_aligned_z = true;
  static constexpr int pow2_line_order_from_z = 12;
  // ---- Large power-of-two orders: split decomposition ----
  // Entry [order - 9], orders 9..32 (31 and 32 unused).
  static constexpr int pow2_split_c[24] = {0, 0, 0, 0, 0, 0, 0, 0, 3, 4, 4, 4, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8, 0, 0};
  // Example: single order 22 reads index 13, split 8 and group 15, so 2^8 rows of 2^14 points, and
  // the column step moves 2^15 values, 2^7 columns, at a time.
  static constexpr int pow2_group_c[24] = {0, 0, 0, 0, 0, 0, 0, 0, 9, 10, 10, 10, 13, 15, 15, 15, 15, 15, 15, 15, 15, 15, 0, 0};
  // Example: double order 18 reads index 9, split 6 and group 10: 64 rows of 2^12 points, 16
  // columns at a time.
  static constexpr int pow2_split_z[24] = {0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 6, 6, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 0, 0};
  static constexpr int pow2_group_z[24] = {0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 10, 10, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 0, 0};
  static constexpr int pow2_leaf_max_c = 17;
  static constexpr int pow2_leaf_max_z = 16;
  static constexpr int pow2_tiled_from_c = 19;
  static constexpr int pow2_tiled_from_z = 18;
  // Tiles are 64 x 64 for single from order 19 and 32 x 32 for double from order 18.
  static constexpr int pow2_tile_bits_c = 6;
  static constexpr int pow2_tile_bits_z = 5;
  static constexpr int pow2_work_floor_c = 65536;
  static constexpr int pow2_work_floor_z = 32768;
  static constexpr bool pow2_level_simd = true;
  static constexpr bool pow2_gather_split_c = false;
  static constexpr bool pow2_blocks_runs_c = false;
  // A zero plain maximum leaves no plain copying order: single orders 19..20 and double 18..21
  // copy tiled, every other out-of-place split order block-copies and then reverses in place.
  static constexpr int pow2_plain_copy_max_c = 0;
  static constexpr int pow2_tiled_copy_max_c = 20;
  static constexpr int pow2_plain_copy_max_z = 0;
  static constexpr int pow2_tiled_copy_max_z = 21;
  static constexpr int pow2_real_form_c = 2;
  static constexpr int pow2_real_form_z = 1;
  static constexpr bool direct_index_chain_single = true;
  static constexpr bool direct_index_chain_double = true;
  static constexpr int split_start = 1;
  static constexpr bool split_double_paired = true;
  static constexpr bool split_packed_single = true;

  // ---- Commit: road choices and limits ----
  static constexpr int commit_direct_limit_c = 4096;
  static constexpr int commit_direct_limit_z = 1024;
  static constexpr int commit_direct_ccs_max_s = 8192;
  static constexpr int commit_direct_ccs_max_d = 4096;
  static constexpr int commit_direct_2d_points = 2048;
  static constexpr int commit_large_above_c = 32768;
  static constexpr int commit_large_above_z = 8192;
  static constexpr int commit_real_codelet_min_s = 2;
  static constexpr int commit_real_codelet_min_d = 2;
  static constexpr int commit_real_codelet_max = 64;
  static constexpr int commit_pow2_table_slack = 64;
  static constexpr int commit_pow2_table_align = 64;

  // ---- Large power-of-two descriptor tables (fft_pow2_desc_plan) ----
  static constexpr int desc_group_from_c = 15;
  static constexpr bool desc_const_row_c = true;
  // There are n >> 10 pass pairs, so n = 32768 gives 32.
  static constexpr int desc_pass_shift_c = 10;
  static constexpr bool desc_n_in_record0_c = false;
  static constexpr bool desc_block_pairs_c = true;
  static constexpr int desc_short_rho_copies_c = 1;
  static constexpr int desc_short_three_part_to_c = 12;
  static constexpr int desc_group_from_z = 14;
  static constexpr bool desc_n_in_record0_z = true;
  static constexpr bool desc_rho_in_record0_z = true;
  // The n/1024 double pass pairs lie at 12n bytes, above the working list that also starts at 12n.
  static constexpr int desc_pass_at_z = 12;
  static constexpr bool desc_working_list_z = true;
  static constexpr bool desc_block_pairs_z = true;
  static constexpr bool desc_quarter_table_z = false;
  static constexpr int desc_swap_list_at_z = 0;
  static constexpr bool desc_swap_count_words_z = false;

  // ---- Ordered mixed-radix transforms ----
  static constexpr bool mixed_factor_swap = true;
  static constexpr bool mixed_vector_layouts = true;
  static constexpr bool mixed_fused_ip = true;
  static constexpr bool mixed_dup_moves = false;

  // ---- Batching and strided data movement ----
  static constexpr int batch_move_c = 2;
  static constexpr int batch_move_z = 3;
  static constexpr int copy_form = 2;
  // ---- Real-data transforms ----
  static constexpr int real_codelet_slot = 1;
  // ---- Large power-of-two kernels, single precision ----
  static constexpr int lp_group_order_c = 14;
  // Orders up to 12 use whole-vector kernels, and 13 and 14 use the 1024-point blocks.
  static constexpr int lp_whole_order_c = 12;
  static constexpr int lp_block_order_c = 9;
};

}  // namespace ssse3
}  // namespace bvr
