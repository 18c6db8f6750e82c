// Split decomposition of the power-of-two orders above the in-cache limits: the per-build split
// tables, their accessors and the sizers of split-driver specs.
//
// Above a build's last in-cache order (traits pow2_limit_*) a transform of
// order L (N = 2^L points, E bytes per complex value: 8 single, 16 double)
// runs as a two-dimensional transform: after a bit reversal of the whole
// array it is R = 2^s rows of A = 2^(L-s) contiguous points; every row is
// transformed (in cache when L - s <= leaf_max, else as a deeper level of the
// same kind, or by the blocks path when the row order's split entry is 0),
// then the column step does the last s radix-2 stages along the columns.
//
// Tables (values in services/builds/traits_<build>.h, one copy per build and
// precision, read by the sizer, the initialiser, the level builders and the
// drivers alike), int arrays of 24 entries, entry [L - 9] for orders 9..32:
//   pow2_split_c / pow2_split_z  s of a level of order L; 0 selects the blocks
//                                path (SSE and generic builds only, single
//                                orders 11 and 12, double orders 10 and 11)
//   pow2_group_c / pow2_group_z  g (SIMD builds; 0 in SSE and generic): the
//                                column step moves K = 2^(g-s) adjacent
//                                columns, 2^g values, into the work buffer
// At most two split levels (depths 0 and 1) occur, except SSE2 double order
// 30 (30 -> 22 -> 18 -> rows of 13) and SSE/generic double order 30
// (30 -> 21 -> 13 -> rows of 8), which take three (depths 0, 1 and 2).
//
// Sizer results, all 64-bit byte counts (the engine turns a count beyond the
// 32-bit range into status -9):
//   table bytes: every table the initialiser writes into the table area
//                (leaf / blocks-path twiddles, column twiddles, level tables);
//                the engine adds the room of the bit-reversal data itself
//   init bytes:  scratch the SSE and generic initialisers need behind the
//                sine table (0 in the SIMD builds)
//   work bytes:  the work buffer of the split driver (without the
//                32 bytes of alignment slack)
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

// Sizer of a complex transform of order L, a split order of the build
// (from pow2_limit_* + 1 up to 30). Tests nothing, reports nothing.
BVR_DECLARE_BUILDS(void, fft_get_size_split_c,
                   (int32_t order, int64_t* table_bytes, int64_t* init_bytes, int64_t* work_bytes))
BVR_DECLARE_BUILDS(void, fft_get_size_split_z,
                   (int32_t order, int64_t* table_bytes, int64_t* init_bytes, int64_t* work_bytes))

#ifdef BVR_BUILD
// Per-build sources: the split constants of one precision of the including
// build, in its own namespace.
#include "services/bvr_build.h"

BVR_BEGIN

// Split levels of a transform of order L: one per level until the rows are
// leaf rows or blocks-path rows (split entry 0); 0 when L itself takes the
// blocks path.
template <class Consts>
constexpr int32_t split_levels(int32_t order) {
  int32_t levels = 0;
  while (Consts::split(order) != 0) {
    ++levels;
    order -= Consts::split(order);
    if (order <= Consts::leaf_max) break;
  }
  return levels;
}
template <class Consts>
constexpr int32_t max_split_levels() {
  int32_t most = 0;
  for (int32_t order = Consts::entry_order; order <= 30; ++order)
    if (split_levels<Consts>(order) > most) most = split_levels<Consts>(order);
  return most;
}

template <class Real>
struct pow2_split_consts;

template <>
struct pow2_split_consts<float> {
  using real = float;
  static constexpr int32_t complex_bytes = 8;
  // Smallest order that the split driver serves.
  static constexpr int32_t entry_order = traits::pow2_limit_c + 1;
  // Rows of this order or less are transformed by the leaf radix-4 passes.
  static constexpr int32_t leaf_max = traits::pow2_leaf_max_c;
  // Tiled bit reversal and split bit-reversal table from this order (31: never).
  static constexpr int32_t tiled_from = traits::pow2_tiled_from_c;
  static constexpr int32_t tile_bits = traits::pow2_tile_bits_c;
  // Work-buffer floor from tiled_from on (two tiles).
  static constexpr int32_t work_floor = traits::pow2_work_floor_c;
  // Blocks path (SSE and generic): block order, 1024 points.
  static constexpr int32_t block_order = 10;
  // s and g of a level of order L (9 <= L <= 32).
  static constexpr int32_t split(int32_t order) { return traits::pow2_split_c[order - 9]; }
  static constexpr int32_t group(int32_t order) { return traits::pow2_group_c[order - 9]; }
  // Split levels of a transform of this order (0: the blocks path).
  static constexpr int32_t levels(int32_t order) { return split_levels<pow2_split_consts>(order); }
  static constexpr int32_t max_levels() { return max_split_levels<pow2_split_consts>(); }
};

template <>
struct pow2_split_consts<double> {
  using real = double;
  static constexpr int32_t complex_bytes = 16;
  static constexpr int32_t entry_order = traits::pow2_limit_z + 1;
  static constexpr int32_t leaf_max = traits::pow2_leaf_max_z;
  static constexpr int32_t tiled_from = traits::pow2_tiled_from_z;
  static constexpr int32_t tile_bits = traits::pow2_tile_bits_z;
  static constexpr int32_t work_floor = traits::pow2_work_floor_z;
  // Blocks path (SSE and generic): block order, 512 points.
  static constexpr int32_t block_order = 9;
  static constexpr int32_t split(int32_t order) { return traits::pow2_split_z[order - 9]; }
  static constexpr int32_t group(int32_t order) { return traits::pow2_group_z[order - 9]; }
  // Split levels of a transform of this order (0: the blocks path).
  static constexpr int32_t levels(int32_t order) { return split_levels<pow2_split_consts>(order); }
  static constexpr int32_t max_levels() { return max_split_levels<pow2_split_consts>(); }
};

BVR_END
#endif  // BVR_BUILD
