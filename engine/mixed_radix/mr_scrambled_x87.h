// Bodies of the scrambled-order mixed-radix passes, one template per pass kind
// over the precision (float or double) and the direction. Every build runs the
// same scalar code: the suffixed copies of radix 3 and 5 differ only in the
// constants each copy holds, and the radix-2, radix-4 and generic passes are
// one copy for all builds (mr_scrambled_common.cpp). The interface and the
// stage geometry are described in mr_scrambled_passes.h.
//
// Included by per-build sources (code lands in the build's namespace) and by
// the once-compiled source of the shared members (namespace bvr::mr_common).
// Every loop tests its count before its body, so a count of 0 (or below)
// does nothing; offsets are ptrdiff_t.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/mixed_radix/mr_butterfly.h"
#include "engine/mixed_radix/mr_ordered_x87.h"
#include "records/fft_spec.h"

namespace bvr {
namespace BVR_MR_BODY_NS {
namespace {

// Untwiddled pass of radix F = 3 or 5 with stride e: for i < e the F values
// src[i + t*e] go through the F-point transform into dst[i + u*e]. Forward,
// it is the first pass of the scrambled forward transform; inverse, the last
// pass of the scrambled inverse. Each butterfly reads before it writes, so
// src == dst is safe.
template <int F, bool Fwd, class Real>
void scr_untwiddled(const Real* src, Real* dst, int32_t e) {
  const ptrdiff_t E = e;
  for (ptrdiff_t i = 0; i < E; ++i) {
    mr_cx<Real> t[F], X[F];
    for (int k = 0; k < F; ++k) t[k] = x87_ld(src, i + k * E);
    mr_bf<F, Fwd, Real>(t, X);
    for (int k = 0; k < F; ++k) x87_st(dst, i + k * E, X[k]);
  }
}

// One butterfly of a twiddled pass of radix R = 2 to 5 on the R elements
// at base + l*s, with block group w (R - 1 twiddles). Forward: legs 1.. times
// w, then the butterfly; inverse: the butterfly, then outputs 1.. times
// conj(w).
template <int R, bool Fwd, class Real>
inline void scr_butterfly(const Real* src, Real* dst, ptrdiff_t base, ptrdiff_t s, const Real* w) {
  mr_cx<Real> t[R], X[R];
  t[0] = x87_ld(src, base);
  for (int l = 1; l < R; ++l) {
    const mr_cx<Real> x = x87_ld(src, base + l * s);
    if constexpr (Fwd) {
      t[l] = x87_twiddle<true>(x, w + 2 * (l - 1));
    } else {
      t[l] = x;
    }
  }
  mr_bf<R, Fwd, Real>(t, X);
  x87_st(dst, base, X[0]);
  for (int k = 1; k < R; ++k) {
    if constexpr (Fwd) {
      x87_st(dst, base + k * s, X[k]);
    } else {
      x87_st(dst, base + k * s, x87_twiddle<false>(X[k], w + 2 * (k - 1)));
    }
  }
}

// Twiddled pass of radix R = 2 to 5 over the blocks b0 .. b0 + blocks - 1 of
// R*s elements; block b reads twiddle group b (entries b*(R - 1) on). Step 1
// (stage 0, every block a single butterfly) walks the blocks contiguously.
template <int R, bool Fwd, class Real>
void scr_twiddled(const Real* src, Real* dst, int32_t s, int32_t b0, int32_t blocks, const Real* tw) {
  const ptrdiff_t S = s, first = b0, end = first + blocks;
  if (S <= 0) return;
  if (S == 1) {
    for (ptrdiff_t b = first; b < end; ++b) {
      scr_butterfly<R, Fwd>(src, dst, b * R, 1, tw + 2 * (R - 1) * b);
    }
    return;
  }
  for (ptrdiff_t b = first; b < end; ++b) {
    const Real* w = tw + 2 * (R - 1) * b;
    const ptrdiff_t base = b * R * S;
    for (ptrdiff_t j = 0; j < S; ++j) scr_butterfly<R, Fwd>(src, dst, base + j, S, w);
  }
}

// Untwiddled generic pass with stride e: for i < e the p values src[i + t*e]
// go through the p-point transform into dst[i + u*e]. Forward: the first pass
// of the scrambled forward transform; inverse: the last pass of the inverse.
template <bool Fwd, class Real>
void scr_untwiddled_generic(const Real* src, Real* dst, int32_t p, int32_t e, const fft_direct_table* table,
                            Real* work) {
  const Real* roots = reinterpret_cast<const Real*>(table);
  const ptrdiff_t E = e;
  for (ptrdiff_t i = 0; i < E; ++i) {
    auto in = [&](ptrdiff_t l) { return x87_ld(src, i + l * E); };
    auto out = [&](ptrdiff_t k, const mr_cx<Real>& y) { x87_st(dst, i + k * E, y); };
    x87_generic_bf_to<Fwd>(in, out, p, roots, work);
  }
}

// Twiddled generic pass of odd radix p on one block of p*s elements; its
// twiddle group is the p values at entry block*p (entry 0 unused). Forward:
// legs l >= 1 times the group's entry l, except in block 0, whose group holds
// only ones; inverse: outputs k >= 1 times the conjugate of entry k, in every
// block.
template <bool Fwd, class Real>
void scr_twiddled_generic(const Real* src, Real* dst, int32_t p, int32_t s, int32_t block,
                          const fft_direct_table* table, const Real* tw, Real* work) {
  const Real* roots = reinterpret_cast<const Real*>(table);
  const ptrdiff_t S = s, base = ptrdiff_t{block} * p * S;
  const Real* w = tw + 2 * (ptrdiff_t{block} * p);
  for (ptrdiff_t j = 0; j < S; ++j) {
    const ptrdiff_t at = base + j;
    if constexpr (Fwd) {
      auto out = [&](ptrdiff_t k, const mr_cx<Real>& y) { x87_st(dst, at + k * S, y); };
      if (block == 0) {
        auto in = [&](ptrdiff_t l) { return x87_ld(src, at + l * S); };
        x87_generic_bf_to<true>(in, out, p, roots, work);
      } else {
        auto in = [&](ptrdiff_t l) {
          const mr_cx<Real> x = x87_ld(src, at + l * S);
          return l == 0 ? x : x87_twiddle<true>(x, w + 2 * l);
        };
        x87_generic_bf_to<true>(in, out, p, roots, work);
      }
    } else {
      auto in = [&](ptrdiff_t l) { return x87_ld(src, at + l * S); };
      auto out = [&](ptrdiff_t k, const mr_cx<Real>& y) {
        x87_st(dst, at + k * S, k == 0 ? y : x87_twiddle<false>(y, w + 2 * k));
      };
      x87_generic_bf_to<false>(in, out, p, roots, work);
    }
  }
}

}  // namespace
}  // namespace BVR_MR_BODY_NS
}  // namespace bvr
