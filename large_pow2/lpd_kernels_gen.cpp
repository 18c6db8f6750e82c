// The generic build's double-precision block-path kernels (see
// lpd_kernels_gen.h): the scalar steps of lp_scalar_steps.h on interleaved
// complex doubles. The file is compiled with every build; only the generic
// build has content.
#include "large_pow2/lpd_kernels_gen.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "large_pow2/lp_scalar_steps.h"
#include "services/bvr_build.h"

#if BVR_BUILD_IS_GEN
BVR_BEGIN

namespace {

using namespace lp_scalar;

// Debug checks of the table block. The block's header (n, 0.0) lies just
// below the kernel base: at B - 16 when the block address is a multiple of
// 16, at B - 8 when it is 8 more (B is then the header's second double,
// which record 0 overwrites). Blocks come from the allocator, 8-byte aligned.
[[maybe_unused]] double block_length(const double* base) {
  double below[2];
  std::memcpy(below, base - 2, sizeof below);
  return below[1] != 0.0 ? below[1] : below[0];
}

// Group record 0 is ((1, 0), (1, 0), (1, 0)) and the block was built for at
// least the range [start, start + n_range) of group g0.
[[maybe_unused]] bool records_cover(const double* records, ptrdiff_t n_range, ptrdiff_t g0) {
  for (int i = 0; i < 6; ++i) {
    if (records[i] != (i % 2 == 0 ? 1.0 : 0.0)) return false;
  }
  const double n = block_length(records);
  return n >= 1024.0 && static_cast<double>(n_range) * static_cast<double>(g0 + 1) <= n;
}

}  // namespace

void fft_pow2_fwd_block512_first_z_gen(double* data, [[maybe_unused]] const int32_t* length, const double* base,
                                       const int32_t* order, const double* scale) {
  assert(*length == (int32_t{1} << *order) && records_cover(base, *length, 0));
  fwd_block(data, *order, base, 0, true, *scale);
}

void fft_pow2_fwd_block512_z_gen(double* start, [[maybe_unused]] const int32_t* length, const double* base,
                                 const int32_t* order, const int32_t* block, const double* scale) {
  assert(*length == (int32_t{1} << *order) && records_cover(base, *length, *block));
  fwd_block(start, *order, base, *block, false, *scale);
}

void fft_pow2_bwd_block512_first_z_gen(double* data, [[maybe_unused]] const int32_t* length, const double* base,
                                       const int32_t* order, const double* scale) {
  assert(*length == (int32_t{1} << *order) && records_cover(base, *length, 0));
  bwd_block(data, *order, base, 0, true, *scale);
}

void fft_pow2_bwd_block512_z_gen(double* start, [[maybe_unused]] const int32_t* length, const double* base,
                                 const int32_t* order, const int32_t* block, const double* scale) {
  assert(*length == (int32_t{1} << *order) && records_cover(base, *length, *block));
  bwd_block(start, *order, base, *block, false, *scale);
}

void fft_pow2_fwd_pass_z_gen(double* data, const int32_t* range, const double* pairs, const int32_t* strip,
                             const int32_t* levels) {
  fwd_passes(data, *range, pairs, *strip, *levels, 0, true);
}

void fft_pow2_fwd_pass512_z_gen(double* start, const int32_t* range, const double* pairs, const int32_t* strip,
                                const int32_t* levels, const int32_t* group) {
  fwd_passes(start, *range, pairs, *strip, *levels, *group, false);
}

void fft_pow2_bwd_pass_z_gen(double* data, const int32_t* span, const double* pairs, const int32_t* strip,
                             const int32_t* levels) {
  bwd_passes(data, ptrdiff_t{*span} << *levels, pairs, *strip, *levels, 0);
}

void fft_pow2_bwd_pass512_z_gen(double* start, const int32_t* span, const double* pairs, const int32_t* strip,
                                const int32_t* levels, const int32_t* group) {
  bwd_passes(start, ptrdiff_t{*span} << *levels, pairs, *strip, *levels, *group);
}

void fft_bitrev_large_z_gen(double* data, const int32_t* length, const double* base) {
  const ptrdiff_t n = *length;
  if (n >= 1024) {
    assert(block_length(base) == static_cast<double>(n) && "table block built for another length");
    const auto* words = reinterpret_cast<const int32_t*>(reinterpret_cast<const unsigned char*>(base) + 16 * n);
    assert(three_part::valid(words, n) && "bit-reversal data is not the three-part table of this length");
    bitrev_three_part(data, n, words);
  } else if (n > 2) {
    bitrev_direct(data, n);
  }
}

BVR_END
#endif  // BVR_BUILD_IS_GEN
