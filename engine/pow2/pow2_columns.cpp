// Column passes of the split driver: the gather, radix-4 and
// radix-2 column passes and scatter of the SSE2, SSE3 and SSSE3 builds (one
// body, both precisions), and the SSE build's transposing twiddled gather and
// its scatter (single precision). The generic build, and the SSE build in
// double precision, keep their column step inside the driver.
#include "engine/pow2/pow2_columns.h"

#include <cstddef>

#include "engine/pow2/pow2_passes_c.h"
#include "engine/pow2/pow2_passes_z.h"
#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

#if BVR_HAS_SSE2

using simd::aligned16;
using simd::load_i;
using simd::store_i;

// Rows of `bytes` bytes (a multiple of 64) moved between a strided array and
// a contiguous aligned buffer, 64 bytes per step.
template <bool AlignedStrided>
inline void rows_in(const char* src, char* buf, ptrdiff_t stride_bytes, ptrdiff_t rows, ptrdiff_t bytes) {
  for (ptrdiff_t t = 0; t < rows; ++t) {
    const char* s = src + t * stride_bytes;
    char* d = buf + t * bytes;
    for (ptrdiff_t o = 0; o < bytes; o += 64) {
      const __m128i v0 = load_i<AlignedStrided>(s + o), v1 = load_i<AlignedStrided>(s + o + 16);
      const __m128i v2 = load_i<AlignedStrided>(s + o + 32), v3 = load_i<AlignedStrided>(s + o + 48);
      store_i<true>(d + o, v0);
      store_i<true>(d + o + 16, v1);
      store_i<true>(d + o + 32, v2);
      store_i<true>(d + o + 48, v3);
    }
  }
}

template <bool AlignedStrided>
inline void rows_out(char* dst, const char* buf, ptrdiff_t stride_bytes, ptrdiff_t rows, ptrdiff_t bytes) {
  for (ptrdiff_t t = 0; t < rows; ++t) {
    char* d = dst + t * stride_bytes;
    const char* s = buf + t * bytes;
    for (ptrdiff_t o = 0; o < bytes; o += 64) {
      for (ptrdiff_t h = 0; h < 64; h += 16) {
        store_i<AlignedStrided>(d + o + h, load_i<true>(s + o + h));
      }
    }
  }
}

// Split groups of the buffer turned into interleaved pairs while they go out:
// single precision (r0 r1 r2 r3 | i0 i1 i2 i3) -> (r0 i0 r1 i1)(r2 i2 r3 i3).
template <bool AlignedStrided>
inline void rows_out_interleave_c(float* dst, const float* buf, ptrdiff_t stride, ptrdiff_t rows, ptrdiff_t cols) {
  for (ptrdiff_t t = 0; t < rows; ++t) {
    float* d = dst + 2 * t * stride;
    const float* s = buf + 2 * t * cols;
    for (ptrdiff_t o = 0; o < 2 * cols; o += 8) {
      const __m128 r = _mm_load_ps(s + o), i = _mm_load_ps(s + o + 4);
      simd::store<AlignedStrided>(d + o, _mm_unpacklo_ps(r, i));
      simd::store<AlignedStrided>(d + o + 4, _mm_unpackhi_ps(r, i));
    }
  }
}

// Double precision (r0 r1 | i0 i1) -> (r0 i0)(r1 i1).
template <bool AlignedStrided>
inline void rows_out_interleave_z(double* dst, const double* buf, ptrdiff_t stride, ptrdiff_t rows,
                                  ptrdiff_t cols) {
  for (ptrdiff_t t = 0; t < rows; ++t) {
    double* d = dst + 2 * t * stride;
    const double* s = buf + 2 * t * cols;
    for (ptrdiff_t o = 0; o < 2 * cols; o += 4) {
      const __m128d r = _mm_load_pd(s + o), i = _mm_load_pd(s + o + 2);
      simd::store<AlignedStrided>(d + o, _mm_unpacklo_pd(r, i));
      simd::store<AlignedStrided>(d + o + 2, _mm_unpackhi_pd(r, i));
    }
  }
}

template <class Real>
void gather(const Real* src, Real* work, int32_t stride, int32_t rows, int32_t cols) {
  const auto* s = reinterpret_cast<const char*>(src);
  auto* w = reinterpret_cast<char*>(work);
  const ptrdiff_t sb = ptrdiff_t{stride} * 2 * ptrdiff_t{sizeof(Real)};
  const ptrdiff_t bytes = ptrdiff_t{cols} * 2 * ptrdiff_t{sizeof(Real)};
  // The stride is a multiple of 64 bytes: every row shares the first one's
  // alignment.
  if (aligned16(src)) rows_in<true>(s, w, sb, rows, bytes);
  else rows_in<false>(s, w, sb, rows, bytes);
}

template <class Real>
void scatter(Real* dst, const Real* work, int32_t stride, int32_t rows, int32_t cols, int32_t interleave) {
  const bool al = aligned16(dst);
  if (interleave == 1) {
    if constexpr (sizeof(Real) == 4) {
      if (al) rows_out_interleave_c<true>(dst, work, stride, rows, cols);
      else rows_out_interleave_c<false>(dst, work, stride, rows, cols);
    } else {
      if (al) rows_out_interleave_z<true>(dst, work, stride, rows, cols);
      else rows_out_interleave_z<false>(dst, work, stride, rows, cols);
    }
    return;
  }
  auto* d = reinterpret_cast<char*>(dst);
  const auto* w = reinterpret_cast<const char*>(work);
  const ptrdiff_t sb = ptrdiff_t{stride} * 2 * ptrdiff_t{sizeof(Real)};
  const ptrdiff_t bytes = ptrdiff_t{cols} * 2 * ptrdiff_t{sizeof(Real)};
  if (al) rows_out<true>(d, w, sb, rows, bytes);
  else rows_out<false>(d, w, sb, rows, bytes);
}

// Radix-4 column pass, single precision: four positions (one split group per
// quarter) and one 96-byte record per step.
template <bool Fwd>
void cols_radix4_c(const float* in, float* out, int32_t span, int32_t blocks, const float* records) {
  using namespace pow2c;
  const ptrdiff_t d = span;
  const ptrdiff_t s = 2 * d;  // floats between quarters
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const float* t = records;
    const ptrdiff_t base = 4 * s * b;
    for (ptrdiff_t o = base; o < base + s; o += 8, t += 24) {
      v4 a0r = _mm_load_ps(in + o), a0i = _mm_load_ps(in + o + 4);
      v4 a1r = _mm_load_ps(in + o + s), a1i = _mm_load_ps(in + o + s + 4);
      v4 a2r = _mm_load_ps(in + o + 2 * s), a2i = _mm_load_ps(in + o + 2 * s + 4);
      v4 a3r = _mm_load_ps(in + o + 3 * s), a3i = _mm_load_ps(in + o + 3 * s + 4);
      r4<Fwd>(a0r, a0i, a1r, a1i, a2r, a2i, a3r, a3i, _mm_load_ps(t), _mm_load_ps(t + 4), _mm_load_ps(t + 8),
              _mm_load_ps(t + 12), _mm_load_ps(t + 16), _mm_load_ps(t + 20));
      _mm_store_ps(out + o, a0r), _mm_store_ps(out + o + 4, a0i);
      _mm_store_ps(out + o + s, a1r), _mm_store_ps(out + o + s + 4, a1i);
      _mm_store_ps(out + o + 2 * s, a2r), _mm_store_ps(out + o + 2 * s + 4, a2i);
      _mm_store_ps(out + o + 3 * s, a3r), _mm_store_ps(out + o + 3 * s + 4, a3i);
    }
  }
}

template <bool Fwd>
void cols_radix2_c(const float* in, float* out, int32_t span, int32_t blocks, const float* records) {
  using namespace pow2c;
  const ptrdiff_t s = 2 * ptrdiff_t{span};  // floats between the halves
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const float* t = records;
    const ptrdiff_t base = 2 * s * b;
    for (ptrdiff_t o = base; o < base + s; o += 8, t += 8) {
      const v4 x0r = _mm_load_ps(in + o), x0i = _mm_load_ps(in + o + 4);
      v4 yr, yi;
      cmul<Fwd>(_mm_load_ps(in + o + s), _mm_load_ps(in + o + s + 4), _mm_load_ps(t), _mm_load_ps(t + 4), yr, yi);
      _mm_store_ps(out + o, add(x0r, yr)), _mm_store_ps(out + o + 4, add(x0i, yi));
      _mm_store_ps(out + o + s, sub(x0r, yr)), _mm_store_ps(out + o + s + 4, sub(x0i, yi));
    }
  }
}

// Radix-4 column pass, double precision: two positions per quarter and one
// 96-byte record per step.
template <bool Fwd>
void cols_radix4_z(const double* in, double* out, int32_t span, int32_t blocks, const double* records) {
  using namespace pow2z;
  const ptrdiff_t s = 2 * ptrdiff_t{span};  // doubles between quarters
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const double* t = records;
    const ptrdiff_t base = 4 * s * b;
    for (ptrdiff_t o = base; o < base + s; o += 4, t += 12) {
      v2 a0r = _mm_load_pd(in + o), a0i = _mm_load_pd(in + o + 2);
      v2 a1r = _mm_load_pd(in + o + s), a1i = _mm_load_pd(in + o + s + 2);
      v2 a2r = _mm_load_pd(in + o + 2 * s), a2i = _mm_load_pd(in + o + 2 * s + 2);
      v2 a3r = _mm_load_pd(in + o + 3 * s), a3i = _mm_load_pd(in + o + 3 * s + 2);
      r4<Fwd>(a0r, a0i, a1r, a1i, a2r, a2i, a3r, a3i, t);
      _mm_store_pd(out + o, a0r), _mm_store_pd(out + o + 2, a0i);
      _mm_store_pd(out + o + s, a1r), _mm_store_pd(out + o + s + 2, a1i);
      _mm_store_pd(out + o + 2 * s, a2r), _mm_store_pd(out + o + 2 * s + 2, a2i);
      _mm_store_pd(out + o + 3 * s, a3r), _mm_store_pd(out + o + 3 * s + 2, a3i);
    }
  }
}

template <bool Fwd>
void cols_radix2_z(const double* in, double* out, int32_t span, int32_t blocks, const double* records) {
  using namespace pow2z;
  const ptrdiff_t s = 2 * ptrdiff_t{span};
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const double* t = records;
    const ptrdiff_t base = 2 * s * b;
    for (ptrdiff_t o = base; o < base + s; o += 4, t += 4) {
      const v2 x0r = _mm_load_pd(in + o), x0i = _mm_load_pd(in + o + 2);
      v2 yr, yi;
      cmul<Fwd>(_mm_load_pd(in + o + s), _mm_load_pd(in + o + s + 2), _mm_load_pd(t), _mm_load_pd(t + 2), yr, yi);
      _mm_store_pd(out + o, add(x0r, yr)), _mm_store_pd(out + o + 2, add(x0i, yi));
      _mm_store_pd(out + o + s, sub(x0r, yr)), _mm_store_pd(out + o + s + 2, sub(x0i, yi));
    }
  }
}

#endif  // BVR_HAS_SSE2

// The SSE build's own column form: single precision packed while double
// stays on the x87 unit, gather records in split layout.
#if BVR_BUILD_IS_SSE

// The SSE build's twiddled gather: four rows of the four columns per step,
// each row's split group multiplied lane by lane by its record, transposed
// into the four column vectors as interleaved pairs.
template <bool Fwd>
void gather_twiddle_c(const float* src, float* work, const float* records, ptrdiff_t stride, ptrdiff_t rows) {
  using namespace pow2c;
  for (ptrdiff_t t = 0; t < rows; t += 4) {
    v4 pr[4], pi[4];
    for (ptrdiff_t k = 0; k < 4; ++k) {
      const float* p = src + 2 * (t + k) * stride;
      const float* w = records + 8 * (t + k);
      // The next step's rows, without keeping them in the cache hierarchy
      // (the address is only a hint and never dereferenced).
      _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) + uintptr_t(32 * stride)),
                   _MM_HINT_NTA);
      cmul<Fwd>(load<false>(p), load<false>(p + 4), _mm_load_ps(w), _mm_load_ps(w + 4), pr[k], pi[k]);
    }
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(records + 8 * t) + 128), _MM_HINT_NTA);
    _MM_TRANSPOSE4_PS(pr[0], pr[1], pr[2], pr[3]);
    _MM_TRANSPOSE4_PS(pi[0], pi[1], pi[2], pi[3]);
    for (ptrdiff_t i = 0; i < 4; ++i) {
      float* out = work + 2 * (i * rows + t);
      _mm_store_ps(out, _mm_unpacklo_ps(pr[i], pi[i]));
      _mm_store_ps(out + 4, _mm_unpackhi_ps(pr[i], pi[i]));
    }
  }
}

// The SSE build's scatter: four rows per step, the split column vectors
// transposed back into the rows.
void scatter_c_sse(float* dst, const float* work, ptrdiff_t stride, ptrdiff_t rows, int32_t interleave) {
  using namespace pow2c;
  for (ptrdiff_t t = 0; t < rows; t += 4) {
    v4 cr[4], ci[4];
    for (ptrdiff_t i = 0; i < 4; ++i) {
      const float* in = work + 2 * (i * rows + t);
      cr[i] = _mm_load_ps(in);
      ci[i] = _mm_load_ps(in + 4);
    }
    _MM_TRANSPOSE4_PS(cr[0], cr[1], cr[2], cr[3]);
    _MM_TRANSPOSE4_PS(ci[0], ci[1], ci[2], ci[3]);
    for (ptrdiff_t k = 0; k < 4; ++k) {
      store_group<false>(dst + 2 * (t + k) * stride, cr[k], ci[k], interleave);
    }
  }
}

#endif  // BVR_BUILD_IS_SSE

}  // namespace

#if BVR_HAS_SSE2

void BVR_SFX(fft_split_cols_gather_c)(const float* src, float* work, int32_t stride, int32_t rows, int32_t cols) {
  gather(src, work, stride, rows, cols);
}
void BVR_SFX(fft_split_cols_gather_z)(const double* src, double* work, int32_t stride, int32_t rows, int32_t cols) {
  gather(src, work, stride, rows, cols);
}
void BVR_SFX(fft_split_cols_scatter_c)(float* dst, const float* work, int32_t stride, int32_t rows, int32_t cols,
                                       int32_t interleave) {
  scatter(dst, work, stride, rows, cols, interleave);
}
void BVR_SFX(fft_split_cols_scatter_z)(double* dst, const double* work, int32_t stride, int32_t rows, int32_t cols,
                                       int32_t interleave) {
  scatter(dst, work, stride, rows, cols, interleave);
}
void BVR_SFX(fft_split_cols_radix4_fwd_c)(const float* in, float* out, int32_t d, int32_t g, const float* records) {
  cols_radix4_c<true>(in, out, d, g, records);
}
void BVR_SFX(fft_split_cols_radix4_inv_c)(const float* in, float* out, int32_t d, int32_t g, const float* records) {
  cols_radix4_c<false>(in, out, d, g, records);
}
void BVR_SFX(fft_split_cols_radix2_fwd_c)(const float* in, float* out, int32_t d, int32_t g, const float* records) {
  cols_radix2_c<true>(in, out, d, g, records);
}
void BVR_SFX(fft_split_cols_radix2_inv_c)(const float* in, float* out, int32_t d, int32_t g, const float* records) {
  cols_radix2_c<false>(in, out, d, g, records);
}
void BVR_SFX(fft_split_cols_radix4_fwd_z)(const double* in, double* out, int32_t d, int32_t g,
                                          const double* records) {
  cols_radix4_z<true>(in, out, d, g, records);
}
void BVR_SFX(fft_split_cols_radix4_inv_z)(const double* in, double* out, int32_t d, int32_t g,
                                          const double* records) {
  cols_radix4_z<false>(in, out, d, g, records);
}
void BVR_SFX(fft_split_cols_radix2_fwd_z)(const double* in, double* out, int32_t d, int32_t g,
                                          const double* records) {
  cols_radix2_z<true>(in, out, d, g, records);
}
void BVR_SFX(fft_split_cols_radix2_inv_z)(const double* in, double* out, int32_t d, int32_t g,
                                          const double* records) {
  cols_radix2_z<false>(in, out, d, g, records);
}

#endif  // BVR_HAS_SSE2

#if BVR_BUILD_IS_SSE

void fft_split_cols_gather_twiddle_c_sse(const float* src, float* work, const float* records, int32_t forward,
                                         int32_t stride, int32_t rows) {
  if (forward == 1) gather_twiddle_c<true>(src, work, records, stride, rows);
  else gather_twiddle_c<false>(src, work, records, stride, rows);
}

void fft_split_cols_scatter_c_sse(float* dst, const float* work, int32_t stride, int32_t rows, int32_t interleave) {
  scatter_c_sse(dst, work, stride, rows, interleave);
}

#endif  // BVR_BUILD_IS_SSE

BVR_END
