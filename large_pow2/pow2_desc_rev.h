// The reversed-carry counter that the table builders of the large power-of-two
// kernels walk: it steps rev_b(0), rev_b(1), rev_b(2), ... by adding one at the
// top bit and carrying downwards. Internal linkage, so every source that
// includes this header (per-build or common) keeps its own copy.
#pragma once

#include <cstdint>

namespace bvr {
namespace {

// rev_b(j + 1) from r = rev_b(j), for j + 1 < 2^b.
inline int64_t pow2_desc_rev_next(int64_t r, int32_t bits) {
  int64_t bit = int64_t{1} << (bits - 1);
  while ((r & bit) != 0) {
    r ^= bit;
    bit >>= 1;
  }
  return r | bit;
}

}  // namespace
}  // namespace bvr
