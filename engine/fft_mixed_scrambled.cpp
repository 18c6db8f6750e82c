// Scrambled mixed-radix drivers, per build (see fft_mixed_scrambled.h). One
// procedure serves both precisions and directions; the builds differ only in
// the radix-3 and radix-5 passes they call (their own suffixed copies), the
// radix-2, radix-4 and generic passes being one copy for all builds.
#include "engine/fft_mixed_scrambled.h"

#include <cstdint>

#include "engine/fft_mixed_plan.h"
#include "engine/mixed_radix/mr_scrambled_passes.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// The passes of this build, by precision. Stage passes return false for a
// radix without a dedicated pass (the generic pass runs block by block then).
template <class Real>
struct scr_passes;

// Expands to the pass table of one precision, pasting the suffix p (c for float, z for double)
// into the pass names. Radix-3 and radix-5 calls go through BVR_SFX, so each build reaches its own
// copy; radix 2, radix 4 and the generic passes are called by their plain names in bvr. first
// exists only forward and last only inverse, so the first pass of a forward transform and the last
// pass of an inverse one are the only places where the radix p of the last factor runs.
#define BVR_MR_SCR_PASSES(Real, p)                                                                                   \
  template <>                                                                                                        \
  struct scr_passes<Real> {                                                                                          \
    static void first(int32_t f, const Real* src, Real* dst, int32_t e, const fft_direct_table* table, Real* work) { \
      if (f == 3)                                                                                                    \
        BVR_SFX(fft_mr_scr_first_radix3_fwd_##p)(src, dst, e);                                                       \
      else if (f == 5)                                                                                               \
        BVR_SFX(fft_mr_scr_first_radix5_fwd_##p)(src, dst, e);                                                       \
      else                                                                                                           \
        ::bvr::fft_mr_scr_first_generic_fwd_##p(src, dst, f, e, table, work);                                        \
    }                                                                                                                \
    static void last(int32_t f, const Real* src, Real* dst, int32_t e, const fft_direct_table* table, Real* work) {  \
      if (f == 3)                                                                                                    \
        BVR_SFX(fft_mr_scr_last_radix3_inv_##p)(src, dst, e);                                                        \
      else if (f == 5)                                                                                               \
        BVR_SFX(fft_mr_scr_last_radix5_inv_##p)(src, dst, e);                                                        \
      else                                                                                                           \
        ::bvr::fft_mr_scr_last_generic_inv_##p(src, dst, f, e, table, work);                                         \
    }                                                                                                                \
    template <bool Fwd>                                                                                              \
    static bool stage(int32_t r, const Real* src, Real* dst, int32_t s, int32_t b0, int32_t count, const Real* tw) { \
      switch (r) {                                                                                                   \
        case 2:                                                                                                      \
          if constexpr (Fwd)                                                                                         \
            ::bvr::fft_mr_scr_radix2_fwd_##p(src, dst, s, b0, count, tw);                                            \
          else                                                                                                       \
            ::bvr::fft_mr_scr_radix2_inv_##p(src, dst, s, b0, count, tw);                                            \
          return true;                                                                                               \
        case 3:                                                                                                      \
          if constexpr (Fwd)                                                                                         \
            BVR_SFX(fft_mr_scr_radix3_fwd_##p)(src, dst, s, b0, count, tw);                                          \
          else                                                                                                       \
            BVR_SFX(fft_mr_scr_radix3_inv_##p)(src, dst, s, b0, count, tw);                                          \
          return true;                                                                                               \
        case 4:                                                                                                      \
          if constexpr (Fwd)                                                                                         \
            ::bvr::fft_mr_scr_radix4_fwd_##p(src, dst, s, b0, count, tw);                                            \
          else                                                                                                       \
            ::bvr::fft_mr_scr_radix4_inv_##p(src, dst, s, b0, count, tw);                                            \
          return true;                                                                                               \
        case 5:                                                                                                      \
          if constexpr (Fwd)                                                                                         \
            BVR_SFX(fft_mr_scr_radix5_fwd_##p)(src, dst, s, b0, count, tw);                                          \
          else                                                                                                       \
            BVR_SFX(fft_mr_scr_radix5_inv_##p)(src, dst, s, b0, count, tw);                                          \
          return true;                                                                                               \
        default:                                                                                                     \
          return false;                                                                                              \
      }                                                                                                              \
    }                                                                                                                \
    template <bool Fwd>                                                                                              \
    static void generic(const Real* src, Real* dst, int32_t r, int32_t s, int32_t block,                             \
                        const fft_direct_table* table, const Real* tw, Real* work) {                                 \
      if constexpr (Fwd)                                                                                             \
        ::bvr::fft_mr_scr_generic_fwd_##p(src, dst, r, s, block, table, tw, work);                                   \
      else                                                                                                           \
        ::bvr::fft_mr_scr_generic_inv_##p(src, dst, r, s, block, table, tw, work);                                   \
    }                                                                                                                \
  };

// Both specialisations are needed: scr_walk<float> and scr_walk<double> each look up scr_passes of
// their own Real.
BVR_MR_SCR_PASSES(float, c)
BVR_MR_SCR_PASSES(double, z)

#undef BVR_MR_SCR_PASSES

template <class Real>
struct scr_walk {
  using spec_t = fft_dft_spec_t<Real>;
  using P = scr_passes<Real>;
  // The group limit from fft_mixed_plan.h (2000 for float, 500 for double) decides between
  // breadth-first passes and depth-first recursion; the plan used the same limit when it set each
  // stage's block_count.
  static constexpr int32_t limit = fft_mixed_group_limit<Real>;

  // Stage i's pass (forward or inverse) over the blocks b0 .. b0 + count - 1,
  // from in into out; the step of stage i is its span.
  template <bool Fwd>
  static void stage(const spec_t* spec, int32_t i, const Real* in, Real* out, int32_t b0, int32_t count, Real* work) {
    const fft_factor_rec& rec = spec->stages[i];
    // The stage twiddles are the column form of the digit-reversed columns that the builder writes
    // for scrambled plans, one block per stage.
    const auto* tw = static_cast<const Real*>(rec.stage_twiddles);
    // A dedicated pass (radix 2 to 5) covers all count blocks in one call; only when it returns
    // false does the loop below run the generic pass once per block, each call reusing the same
    // work scratch.
    if (P::template stage<Fwd>(rec.radix, in, out, rec.span, b0, count, tw)) return;
    // Each generic call gets the block index b itself, not b0, together with the stage's radix
    // table and span.
    for (int32_t b = b0; b < b0 + count; ++b)
      P::template generic<Fwd>(in, out, rec.radix, rec.span, b, rec.radix_table, tw, work);
  }

  // Forward step: sub-problem b of level l (block b of stage l, L points),
  // in place in dst. Above the group limit (and from level 2 on) only stage
  // l runs here, on block b, and the step descends into the r_l blocks of
  // stage l - 1 inside it; otherwise stages l .. 0 run breadth-first over the
  // blocks inside block b (block_count of them per stage).
  static void fft_mixed_fwd_scr_rec(const spec_t* spec, Real* dst, int32_t L, int32_t b, int32_t l, Real* work) {
    // Levels 1 and 0 never descend, so the recursion always ends in a breadth-first run of at most
    // two stages. Example, double: L = 1500 > 500 at l = 3 descends; L = 400 runs stages l .. 0
    // here.
    const bool descend = L > limit && l > 1;
    const int32_t lowest = descend ? l : 0;
    for (int32_t i = l; i >= lowest; --i) {
      // Block b of level l spans B consecutive blocks of stage i, so they start at b * B. Example:
      // B = 6, b = 2 gives blocks 12 .. 17.
      const int32_t B = spec->stages[i].block_count;
      stage<true>(spec, i, dst, dst, b * B, B, work);
    }
    if (descend) {
      const int32_t r = spec->stages[l].radix;
      // The r children of block b are numbered b * r .. b * r + r - 1 at level l - 1, each of L /
      // r points. Example: L = 3000, r = 5, b = 1 gives children 5 .. 9 of 600 points.
      for (int32_t j = b * r; j < b * r + r; ++j) fft_mixed_fwd_scr_rec(spec, dst, L / r, j, l - 1, work);
    }
  }

  // Inverse step: the mirror image. Above the group limit (from level 2 on)
  // the r_l blocks of stage l - 1 inside block b are finished first, then
  // stage l runs on block b; otherwise stages 0 .. l run breadth-first, stage
  // 0 reading src.
  static void fft_mixed_inv_scr_rec(const spec_t* spec, const Real* src, Real* dst, int32_t L, int32_t b, int32_t l,
                                    Real* work) {
    // Same test as the forward step, so both directions split a transform at the same levels.
    if (L > limit && l > 1) {
      const int32_t r = spec->stages[l].radix;
      for (int32_t j = b * r; j < b * r + r; ++j) fft_mixed_inv_scr_rec(spec, src, dst, L / r, j, l - 1, work);
      // Stage l comes after its children because the inverse runs the stages in the order 0 .. l,
      // the reverse of the forward step.
      stage<false>(spec, l, dst, dst, b, 1, work);
      return;
    }
    // Only the first stage reads src; every later stage reads and writes dst. An out-of-place call
    // therefore needs no separate copy, and src is only read.
    const Real* in = src;
    for (int32_t i = 0; i <= l; ++i) {
      const int32_t B = spec->stages[i].block_count;
      stage<false>(spec, i, in, dst, b * B, B, work);
      in = dst;
    }
  }

  static void forward(const spec_t* spec, const Real* src, Real* dst, void* work) {
    const int32_t K = spec->stage_last;
    // N = radix * remaining of record 0, the full plan length m.
    const int32_t N = spec->stages[0].radix * spec->stages[0].remaining;
    // p, the remaining of the last stage, is the length of the first pass (forward) or last pass
    // (inverse); e = N / p is the number of its sub-problems.
    const int32_t p = spec->stages[K].remaining;
    const int32_t e = N / p;
    Real* w = static_cast<Real*>(work);
    // The first pass is the only forward step that reads src. It writes dst, so every later stage
    // runs in place in dst. It uses the radix table stored on record K + 1, which the builder sets
    // only for a last factor above 5.
    P::first(p, src, dst, e, spec->stages[K + 1].radix_table, w);
    // Depth-first needs N above the limit and at least three stages (K > 1); the p top-level
    // sub-problems then start at level K with e points each.
    if (N > limit && K > 1) {
      for (int32_t b = 0; b < p; ++b) fft_mixed_fwd_scr_rec(spec, dst, e, b, K, w);
      return;
    }
    // Breadth-first: stage i has q_i blocks.
    for (int32_t i = K; i >= 0; --i) stage<true>(spec, i, dst, dst, 0, spec->stages[i].remaining, w);
  }

  static void inverse(const spec_t* spec, const Real* src, Real* dst, void* work) {
    // The same sizes as forward: p is the length of the last pass, e the number of its
    // sub-problems.
    const int32_t K = spec->stage_last;
    const int32_t N = spec->stages[0].radix * spec->stages[0].remaining;
    const int32_t p = spec->stages[K].remaining;
    const int32_t e = N / p;
    Real* w = static_cast<Real*>(work);
    // The inverse does the stages first, so src is read by stage 0 (breadth-first) or by the
    // lowest level of each recursion. The radix-p pass then runs last.
    if (N > limit && K > 1) {
      for (int32_t b = 0; b < p; ++b) fft_mixed_inv_scr_rec(spec, src, dst, e, b, K, w);
    } else {
      const Real* in = src;
      for (int32_t i = 0; i <= K; ++i) {
        // Stages go 0 .. K, the reverse of the forward order; in advances to dst after the first
        // stage.
        stage<false>(spec, i, in, dst, 0, spec->stages[i].remaining, w);
        in = dst;
      }
    }
    // The last pass runs in place on dst, dst → dst, after every stage has finished.
    P::last(p, dst, dst, e, spec->stages[K + 1].radix_table, w);
  }
};

}  // namespace

// Exported entries take a suffix per build through BVR_SFX; each one passes its arguments
// unchanged to scr_walk of its precision.
void BVR_SFX(fft_mixed_fwd_scr_c)(const fft_dft_spec_s* spec, const float* src, float* dst, void* work) {
  scr_walk<float>::forward(spec, src, dst, work);
}
void BVR_SFX(fft_mixed_inv_scr_c)(const fft_dft_spec_s* spec, const float* src, float* dst, void* work) {
  scr_walk<float>::inverse(spec, src, dst, work);
}
// The double-precision entries share the same walk; only the passes and the group limit (500)
// differ.
void BVR_SFX(fft_mixed_fwd_scr_z)(const fft_dft_spec_d* spec, const double* src, double* dst, void* work) {
  scr_walk<double>::forward(spec, src, dst, work);
}
void BVR_SFX(fft_mixed_inv_scr_z)(const fft_dft_spec_d* spec, const double* src, double* dst, void* work) {
  scr_walk<double>::inverse(spec, src, dst, work);
}

BVR_END
