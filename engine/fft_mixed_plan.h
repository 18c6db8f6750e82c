// Mixed-radix plan of the arbitrary-length spec: the factor order in which the
// passes run, the sizes, spans and group counts of the stages, the digit
// permutation of ordered plans, the stage twiddles in the layout that the
// build's passes read, the radix tables of the generic butterflies and the
// plan's work size.
//
// Builder (spec, m, root, L) -> 0, or -9 (fft_sts_no_memory) when a block
// cannot be allocated or a size exceeds the 32-bit range. The factoriser has
// filled the `radix` words of records 0 .. stage_last + 1 and `stage_last`;
// the spec create has set `mixed_flag`, and `second_kind_flag` /
// `real_odd_mixed_flag` where they apply. `root` is the L-point root table of
// the create and m divides L (L = 2m for the half length of an even real
// length). Whatever the builder stored before a failure stays in the spec and
// goes with its teardown.
//
// What the builder does:
//  - a second-kind spec keeps its scrambled form only above
//    fft_mixed_second_kind_above_* points; otherwise the flag is cleared and
//    the plan is ordered;
//  - builds with traits::mixed_factor_swap move a leading 4, else a second 4,
//    else a leading lone 2 to the last record of an ordered plan, so the last
//    factor (the first pass's radix) is 4 when 4 | m and 2 when m = 2 mod 4;
//  - remaining, span, and block_count: 1 at record 0 and after every stage
//    whose sub-transforms are longer than the group limit, else the previous
//    count times the previous radix (ordered plans); scrambled plans count
//    from the last stage back;
//  - one radix table per run of equal radices above 5 (the last factor shares
//    the table of an equal stage radix just before it);
//  - stage twiddles T_i(j, t) = w^(t*j*span_i), w = exp(-2 pi i/m), copied bit
//    for bit from root[(L/m)*t*j*span_i]: with traits::mixed_vector_layouts
//    in the quad (single, remaining % 4 == 0), pair (remaining % 4 == 2 or odd
//    pairs from column 1) and pair-split (double) layouts of the SIMD passes,
//    otherwise column by column; scrambled plans in the column form of their
//    digit-reversed columns;
//  - the half-length plan of an even real length in the prime-factor form
//    with F = 2 (fft_mixed_pfa_split, double precision) also keeps the real
//    split entries of its last pass behind stage 0's positions, copied bit
//    for bit from the spec's split_fwd table, which the create builds first;
//  - work_bytes = (m + f) complex values + 64 for ordered plans, f being the
//    largest generic radix, raised to 4p (single) / 2p (double) for a generic
//    stage in a split layout; scrambled plans f complex values + 64, or 0.
#pragma once

#include <cstdint>

#include "engine/fft_tables.h"
#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

namespace bvr {

// Breadth-first groups of the drivers cover at most this many points.
inline constexpr int32_t fft_mixed_group_limit_c = 2000;
inline constexpr int32_t fft_mixed_group_limit_z = 500;
// A second-kind spec keeps its scrambled plan only above these lengths.
inline constexpr int32_t fft_mixed_second_kind_above_c = 2000;
inline constexpr int32_t fft_mixed_second_kind_above_z = 5000;

template <class Real>
inline constexpr int32_t fft_mixed_group_limit = sizeof(Real) == 4 ? fft_mixed_group_limit_c : fft_mixed_group_limit_z;
// The radix F (4 or 2) of the first pass of an ordered double-precision plan
// that runs, in a build with the vector layouts, as a prime-factor split
// m = F * (m / F), m / F odd; 0 for any other plan. Such a plan has a first
// pass of radix 4 or 2 (after the factor swap) under two or more stages of
// radix 3 and 5 only. (With one stage, the fused first pass is the last: its
// outputs would need the positions formed one by one, which cost more than
// the twiddles they save.)
// Its first pass reads each butterfly's F inputs in the order of their
// residues mod F (an exact rotation of the inputs), which takes the place of
// the factors w^(span_i * t * (j mod F)) of the stage twiddles: the stages
// keep T_i(j, t) = w^(t * (j - j mod F) * span_i), the fused stage after the
// first pass none, and the last pass puts column j's output k at
// (j + (m/F - 1) * (j mod F) + k * remaining_0) mod m, positions that stage
// 0's twiddle block carries behind its twiddles (r_0 * remaining_0 int32_t).
template <class Real>
inline int32_t fft_mixed_pfa(const fft_dft_spec_t<Real>* spec) {
  if (sizeof(Real) != 8 || spec->second_kind_flag != 0 || spec->real_odd_mixed_flag != 0) return 0;
  const int32_t K = spec->stage_last;
  const int32_t F = spec->stages[K + 1].radix;
  if (K < 1 || (F != 4 && F != 2)) return 0;
  for (int32_t i = 0; i <= K; ++i)
    if (spec->stages[i].radix != 3 && spec->stages[i].radix != 5) return 0;
  return F;
}

// Whether the forward last pass of a double-precision plan also runs the
// forward split step of the real transform (last_pfa_split_fwd of
// mr_passes.h): the half-length plan of an even real length (its split table
// built) in the prime-factor form with F = 2. Stage 0's block then carries,
// behind its positions (from the 16-byte boundary at
// fft_mixed_pfa_split_offset doubles), the split table's entries in the
// order that pass takes them: per step of two pairs (s, mf - s), s < mf,
// A(s), A(mf - s), B(s), B(mf - s), copied bit for bit; (mf - 1) / 2 steps.
template <class Real>
inline bool fft_mixed_pfa_split(const fft_dft_spec_t<Real>* spec) {
  return spec->split_fwd != nullptr && fft_mixed_pfa(spec) == 2;
}
// Offset in doubles of those entries from the start of the block of a stage
// of `points` = radix * remaining values: the twiddles, then the positions
// (points int32_t), rounded up to 16 bytes.
inline constexpr int64_t fft_mixed_pfa_split_offset(int64_t points) {
  return 2 * points + (points * 4 + 15) / 16 * 2;
}

template <class Real>
inline constexpr int32_t fft_mixed_second_kind_above =
    sizeof(Real) == 4 ? fft_mixed_second_kind_above_c : fft_mixed_second_kind_above_z;

}  // namespace bvr

BVR_DECLARE_BUILDS(int32_t, fft_mixed_radix_plan_c,
                   (bvr::fft_dft_spec_s * spec, int32_t m, const bvr::fft_root_table* root, int32_t root_length))
BVR_DECLARE_BUILDS(int32_t, fft_mixed_radix_plan_z,
                   (bvr::fft_dft_spec_d * spec, int32_t m, const bvr::fft_root_table* root, int32_t root_length))
