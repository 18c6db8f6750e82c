// The algorithms and drivers that this version of the library does not yet
// provide, in one place. A descriptor that would need one of them is refused
// with DFTI_UNIMPLEMENTED (6) at commit or compute, cleanly and without leaks;
// the engine reports the same case as fft_sts_unimplemented.
//
// Each flag names the place that refuses; when the algorithm arrives its flag
// and the refusal go away together.
#pragma once

namespace bvr {

struct dft_refusals {
  // Large power-of-two kernels in scrambled order, single precision above
  // 32768 (also the later dimensions of real single transforms): the single
  // table planner refuses once the block's size has been checked
  // (descriptor/dft_planners.cpp), so commit binds nothing on that road.
  // (The double-precision kernels are in large_pow2/.)
  static constexpr bool large_pow2_c = true;
};

}  // namespace bvr
