// Real mixed-radix transform (see fft_real_mixed.h), one copy per build.
//
// Plan: factors r_0 <= .. <= r_(f-1) in the spec's stages, K = stage_last =
// f - 2; record i <= K holds radix r_i, remaining, span and block_count,
// L_i = r_i remaining_i; record K + 1 holds r_(f-1) and, above 5, its radix
// table. Between stages every sub-spectrum is a block of L_i reals in PERM
// order, the r_i sub-spectra of one combination side by side.
//
// Forward: the first stage (length-r_(f-1) butterflies reading the sequence
// through span and digit_perm), then twiddled stages K down to 0. Backward:
// twiddled stages 0 .. K, then the last stage writing the sequence.
// At depth d the stages d .. K run breadth first when L_d <= T and d < K;
// when L_d > T the r_d sub-transforms of stage d are finished one after the
// other (depth first) before stage d runs on them; the two innermost factors
// always run as one first/last stage and one twiddled stage. The buffer
// order is chosen up front so that the final stage lands in the destination
// and no stage writes the array it reads.
//
// Work, in reals from the aligned base W: the top level uses [0, n) (and
// [n, 2n) for the in-place breadth-first run of an odd stage_last), depth d
// uses L_d reals behind the areas of depth d - 1, and the generic radices'
// scratch starts behind the last area in use; 2n + 2g reals suffice since
// L_(d+1) <= L_d / 3.
#include "real/fft_real_mixed.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/fft_mixed_plan.h"
#include "real/fft_real_radix.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace {

// The members of a precision (suffix P: d or s).
template <class Real>
struct butterflies;
#define REAL_MIXED_MEMBERS(Real, P) \
  template <> \
  struct butterflies<Real> { \
    static constexpr auto fwd_first3 = &BVR_SFX(fft_real_fwd_radix3_first_##P); \
    static constexpr auto fwd_first5 = &BVR_SFX(fft_real_fwd_radix5_first_##P); \
    static constexpr auto fwd_firstg = &fft_real_fwd_radixg_first_##P; \
    static constexpr auto fwd3 = &BVR_SFX(fft_real_fwd_radix3_##P); \
    static constexpr auto fwd5 = &BVR_SFX(fft_real_fwd_radix5_##P); \
    static constexpr auto fwdg = &fft_real_fwd_radixg_##P; \
    static constexpr auto bwd_last3 = &BVR_SFX(fft_real_bwd_radix3_last_##P); \
    static constexpr auto bwd_last5 = &BVR_SFX(fft_real_bwd_radix5_last_##P); \
    static constexpr auto bwd_lastg = &BVR_SFX(fft_real_bwd_radixg_last_##P); \
    static constexpr auto bwd3 = &BVR_SFX(fft_real_bwd_radix3_##P); \
    static constexpr auto bwd5 = &BVR_SFX(fft_real_bwd_radix5_##P); \
    static constexpr auto bwdg = &BVR_SFX(fft_real_bwd_radixg_##P); \
    static constexpr auto fwd_rec = &BVR_SFX(fft_real_fwd_mixed_rec_##P); \
    static constexpr auto bwd_rec = &BVR_SFX(fft_real_bwd_mixed_rec_##P); \
  };
REAL_MIXED_MEMBERS(double, d)
REAL_MIXED_MEMBERS(float, s)
#undef REAL_MIXED_MEMBERS

// The stage calls of one spec: each picks the radix-3, radix-5 or generic
// member and, for the generic one, loops over the blocks.
template <class Real>
struct plan {
  using ops = butterflies<Real>;
  static constexpr int32_t limit = fft_mixed_group_limit<Real>;
  const fft_dft_spec_t<Real>* spec;
  int32_t K;

  explicit plan(const fft_dft_spec_t<Real>* s) : spec(s), K(s->stage_last) {}
  const fft_factor_rec& rec(int32_t i) const { return spec->stages[i]; }
  std::ptrdiff_t len(int32_t i) const { return std::ptrdiff_t{rec(i).radix} * rec(i).remaining; }
  int32_t inner() const { return rec(K).remaining; }  // r_(f-1)
  int32_t first_blocks() const { return rec(K).block_count; }

  // Forward first stage: `blocks` groups of r_K butterflies of radix r_(f-1)
  // from x (offsets digit_perm) into y (one group after the other).
  void first(const Real* x, Real* y, int32_t blocks, Real* scratch) const {
    const fft_factor_rec& r = rec(K);
    const int32_t p = inner();
    if (p == 3) ops::fwd_first3(x, r.span, y, r.radix, blocks, spec->digit_perm);
    else if (p == 5) ops::fwd_first5(x, r.span, y, r.radix, blocks, spec->digit_perm);
    else
      for (std::ptrdiff_t b = 0; b < blocks; ++b)
        ops::fwd_firstg(x + spec->digit_perm[b], r.span, y + b * len(K), p, r.radix, rec(K + 1).radix_table, scratch);
  }
  // Backward last stage, the transpose of first().
  void last(const Real* y, Real* x, int32_t blocks, Real* scratch) const {
    const fft_factor_rec& r = rec(K);
    const int32_t p = inner();
    if (p == 3) ops::bwd_last3(y, r.span, x, r.radix, blocks, spec->digit_perm);
    else if (p == 5) ops::bwd_last5(y, r.span, x, r.radix, blocks, spec->digit_perm);
    else
      for (std::ptrdiff_t b = 0; b < blocks; ++b)
        ops::bwd_lastg(y + b * len(K), r.span, x + spec->digit_perm[b], p, r.radix, rec(K + 1).radix_table, scratch);
  }
  // Twiddled stage i over `blocks` blocks of L_i reals.
  template <bool Fwd>
  void stage(int32_t i, const Real* in, Real* out, int32_t blocks, Real* scratch) const {
    const fft_factor_rec& r = rec(i);
    const auto three = Fwd ? ops::fwd3 : ops::bwd3;
    const auto five = Fwd ? ops::fwd5 : ops::bwd5;
    const auto generic = Fwd ? ops::fwdg : ops::bwdg;
    if (r.radix == 3) three(in, out, r.remaining, blocks, r.stage_twiddles);
    else if (r.radix == 5) five(in, out, r.remaining, blocks, r.stage_twiddles);
    else
      for (std::ptrdiff_t b = 0; b < blocks; ++b)
        generic(in + b * len(i), out + b * len(i), r.radix, r.remaining, r.radix_table, r.stage_twiddles, scratch);
  }

  // Forward, stages d .. K breadth first: first stage from x into a, then
  // stages K .. d alternating between a and b, stage d writing `out`.
  void fwd_breadth(int32_t d, const Real* x, Real* a, Real* b, Real* out, Real* scratch) const {
    first(x, a, first_blocks(), scratch);
    Real* cur = a;
    Real* other = b;
    for (int32_t i = K; i >= d; --i) {
      Real* dst = i == d ? out : other;
      stage<true>(i, cur, dst, rec(i).block_count, scratch);
      other = cur;
      cur = dst;
    }
  }
  // Backward, stages d .. K breadth first from x, alternating between a and
  // b (stage d writes a), then the last stage from stage K's output into out.
  void bwd_breadth(int32_t d, const Real* x, Real* a, Real* b, Real* out, Real* scratch) const {
    const Real* cur = x;
    for (int32_t i = d; i <= K; ++i) {
      Real* dst = (i - d) % 2 == 0 ? a : b;
      stage<false>(i, cur, dst, rec(i).block_count, scratch);
      cur = dst;
    }
    last(cur, out, first_blocks(), scratch);
  }
};

template <class Real>
void fwd_rec(const fft_dft_spec_t<Real>* spec, const Real* u, Real* v, int32_t d, Real* w) {
  const plan<Real> pl(spec);
  const std::ptrdiff_t L = pl.len(d);
  Real* scratch = w + L;
  if (d == pl.K) {
    pl.first(u, w, 1, scratch);
    pl.template stage<true>(d, w, v, 1, scratch);
  } else if (L > pl.limit) {
    const fft_factor_rec& r = pl.rec(d);
    for (std::ptrdiff_t t = 0; t < r.radix; ++t)
      butterflies<Real>::fwd_rec(spec, u + t * r.span, w + t * r.remaining, d + 1, w + L);
    pl.template stage<true>(d, w, v, 1, scratch);
  } else {
    const bool odd = (pl.K - d) % 2 != 0;
    pl.fwd_breadth(d, u, odd ? v : w, odd ? w : v, v, scratch);
  }
}

template <class Real>
void fwd(const fft_dft_spec_t<Real>* spec, const Real* x, Real* y, void* work) {
  const plan<Real> pl(spec);
  const std::ptrdiff_t n = spec->length;
  Real* W = static_cast<Real*>(work);
  if (pl.K == 0) {
    pl.first(x, W, 1, W + n);
    pl.template stage<true>(0, W, y, 1, W + n);
  } else if (n > pl.limit) {
    const fft_factor_rec& r = pl.rec(0);
    for (std::ptrdiff_t t = 0; t < r.radix; ++t)
      butterflies<Real>::fwd_rec(spec, x + t * r.span, W + t * r.remaining, 1, W + n);
    pl.template stage<true>(0, W, y, 1, W + n);
  } else if (pl.K % 2 == 0) {
    pl.fwd_breadth(0, x, W, y, y, W + n);
  } else if (x != y) {
    pl.fwd_breadth(0, x, y, W, y, W + n);
  } else {
    // In place: stage K .. 1 alternate between W + n and W, stage 0 reads W.
    pl.fwd_breadth(0, x, W + n, W, y, W + 2 * n);
  }
}

template <class Real>
void bwd_rec(const fft_dft_spec_t<Real>* spec, Real* u, Real* v, int32_t d, Real* w) {
  const plan<Real> pl(spec);
  const std::ptrdiff_t L = pl.len(d);
  Real* scratch = w + L;
  if (L > pl.limit || d == pl.K) {
    pl.template stage<false>(d, u, w, 1, scratch);
    if (d == pl.K) {
      pl.last(w, v, 1, scratch);
    } else {
      const fft_factor_rec& r = pl.rec(d);
      for (std::ptrdiff_t t = 0; t < r.radix; ++t)
        butterflies<Real>::bwd_rec(spec, w + t * r.remaining, v + t * r.span, d + 1, w + L);
    }
  } else {
    // u is free once stage d has read it.
    pl.bwd_breadth(d, u, w, u, v, scratch);
  }
}

template <class Real>
void bwd(const fft_dft_spec_t<Real>* spec, const Real* x, Real* y, void* work) {
  const plan<Real> pl(spec);
  const std::ptrdiff_t n = spec->length;
  Real* W = static_cast<Real*>(work);
  if (n <= pl.limit && pl.K >= 1) {
    if (pl.K % 2 == 0) pl.bwd_breadth(0, x, W, y, y, W + n);
    else if (x != y) pl.bwd_breadth(0, x, y, W, y, W + n);
    else pl.bwd_breadth(0, x, W + n, W, y, W + 2 * n);
    return;
  }
  pl.template stage<false>(0, x, W, 1, W + n);
  if (pl.K == 0) {
    pl.last(W, y, 1, W + n);
    return;
  }
  const fft_factor_rec& r = pl.rec(0);
  for (std::ptrdiff_t t = 0; t < r.radix; ++t)
    butterflies<Real>::bwd_rec(spec, W + t * r.remaining, y + t * r.span, 1, W + n);
}

}  // namespace

void BVR_SFX(fft_real_fwd_mixed_d)(const fft_dft_spec_d* spec, const double* src, double* dst, void* work) {
  fwd<double>(spec, src, dst, work);
}
void BVR_SFX(fft_real_bwd_mixed_d)(const fft_dft_spec_d* spec, const double* src, double* dst, void* work) {
  bwd<double>(spec, src, dst, work);
}
void BVR_SFX(fft_real_fwd_mixed_s)(const fft_dft_spec_s* spec, const float* src, float* dst, void* work) {
  fwd<float>(spec, src, dst, work);
}
void BVR_SFX(fft_real_bwd_mixed_s)(const fft_dft_spec_s* spec, const float* src, float* dst, void* work) {
  bwd<float>(spec, src, dst, work);
}
void BVR_SFX(fft_real_fwd_mixed_rec_d)(const fft_dft_spec_d* spec, const double* in, double* out, int32_t depth,
                                       double* work) {
  fwd_rec<double>(spec, in, out, depth, work);
}
void BVR_SFX(fft_real_bwd_mixed_rec_d)(const fft_dft_spec_d* spec, double* in, double* out, int32_t depth,
                                       double* work) {
  bwd_rec<double>(spec, in, out, depth, work);
}
void BVR_SFX(fft_real_fwd_mixed_rec_s)(const fft_dft_spec_s* spec, const float* in, float* out, int32_t depth,
                                       float* work) {
  fwd_rec<float>(spec, in, out, depth, work);
}
void BVR_SFX(fft_real_bwd_mixed_rec_s)(const fft_dft_spec_s* spec, float* in, float* out, int32_t depth,
                                       float* work) {
  bwd_rec<float>(spec, in, out, depth, work);
}

BVR_END
