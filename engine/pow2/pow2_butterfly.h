// The radix-4 butterfly combination that the single- and double-precision
// SIMD passes share, on split vectors of either precision (__m128 or
// __m128d): once the legs y1, y2, y3 carry their twiddles,
//   a0 = (a0 + y1) + (y2 + y3),  a2 = (a0 + y1) - (y2 + y3),
//   a1 = (a0 - y1) -+ i (y2 - y3),  a3 = (a0 - y1) +- i (y2 - y3)
// with the upper signs forward and the lower ones inverse.
//
// Per-build header: included only by the builds' own sources, and defined
// inside the including build's namespace.
#pragma once

#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

#if BVR_SIMD_SINGLE

BVR_BEGIN
namespace pow2 {

template <bool Fwd, class V>
inline void r4_combine(V& a0r, V& a0i, V& a1r, V& a1i, V& a2r, V& a2i, V& a3r, V& a3i, V y1r, V y1i, V y2r, V y2i,
                       V y3r, V y3i) {
  using simd::add;
  using simd::sub;
  simd::hold(a0r, a0i);  // each is read twice: loaded once
  const V s01r = add(a0r, y1r), s01i = add(a0i, y1i);
  const V d01r = sub(a0r, y1r), d01i = sub(a0i, y1i);
  const V s23r = add(y2r, y3r), s23i = add(y2i, y3i);
  const V d23r = sub(y2r, y3r), d23i = sub(y2i, y3i);
  a0r = add(s01r, s23r);
  a0i = add(s01i, s23i);
  a2r = sub(s01r, s23r);
  a2i = sub(s01i, s23i);
  if constexpr (Fwd) {  // a1 = d01 - i d23, a3 = d01 + i d23
    a1r = add(d01r, d23i);
    a1i = sub(d01i, d23r);
    a3r = sub(d01r, d23i);
    a3i = add(d01i, d23r);
  } else {
    a1r = sub(d01r, d23i);
    a1i = add(d01i, d23r);
    a3r = add(d01r, d23i);
    a3i = sub(d01i, d23r);
  }
}

}  // namespace pow2
BVR_END

#endif  // BVR_SIMD_SINGLE
