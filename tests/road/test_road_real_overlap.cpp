// Several real transforms with the conjugate-even side in complex storage,
// both sides in one caller array (the in-place entries, either placement),
// laid out so that a transform's output lies on the input of another
// transform of the same call: at positive and negative distances, with
// strides running up or down, for the two batch layouts (sequences one
// after the other, unit dimension-0 stride; interleaved, stride = number of
// transforms, distance 1 or -1), one and two dimensions (and a few cases of
// three), both precisions, forward and backward. Whatever order the library
// computes the transforms in, every result must be the transform of the
// ORIGINAL input. Controls put the two sides apart (or each output on its
// own input only) in the same array.
//
// The array is exactly as long as the places both sides use, inside guard
// zones. Forward results are checked against the long-double spectrum,
// backward results (from the exact half spectrum) against the input times
// the number of points; places that neither side uses keep their contents.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "road_real_support.h"

namespace {

#ifdef BVR_ROAD_REAL_OVERLAP_QUICK
constexpr bool quick = true;
#else
constexpr bool quick = false;
#endif

using road_real::side;

struct layout_case {
  std::vector<int32_t> n;
  int32_t count;
  side real, ce;
  const char* what;
};

// This test's data and filler; the array exactly as long as the places
// both sides use, distances always set, and the layout must be defined.
constexpr road_real::one_array_setup setup{.seed_step = 53,
                                           .seed_base = 11,
                                           .fill_base = 700,
                                           .fill_period = 53,
                                           .margin = 0,
                                           .distances_for_one = true,
                                           .distinct_places = true,
                                           .absolute_for_zero = false};

template <class Real>
void run_case(const layout_case& c, bool forward, int32_t placement) {
  SCOPED_TRACE(std::string(sizeof(Real) == 4 ? "single " : "double ") + c.what +
               (forward ? ", forward" : ", backward") +
               (placement == DFTI_INPLACE ? ", DFTI_INPLACE" : ", DFTI_NOT_INPLACE"));
  road_real::run_one_array<Real>({c.n, c.count, placement, c.real, c.ce}, forward, setup);
}

// Every case forward and backward, single and double precision, through the
// in-place entries with either placement (the quick run: DFTI_NOT_INPLACE).
void run_all(const std::vector<layout_case>& cases) {
  std::vector<int32_t> placements{DFTI_NOT_INPLACE};
  if (!quick) placements.push_back(DFTI_INPLACE);
  for (const layout_case& c : cases)
    for (const int32_t placement : placements)
      for (const bool forward : {true, false}) {
        run_case<float>(c, forward, placement);
        run_case<double>(c, forward, placement);
      }
}

// Regions below in reals, [first, end) for transforms 0, 1, 2 in turn;
// "out" names the side a direction writes (conjugate-even forward, real
// backward).
TEST(RoadRealOverlap, OneDimension) {
  run_all({
      // n = 8 (h = 5), three transforms one after the other.
      // Reals [2,10) [10,18) [18,26), values [20,30) [10,20) [0,10): forward,
      // transform 0 writes over transform 2's input.
      {{8}, 3, {{1}, 8, 2}, {{1}, -5, 10}, "8, values at distance -5 over later reals"},
      // Values [0,10) [10,20) [20,30), reals [16,24) [8,16) [0,8): backward,
      // transform 0 writes over transform 1's input.
      {{8}, 3, {{1}, -8, 16}, {{1}, 5, 0}, "8, reals at distance -8 over later values"},
      // Positive distances, the reals running down from each start: reals
      // [1,9) [13,21) [25,33), values [10,20) [20,30) [30,40): forward,
      // transform t writes over transform t + 1's input.
      {{8}, 3, {{-1}, 12, 8}, {{1}, 5, 5}, "8, reals run down, values over later reals"},
      // The values running down: values [0,10) [12,22) [24,34), reals
      // [8,16) [18,26) [28,36): backward, transform 0 writes over
      // transform 1's input.
      {{8}, 3, {{1}, 10, 8}, {{-1}, 6, 4}, "8, values run down, reals over later values"},
      // Odd length (h = 4), two transforms each on the other's input:
      // reals [0,7) [7,14), values [8,16) [0,8).
      {{7}, 2, {{1}, 7, 0}, {{1}, -4, 4}, "7, each output on the other input"},
      // Interleaved: reals at t + 3j, values at 2 - t + 3k: every output
      // among the other transforms' inputs, at distance 1 and -1.
      {{8}, 3, {{3}, 1, 0}, {{3}, -1, 2}, "8 interleaved, values at distance -1"},
      {{8}, 3, {{3}, 1, 6}, {{3}, 1, 0}, "8 interleaved, distance 1 both"},
      {{8}, 3, {{3}, -1, 2}, {{3}, 1, 0}, "8 interleaved, reals at distance -1"},
      // Controls. Sides apart: reals [0,24), values [24,54).
      {{8}, 3, {{1}, 8, 0}, {{1}, 5, 12}, "control: 8, apart"},
      {{8}, 3, {{1}, -8, 16}, {{1}, -5, 22}, "control: 8, apart, negative distances"},
      {{8}, 3, {{3}, 1, 0}, {{3}, -1, 14}, "control: 8 interleaved, apart"},
      // Each output starting on its own input only: reals [24,32) [12,20)
      // [0,8), values [24,34) [12,22) [0,10).
      {{8}, 3, {{1}, -12, 24}, {{1}, -6, 12}, "control: 8, each output on its own input"},
  });
}

TEST(RoadRealOverlap, TwoDimensions) {
  run_all({
      // 4 x 3 (h = 3): 12 reals and 9 values a transform.
      // Reals [6,18) [18,30) [30,42), values [36,54) [18,36) [0,18): forward,
      // transform 0 writes over transform 2's input.
      {{4, 3}, 3, {{1, 4}, 12, 6}, {{1, 3}, -9, 18}, "4x3, values at distance -9 over later reals"},
      // Values [0,18) [18,36) [36,54), reals [30,42) [18,30) [6,18):
      // backward, transform 0 writes over transform 1's input.
      {{4, 3}, 3, {{1, 4}, -12, 30}, {{1, 3}, 9, 0}, "4x3, reals at distance -12 over later values"},
      // Positive distances, the real rows running down: reals [0,12)
      // [20,32) [40,52), values [10,28) [28,46) [46,64): forward, transform
      // t writes over transform t + 1's input.
      {{4, 3}, 3, {{1, -4}, 20, 8}, {{1, 3}, 9, 5}, "4x3, real rows run down, values over later reals"},
      // Positive distances, the value rows running down: values [0,18)
      // [20,38) [40,58), reals [12,24) [32,44) [52,64): backward, transform
      // t writes over transform t + 1's input.
      {{4, 3}, 3, {{1, 4}, 20, 12}, {{1, -3}, 10, 6}, "4x3, value rows run down, reals over later values"},
      // 5 x 4 (h = 3), two transforms each on the other's input: reals
      // [0,20) [20,40), values [24,48) [0,24).
      {{5, 4}, 2, {{1, 5}, 20, 0}, {{1, 3}, -12, 12}, "5x4, each output on the other input"},
      // Interleaved, two transforms: reals at 2 + t + 2·j0 + 8·j1, values at
      // 1 - t + 2·k0 + 6·k1.
      {{4, 3}, 2, {{2, 8}, 1, 2}, {{2, 6}, -1, 1}, "4x3 interleaved, values at distance -1"},
      {{4, 3}, 3, {{3, 12}, 1, 0}, {{3, 9}, 1, 3}, "4x3 interleaved, distance 1 both"},
      {{4, 3}, 2, {{2, 8}, -1, 1}, {{2, 6}, 1, 0}, "4x3 interleaved, reals at distance -1"},
      // Controls: sides apart; the packed in-place layout at a negative
      // distance.
      {{4, 3}, 3, {{1, 4}, -12, 24}, {{1, 3}, 9, 18}, "control: 4x3, apart, negative real distance"},
      {{4, 3}, 3, {{3, 12}, 1, 0}, {{3, 9}, -1, 20}, "control: 4x3 interleaved, apart"},
      {{4, 3}, 3, {{1, 6}, -18, 36}, {{1, 3}, -9, 18}, "control: 4x3 packed in place, negative distances"},
  });
}

// Three dimensions take the same decision: 4 x 3 x 2 (h = 3), 24 reals and
// 18 values a transform.
TEST(RoadRealOverlap, ThreeDimensions) {
  run_all({
      // Reals [12,36) [36,60) [60,84), values [72,108) [36,72) [0,36):
      // forward, transform 0 writes over transform 2's input.
      {{4, 3, 2}, 3, {{1, 4, 12}, 24, 12}, {{1, 3, 9}, -18, 36}, "4x3x2, values at distance -18 over later reals"},
      // Values [0,36) [36,72) [72,108), reals [60,84) [36,60) [12,36):
      // backward, transform 0 writes over transform 1's input.
      {{4, 3, 2}, 3, {{1, 4, 12}, -24, 60}, {{1, 3, 9}, 18, 0}, "4x3x2, reals at distance -24 over later values"},
      // Control: the packed in-place layout at a negative distance.
      {{4, 3, 2}, 3, {{1, 6, 18}, -36, 72}, {{1, 3, 9}, -18, 36}, "control: 4x3x2 packed in place, negative distances"},
  });
}

}  // namespace
