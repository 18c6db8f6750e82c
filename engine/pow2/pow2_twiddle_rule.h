// The folding rule that turns a quarter-wave sine table into twiddle pairs.
// It only copies and negates table entries. The helper has internal linkage,
// so every source that includes this header (per-build or common) keeps its
// own copy and no build shares code with another.
#pragma once

#include <cstdint>

namespace bvr {
namespace {

// Twiddle of angle index a at a level of size d = 2^level_order, 0 <= a <= 3d/4,
// from the sine table S of order sine_order >= level_order:
// (cos 2 pi a/d, -sin 2 pi a/d).
template <class Real>
inline void pow2_twiddle_pair(const Real* sine, int32_t sine_order, int32_t level_order, int64_t a,
                              Real& re, Real& im) {
  const int64_t d = int64_t{1} << level_order;
  const int64_t e = int64_t{1} << (sine_order - level_order);
  const int64_t q = d / 4;
  if (a <= q) {
    re = sine[e * (q - a)];
    im = -sine[e * a];
  } else if (a <= 2 * q) {
    re = -sine[e * (a - q)];
    im = -sine[e * (2 * q - a)];
  } else {
    re = -sine[e * (3 * q - a)];
    im = sine[e * (a - 2 * q)];
  }
}

// The first 32-byte boundary at or after p.
inline void* pow2_align32(void* p) {
  return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t{31});
}

}  // namespace
}  // namespace bvr
