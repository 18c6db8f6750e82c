// The roots c_j = cos 2 pi j/p, s_j = -sin 2 pi j/p of the odd-radix real
// butterflies (real/fft_real_radix.h), as the two butterfly modules read them:
// from the stored constants for radix 3 and 5, from the stage's radix table
// for a generic radix. Included by the per-build butterfly modules only; the
// code lands in the including build's namespace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/fft_tables.h"
#include "real/fft_real_radix.h"
#include "services/bvr_build.h"
// After bvr_build.h: the butterfly constants land in this build's namespace.
#include "engine/mixed_radix/mr_butterfly.h"

BVR_BEGIN
namespace real_radix {

// The butterflies carry every intermediate value in this type (x87 extended).
using wide = long double;

// Radix 3 or 5 from the stored constants of the mixed-radix butterflies:
// c_(p-j) = c_j, s_(p-j) = -s_j.
template <class Real, int P>
struct fixed_roots {
  static_assert(P == 3 || P == 5, "closed-form radices");
  using K = mr_consts<Real>;
  static constexpr int32_t p = P;
  // Stage twiddles: p - 1 per frequency, w(k, q) at k (p - 1) + q - 1.
  static constexpr std::ptrdiff_t tw_per = P - 1;
  static constexpr std::ptrdiff_t tw_first = 1;
  // c_j, s_j for j < p (radix 3 uses the first three).
  static constexpr Real cs[5] = {1, P == 3 ? K::H : K::C1, P == 3 ? K::H : K::C2, K::C2, K::C1};
  static constexpr Real sn[5] = {0, P == 3 ? K::S3 : K::S1, P == 3 ? Real(-K::S3) : K::S2, Real(-K::S2),
                                 Real(-K::S1)};
  static wide c(int32_t j) { return cs[j]; }
  static wide s(int32_t j) { return sn[j]; }
  // The closed forms keep their sums in registers.
  using store = wide;
};

// Generic odd radix from the radix table (its first p roots only).
template <class Real>
struct table_roots {
  int32_t p;
  const fft_complex_t<Real>* w;
  // Stage twiddles: p per frequency, w(k, q) at k p + q.
  std::ptrdiff_t tw_per;
  static constexpr std::ptrdiff_t tw_first = 0;
  table_roots(int32_t radix, const fft_direct_table* table)
      : p(radix), w(fft_direct_roots<Real>(table)), tw_per(radix) {}
  wide c(int32_t j) const { return w[j].re; }
  wide s(int32_t j) const { return w[j].im; }
  // The generic radices keep their sums in the caller's scratch.
  using store = Real;
};

// The scratch values: kept in long double by the closed forms; rounded to the
// element type by the generic radices, written and read back through volatile
// so that no build (the x87 generic build in particular) reuses the unrounded
// register value in place of the stored one.
template <class T>
inline void keep(T* sc, std::ptrdiff_t i, wide v) {
  if constexpr (std::is_same_v<T, wide>) sc[i] = v;
  else *static_cast<volatile T*>(sc + i) = static_cast<T>(v);
}
template <class T>
inline wide kept(const T* sc, std::ptrdiff_t i) {
  if constexpr (std::is_same_v<T, wide>) return sc[i];
  else return *static_cast<const volatile T*>(sc + i);
}

// A twiddled stage of radix 3 or 5 over `blocks` blocks of p m reals: the
// one-block body `block` of the direction with the closed-form roots.
template <class Real, int P>
using fixed_block_fn = void (*)(const fixed_roots<Real, P>&, const Real*, Real*, std::ptrdiff_t, const void*, wide*);
template <class Real, int P>
void fixed_stage(fixed_block_fn<Real, P> block, const Real* in, Real* out, int32_t m, int32_t blocks,
                 const void* twiddles) {
  const fixed_roots<Real, P> rt;
  wide sc[2 * (P - 1)];
  const std::ptrdiff_t len = std::ptrdiff_t{P} * m;
  for (std::ptrdiff_t i = 0; i < blocks; ++i) block(rt, in + i * len, out + i * len, m, twiddles, sc);
}

// Next table index l (q + 1) mod p from l q mod p, without a division.
inline int32_t next_index(int32_t idx, int32_t l, int32_t p) {
  idx += l;
  return idx >= p ? idx - p : idx;
}

// Elements of pair k of a half spectrum.
inline std::ptrdiff_t re_at(std::ptrdiff_t k) { return 2 * k - 1; }
inline std::ptrdiff_t im_at(std::ptrdiff_t k) { return 2 * k; }

}  // namespace real_radix
BVR_END
