// Ordered mixed-radix drivers, per build (see fft_mixed_drivers.h). One
// procedure serves both precisions and directions; a build only names its
// passes and whether it ends with a fix-up.
#include "engine/fft_mixed_drivers.h"

#include <cstddef>
#include <cstdint>

#include "engine/fft_mixed_plan.h"
#include "engine/mixed_radix/mr_passes.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using std::ptrdiff_t;

// The passes of this build, by precision and direction. Each member returns
// false for a radix the build has no dedicated pass for (the generic pass is
// used then).
template <class Real, bool Fwd>
struct passes;

// From the SSE2 build on, every build has its own SSE2 passes, written for the
// split vector layouts, including first passes of radix 2 and 4 (the factor
// swap ends an even length's plan with a 4 or a 2). The generic and SSE
// builds keep interleaved data and share one x87 copy of the radix-2, radix-4
// and generic passes (namespace bvr); their plans end with an odd factor, so
// they have no first pass of radix 2 or 4.
#if BVR_HAS_SSE2
static_assert(traits::mixed_vector_layouts && traits::mixed_factor_swap);
#define BVR_MR_P(name) BVR_SFX(name)
#define BVR_MR_SHARED(name) BVR_SFX(name)
#define BVR_MR_FIRST24 1
#else
static_assert(!traits::mixed_vector_layouts && !traits::mixed_factor_swap);
#define BVR_MR_P(name) BVR_SFX(name)
#define BVR_MR_SHARED(name) ::bvr::name
#define BVR_MR_FIRST24 0
#endif

#if BVR_MR_FIRST24
#define BVR_MR_FIRST4(Real, dir, p)                                                                            \
  static void first4_twiddled(const Real* src, int32_t s, Real* dst, int32_t radix, int32_t blocks,            \
                              const int32_t* perm, const Real* tw, int32_t last) {                             \
    BVR_MR_P(fft_mr_first4_twiddled_##dir##_##p)(src, s, dst, radix, blocks, perm, tw, last);                  \
  }
// The radix-2 form of the fused front.
#define BVR_MR_FIRST2(Real, dir, p)                                                                            \
  static void first2_twiddled(const Real* src, int32_t s, Real* dst, int32_t radix, int32_t blocks,            \
                              const int32_t* perm, const Real* tw, int32_t last) {                             \
    BVR_MR_P(fft_mr_first2_twiddled_##dir##_##p)(src, s, dst, radix, blocks, perm, tw, last);                  \
  }
// The prime-factor form (fft_mixed_pfa): double precision only.
#define BVR_MR_PFA_z(dir)                                                                                      \
  static void first_pfa(const double* src, int32_t s, double* dst, int32_t f, int32_t radix, int32_t blocks,   \
                        const int32_t* perm, int32_t mf, int32_t origin) {                                     \
    BVR_MR_P(fft_mr_first_pfa_##dir##_z)(src, s, dst, f, radix, blocks, perm, mf, origin);                     \
  }                                                                                                            \
  static void last_pfa(const double* src, double* dst, int32_t radix, int32_t R, const double* tw) {          \
    BVR_MR_P(fft_mr_last_pfa_##dir##_z)(src, dst, radix, R, tw);                                               \
  }                                                                                                            \
  BVR_MR_PFA_SPLIT_##dir
// The forward last pass with the real split step (fft_mixed_pfa_split).
#define BVR_MR_PFA_SPLIT_fwd                                                                                   \
  static void last_pfa_split(const double* src, double* dst, int32_t radix, int32_t R, const double* tw,      \
                             int32_t shift) {                                                                \
    BVR_MR_P(fft_mr_last_pfa_split_fwd_z)(src, dst, radix, R, tw, shift);                                      \
  }
#define BVR_MR_PFA_SPLIT_inv
#define BVR_MR_PFA_c(dir)
#define BVR_MR_LAST(Real, dir, p)                                                                              \
  static void last(const Real* src, Real* dst, int32_t radix, int32_t R, const fft_direct_table* table,        \
                   const Real* tw, Real* scratch) {                                                            \
    BVR_MR_P(fft_mr_last_##dir##_##p)(src, dst, radix, R, table, tw, scratch);                                 \
  }
#define BVR_MR_FIRST_EVEN(dir, p)                               \
  case 2:                                                       \
    BVR_MR_P(fft_mr_first_radix2_##dir##_##p)(src, s, dst, e, blocks, perm); \
    return true;                                                \
  case 4:                                                       \
    BVR_MR_P(fft_mr_first_radix4_##dir##_##p)(src, s, dst, e, blocks, perm); \
    return true;
#else
#define BVR_MR_FIRST4(Real, dir, p)
#define BVR_MR_FIRST2(Real, dir, p)
#define BVR_MR_PFA_z(dir)
#define BVR_MR_PFA_c(dir)
#define BVR_MR_LAST(Real, dir, p)
#define BVR_MR_FIRST_EVEN(dir, p)
#endif

#define BVR_MR_PASSES(Real, fwd, dir, p)                                                                       \
  template <>                                                                                                  \
  struct passes<Real, fwd> {                                                                                   \
    BVR_MR_FIRST4(Real, dir, p)                                                                                \
    BVR_MR_FIRST2(Real, dir, p)                                                                                \
    BVR_MR_PFA_##p(dir)                                                                                        \
    static bool first(int32_t f, const Real* src, int32_t s, Real* dst, int32_t e, int32_t blocks,             \
                      const int32_t* perm) {                                                                   \
      switch (f) {                                                                                             \
        case 3:                                                                                                \
          BVR_MR_P(fft_mr_first_radix3_##dir##_##p)(src, s, dst, e, blocks, perm);                             \
          return true;                                                                                         \
        case 5:                                                                                                \
          BVR_MR_P(fft_mr_first_radix5_##dir##_##p)(src, s, dst, e, blocks, perm);                             \
          return true;                                                                                         \
          BVR_MR_FIRST_EVEN(dir, p)                                                                            \
        default:                                                                                               \
          return false;                                                                                        \
      }                                                                                                        \
    }                                                                                                          \
    static void first_generic(const Real* src, int32_t step, Real* dst, int32_t radix, int32_t count,          \
                              const fft_direct_table* table, Real* scratch) {                                  \
      BVR_MR_SHARED(fft_mr_first_generic_##dir##_##p)(src, step, dst, radix, count, table, scratch);           \
    }                                                                                                          \
    static bool twiddled(int32_t r, const Real* src, Real* dst, int32_t R, int32_t blocks, const Real* tw) {   \
      switch (r) {                                                                                             \
        case 2:                                                                                                \
          BVR_MR_SHARED(fft_mr_radix2_##dir##_##p)(src, dst, R, blocks, tw);                                   \
          return true;                                                                                         \
        case 3:                                                                                                \
          BVR_MR_P(fft_mr_radix3_##dir##_##p)(src, dst, R, blocks, tw);                                        \
          return true;                                                                                         \
        case 4:                                                                                                \
          BVR_MR_SHARED(fft_mr_radix4_##dir##_##p)(src, dst, R, blocks, tw);                                   \
          return true;                                                                                         \
        case 5:                                                                                                \
          BVR_MR_P(fft_mr_radix5_##dir##_##p)(src, dst, R, blocks, tw);                                        \
          return true;                                                                                         \
        default:                                                                                               \
          return false;                                                                                        \
      }                                                                                                        \
    }                                                                                                          \
    static void generic(const Real* src, Real* dst, int32_t radix, int32_t R, const fft_direct_table* table,   \
                        const Real* tw, Real* scratch) {                                                       \
      BVR_MR_SHARED(fft_mr_generic_##dir##_##p)(src, dst, radix, R, table, tw, scratch);                       \
    }                                                                                                          \
    BVR_MR_LAST(Real, dir, p)                                                                                  \
  };

BVR_MR_PASSES(float, true, fwd, c)
BVR_MR_PASSES(float, false, inv, c)
BVR_MR_PASSES(double, true, fwd, z)
BVR_MR_PASSES(double, false, inv, z)

#undef BVR_MR_PASSES
#undef BVR_MR_FIRST4
#undef BVR_MR_FIRST2
#undef BVR_MR_PFA_z
#undef BVR_MR_PFA_c
#undef BVR_MR_PFA_SPLIT_fwd
#undef BVR_MR_PFA_SPLIT_inv
#undef BVR_MR_LAST
#undef BVR_MR_FIRST_EVEN
#undef BVR_MR_FIRST24
#undef BVR_MR_SHARED
#undef BVR_MR_P

// Complex element i of an interleaved (or split) array of Real.
template <class Real>
inline const Real* at(const Real* base, ptrdiff_t i) {
  return base + 2 * i;
}
template <class Real>
inline Real* at(Real* base, ptrdiff_t i) {
  return base + 2 * i;
}

template <class Real, bool Fwd>
struct walk {
  using spec_t = fft_dft_spec_t<Real>;
  using P = passes<Real, Fwd>;
  static constexpr int32_t limit = fft_mixed_group_limit<Real>;

  // The first pass over `blocks` blocks of the last stage (digit_perm offsets
  // relative to in), from in into out.
  static void first_pass(const spec_t* spec, const Real* in, Real* out, int32_t blocks, Real* scratch) {
    const int32_t K = spec->stage_last;
    const fft_factor_rec& last = spec->stages[K];
    const int32_t f = spec->stages[K + 1].radix;
    if (P::first(f, in, last.span, out, last.radix, blocks, spec->digit_perm)) return;
    for (int32_t b = 0; b < blocks; ++b)
      P::first_generic(at(in, spec->digit_perm[b]), last.span, at(out, ptrdiff_t{b} * last.radix * f), f,
                       last.radix, spec->stages[K + 1].radix_table, scratch);
  }


  // Whether the first pass and stage K run as one pass (fused_front): in the
  // SIMD builds, a first pass of radix 4 or 2 under a stage of radix 3 or 5.
  static bool fused(const spec_t* spec) {
    if constexpr (traits::mixed_vector_layouts) {
      const int32_t K = spec->stage_last;
      const int32_t r = spec->stages[K].radix;
      const int32_t f = spec->stages[K + 1].radix;
      return (f == 4 || f == 2) && (r == 3 || r == 5);
    } else {
      return false;
    }
  }
  static void fused_front(const spec_t* spec, const Real* in, Real* out, int32_t blocks, bool last,
                          ptrdiff_t origin) {
    if constexpr (traits::mixed_vector_layouts) {
      const fft_factor_rec& rec = spec->stages[spec->stage_last];
      const auto* tw = static_cast<const Real*>(rec.stage_twiddles);
      if constexpr (sizeof(Real) == 8) {
        if (const int32_t f = fft_mixed_pfa(spec); f != 0) {
          const int32_t mf = spec->stages[0].radix * spec->stages[0].remaining / f;
          P::first_pfa(in, rec.span, out, f, rec.radix, blocks, spec->digit_perm, mf,
                       static_cast<int32_t>(origin & (f - 1)));
          return;
        }
      }
      if (spec->stages[spec->stage_last + 1].radix == 2) {
        P::first2_twiddled(in, rec.span, out, rec.radix, blocks, spec->digit_perm, tw, last ? 1 : 0);
        return;
      }
      P::first4_twiddled(in, rec.span, out, rec.radix, blocks, spec->digit_perm, tw, last ? 1 : 0);
    }
  }
  // The first pass and stage K over `blocks` blocks, in into out (not the
  // last stage).
  static void front(const spec_t* spec, const Real* in, Real* out, int32_t blocks, Real* scratch, ptrdiff_t origin) {
    if (fused(spec)) {
      fused_front(spec, in, out, blocks, false, origin);
      return;
    }
    first_pass(spec, in, out, blocks, scratch);
    stage(spec, spec->stage_last, out, out, blocks, scratch);
  }

  // Stage i's twiddled pass over `blocks` consecutive blocks, in into out.
  static void stage(const spec_t* spec, int32_t i, const Real* in, Real* out, int32_t blocks, Real* scratch) {
    const fft_factor_rec& rec = spec->stages[i];
    const auto* tw = static_cast<const Real*>(rec.stage_twiddles);
    if (P::twiddled(rec.radix, in, out, rec.remaining, blocks, tw)) return;
    const ptrdiff_t n = ptrdiff_t{rec.radix} * rec.remaining;
    for (int32_t b = 0; b < blocks; ++b)
      P::generic(at(in, b * n), at(out, b * n), rec.radix, rec.remaining, rec.radix_table, tw, scratch);
  }

  // Stage 0, the last pass, from in into dst. In a split working layout (the
  // SIMD builds when 4 | N single, 2 | N double) it writes interleaved output,
  // where a separate sweep used to put the pairs back after the pass. With
  // split >= 0 (fft_mixed_pfa_split plans, forward) it also runs the real
  // forward split step, the results shifted by `split` elements.
  static void last_stage(const spec_t* spec, const Real* in, Real* dst, Real* scratch, int32_t split) {
    if constexpr (traits::mixed_vector_layouts) {
      const fft_factor_rec& rec = spec->stages[0];
      if constexpr (sizeof(Real) == 8) {
        if constexpr (Fwd) {
          if (split >= 0) {
            P::last_pfa_split(in, dst, rec.radix, rec.remaining, static_cast<const Real*>(rec.stage_twiddles),
                              split);
            return;
          }
        }
        if (fft_mixed_pfa(spec) != 0) {
          P::last_pfa(in, dst, rec.radix, rec.remaining, static_cast<const Real*>(rec.stage_twiddles));
          return;
        }
      }
      if ((int64_t{rec.radix} * rec.remaining) % (16 / sizeof(Real)) == 0) {
        P::last(in, dst, rec.radix, rec.remaining, rec.radix_table, static_cast<const Real*>(rec.stage_twiddles),
                scratch);
        return;
      }
    }
    stage(spec, 0, in, dst, 1, scratch);
  }

  // One sub-transform of stage d - 1 (q_(d-1) points, inputs at stride s_d
  // from in), computed in place at pb.
  static void rec(const spec_t* spec, const Real* in, Real* pb, int32_t d, Real* scratch, ptrdiff_t origin) {
    const int32_t K = spec->stage_last;
    const fft_factor_rec& r = spec->stages[d];
    if (d == K) {
      front(spec, in, pb, 1, scratch, origin);
      return;
    }
    if (int64_t{r.radix} * r.remaining > limit) {
      for (int32_t i = 0; i < r.radix; ++i)
        rec(spec, at(in, ptrdiff_t{i} * r.span), at(pb, ptrdiff_t{i} * r.remaining), d + 1, scratch,
            origin + ptrdiff_t{i} * r.span);
      stage(spec, d, pb, pb, 1, scratch);
      return;
    }
    front(spec, in, pb, spec->stages[K].block_count, scratch, origin);
    for (int32_t i = K - 1; i >= d; --i) stage(spec, i, pb, pb, spec->stages[i].block_count, scratch);
  }

  static void run(const spec_t* spec, const Real* src, Real* dst, void* work, int32_t split = -1) {
    const fft_factor_rec& r0 = spec->stages[0];
    const int32_t K = spec->stage_last;
    const int32_t N = r0.radix * r0.remaining;
    // The pass buffer: dst itself out of place, the work area in place; the
    // generic scratch behind the pass buffer's N elements in place.
    Real* pbuf = dst;
    Real* scratch = static_cast<Real*>(work);
    // The prime-factor form's last pass puts its outputs elsewhere than it
    // reads them: its input is never dst.
    bool own_buffer = src == dst;
    if constexpr (traits::mixed_vector_layouts) own_buffer = own_buffer || fft_mixed_pfa(spec) != 0;
    if (own_buffer) {
      pbuf = static_cast<Real*>(work);
      const uintptr_t end = reinterpret_cast<uintptr_t>(work) + static_cast<uintptr_t>(N) * 2 * sizeof(Real);
      scratch = reinterpret_cast<Real*>((end + 31) & ~uintptr_t{31});
    }
    if (K == 0) {
      // One block: the fused pass reads all of it before it writes, so it
      // may run in place.
      if (fused(spec)) {
        fused_front(spec, src, dst, 1, true, 0);
        return;
      }
      first_pass(spec, src, pbuf, 1, scratch);
    } else if (N > limit) {
      for (int32_t i = 0; i < r0.radix; ++i)
        rec(spec, at(src, ptrdiff_t{i} * r0.span), at(pbuf, ptrdiff_t{i} * r0.remaining), 1, scratch,
            ptrdiff_t{i} * r0.span);
    } else {
      front(spec, src, pbuf, spec->stages[K].block_count, scratch, 0);
      for (int32_t i = K - 1; i > 0; --i) stage(spec, i, pbuf, pbuf, spec->stages[i].block_count, scratch);
    }
    last_stage(spec, pbuf, dst, scratch, split);
  }
};

template <class Real, bool Fwd>
void drive(const fft_dft_spec_t<Real>* spec, const Real* src, Real* dst, void* work) {
  walk<Real, Fwd>::run(spec, src, dst, work);
}

}  // namespace

void BVR_SFX(fft_mixed_fwd_c)(const fft_dft_spec_s* spec, const float* src, float* dst, void* work) {
#if BVR_HAS_SSE2
  {
    // Out of place, one stage of radix 3 or 5 between the first pass of
    // radix 2 and a last pass of radix 3 or 5, breadth first (m = 2 mod 4,
    // 18 .. 50 points): the fused first pass into dst and the last pass in
    // place there, walk::run's two calls for such a plan, called directly;
    // its dispatch costs a few percent of a transform this short.
    const fft_factor_rec& r0 = spec->stages[0];
    const fft_factor_rec& r1 = spec->stages[1];
    if (src != dst && spec->stage_last == 1 && spec->stages[2].radix == 2 && (r1.radix == 3 || r1.radix == 5) &&
        (r0.radix == 3 || r0.radix == 5) && r0.radix * r0.remaining <= fft_mixed_group_limit<float>) {
      using P = passes<float, true>;
      P::first2_twiddled(src, r1.span, dst, r1.radix, r1.block_count, spec->digit_perm,
                         static_cast<const float*>(r1.stage_twiddles), 0);
      P::twiddled(r0.radix, dst, dst, r0.remaining, 1, static_cast<const float*>(r0.stage_twiddles));
      return;
    }
  }
#endif
  drive<float, true>(spec, src, dst, work);
}
void BVR_SFX(fft_mixed_inv_c)(const fft_dft_spec_s* spec, const float* src, float* dst, void* work) {
  drive<float, false>(spec, src, dst, work);
}
void BVR_SFX(fft_mixed_fwd_z)(const fft_dft_spec_d* spec, const double* src, double* dst, void* work) {
  drive<double, true>(spec, src, dst, work);
}
void BVR_SFX(fft_mixed_inv_z)(const fft_dft_spec_d* spec, const double* src, double* dst, void* work) {
  drive<double, false>(spec, src, dst, work);
}
#if BVR_HAS_SSE2
void BVR_SFX(fft_mixed_fwd_split_z)(const fft_dft_spec_d* spec, const double* src, double* dst, void* work,
                                    int32_t shift) {
  using P = passes<double, true>;
  const fft_factor_rec& r0 = spec->stages[0];
  const int32_t N = r0.radix * r0.remaining;
  if (spec->stage_last == 1 && N <= fft_mixed_group_limit<double>) {
    // One stage between the first pass and the last, all of it breadth
    // first: the fused first pass over every block into the work area, then
    // the last pass with the split step. These are walk::run's two calls for
    // such a plan; called directly they save its dispatch, which at these
    // lengths (m = 18 .. 50) costs about a tenth of the transform.
    const fft_factor_rec& r1 = spec->stages[1];
    auto* pbuf = static_cast<double*>(work);
    P::first_pfa(src, r1.span, pbuf, 2, r1.radix, r1.block_count, spec->digit_perm, N / 2, 0);
    P::last_pfa_split(pbuf, dst, r0.radix, r0.remaining, static_cast<const double*>(r0.stage_twiddles), shift);
    return;
  }
  walk<double, true>::run(spec, src, dst, work, shift);
}
#endif

BVR_END
