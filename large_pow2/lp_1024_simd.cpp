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

BVR_BEGIN
namespace {

using simd::cx4f;

// ---------------------------------------------------------------------------
// Passes.

// Radix-2 butterflies on `units` units of the legs at pa and pb, unit u
// taking its four twiddles from the 32-byte group u of tw (on a 16-byte
// boundary, as every list of the table block). Rot: the butterflies of the
// second quarter, W = -i w. In and Out: whether the legs are read or written
// as interleaved values rather than quad-split units.
template <bool Aligned, bool Fwd, bool Rot, bool In, bool Out>
void r2_units(float* pa, float* pb, ptrdiff_t units, const float* tw) {
  for (ptrdiff_t u = 0; u < units; ++u) {
    float* const a_at = pa + 8 * u;
    float* const b_at = pb + 8 * u;
    const float* const w = tw + 8 * u;
    if constexpr (Fwd) {
      simd::prefetch_t0(reinterpret_cast<uintptr_t>(a_at) + 64);
      simd::prefetch_t0(reinterpret_cast<uintptr_t>(b_at) + 64);
      simd::prefetch_nta(reinterpret_cast<uintptr_t>(w) + 64);
    }
    const cx4f a = simd::load_quad<Aligned, In>(a_at);
    const cx4f b = simd::load_quad<Aligned, In>(b_at);
    const __m128 wr = simd::load<true>(w), wi = simd::load<true>(w + 4);
    if constexpr (Fwd) {
      cx4f d = simd::twiddle<true>(a - b, wr, wi);
      if constexpr (Rot) d = cx4f::ip<false>(d);
      simd::store_quad<Aligned, Out>(a_at, a + b);
      simd::store_quad<Aligned, Out>(b_at, d);
    } else {
      // conj(-i w) = i conj(w).
      cx4f t = simd::twiddle<false>(b, wr, wi);
      if constexpr (Rot) t = cx4f::ip<true>(t);
      simd::store_quad<Aligned, Out>(a_at, a + t);
      simd::store_quad<Aligned, Out>(b_at, a - t);
    }
  }
}

// One pass: the radix-2 level of size M on `count` sub-vectors of M values
// from x, twiddles from the quarter list q = Q(M), `strips` strips of
// `width` butterflies per quarter.
template <bool Aligned, bool Fwd, bool In, bool Out>
void r2_pass(float* x, ptrdiff_t M, ptrdiff_t count, const float* q, ptrdiff_t strips, ptrdiff_t width) {
  const ptrdiff_t quarter = M / 4, half = M / 2;
  assert(strips * width == quarter && width % 4 == 0);
  for (ptrdiff_t s = 0; s < count; ++s) {
    float* const sub = x + 2 * M * s;
    for (ptrdiff_t t = 0; t < strips; ++t) {
      const ptrdiff_t k = t * width;
      // Values and list groups both take 2 floats per position.
      r2_units<Aligned, Fwd, false, In, Out>(sub + 2 * k, sub + 2 * (k + half), width / 4, q + 2 * k);
      r2_units<Aligned, Fwd, true, In, Out>(sub + 2 * (k + quarter), sub + 2 * (k + quarter + half), width / 4,
                                            q + 2 * k);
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
      if (t == 0) r2_pass<aligned.value, true, true, false>(x, M, count, q, r, *width);
      else r2_pass<aligned.value, true, false, false>(x, M, count, q, r, *width);
      q += M / 2;  // Q(M) takes 2M bytes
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
      if (t + 1 == *passes) r2_pass<aligned.value, false, false, true>(data, M, n / M, q, r, *width);
      else r2_pass<aligned.value, false, false, false>(data, M, n / M, q, r, *width);
      M *= 2;
      r *= 2;
    }
  });
}

int32_t BVR_SFX(lp_path1024_c)(float* /*v*/, const dft_descriptor_rec* /*record*/, const float* /*scale*/,
                               bool /*forward*/) {
  return DFTI_UNIMPLEMENTED;
}

BVR_END
#endif
