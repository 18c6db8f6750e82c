// The generic build's single-precision group-path kernels (see
// lp_kernels_gen.h): the scalar steps of lp_scalar_steps.h on interleaved
// complex floats. The file is compiled with every build; only the generic
// build has content.
#include "large_pow2/lp_kernels_gen.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "large_pow2/lp_scalar_steps.h"
#include "services/bvr_build.h"

#if BVR_BUILD_IS_GEN
BVR_BEGIN

namespace {

using namespace lp_scalar;

// Debug checks of the table block. The generic block's group record 0 begins
// with (n, 0): a block kernel's range must lie inside the length the block
// was built for.
[[maybe_unused]] bool records_cover(const float* records, ptrdiff_t n_range, ptrdiff_t g0) {
  // Record 0 opens with the length n the block was built for, stored as a float, followed by 0.0f.
  const float n = records[0];
  // The range n_range times (g0 + 1) must fit in n, and n must be at least 32768 (L >= 15). For
  // example, 1024-point block 31 needs n >= 32768.
  return records[1] == 0.0f && n >= 32768.0f && static_cast<double>(n_range) * static_cast<double>(g0 + 1) <= n;
}

}  // namespace

void fft_pow2_fwd_pass16384_c_gen(float* data, const int32_t* length, const float* pairs, const int32_t* strip,
                                  const int32_t* levels) {
  // The whole-range entry is the group entry with group 0 and the last flag set to true, so the
  // two share one implementation in fwd_passes.
  fwd_passes(data, *length, pairs, *strip, *levels, 0, true);
}

void fft_pow2_fwd_pass_group_c_gen(float* start, const int32_t* length, const float* pairs, const int32_t* strip,
                                   const int32_t* levels, const int32_t* group) {
  fwd_passes(start, *length, pairs, *strip, *levels, *group, false);
}

void fft_pow2_fwd_block1024_first_c_gen(float* data, [[maybe_unused]] const int32_t* length, const float* records,
                                        const int32_t* levels, const float* scale) {
  // The length must equal 2^levels (1024 for levels 10), and block 0's range must fit in the
  // length the table block was built for.
  assert(*length == (int32_t{1} << *levels) && records_cover(records, *length, 0));
  fwd_block(data, *levels, records, 0, true, *scale);
}

void fft_pow2_fwd_block1024_c_gen(float* start, [[maybe_unused]] const int32_t* length, const float* records, const int32_t* levels,
                                  const int32_t* block, const float* scale) {
  // The block index is passed on so the block's narrower levels use global group numbers, not
  // 0-based ones.
  assert(*length == (int32_t{1} << *levels) && records_cover(records, *length, *block));
  fwd_block(start, *levels, records, *block, false, *scale);
}

void fft_pow2_bwd_block1024_first_c_gen(float* data, [[maybe_unused]] const int32_t* length, const float* records,
                                        const int32_t* levels, const float* scale) {
  assert(*length == (int32_t{1} << *levels) && records_cover(records, *length, 0));
  bwd_block(data, *levels, records, 0, true, *scale);
}

void fft_pow2_bwd_block1024_c_gen(float* start, [[maybe_unused]] const int32_t* length, const float* records, const int32_t* levels,
                                  const int32_t* block, const float* scale) {
  assert(*length == (int32_t{1} << *levels) && records_cover(records, *length, *block));
  bwd_block(start, *levels, records, *block, false, *scale);
}

void fft_pow2_bwd_passes_c_gen(float* data, const int32_t* span, const float* pairs, const int32_t* strip,
                               const int32_t* levels) {
  // The elements covered are span * 2^levels: span 1024 with levels 4 joins sixteen blocks into
  // 16384 elements, and span 16384 with levels L-14 covers the whole vector.
  bwd_passes(data, ptrdiff_t{*span} << *levels, pairs, *strip, *levels, 0);
}

void fft_pow2_bwd_pass_group_c_gen(float* start, const int32_t* span, const float* pairs, const int32_t* strip,
                                   const int32_t* levels, const int32_t* group) {
  bwd_passes(start, ptrdiff_t{*span} << *levels, pairs, *strip, *levels, *group);
}

void fft_pow2_bitrev_large_c_gen(float* data, const int32_t* length, const int32_t* /*unused*/, const float* base) {
  const ptrdiff_t n = *length;
  // Only table blocks of length 32768 or more hold the three-part table, so shorter lengths
  // reverse directly. For n of 1 or 2, rev_L(i) equals i, so nothing moves.
  if (n >= 32768) {
    assert(base[0] == static_cast<float>(n) && base[1] == 0.0f && "table block built for another length");
    // The table lies 8n bytes above the kernel base, so the offset is computed in bytes and the
    // result read as int32 words.
    const auto* words = reinterpret_cast<const int32_t*>(reinterpret_cast<const unsigned char*>(base) + 8 * n);
    assert(three_part::valid(words, n) && "bit-reversal data is not the three-part table of this length");
    bitrev_three_part(data, n, words);
  } else if (n > 2) {
    bitrev_direct(data, n);
  }
}

BVR_END
#endif  // BVR_BUILD_IS_GEN
