// Real direct transform of a short odd length n (see fft_real_direct.h), one
// copy per build and precision.
//
// With P = (n-1)/2, the input is first folded into P pairs in the work area:
// forward (s_j, d_j) = (x_j + x_(n-j), x_j - x_(n-j)), backward
// (2 R_j, 2 I_j) from the PERM spectrum, j = 1 .. P. Destination element 0 is
// the first input element plus the first members of the pairs, summed in
// order. Each output k = 1 .. P is then one pass over the pairs, each pair
// multiplied component by component by the root w_(jk mod n) = (u, v) =
// (cos 2 pi jk/n, -sin 2 pi jk/n) and added to (A, B), which starts at
// (first input element, 0):
//   forward   A = Re X_k, B = Im X_k            -> elements 2k-1, 2k
//   backward  x_k = A + B, x_(n-k) = A - B      -> elements k, n-k
//
// Rounding, per arithmetic family:
// - SIMD double (SSE2 and up): pairs 1, 3, 5, ... go into the accumulator that
//   starts at (first, 0), pairs 2, 4, 6, ... into one that starts at 0; the
//   second is added to the first after the paired loop, then an odd P adds
//   its last pair. Every operation rounded to double.
// - SIMD single (SSE and up): the same, with the two accumulators in the low
//   and high halves of one register, folded after the loop.
// - x87 (double in the SSE and generic builds, single in the generic build):
//   one running sum per component in extended precision, in pair order,
//   rounded to the element type when stored; element 0 sums the unrounded
//   pair members.
// The SIMD families step through the roots with the table's index chain
// (the next offset is chain[m + k] for the current root m); the x87 family
// adds k to the root index and subtracts n once it reaches n.
#include "real/fft_real_direct.h"

#include <cstddef>
#include <cstdint>

#include "engine/fft_tables.h"
#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace {

// Folds the input into the P pairs of the work area (rounded to Real) and
// returns destination element 0, summed in Acc.
template <bool Fwd, class Real, class Acc>
Acc fold(const Real* src, std::ptrdiff_t n, Real* pairs) {
  Acc total = src[0];
  for (std::ptrdiff_t j = 1; j <= (n - 1) / 2; ++j) {
    Acc first, second;
    if constexpr (Fwd) {
      first = static_cast<Acc>(src[j]) + static_cast<Acc>(src[n - j]);
      second = static_cast<Acc>(src[j]) - static_cast<Acc>(src[n - j]);
    } else {
      first = Acc(2) * static_cast<Acc>(src[2 * j - 1]);
      second = Acc(2) * static_cast<Acc>(src[2 * j]);
    }
    pairs[2 * (j - 1)] = static_cast<Real>(first);
    pairs[2 * (j - 1) + 1] = static_cast<Real>(second);
    total += first;
  }
  return total;
}

// Stores output k from its accumulator (A, B).
template <bool Fwd, class Real, class Acc>
void put(Real* dst, std::ptrdiff_t n, std::ptrdiff_t k, Acc a, Acc b) {
  if constexpr (Fwd) {
    dst[2 * k - 1] = static_cast<Real>(a);
    dst[2 * k] = static_cast<Real>(b);
  } else {
    dst[k] = static_cast<Real>(a + b);
    dst[n - k] = static_cast<Real>(a - b);
  }
}

// x87 family: roots only, one extended sum per component.
template <bool Fwd, class Real>
[[maybe_unused]] void direct_x87(const Real* src, Real* dst, int32_t n, const fft_direct_table* table,
                                 void* work) {
  using ext = long double;
  const std::ptrdiff_t len = n;
  const std::ptrdiff_t pairs = (len - 1) / 2;
  const fft_complex_t<Real>* w = fft_direct_roots<Real>(table);
  Real* pr = static_cast<Real*>(work);
  const ext first = src[0];
  dst[0] = static_cast<Real>(fold<Fwd, Real, ext>(src, len, pr));
  for (std::ptrdiff_t k = 1; k <= pairs; ++k) {
    ext a = first;
    ext b = 0;
    std::ptrdiff_t m = k;
    for (std::ptrdiff_t j = 1; j <= pairs; ++j) {
      a += static_cast<ext>(pr[2 * (j - 1)]) * static_cast<ext>(w[m].re);
      b += static_cast<ext>(pr[2 * (j - 1) + 1]) * static_cast<ext>(w[m].im);
      m += k;
      if (m >= len) m -= len;
    }
    put<Fwd>(dst, len, k, a, b);
  }
}

#if BVR_SIMD_DOUBLE
// SIMD double: one pair (or root) per vector, two accumulators.
template <bool Fwd>
void direct_simd(const double* src, double* dst, int32_t n, const fft_direct_table* table, void* work) {
  const std::ptrdiff_t len = n;
  const std::ptrdiff_t pairs = (len - 1) / 2;
  const double* w = reinterpret_cast<const double*>(fft_direct_roots<double>(table));
  const int32_t* chain = fft_direct_chain<double>(table, n);
  double* pr = static_cast<double*>(work);
  const double first = src[0];
  dst[0] = fold<Fwd, double, double>(src, len, pr);
  for (std::ptrdiff_t k = 1; k <= pairs; ++k) {
    __m128d odd = _mm_set_sd(first);
    __m128d even = _mm_setzero_pd();
    std::ptrdiff_t off = 2 * k;  // of root m, in reals
    auto term = [&](std::ptrdiff_t j) {
      const __m128d t = simd::mul(simd::load<true>(pr + 2 * (j - 1)), simd::load<true>(w + off));
      off = chain[(off >> 1) + k];
      return t;
    };
    std::ptrdiff_t j = 1;
    for (; j + 1 <= pairs; j += 2) {
      odd = simd::add(odd, term(j));
      even = simd::add(even, term(j + 1));
    }
    odd = simd::add(odd, even);
    if (j <= pairs) odd = simd::add(odd, term(j));
    put<Fwd>(dst, len, k, _mm_cvtsd_f64(odd), _mm_cvtsd_f64(simd::swap_parts(odd)));
  }
}
#endif

#if BVR_SIMD_SINGLE
// SIMD single: two pairs per vector, the odd pairs' accumulator in the low
// half and the even pairs' in the high half.
template <bool Fwd>
void direct_simd(const float* src, float* dst, int32_t n, const fft_direct_table* table, void* work) {
  const std::ptrdiff_t len = n;
  const std::ptrdiff_t pairs = (len - 1) / 2;
  const float* w = reinterpret_cast<const float*>(fft_direct_roots<float>(table));
  const int32_t* chain = fft_direct_chain<float>(table, n);
  float* pr = static_cast<float*>(work);
  const float first = src[0];
  dst[0] = fold<Fwd, float, float>(src, len, pr);
  for (std::ptrdiff_t k = 1; k <= pairs; ++k) {
    __m128 acc = _mm_set_ss(first);
    std::ptrdiff_t off = 2 * k;
    auto next_root = [&] {
      const float* r = w + off;
      off = chain[(off >> 1) + k];
      return r;
    };
    std::ptrdiff_t j = 1;
    for (; j + 1 <= pairs; j += 2) {
      const float* r0 = next_root();
      const float* r1 = next_root();
      acc = simd::add(acc, simd::mul(simd::load<true>(pr + 2 * (j - 1)), simd::load_pair(r0, r1)));
    }
    acc = simd::add(acc, _mm_movehl_ps(acc, acc));
    if (j <= pairs) acc = simd::add(acc, simd::mul(simd::load_lo(pr + 2 * (j - 1)), simd::load_lo(next_root())));
    put<Fwd>(dst, len, k, _mm_cvtss_f32(acc), _mm_cvtss_f32(_mm_shuffle_ps(acc, acc, _MM_SHUFFLE(1, 1, 1, 1))));
  }
}
#endif

template <bool Fwd>
void direct_d(const double* src, double* dst, int32_t n, const fft_direct_table* table, void* work) {
#if BVR_SIMD_DOUBLE
  static_assert(traits::direct_index_chain_double, "the SIMD direct transform steps through the chain");
  direct_simd<Fwd>(src, dst, n, table, work);
#else
  static_assert(!traits::direct_index_chain_double, "the x87 direct transform reads tables without chain");
  direct_x87<Fwd>(src, dst, n, table, work);
#endif
}

template <bool Fwd>
void direct_s(const float* src, float* dst, int32_t n, const fft_direct_table* table, void* work) {
#if BVR_SIMD_SINGLE
  static_assert(traits::direct_index_chain_single, "the SIMD direct transform steps through the chain");
  direct_simd<Fwd>(src, dst, n, table, work);
#else
  static_assert(!traits::direct_index_chain_single, "the x87 direct transform reads tables without chain");
  direct_x87<Fwd>(src, dst, n, table, work);
#endif
}

}  // namespace

void BVR_SFX(fft_real_fwd_direct_d)(const double* src, double* dst, int32_t n, const fft_direct_table* table,
                                    void* work) {
  direct_d<true>(src, dst, n, table, work);
}
void BVR_SFX(fft_real_bwd_direct_d)(const double* src, double* dst, int32_t n, const fft_direct_table* table,
                                    void* work) {
  direct_d<false>(src, dst, n, table, work);
}
void BVR_SFX(fft_real_fwd_direct_s)(const float* src, float* dst, int32_t n, const fft_direct_table* table,
                                    void* work) {
  direct_s<true>(src, dst, n, table, work);
}
void BVR_SFX(fft_real_bwd_direct_s)(const float* src, float* dst, int32_t n, const fft_direct_table* table,
                                    void* work) {
  direct_s<false>(src, dst, n, table, work);
}

BVR_END
