// The entry of root k in the split table of an even real length (built by
// fft_real_split_twiddles_* in fft_tables.cpp): entry i = k - split_start,
// stored as interleaved pairs, or, for the double tables of the builds with
// traits::split_double_paired, two entries per group of four values
// (first i, first i+1, second i, second i+1) for even i. One lookup for the
// split steps (real/fft_real_split.cpp) and for the plans that copy entries
// into their own tables (fft_mixed_plan.cpp).
//
// Per-build header: included only by the builds' own sources; the code lands
// in the including build's namespace.
#pragma once

#include <cstddef>

#include "services/bvr_build.h"

BVR_BEGIN

template <class Real>
struct split_table_entry {
  Real first, second;
};

template <class Real>
inline split_table_entry<Real> split_entry(const Real* table, std::ptrdiff_t k) {
  const std::ptrdiff_t i = k - traits::split_start;
  if constexpr (sizeof(Real) == 8 && traits::split_double_paired) {
    const Real* g = table + 2 * (i & ~std::ptrdiff_t{1});
    return {g[i & 1], g[2 + (i & 1)]};
  } else {
    return {table[2 * i], table[2 * i + 1]};
  }
}

BVR_END
