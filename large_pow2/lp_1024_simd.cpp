// The 1024-point path of the large single-precision kernels, SSE to SSSE3
// builds (declarations and calling order: lp_1024_simd.h), and the compute
// path lp_path1024_c that runs it.
//
// The passes are radix-2 levels with natural twiddles: forward, decimation in
// frequency from the largest size down, (u0 + u1, (u0 - u1) W); backward,
// decimation in time from size 2048 up, (u0 + u1 conj(W), u0 - u1 conj(W));
// W = w_M^k from the quarter list Q(M) for the first quarter of the
// butterflies and -i w_M^(k - M/4) for the second, so one group of four list
// entries serves the butterflies k and k + M/4 back to back. A pass walks
// each sub-vector in strips of `width` butterflies, the strip of the first
// quarter and then the same strip of the second, so that the four legs of a
// strip stay in the first-level cache. Four neighbouring butterflies run in
// the four lanes of one register: a quad-split unit holds four real parts,
// then four imaginary parts, and one 32-byte list group holds their twiddles
// in the same form.
//
// Only SSE instructions are used: one source serves the SSE, SSE2, SSE3 and
// SSSE3 builds. The generic build has a path of its own.
#include "large_pow2/lp_1024_simd.h"

#include "large_pow2/lp_short.h"
#include "services/bvr_build.h"

#if BVR_SIMD_SINGLE

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "engine/simd/simd128.h"
#include "large_pow2/lp_quad_levels.h"
#include "large_pow2/lp_static_tables_c.h"
#include "large_pow2/pow2_desc_tables.h"
#if BVR_BUILD_IS_SSE
#include "large_pow2/lp_kernels_sse.h"
#else
#include "large_pow2/lp_kernels_simd.h"
#endif

BVR_BEGIN
namespace {

// The SSE build's forward block kernel leaves its outputs unscaled: its
// compute path scales the whole result afterwards, after the bit reversal
// and only when the scale is not 1. Every other block kernel folds the scale
// into its last level.
constexpr bool kForwardBlockScales = !BVR_BUILD_IS_SSE;

// Block orders the block kernels transform; others leave the block as it is.
constexpr bool block_order_served(int32_t a) { return a >= 4 && a <= 10; }

// R(2^j) of the build's 1024-point table.
const float* block_records(int j) {
  return BVR_SFX(fft_block1024_twiddles_c).data() + lp_tables_c::block1024_records[j];
}

// Hints for the strip of a forward pass that follows the one from position
// k of the sub-vector at value b of x: its four legs, a quarter of M apart,
// are read next and kept (temporal hint); its list groups in q are read once
// per sub-vector (non-temporal hint). The addresses are formed as integers
// and may lie past the vector or the list.
inline void prefetch_next_strip(const float* x, ptrdiff_t b, ptrdiff_t k, ptrdiff_t width, ptrdiff_t M,
                                const float* q) {
  constexpr uintptr_t kValue = 2 * sizeof(float);  // one value, and one position of a list
  const uintptr_t next = static_cast<uintptr_t>(k + width);
  const uintptr_t at = reinterpret_cast<uintptr_t>(x) + (static_cast<uintptr_t>(b) + next) * kValue;
  for (uintptr_t l = 0; l < 4; ++l) simd::prefetch_t0(at + l * static_cast<uintptr_t>(M / 4) * kValue);
  simd::prefetch_nta(reinterpret_cast<uintptr_t>(q) + next * kValue);
}

// One pass: the radix-2 level of size M on `count` sub-vectors of M values
// from x, twiddles from the quarter list q = Q(M); each sub-vector in
// `strips` strips of `width` butterflies, the strip of the first quarter
// together with the same strip of the second. Forward passes decimate in
// frequency, backward passes in time.
template <bool Fwd, bool Aligned, bool In, bool Out>
void strip_pass(float* x, ptrdiff_t M, ptrdiff_t count, const float* q, ptrdiff_t strips, ptrdiff_t width) {
  assert(strips * width == M / 4 && width % 4 == 0);
  const quad::scaling none = quad::scaling::none();
  for (ptrdiff_t s = 0; s < count; ++s) {
    for (ptrdiff_t t = 0; t < strips; ++t) {
      const ptrdiff_t k0 = t * width;
      if constexpr (Fwd) prefetch_next_strip(x, s * M, k0, width, M, q);
      quad::radix2_span<Fwd, Fwd, Aligned, In, Out>(x, x, s * M, M, k0, k0 + width, q, quad::kQuarterGroup, none);
    }
  }
}

}  // namespace

void BVR_SFX(fft_pow2_fwd_pass1024_c)(float* data, const int32_t* offset, const int32_t* length,
                                      const int32_t* passes, const float* lists, const int32_t* strips,
                                      const int32_t* width, const int32_t* /*unused*/, const int32_t* subvectors) {
  float* const x = data + 2 * static_cast<ptrdiff_t>(*offset);
  simd::by_alignment(x, [&](auto aligned) {
    ptrdiff_t M = *length, count = *subvectors, r = *strips;
    const float* q = lists;
    for (int32_t t = 0; t < *passes; ++t) {
      if (t == 0) strip_pass<true, aligned.value, true, false>(x, M, count, q, r, *width);
      else strip_pass<true, aligned.value, false, false>(x, M, count, q, r, *width);
      q += M / 2;  // Q(M) takes M/2 floats
      M /= 2;
      count *= 2;
      r /= 2;
    }
  });
}

void BVR_SFX(fft_pow2_bwd_pass1024_c)(float* data, const int32_t* half, const int32_t* strips, const float* lists,
                                      const int32_t* width, const int32_t* passes) {
  const ptrdiff_t n = static_cast<ptrdiff_t>(*half) << *passes;
  simd::by_alignment(data, [&](auto aligned) {
    ptrdiff_t M = 2 * static_cast<ptrdiff_t>(*half), r = *strips;
    for (int32_t t = 0; t < *passes; ++t) {
      // Q(M) lies n - M floats above the first list.
      const float* const q = lists + (n - M);
      if (t + 1 == *passes) strip_pass<false, aligned.value, false, true>(data, M, n / M, q, r, *width);
      else strip_pass<false, aligned.value, false, false>(data, M, n / M, q, r, *width);
      M *= 2;
      r *= 2;
    }
  });
}

// Quad-split in: for odd a the radix-2 frequency level of size 2^a with the
// p = 1 records of R(2^a); radix-4 frequency levels down to size 16; the
// size-4 level, interleaved out, times s where the build's kernel scales.
void BVR_SFX(fft_pow2_fwd_block1024_c)(float* block, const int32_t* order, const int32_t* /*unused*/,
                                       const float* /*base*/, const float* scale) {
  const int32_t a = *order;
  if (!block_order_served(a)) return;
  const ptrdiff_t n = ptrdiff_t{1} << a;
  const quad::scaling none = quad::scaling::none();
  const quad::scaling last = kForwardBlockScales ? quad::scaling::by(scale) : none;
  simd::by_alignment(block, [&](auto aligned) {
    constexpr bool A = aligned.value;
    int j = a;
    if (j % 2 == 1) {
      quad::radix2_level<true, true, A, false, false>(block, block, n, n, block_records(j), quad::kRecordBlock, none);
      --j;
    }
    for (; j >= 4; j -= 2)
      quad::radix4_level<true, true, A, false, false>(block, block, n, ptrdiff_t{1} << j, block_records(j), none);
    quad::size4_level<true, true, A, false, true>(block, block, n, last);
  });
}

// Interleaved in: the size-4 time level, quad-split out; radix-4 time levels
// from size 16 up; for odd a the radix-2 time level of size 2^a with the
// p = 1 records of R(2^a). The last level multiplies by s.
void BVR_SFX(fft_pow2_bwd_block1024_c)(float* block, const int32_t* order, const float* /*base*/,
                                       const float* scale) {
  const int32_t a = *order;
  if (!block_order_served(a)) return;
  const ptrdiff_t n = ptrdiff_t{1} << a;
  const quad::scaling none = quad::scaling::none(), last = quad::scaling::by(scale);
  simd::by_alignment(block, [&](auto aligned) {
    constexpr bool A = aligned.value;
    quad::size4_level<false, false, A, true, false>(block, block, n, none);
    for (int j = 4; j <= a; j += 2)
      quad::radix4_level<false, false, A, false, false>(block, block, n, ptrdiff_t{1} << j, block_records(j),
                                                        j == a ? last : none);
    if (a % 2 == 1)
      quad::radix2_level<false, false, A, false, false>(block, block, n, n, block_records(a), quad::kRecordBlock,
                                                        last);
  });
}

// Forward: the passes, the blocks, then with ordered output the bit
// reversal; backward: the bit reversal of ordered input, the blocks, the
// passes. The SSE build's bit reversal reads the three-part table, the other
// builds' the block pair list.
int32_t BVR_SFX(lp_path1024_c)(float* v, const dft_descriptor_rec* record, const float* scale, bool forward) {
  const int32_t n = record->dim_length, passes = record->log2_length - 10;
  assert(record->log2_length > traits::lp_whole_order_c && record->log2_length <= traits::lp_group_order_c);
  assert(n == (int32_t{1} << record->log2_length));
  assert(fft_pow2_desc_length_c(record->pow2_table_c) == n);
  const float* const base = reinterpret_cast<const float*>(BVR_SFX(fft_pow2_desc_base)(record->pow2_table_c));
  const int32_t zero = 0, one = 1, order = 10, width = 256, strips = n / 1024, half = 1024, two = 2;
  const ptrdiff_t blocks = n / 1024;
  const bool ordered = record->ordering == DFTI_ORDERED;
  const auto bitrev = [&] {
#if BVR_BUILD_IS_SSE
    fft_pow2_bitrev_c_sse(v, &n, &one, base);
#else
    BVR_SFX(fft_pow2_bitrev_large_c)(v, &n, &one, base);
#endif
  };
  if (forward) {
    BVR_SFX(fft_pow2_fwd_pass1024_c)(v, &zero, &n, &passes, base, &strips, &width, &one, &one);
    for (ptrdiff_t b = 0; b < blocks; ++b) BVR_SFX(fft_pow2_fwd_block1024_c)(v + 2048 * b, &order, &one, base, scale);
    if (ordered) bitrev();
    if (!kForwardBlockScales) fft_pow2_scale_after_c(v, n, *scale);
  } else {
    if (ordered) bitrev();
    for (ptrdiff_t b = 0; b < blocks; ++b) BVR_SFX(fft_pow2_bwd_block1024_c)(v + 2048 * b, &order, base, scale);
    BVR_SFX(fft_pow2_bwd_pass1024_c)(v, &half, &two, base, &width, &passes);
  }
  return DFTI_NO_ERROR;
}

BVR_END
#endif
