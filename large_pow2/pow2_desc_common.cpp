// Parts of the large power-of-two table block that serve every build: the
// block header and the bit-reversal lists. Integer and copy code only,
// compiled once for the default target.
#include <bit>
#include <cstdint>
#include <cstring>

#include "large_pow2/pow2_desc_rev.h"
#include "large_pow2/pow2_desc_tables.h"

namespace bvr {

namespace {

int32_t order_of(int32_t n) { return std::countr_zero(static_cast<uint32_t>(n)); }

// Appends the pair (a, b) at word 2 + 2 * count of a list.
inline void put_pair(int32_t* list, int32_t& count, int64_t a, int64_t b) {
  list[2 + 2 * count] = static_cast<int32_t>(a);
  list[3 + 2 * count] = static_cast<int32_t>(b);
  ++count;
}

// The three-part table; `first` entries of rev_(m-2) in the first part (N for
// the single form, 3N for the double form).
void tables_blocked(int32_t* table, int32_t n, int64_t first) {
  const int32_t m = order_of(n);
  const int64_t groups = n / 16;
  table[0] = 0;
  table[1] = static_cast<int32_t>(groups);
  int64_t r = 0;
  for (int64_t k = 0; k < first; ++k) {
    table[2 + k] = static_cast<int32_t>(r);
    if (k + 1 < first) r = pow2_desc_rev_next(r, m - 2);
  }
  // Groups below their reverse; group N - 1 is its own reverse.
  int32_t* second = table + 3 * groups + 2;
  int32_t count = 0;
  r = 0;
  for (int64_t j = 0; j < groups - 1; ++j) {
    if (j < r) second[2 + count++] = static_cast<int32_t>(j);
    r = pow2_desc_rev_next(r, m - 4);
  }
  second[0] = 0;
  second[1] = count;
  // Pairs of the last quarter: the elements that the group exchange of the
  // small permutation leaves to a pairwise swap.
  int32_t* third = second + 2 + count;
  count = 0;
  r = 0;
  for (int64_t j = 0; j < int64_t{n} - 1; ++j) {
    if (j >= int64_t{n} / 4 * 3 && j < r) put_pair(third, count, j, r);
    r = pow2_desc_rev_next(r, m);
  }
  third[0] = 0;
  third[1] = count;
}

}  // namespace

void fft_pow2_desc_header_c(void* block, int32_t n) {
  const float head[2] = {static_cast<float>(n), 0.0f};
  std::memcpy(block, head, sizeof head);
}

void fft_pow2_desc_header_z(void* block, int32_t n) {
  const double head[2] = {static_cast<double>(n), 0.0};
  std::memcpy(block, head, sizeof head);
}

int32_t fft_pow2_desc_length_c(const void* block) {
  if (block == nullptr) return 0;
  float n = 0.0f;
  std::memcpy(&n, block, sizeof n);
  return static_cast<int32_t>(n);
}

int32_t fft_pow2_desc_length_z(const void* block) {
  if (block == nullptr) return 0;
  double n = 0.0;
  std::memcpy(&n, block, sizeof n);
  return static_cast<int32_t>(n);
}

int32_t fft_bitrev_block_pair_count(int32_t n) {
  const int32_t bits = order_of(n) - 4;
  return static_cast<int32_t>((int64_t{n} / 16 + (int64_t{1} << ((bits + 1) / 2))) / 2);
}

void fft_bitrev_block_pairs(int32_t* table, int32_t n) {
  const int32_t bits = order_of(n) - 4;
  const int64_t groups = n / 16;
  int32_t count = 0;
  int64_t r = 0;
  for (int64_t j = 0; j < groups - 1; ++j) {
    if (j <= r) put_pair(table, count, j, r);
    r = pow2_desc_rev_next(r, bits);
  }
  put_pair(table, count, groups - 1, groups - 1);
  table[0] = 0;
  table[1] = count;
}

namespace {

// The swap pairs (2i, 2 rev_m(i)) for i < rev_m(i); returns their number.
int32_t swap_pairs(int32_t* list, int32_t n) {
  const int32_t m = order_of(n);
  int32_t count = 0;
  int64_t r = 0;
  for (int64_t i = 0; i < int64_t{n} - 1; ++i) {
    if (i < r) put_pair(list, count, 2 * i, 2 * r);
    r = pow2_desc_rev_next(r, m);
  }
  list[0] = 0;
  return count;
}

}  // namespace

void fft_bitrev_pairs_sse(int32_t* list, int32_t n) { list[1] = swap_pairs(list, n); }

void fft_bitrev_pairs_gen(int32_t* list, int32_t n) { list[1] = 2 * swap_pairs(list, n); }

void fft_bitrev_tables_blocked_c(int32_t* table, int32_t n) { tables_blocked(table, n, n / 16); }

void fft_bitrev_tables_blocked_z(int32_t* table, int32_t n) { tables_blocked(table, n, int64_t{3} * n / 16); }

}  // namespace bvr
