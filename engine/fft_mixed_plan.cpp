// Mixed-radix plan builder, per build (see fft_mixed_plan.h). One procedure
// serves both precisions and every build; a build's traits choose the factor
// swap and the stage-twiddle layouts that its passes read.
#include "engine/fft_mixed_plan.h"

#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/fft_alloc.h"
#include "engine/fft_split_entry.h"
#include "engine/fft_tables.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

template <class Real>
fft_direct_table* radix_table(int32_t p, const fft_root_table* root, int32_t root_length) {
  if constexpr (sizeof(Real) == 4) return BVR_SFX(fft_factor_table_c)(p, root, root_length);
  else return BVR_SFX(fft_factor_table_z)(p, root, root_length);
}

// Reads the stage twiddles T(j, t) = root[d * t * (j & column_mask) * span]
// of one stage (the mask clears j mod F in a prime-factor plan, see
// fft_mixed_pfa).
template <class Real>
struct twiddle_source {
  const fft_complex_t<Real>* root;
  int64_t step;  // d * span
  int64_t column_mask = ~int64_t{0};
  fft_complex_t<Real> at(int64_t j, int64_t t) const { return root[step * t * (j & column_mask)]; }
};

// Column form: column j at complex index j * per, legs first .. r - 1.
template <class Real>
void fill_columns(fft_complex_t<Real>* out, const twiddle_source<Real>& tw, int32_t r, int32_t q, int32_t first) {
  const int64_t per = r - first;
  for (int64_t j = 0; j < q; ++j)
    for (int64_t t = first; t < r; ++t) out[j * per + (t - first)] = tw.at(j, t);
}

// The vector layouts' forms below are called only by the builds that keep
// them (traits::mixed_vector_layouts).

// Quad form (single precision): columns 4g .. 4g+3 at complex index 4g * per;
// per leg eight floats, the four real parts then the four imaginary parts.
[[maybe_unused]] inline void fill_quads(float* out, const twiddle_source<float>& tw, int32_t r, int32_t q,
                                        int32_t first) {
  const int64_t per = r - first;
  for (int64_t g = 0; 4 * g < q; ++g) {
    float* rec = out + 2 * (4 * g * per);
    for (int64_t t = first; t < r; ++t, rec += 8) {
      for (int64_t l = 0; l < 4; ++l) {
        const fft_complex_t<float> v = tw.at(4 * g + l, t);
        rec[l] = v.re;
        rec[4 + l] = v.im;
      }
    }
  }
}

// Pair form, interleaved (single precision): the column pairs (j0, j0 + 1),
// j0 = start, start + 2, ..., at complex index j0 * per; per leg the two
// twiddles one after the other.
[[maybe_unused]] inline void fill_pairs_interleaved(fft_complex_t<float>* out, const twiddle_source<float>& tw,
                                                    int32_t r, int32_t q, int32_t start) {
  const int64_t per = r - 1;
  for (int64_t j0 = start; j0 + 1 < q; j0 += 2) {
    fft_complex_t<float>* rec = out + j0 * per;
    for (int64_t t = 1; t < r; ++t, rec += 2) {
      rec[0] = tw.at(j0, t);
      rec[1] = tw.at(j0 + 1, t);
    }
  }
}

// Pair-split form (double precision): the column pairs (j0, j0 + 1),
// j0 = start, start + 2, ..., at complex index j0 * per; per leg four doubles:
// re T(j0), re T(j0 + 1), im T(j0), im T(j0 + 1).
[[maybe_unused]] inline void fill_pairs_split(double* out, const twiddle_source<double>& tw, int32_t r, int32_t q,
                                              int32_t first, int32_t start) {
  const int64_t per = r - first;
  for (int64_t j0 = start; j0 + 1 < q; j0 += 2) {
    double* rec = out + 2 * (j0 * per);
    for (int64_t t = first; t < r; ++t, rec += 4) {
      const fft_complex_t<double> a = tw.at(j0, t);
      const fft_complex_t<double> b = tw.at(j0 + 1, t);
      rec[0] = a.re;
      rec[1] = b.re;
      rec[2] = a.im;
      rec[3] = b.im;
    }
  }
}

// Ordered stage twiddles in the build's layout; returns the scratch need of
// the stage's generic passes in complex values (0 for radices up to 5).
template <class Real>
int32_t fill_ordered(void* block, const twiddle_source<Real>& tw, int32_t r, int32_t q, bool real_odd) {
  auto* out = static_cast<fft_complex_t<Real>*>(block);
  const bool generic = r > 5;
  const int32_t first = generic ? 0 : 1;
  if constexpr (!traits::mixed_vector_layouts) {
    fill_columns(out, tw, r, q, first);
    return generic ? r : 0;
  } else if constexpr (sizeof(Real) == 4) {
    if (q % 4 == 0) {
      fill_quads(reinterpret_cast<float*>(block), tw, r, q, first);
      return generic ? 4 * r : 0;
    }
    if (generic || real_odd) {
      fill_columns(out, tw, r, q, first);
      return generic ? r : 0;
    }
    // Paired columns from 0 (q = 2 mod 4), or from 1 (q odd: column 0 is
    // computed without twiddles and its slots are not written).
    fill_pairs_interleaved(out, tw, r, q, q % 2 == 0 ? 0 : 1);
    return 0;
  } else {
    if (q % 2 == 0) {
      fill_pairs_split(reinterpret_cast<double*>(block), tw, r, q, first, 0);
      return generic ? 2 * r : 0;
    }
    if (r == 3 && !real_odd) {
      fill_pairs_split(reinterpret_cast<double*>(block), tw, r, q, 1, 1);
      return 0;
    }
    fill_columns(out, tw, r, q, first);
    return generic ? r : 0;
  }
}

// Output positions of the last pass of a prime-factor plan of m = F * mf
// points (radix r, q columns, q even): for the column pairs (j, j + 1), j =
// 0, 2, .., and their outputs k = 0 .. r - 1, the offsets in reals of column
// j's output, (j + (mf - 1) * (j mod F) + k * q) mod m, and of column
// j + 1's, mf further on (mod m).
inline void fill_pfa_positions(int32_t* out, int32_t r, int32_t q, int32_t F) {
  const int64_t m = int64_t{r} * q, mf = m / F;
  for (int64_t j = 0; j + 1 < q; j += 2)
    for (int64_t k = 0; k < r; ++k, out += 2) {
      const int64_t pos = (j + (mf - 1) * (j % F) + k * q) % m;
      out[0] = static_cast<int32_t>(2 * pos);
      out[1] = static_cast<int32_t>(2 * ((pos + mf) % m));
    }
}

// The split entries of the fused last pass of an even real length's
// prime-factor plan with F = 2 (fft_mixed_pfa_split): radix r, q columns,
// m = r * q = 2 mf; the steps in the order of last_pfa_split (mr_simd_passes.h):
// group 0's outputs k = 1 .. (r-1)/2 with r - k, then for each group g = 1 ..
// of the pairs (g, q/2 - g) the outputs k = 0 .. r-1 of group q/2 - g. A step
// takes the entries of s, the lower index of its first pair, and mf - s. The
// split table is read in the build's layout (split_entry).
[[maybe_unused]] inline void fill_pfa_split(double* out, int32_t r, int32_t q, const double* split) {
  const int64_t m = int64_t{r} * q, mf = m / 2, groups = q / 2;
  auto put = [&](int64_t s) {
    const split_table_entry<double> lo = split_entry(split, s), hi = split_entry(split, mf - s);
    out[0] = lo.first;
    out[1] = hi.first;
    out[2] = lo.second;
    out[3] = hi.second;
    out += 4;
  };
  for (int64_t k = 1; 2 * k < r; ++k) put(k * q);
  for (int64_t g = 1; 2 * g < groups; ++g)
    for (int64_t k = 0; k < r; ++k) {
      // Output k of group q/2 - g meets output r - 1 - k of group g; the
      // lower index is group g's up to the middle output.
      if (2 * k >= r - 1) put(2 * g + (r - 1 - k) * q);
      else put(2 * (groups - g) + k * q);
    }
}

template <class Real>
bool store_work(fft_dft_spec_t<Real>* spec, int64_t bytes) {
  if (bytes > std::numeric_limits<int32_t>::max()) return false;
  spec->work_bytes = static_cast<int32_t>(bytes);
  return true;
}

template <class Real>
int32_t build(fft_dft_spec_t<Real>* spec, int32_t m, const fft_root_table* root, int32_t root_length) {
  using cplx = fft_complex_t<Real>;
  constexpr int64_t cbytes = static_cast<int64_t>(sizeof(cplx));
  constexpr int32_t group_limit = fft_mixed_group_limit<Real>;
  fft_factor_rec* st = spec->stages;
  const int32_t K = spec->stage_last;

  // 1. Short second-kind plans are ordered.
  if (m <= fft_mixed_second_kind_above<Real>) spec->second_kind_flag = 0;
  const bool ordered = spec->second_kind_flag == 0;

  // 2. The SIMD builds end an ordered plan with its 4 or its lone 2.
  if constexpr (traits::mixed_factor_swap) {
    if (ordered) {
      int32_t& last = st[K + 1].radix;
      int32_t* from = nullptr;
      if (st[0].radix == 4) from = &st[0].radix;
      else if (K + 1 > 1 && st[1].radix == 4) from = &st[1].radix;
      else if (st[0].radix == 2) from = &st[0].radix;
      if (from != nullptr) {
        const int32_t t = *from;
        *from = last;
        last = t;
      }
    }
  }

  const int32_t pfa = traits::mixed_vector_layouts ? fft_mixed_pfa(spec) : 0;

  // 3. Remaining and span.
  {
    int64_t q = m, s = 1;
    for (int32_t i = 0; i <= K; ++i) {
      q /= st[i].radix;
      st[i].remaining = static_cast<int32_t>(q);
      st[i].span = static_cast<int32_t>(s);
      s *= st[i].radix;
    }
  }

  // 4, 5. Radix tables, twiddle blocks, block counts.
  const int64_t d = root_length / m;
  const cplx* roots = fft_root_values<Real>(root);
  int64_t e = 1;
  int32_t g = 1;
  fft_direct_table* table = nullptr;
  int64_t f = 0;
  for (int32_t i = 0; i <= K; ++i) {
    fft_factor_rec& rec = st[i];
    const int32_t r = rec.radix;
    const int32_t q = rec.remaining;
    rec.block_count = static_cast<int32_t>(e);
    if (r > 5) {
      if (r != g) {
        table = radix_table<Real>(r, root, root_length);
        if (table == nullptr) return fft_sts_no_memory;
        g = r;
      }
      rec.radix_table = table;
      if (r > f) f = r;
    }
    if (i == K && q > 5) {
      if (q != g) {
        table = radix_table<Real>(q, root, root_length);
        if (table == nullptr) return fft_sts_no_memory;
        g = q;
      }
      st[K + 1].radix_table = table;
      if (q > f) f = q;
    }
    // The last pass of a prime-factor plan (stage 0 after a first pass, see
    // fft_mixed_pfa) reads its output positions behind its twiddles.
    const bool positions = pfa != 0 && i == 0;
    // An even real length's plan with F = 2 keeps the split entries of its
    // fused last pass behind the positions (fft_mixed_pfa_split).
    const bool split_steps = positions && pfa == 2 && spec->split_fwd != nullptr;
    const int64_t twiddle_bytes = int64_t{r} * q * cbytes;
    const int64_t block_bytes =
        split_steps ? (fft_mixed_pfa_split_offset(int64_t{r} * q) + 4 * ((int64_t{r} * q / 2 - 1) / 2)) * 8
                    : twiddle_bytes + (positions ? int64_t{r} * q * int64_t{sizeof(int32_t)} : 0);
    void* block = fft_engine_alloc(block_bytes);
    if (block == nullptr) return fft_sts_no_memory;
    rec.stage_twiddles = block;
    if (ordered) {
      const twiddle_source<Real> tw{roots, d * rec.span, pfa != 0 ? ~int64_t{pfa - 1} : ~int64_t{0}};
      const int64_t need = fill_ordered<Real>(block, tw, r, q, spec->real_odd_mixed_flag != 0);
      if (need > f) f = need;
    }
    if (positions)
      fill_pfa_positions(reinterpret_cast<int32_t*>(static_cast<char*>(block) + twiddle_bytes), r, q, pfa);
    if constexpr (sizeof(Real) == 8) {
      if (split_steps)
        fill_pfa_split(static_cast<double*>(block) + fft_mixed_pfa_split_offset(int64_t{r} * q), r, q,
                       static_cast<const double*>(spec->split_fwd));
    }
    if (i == K) break;
    e = int64_t{r} * q <= group_limit ? e * r : 1;
  }

  if (ordered) {
    // 6. Work: the pass buffer, the generic scratch and the alignment gap.
    if (!store_work(spec, (m + f) * cbytes + 64)) return fft_sts_no_memory;

    // 7. Digit permutation: the block offsets of the first pass.
    const int32_t B = st[K].block_count;
    auto* perm = static_cast<int32_t*>(fft_engine_alloc(int64_t{B} * int64_t{sizeof(int32_t)}));
    if (perm == nullptr) return fft_sts_no_memory;
    spec->digit_perm = perm;
    perm[0] = 0;
    int64_t l = 1;
    for (int32_t i = K - 1; i >= 0; --i) {
      const int32_t r = st[i].radix;
      if (l < B) {
        for (int32_t a = r - 1; a >= 0; --a)
          for (int64_t k = 0; k < l; ++k) perm[l * a + k] = r * perm[k] + a;
        l *= r;
      } else {
        for (int64_t k = 0; k < l; ++k) perm[k] *= r;
      }
    }
    return fft_sts_ok;
  }

  // 8. Scrambled plans: the stage twiddles of the digit-reversed columns.
  auto* P = static_cast<int32_t*>(fft_engine_alloc(int64_t{m} * int64_t{sizeof(int32_t)}));
  if (P == nullptr) return fft_sts_no_memory;
  spec->digit_perm = P;
  auto* S = static_cast<int32_t*>(fft_engine_alloc(int64_t{m} * int64_t{sizeof(int32_t)}));
  if (S == nullptr) return fft_sts_no_memory;
  for (int32_t k = 0; k < st[K].remaining; ++k) P[k] = k;
  for (int32_t i = K; i >= 0; --i) {
    const int32_t r = st[i].radix;
    const int32_t q = st[i].remaining;
    const int64_t step = d * st[i].span;
    const int32_t first = r > 5 ? 0 : 1;
    const int64_t per = r - first;
    auto* out = static_cast<cplx*>(st[i].stage_twiddles);
    for (int64_t j = 0; j < q; ++j)
      for (int64_t t = first; t < r; ++t) out[j * per + (t - first)] = roots[step * t * P[j]];
    for (int32_t j = 0; j < q; ++j) S[j] = P[j];
    for (int32_t j = 0; j < q; ++j)
      for (int32_t t = 0; t < r; ++t) P[r * j + t] = S[j] + t * q;
  }
  fft_aligned_free(S);
  {
    int64_t h = m / st[K].remaining;
    int64_t gcount = 1;
    for (int32_t j = K; j >= 0; --j) {
      st[j].block_count = static_cast<int32_t>(gcount);
      if (h <= group_limit || j == 1) gcount *= st[j].radix;
      h /= st[j].radix;
    }
  }
  // Only radices above 5 need scratch in the scrambled passes.
  int64_t fs = 0;
  for (int32_t i = 0; i <= K + 1; ++i)
    if (st[i].radix > 5 && st[i].radix > fs) fs = st[i].radix;
  if (!store_work(spec, fs > 0 ? fs * cbytes + 64 : 0)) return fft_sts_no_memory;
  fft_aligned_free(P);
  spec->digit_perm = nullptr;
  return fft_sts_ok;
}

}  // namespace

int32_t BVR_SFX(fft_mixed_radix_plan_c)(fft_dft_spec_s* spec, int32_t m, const fft_root_table* root,
                                        int32_t root_length) {
  return build<float>(spec, m, root, root_length);
}
int32_t BVR_SFX(fft_mixed_radix_plan_z)(fft_dft_spec_d* spec, int32_t m, const fft_root_table* root,
                                        int32_t root_length) {
  return build<double>(spec, m, root, root_length);
}

BVR_END
