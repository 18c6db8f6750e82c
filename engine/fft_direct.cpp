// Direct DFT of a short odd length n, one copy per build and precision.
//
// The input is folded into pairs s(p) = x(p) + x(n-p), d(p) = x(p) - x(n-p),
// p = 1 .. P = (n-1)/2, kept in the work area as records (s.re, s.im, d.re,
// d.im). Each output pair X(k), X(n-k) then needs one pass over the records:
//   C = x(0) + sum w(kp).re * s(p),   S = sum w(kp).im * d(p)
//   forward:  X(k) = (C.re - S.im, C.im + S.re),  X(n-k) = (C.re + S.im, C.im - S.re)
//   backward: X(k) = (C.re + S.im, C.im - S.re),  X(n-k) = (C.re - S.im, C.im + S.re)
// X(0) = x(0) + sum s(p) is stored only after the fold has read the whole
// input, so the transform may run in place.
//
// Rounding, which the copies keep exactly:
// - SIMD single (SSE and up): two partial sums, pairs 1, 3, 5, ... into the
//   one that starts from x(0), pairs 2, 4, 6, ... into the other; then the
//   second is added to the first, and an odd P adds its last pair after that.
//   Every operation rounded to single.
// - SIMD double (SSE2 and up): one running sum in order, every operation
//   rounded to double.
// - x87 copies (generic single; SSE and generic double): one running sum in
//   order in extended precision, rounded to the element type when stored;
//   X(0) sums the unrounded s(p).
#include "engine/fft_direct.h"

#include <cstddef>
#include <cstdint>

#include "engine/fft_tables.h"
#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace {

// Extended-precision copy: roots only, root index r(p) = kp mod n advanced by
// k and reduced once.
template <class Real>
void direct_x87(const Real* x, Real* y, int32_t n, int32_t direction, const fft_direct_table* table,
                void* work) {
  using ext = long double;
  const std::ptrdiff_t len = n;
  const std::ptrdiff_t pairs = (len - 1) / 2;
  const fft_complex_t<Real>* w = fft_direct_roots<Real>(table);
  Real* rec = static_cast<Real*>(work);

  const ext x0_re = x[0];
  const ext x0_im = x[1];
  ext sum_re = x0_re;
  ext sum_im = x0_im;
  for (std::ptrdiff_t p = 1; p <= pairs; ++p) {
    const Real* a = x + 2 * p;
    const Real* b = x + 2 * (len - p);
    const ext s_re = static_cast<ext>(a[0]) + static_cast<ext>(b[0]);
    const ext s_im = static_cast<ext>(a[1]) + static_cast<ext>(b[1]);
    Real* q = rec + 4 * (p - 1);
    q[0] = static_cast<Real>(s_re);
    q[1] = static_cast<Real>(s_im);
    q[2] = static_cast<Real>(static_cast<ext>(a[0]) - static_cast<ext>(b[0]));
    q[3] = static_cast<Real>(static_cast<ext>(a[1]) - static_cast<ext>(b[1]));
    sum_re += s_re;
    sum_im += s_im;
  }
  y[0] = static_cast<Real>(sum_re);
  y[1] = static_cast<Real>(sum_im);

  for (std::ptrdiff_t k = 1; k <= pairs; ++k) {
    ext c_re = x0_re, c_im = x0_im, s_re = 0, s_im = 0;
    std::ptrdiff_t r = k;
    for (std::ptrdiff_t p = 1; p <= pairs; ++p) {
      const ext cr = w[r].re;
      const ext sr = w[r].im;
      const Real* q = rec + 4 * (p - 1);
      c_re += cr * static_cast<ext>(q[0]);
      c_im += cr * static_cast<ext>(q[1]);
      s_re += sr * static_cast<ext>(q[2]);
      s_im += sr * static_cast<ext>(q[3]);
      r += k;
      if (r >= len) r -= len;
    }
    Real* yk = y + 2 * k;
    Real* ynk = y + 2 * (len - k);
    if (direction > 0) {
      yk[0] = static_cast<Real>(c_re - s_im);
      yk[1] = static_cast<Real>(c_im + s_re);
      ynk[0] = static_cast<Real>(c_re + s_im);
      ynk[1] = static_cast<Real>(c_im - s_re);
    } else {
      yk[0] = static_cast<Real>(c_re + s_im);
      yk[1] = static_cast<Real>(c_im - s_re);
      ynk[0] = static_cast<Real>(c_re - s_im);
      ynk[1] = static_cast<Real>(c_im + s_re);
    }
  }
}

#if BVR_SIMD_SINGLE
// SSE single copy. One record per vector (s.re, s.im, d.re, d.im), multiplied
// by (cr, cr, sr, sr); the next root index is chain[r + k] / 2.
void direct_simd_c(const float* x, float* y, int32_t n, int32_t direction, const fft_direct_table* table,
                   void* work) {
  const std::ptrdiff_t len = n;
  const std::ptrdiff_t pairs = (len - 1) / 2;
  const float* w = reinterpret_cast<const float*>(fft_direct_roots<float>(table));
  const int32_t* chain = fft_direct_chain<float>(table, n);
  float* rec = static_cast<float*>(work);
  const __m128 zero = _mm_setzero_ps();

  auto load_pair = [&](const float* ptr) {
    const __m128 v = simd::load_lo(ptr);
    return _mm_movelh_ps(v, v);  // (re, im, re, im)
  };
  auto root = [&](std::ptrdiff_t r) {
    const __m128 v = simd::load_lo(w + 2 * r);
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 0, 0));  // (cr, cr, sr, sr)
  };

  // Fold; the upper lanes of x0 + s(1) + ... are not used.
  const __m128 negate_upper = _mm_set_ps(-0.0f, -0.0f, 0.0f, 0.0f);
  const __m128 x0 = simd::load_lo(x);
  __m128 sum0 = x0;
  for (std::ptrdiff_t p = 1; p <= pairs; ++p) {
    const __m128 a = load_pair(x + 2 * p);
    const __m128 b = load_pair(x + 2 * (len - p));
    const __m128 sd = _mm_add_ps(a, _mm_xor_ps(b, negate_upper));  // (a + b, a - b)
    simd::store<false>(rec + 4 * (p - 1), sd);
    sum0 = _mm_add_ps(sum0, sd);
  }
  simd::store_lo(y, sum0);

  // Output signs applied to (S.im, S.re, S.im, S.re) and added to (C, C).
  const __m128 sign = direction > 0 ? _mm_set_ps(-0.0f, 0.0f, 0.0f, -0.0f)
                                    : _mm_set_ps(0.0f, -0.0f, -0.0f, 0.0f);
  for (std::ptrdiff_t k = 1; k <= pairs; ++k) {
    __m128 odd = x0;  // (C.re, C.im, S.re, S.im), pairs 1, 3, 5, ...
    __m128 even = zero;  // pairs 2, 4, 6, ...
    std::ptrdiff_t r = k;
    std::ptrdiff_t p = 1;
    for (; p + 1 <= pairs; p += 2) {
      odd = _mm_add_ps(odd, _mm_mul_ps(simd::load<false>(rec + 4 * (p - 1)), root(r)));
      r = chain[r + k] >> 1;
      even = _mm_add_ps(even, _mm_mul_ps(simd::load<false>(rec + 4 * p), root(r)));
      r = chain[r + k] >> 1;
    }
    odd = _mm_add_ps(odd, even);
    if (p <= pairs) odd = _mm_add_ps(odd, _mm_mul_ps(simd::load<false>(rec + 4 * (p - 1)), root(r)));

    const __m128 c = _mm_shuffle_ps(odd, odd, _MM_SHUFFLE(1, 0, 1, 0));
    const __m128 s = _mm_shuffle_ps(odd, odd, _MM_SHUFFLE(2, 3, 2, 3));
    const __m128 out = _mm_add_ps(c, _mm_xor_ps(s, sign));
    simd::store_lo(y + 2 * k, out);
    simd::store_hi(y + 2 * (len - k), out);
  }
}
#endif

#if BVR_SIMD_DOUBLE
// SSE2 double copy. A record is two vectors, s and d; C and S are running
// sums in order; two pairs per loop pass.
void direct_simd_z(const double* x, double* y, int32_t n, int32_t direction, const fft_direct_table* table,
                   void* work) {
  const std::ptrdiff_t len = n;
  const std::ptrdiff_t pairs = (len - 1) / 2;
  const double* w = reinterpret_cast<const double*>(fft_direct_roots<double>(table));
  const int32_t* chain = fft_direct_chain<double>(table, n);
  double* rec = static_cast<double*>(work);

  // A root part in both lanes (one load-and-duplicate from SSE3 on).
  auto broadcast = [](const double* v) {
#if BVR_HAS_SSE3
    return simd::dup_sse3(v);
#else
    return _mm_set1_pd(*v);
#endif
  };

  const __m128d x0 = simd::load<false>(x);
  __m128d sum0 = x0;
  for (std::ptrdiff_t p = 1; p <= pairs; ++p) {
    const __m128d a = simd::load<false>(x + 2 * p);
    const __m128d b = simd::load<false>(x + 2 * (len - p));
    const __m128d s = _mm_add_pd(a, b);
    simd::store<false>(rec + 4 * (p - 1), s);
    simd::store<false>(rec + 4 * (p - 1) + 2, _mm_sub_pd(a, b));
    sum0 = _mm_add_pd(sum0, s);
  }
  simd::store<false>(y, sum0);

  // t = (-S.im, S.re) forward, (S.im, -S.re) backward; X(k) = C + t,
  // X(n-k) = C - t.
  const __m128d sign = direction > 0 ? _mm_set_pd(0.0, -0.0) : _mm_set_pd(-0.0, 0.0);
  for (std::ptrdiff_t k = 1; k <= pairs; ++k) {
    __m128d c = x0;
    __m128d s = _mm_setzero_pd();
    std::ptrdiff_t r = k;
    auto accumulate = [&](std::ptrdiff_t p) {
      const double* q = rec + 4 * (p - 1);
      c = _mm_add_pd(c, _mm_mul_pd(simd::load<false>(q), broadcast(w + 2 * r)));
      s = _mm_add_pd(s, _mm_mul_pd(simd::load<false>(q + 2), broadcast(w + 2 * r + 1)));
      r = chain[r + k] >> 1;
    };
    std::ptrdiff_t p = 1;
    for (; p + 1 <= pairs; p += 2) {
      accumulate(p);
      accumulate(p + 1);
    }
    if (p <= pairs) accumulate(p);

    const __m128d t = _mm_xor_pd(simd::swap_parts(s), sign);
    simd::store<false>(y + 2 * k, _mm_add_pd(c, t));
    simd::store<false>(y + 2 * (len - k), _mm_sub_pd(c, t));
  }
}
#endif

}  // namespace

void BVR_SFX(fft_direct_c)(const float* src, float* dst, int32_t n, int32_t direction,
                           const fft_direct_table* table, void* work) {
#if BVR_SIMD_SINGLE
  static_assert(traits::direct_index_chain_single, "the SIMD direct transform steps through the chain");
  direct_simd_c(src, dst, n, direction, table, work);
#else
  static_assert(!traits::direct_index_chain_single, "the x87 direct transform reads tables without chain");
  direct_x87<float>(src, dst, n, direction, table, work);
#endif
}

void BVR_SFX(fft_direct_z)(const double* src, double* dst, int32_t n, int32_t direction,
                           const fft_direct_table* table, void* work) {
#if BVR_SIMD_DOUBLE
  static_assert(traits::direct_index_chain_double, "the SIMD direct transform steps through the chain");
  direct_simd_z(src, dst, n, direction, table, work);
#else
  static_assert(!traits::direct_index_chain_double, "the x87 direct transform reads tables without chain");
  direct_x87<double>(src, dst, n, direction, table, work);
#endif
}

BVR_END
