// The in-place bit reversal that the x87-side large power-of-two kernels run
// from the three-part table of their table block (format in
// pow2_desc_tables.h), for any element type: the caller hands the exchange of
// two elements. Internal linkage, so every build that includes it keeps its
// own copy.
//
// Element k = a n/4 + 4g + p (quarter a, group g, position p) moves to
// rev_2(p) n/4 + 4 rev_(L-4)(g) + rev_2(a). Walking the groups g of quarter 0
// with j = rev_L(4g) from list 1 reaches every pair whose two elements lie in
// different quarters, and, for the groups of list 2, the pairs inside quarters
// 0 to 2; list 3 holds the pairs inside quarter 3. Every exchange
// (k, rev_L(k)), k != rev_L(k), happens once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bvr {
namespace {

// The fixed exchanges of n <= 16 elements (nothing for n <= 2); false when
// n is larger and the table is needed.
template <class Swap>
inline bool bitrev_fixed_swaps(ptrdiff_t n, Swap swap) {
  static const int8_t fixed4[] = {1, 2};
  static const int8_t fixed8[] = {1, 4, 3, 6};
  static const int8_t fixed16[] = {1, 8, 2, 4, 3, 12, 5, 10, 7, 14, 11, 13};
  if (n > 16) return false;
  if (n <= 2) return true;
  const int8_t* pairs = n == 4 ? fixed4 : n == 8 ? fixed8 : fixed16;
  const int count = n == 4 ? 1 : n == 8 ? 2 : 6;
  for (int i = 0; i < count; ++i) swap(pairs[2 * i], pairs[2 * i + 1]);
  return true;
}

// Whether t holds the three-part table of n = 2^L >= 32: words (0, n/16),
// at word 3n/16 + 2 the words (0, K) with K = (n/16 - 2^ceil((L - 4)/2)) / 2,
// and after list 2 the words (0, K) again.
inline bool bitrev_three_part_matches(const int32_t* t, ptrdiff_t n) {
  int order = 0;
  while ((ptrdiff_t{1} << order) < n) ++order;
  const ptrdiff_t g = n / 16, k2 = (g - (ptrdiff_t{1} << ((order - 3) / 2))) / 2, at2 = 3 * n / 16 + 2;
  return t[0] == 0 && t[1] == g && t[at2] == 0 && t[at2 + 1] == k2 && t[at2 + 2 + k2] == 0 &&
         t[at2 + 3 + k2] == k2;
}

// The permutation of n >= 32 elements from the three-part table t.
template <class Swap>
inline void bitrev_three_part(const int32_t* t, ptrdiff_t n, Swap swap) {
  const ptrdiff_t groups = t[1], q1 = n / 4, q2 = n / 2, q3 = 3 * n / 4;
  const int32_t* l1 = t + 2;
  const int32_t* l2 = t + 3 * n / 16 + 4;
  const int32_t* l2_end = l2 + t[3 * n / 16 + 3];
  for (ptrdiff_t i = 0; i < groups; ++i) {
    const ptrdiff_t j = l1[i], f = 4 * i;
    if (l2 != l2_end && *l2 == i) {
      ++l2;
      swap(f, j);
      swap(q1 + f + 2, q1 + j + 2);
      swap(q2 + f + 1, q2 + j + 1);
    }
    swap(f + 1, q2 + j);
    swap(f + 2, q1 + j);
    swap(f + 3, q3 + j);
    swap(q1 + f + 1, q2 + j + 2);
    swap(q1 + f + 3, q3 + j + 2);
    swap(q2 + f + 3, q3 + j + 1);
  }
  const int32_t* l3 = l2_end + 2;
  const ptrdiff_t k3 = l2_end[1];
  for (ptrdiff_t p = 0; p < k3; ++p) swap(l3[2 * p], l3[2 * p + 1]);
}

}  // namespace
}  // namespace bvr
