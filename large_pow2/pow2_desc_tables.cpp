// Builders of the large power-of-two table block (fft_pow2_desc_plan), one
// copy per build: the block sizes, the kernel base and the group layout of
// single and double precision in the build's arrangement (its traits).
#include "large_pow2/pow2_desc_tables.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "large_pow2/pow2_desc_rev.h"
#include "large_pow2/pow2_desc_roots.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

constexpr int64_t kAlign = traits::commit_pow2_table_align;
constexpr int64_t kSlack = traits::commit_pow2_table_slack;

// The n/4 group records at the base: record t holds w^(2u), w^u, w^(3u),
// u = rev_(m-2)(t). The second values, w^u for every u below n/4, are
// computed; every other value is one of them turned by quarter turns, which
// is exact: w^e = (-i)^k w^r for e = k n/4 + r, and w^r is the second value
// of record rev_(m-2)(r).
template <class Real>
void fill_group_records(Real* records, int32_t m) {
  const int64_t n = int64_t{1} << m;
  const int32_t bits = m - 2;
  const int64_t mask = n / 4 - 1;
  const roots<Real> w(n);
  int64_t u = 0;
  for (int64_t t = 0; t < n / 4; ++t) {
    w.put(records + 6 * t + 2, u);
    if (t + 1 < n / 4) u = pow2_desc_rev_next(u, bits);
  }
  u = 0;
  for (int64_t t = 0; t < n / 4; ++t) {
    Real* rec = records + 6 * t;
    // 2u = (low bit of t) n/4 + rev(t >> 1).
    rotate(rec, records + 6 * (t >> 1) + 2, t & 1);
    const int64_t e = 3 * u;
    rotate(rec + 4, records + 6 * reversed(e & mask, bits) + 2, e >> bits);
    if (t + 1 < n / 4) u = pow2_desc_rev_next(u, bits);
  }
}

// Pass pairs: the first two values of records 0 .. count - 1.
template <class Real>
void copy_pass_pairs(Real* pairs, const Real* records, int64_t count) {
  for (int64_t e = 0; e < count; ++e) std::memcpy(pairs + 4 * e, records + 6 * e, 4 * sizeof(Real));
}

// The header, then, from the build's group order on, the group records at
// the kernel base; null for the shorter orders, whose layouts are written by
// fft_pow2_desc_short_c/_z.
template <class Real>
Real* begin_block(int32_t m, void* block, int32_t group_from) {
  const int32_t n = static_cast<int32_t>(int64_t{1} << m);
  if constexpr (sizeof(Real) == sizeof(float)) {
    fft_pow2_desc_header_c(block, n);
  } else {
    fft_pow2_desc_header_z(block, n);
  }
  if (m < group_from) return nullptr;
  Real* records = reinterpret_cast<Real*>(BVR_SFX(fft_pow2_desc_base)(block));
  fill_group_records(records, m);
  return records;
}

// Record 0's first value replaced by (n, 0): the kernels never read it.
template <class Real>
void put_length(Real* records, int64_t n) {
  records[0] = static_cast<Real>(n);
  records[1] = Real(0);
}

// The bit-reversal data of the kernels' ordered variants: the block pair
// list, or the precision's three-part table.
void put_bitrev(unsigned char* at, int64_t n, bool block_pairs, void (*three_part)(int32_t*, int32_t)) {
  int32_t* table = reinterpret_cast<int32_t*>(at);
  if (block_pairs) {
    fft_bitrev_block_pairs(table, static_cast<int32_t>(n));
  } else {
    three_part(table, static_cast<int32_t>(n));
  }
}

}  // namespace

int64_t BVR_SFX(fft_pow2_desc_bytes_c)(int32_t order) {
  const int64_t n = int64_t{1} << order;
  return (n / 2 * 3 + kSlack) * 8;
}

int64_t BVR_SFX(fft_pow2_desc_bytes_z)(int32_t order) {
  const int64_t n = int64_t{1} << order;
  return (n * 3 + kSlack) * 8;
}

unsigned char* BVR_SFX(fft_pow2_desc_base)(void* block) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  return reinterpret_cast<unsigned char*>((start & ~static_cast<uintptr_t>(kAlign - 1)) + kAlign);
}

void BVR_SFX(fft_pow2_twiddles_c)(const int32_t* order, void* block) {
  const int32_t m = *order;
  const int64_t n = int64_t{1} << m;
  float* records = begin_block<float>(m, block, traits::desc_group_from_c);
  if (records == nullptr) {
    BVR_SFX(fft_pow2_desc_short_c)(m, block);
    return;
  }
  unsigned char* base = reinterpret_cast<unsigned char*>(records);

  const int64_t pass_count = n >> traits::desc_pass_shift_c;
  if constexpr (traits::desc_const_row_c) {
    // rho, cos(pi/8), -sin(pi/8): the values of w^(n/8) and w^(n/16).
    float w8[2], w16[2];
    const roots<float> w(n);
    w.put(w8, n / 8);
    w.put(w16, n / 16);
    float* row = reinterpret_cast<float*>(base + 6 * n);
    float* pairs = reinterpret_cast<float*>(base + 6 * n + 64);
    copy_pass_pairs(pairs, records, pass_count);
    for (int i = 0; i < 4; ++i) {
      row[i] = w8[0];
      row[4 + i] = w16[0];
      row[8 + i] = w16[1];
      pairs[i] = w8[0];
    }
  } else {
    copy_pass_pairs(reinterpret_cast<float*>(base + 6 * n), records, pass_count);
  }
  if constexpr (traits::desc_n_in_record0_c) put_length(records, n);
  put_bitrev(base + 8 * n, n, traits::desc_block_pairs_c, &fft_bitrev_tables_blocked_c);
}

void BVR_SFX(fft_pow2_twiddles_z)(const int32_t* order, void* block) {
  const int32_t m = *order;
  const int64_t n = int64_t{1} << m;
  double* records = begin_block<double>(m, block, traits::desc_group_from_z);
  if (records == nullptr) {
    BVR_SFX(fft_pow2_desc_short_z)(m, block);
    return;
  }
  unsigned char* base = reinterpret_cast<unsigned char*>(records);

  if constexpr (traits::desc_working_list_z) {
    // The working list w^rev_(m-2)(k) is the second value of record k; the
    // pass pairs then cover its first entries.
    double* list = reinterpret_cast<double*>(base + 12 * n);
    for (int64_t k = 0; k < n / 4; ++k) std::memcpy(list + 2 * k, records + 6 * k + 2, 2 * sizeof(double));
  }
  copy_pass_pairs(reinterpret_cast<double*>(base + traits::desc_pass_at_z * n), records, n / 1024);
  if constexpr (traits::desc_rho_in_record0_z) {
    // rho: the real part of w^(n/8), record 1's second value.
    records[4] = records[8];
    records[5] = records[8];
  }
  if constexpr (traits::desc_n_in_record0_z) put_length(records, n);
  put_bitrev(base + 16 * n, n, traits::desc_block_pairs_z, &fft_bitrev_tables_blocked_z);
}

BVR_END
