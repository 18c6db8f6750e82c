// Blocks path and radix-2 combine stages of the SSE and generic builds: the
// x87 form (generic single and double, SSE double) and the SSE form (SSE
// single). The builds with SSE2 never meet a split entry of 0 (their column
// passes serve every level) and compile none of this.
#include "engine/pow2/pow2_blocks.h"

#include <cstddef>

#include "engine/fft_vector.h"
#include "engine/pow2/pow2_passes_c.h"
#include "engine/pow2/pow2_radix4.h"
#include "services/bvr_build.h"

BVR_BEGIN

#if !BVR_HAS_SSE2

namespace {

// ---------------------------------------------------------------------------
// x87 combine stages over interleaved data. Stage of half span h: the table
// step is d = n / 2h, so that w_2h^j = w_n^(j d); the first quarter of every
// block pair takes w^j, the second quarter -i w^j (w_n^(j d + n/4) = -i w^j),
// so only the first quarter circle is stored.
template <class Real, bool Fwd>
void combine_x87(Real* x, ptrdiff_t n, ptrdiff_t leaf, const Real* w, ptrdiff_t seg_reals) {
  const ptrdiff_t seg = seg_reals >= 2 ? seg_reals / 2 : 1;  // positions per segment
  for (ptrdiff_t h = leaf; 2 * h <= n; h *= 2) {
    const ptrdiff_t d = n / (2 * h);
    const ptrdiff_t half = h / 2;
    for (ptrdiff_t j0 = 0; j0 < half; j0 += seg) {
      const ptrdiff_t j1 = j0 + seg < half ? j0 + seg : half;
      for (ptrdiff_t b = 0; b < n; b += 2 * h) {
        Real* lo = x + 2 * b;
        Real* hi = lo + 2 * h;
        for (ptrdiff_t j = j0; j < j1; ++j) {
          const Real wr = w[2 * j * d], wi = w[2 * j * d + 1];
          // First quarter: t = w^j x[b + h + j].
          {
            const Real br = hi[2 * j], bi = hi[2 * j + 1];
            const Real tr = Fwd ? br * wr - bi * wi : br * wr + bi * wi;
            const Real ti = Fwd ? bi * wr + br * wi : bi * wr - br * wi;
            const Real ar = lo[2 * j], ai = lo[2 * j + 1];
            lo[2 * j] = ar + tr;
            lo[2 * j + 1] = ai + ti;
            hi[2 * j] = ar - tr;
            hi[2 * j + 1] = ai - ti;
          }
          // Second quarter: t = -i w^j x[b + h + h/2 + j] (+i and the
          // conjugate in the inverse).
          {
            const ptrdiff_t k = 2 * (j + half);
            const Real br = hi[k], bi = hi[k + 1];
            const Real pr = Fwd ? br * wr - bi * wi : br * wr + bi * wi;
            const Real pi = Fwd ? bi * wr + br * wi : bi * wr - br * wi;
            const Real tr = Fwd ? pi : -pi;
            const Real ti = Fwd ? -pr : pr;
            const Real ar = lo[k], ai = lo[k + 1];
            lo[k] = ar + tr;
            lo[k + 1] = ai + ti;
            hi[k] = ar - tr;
            hi[k + 1] = ai - ti;
          }
        }
      }
    }
  }
}

// The build's x87 leaf passes and scaling of one precision.
template <class Real>
struct x87_leaf;
template <>
struct x87_leaf<double> {
  using spec_type = fft_pow2_spec_d;
  static constexpr ptrdiff_t block = 512;
  static constexpr int32_t seg_reals = 128;
  template <bool Fwd>
  static void passes(double* p, const double* tw) {
    if constexpr (Fwd) BVR_SFX(fft_radix4_fwd_z)(p, int32_t{block}, tw);
    else BVR_SFX(fft_radix4_inv_z)(p, int32_t{block}, tw);
  }
  static void scale(double f, double* p, int32_t count) { BVR_SFX(fft_scale_vec_d)(f, p, count); }
};
#if !BVR_SIMD_SINGLE
template <>
struct x87_leaf<float> {
  using spec_type = fft_pow2_spec_s;
  static constexpr ptrdiff_t block = 1024;
  static constexpr int32_t seg_reals = 256;
  template <bool Fwd>
  static void passes(float* p, const float* tw) {
    if constexpr (Fwd) BVR_SFX(fft_radix4_fwd_c)(p, int32_t{block}, tw);
    else BVR_SFX(fft_radix4_inv_c)(p, int32_t{block}, tw);
  }
  static void scale(float f, float* p, int32_t count) { BVR_SFX(fft_scale_vec_s)(f, p, count); }
};
#endif

// x87 form: the leaf blocks from the last to the first, each scaled right
// after its transform when the direction asks for it, then the combine stages.
template <class Real, bool Fwd>
void blocks_x87(const typename x87_leaf<Real>::spec_type* spec, Real* data, int32_t count) {
  using leaf = x87_leaf<Real>;
  const ptrdiff_t n = count;
  const auto* tw = static_cast<const Real*>(spec->twiddles);
  const bool scaled = (Fwd ? spec->fwd_scale_flag : spec->inv_scale_flag) != 0;
  for (ptrdiff_t b = n / leaf::block; b-- > 0;) {
    Real* p = data + 2 * b * leaf::block;
    leaf::template passes<Fwd>(p, tw);
    if (scaled) leaf::scale(spec->scale, p, int32_t{2 * leaf::block});
  }
  combine_x87<Real, Fwd>(data, n, leaf::block, static_cast<const Real*>(spec->combine_twiddles), leaf::seg_reals);
}

}  // namespace

#endif  // !BVR_HAS_SSE2

// The SSE build's own blocks form: single precision packed while double stays
// on the x87 unit.
#if BVR_BUILD_IS_SSE

namespace {

// ---------------------------------------------------------------------------
// SSE combine stage: joins the halves of m split-layout values, four
// positions per step; positions m/4 .. m/2 - 1 read the table again from its
// start and take the extra factor -i (+i in the inverse).
template <bool Fwd, bool Aligned>
void combine_c_sse_to(float* x, ptrdiff_t m, const float* table, int32_t interleave) {
  using namespace pow2c;
  const ptrdiff_t s = m;  // floats between the halves (m/2 elements)
  for (ptrdiff_t quarter = 0; quarter < 2; ++quarter) {
    const float* w = table;
    const ptrdiff_t from = quarter * (m / 2), to = from + m / 2;  // float offsets of m/4 elements
    for (ptrdiff_t o = from; o < to; o += 8, w += 8) {
      _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(w) + 32), _MM_HINT_NTA);
      _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(x + o + s) + 32), _MM_HINT_NTA);
      _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(x + o) + 64), _MM_HINT_NTA);
      const v4 ar = load<Aligned>(x + o), ai = load<Aligned>(x + o + 4);
      v4 tr, ti;
      cmul<Fwd>(load<Aligned>(x + o + s), load<Aligned>(x + o + s + 4), _mm_load_ps(w), _mm_load_ps(w + 4), tr, ti);
      if (quarter == 1) {
        // -i t = (ti, -tr); +i t = (-ti, tr).
        const v4 zero = _mm_setzero_ps();
        const v4 nr = Fwd ? ti : sub(zero, ti);
        const v4 ni = Fwd ? sub(zero, tr) : tr;
        tr = nr;
        ti = ni;
      }
      const v4 yr = add(ar, tr), yi = add(ai, ti), zr = sub(ar, tr), zi = sub(ai, ti);
      store_group<Aligned>(x + o, yr, yi, interleave);
      store_group<Aligned>(x + o + s, zr, zi, interleave);
    }
  }
}

template <bool Fwd>
void combine_c_sse(float* x, int32_t m, const float* table, int32_t interleave) {
  if (simd::aligned16(x)) combine_c_sse_to<Fwd, true>(x, m, table, interleave);
  else combine_c_sse_to<Fwd, false>(x, m, table, interleave);
}

// SSE form, one step of length m: two leaves of 1024 values, or two steps of
// m/2 with the table that follows the one of m; then the combine stage.
template <bool Fwd>
void blocks_rec_c_sse(const fft_pow2_spec_s* spec, float* data, int32_t m, const float* table, void* work,
                      int32_t interleave) {
  const ptrdiff_t h = m / 2;
  if (h == 1024) {
    const auto* tw = static_cast<const float*>(spec->twiddles);
    const bool scaled = (Fwd ? spec->fwd_scale_flag : spec->inv_scale_flag) != 0;
    for (ptrdiff_t half = 0; half < 2; ++half) {
      float* p = data + 2 * h * half;
      if constexpr (Fwd) fft_radix4_fwd_c_sse(p, 1024, tw, static_cast<float*>(work), 0);
      else fft_radix4_inv_c_sse(p, 1024, tw, static_cast<float*>(work), 0);
      if (scaled) fft_scale_vec_s_sse(spec->scale, p, 2048);
    }
  } else {
    const float* next = table + m / 2;  // m/4 complex values further on
    blocks_rec_c_sse<Fwd>(spec, data, static_cast<int32_t>(h), next, work, 0);
    blocks_rec_c_sse<Fwd>(spec, data + 2 * h, static_cast<int32_t>(h), next, work, 0);
  }
  combine_c_sse<Fwd>(data, m, table, interleave);
}

}  // namespace

void fft_combine_radix2_fwd_c_sse(float* data, int32_t m, const float* table, int32_t interleave) {
  combine_c_sse<true>(data, m, table, interleave);
}
void fft_combine_radix2_inv_c_sse(float* data, int32_t m, const float* table, int32_t interleave) {
  combine_c_sse<false>(data, m, table, interleave);
}
void fft_split_fwd_blocks_rec_c_sse(const fft_pow2_spec_s* spec, float* data, int32_t m, const float* table,
                                    void* work, int32_t interleave) {
  blocks_rec_c_sse<true>(spec, data, m, table, work, interleave);
}
void fft_split_inv_blocks_rec_c_sse(const fft_pow2_spec_s* spec, float* data, int32_t m, const float* table,
                                    void* work, int32_t interleave) {
  blocks_rec_c_sse<false>(spec, data, m, table, work, interleave);
}
void fft_split_fwd_blocks_c_sse(const fft_pow2_spec_s* spec, float* data, int32_t n, void* work) {
  blocks_rec_c_sse<true>(spec, data, n, static_cast<const float*>(spec->combine_twiddles), work, 1);
}
void fft_split_inv_blocks_c_sse(const fft_pow2_spec_s* spec, float* data, int32_t n, void* work) {
  blocks_rec_c_sse<false>(spec, data, n, static_cast<const float*>(spec->combine_twiddles), work, 1);
}
void fft_split_fwd_blocks_z_sse(const fft_pow2_spec_d* spec, double* data, int32_t n, void*) {
  blocks_x87<double, true>(spec, data, n);
}
void fft_split_inv_blocks_z_sse(const fft_pow2_spec_d* spec, double* data, int32_t n, void*) {
  blocks_x87<double, false>(spec, data, n);
}
void fft_combine_radix2_fwd_z_sse(double* data, int32_t n, int32_t leaf, const double* table, int32_t seg_reals) {
  combine_x87<double, true>(data, n, leaf, table, seg_reals);
}
void fft_combine_radix2_inv_z_sse(double* data, int32_t n, int32_t leaf, const double* table, int32_t seg_reals) {
  combine_x87<double, false>(data, n, leaf, table, seg_reals);
}

#endif  // BVR_BUILD_IS_SSE

#if BVR_BUILD_IS_GEN

void fft_split_fwd_blocks_c_gen(const fft_pow2_spec_s* spec, float* data, int32_t n, void*) {
  blocks_x87<float, true>(spec, data, n);
}
void fft_split_inv_blocks_c_gen(const fft_pow2_spec_s* spec, float* data, int32_t n, void*) {
  blocks_x87<float, false>(spec, data, n);
}
void fft_split_fwd_blocks_z_gen(const fft_pow2_spec_d* spec, double* data, int32_t n, void*) {
  blocks_x87<double, true>(spec, data, n);
}
void fft_split_inv_blocks_z_gen(const fft_pow2_spec_d* spec, double* data, int32_t n, void*) {
  blocks_x87<double, false>(spec, data, n);
}
void fft_combine_radix2_fwd_c(float* data, int32_t n, int32_t leaf, const float* table, int32_t seg_reals) {
  combine_x87<float, true>(data, n, leaf, table, seg_reals);
}
void fft_combine_radix2_inv_c(float* data, int32_t n, int32_t leaf, const float* table, int32_t seg_reals) {
  combine_x87<float, false>(data, n, leaf, table, seg_reals);
}
void fft_combine_radix2_fwd_z(double* data, int32_t n, int32_t leaf, const double* table, int32_t seg_reals) {
  combine_x87<double, true>(data, n, leaf, table, seg_reals);
}
void fft_combine_radix2_inv_z(double* data, int32_t n, int32_t leaf, const double* table, int32_t seg_reals) {
  combine_x87<double, false>(data, n, leaf, table, seg_reals);
}

#endif  // BVR_BUILD_IS_GEN

BVR_END
