// The compute callbacks of the large power-of-two kernels, complex single
// precision, called directly in every build the processor runs, on a record
// and a table block of that build: forward results in bit-reversed or natural
// order, backward from bit-reversed or natural input, the scale applied once,
// in place and with a separate output, against the long-double reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "large_pow2/dft_pow2_compute.h"
#include "large_pow2/pow2_desc_tables.h"
#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"
#include "services/serv_cpu.h"
#include "tests/large_pow2/lp_reference.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;

using compute_fn = int32_t(void*, void*, dft_descriptor_rec*, void*);
using twiddles_fn = void(const int32_t*, void*);
using bytes_fn = int64_t(int32_t);

compute_fn* const forward_builds[5] = BVR_BUILD_TABLE(dft_pow2_forward_c);
compute_fn* const backward_builds[5] = BVR_BUILD_TABLE(dft_pow2_backward_c);
twiddles_fn* const twiddles_builds[5] = BVR_BUILD_TABLE(fft_pow2_twiddles_c);
bytes_fn* const bytes_builds[5] = BVR_BUILD_TABLE(fft_pow2_desc_bytes_c);

#if defined(BVR_LP_COMPUTE_QUICK)
const std::vector<int32_t> orders = {16};
#else
const std::vector<int32_t> orders = {15, 16, 17, 18};
#endif

// A dimension record of order m with its table block, as commit leaves them
// for the build at `level`.
struct lp_dimension : bvr_test::lp::dimension_c {
  lp_dimension(int level, int32_t m, int32_t ordering, float scale)
      : dimension_c(bytes_builds[level], twiddles_builds[level], m, ordering, scale) {}
};

template <class Body>
void for_each_build(Body body) {
  for (int level = 0; level <= bvr::serv_cpu_type(); ++level) {
    SCOPED_TRACE("build level " + std::to_string(level));
    body(level);
  }
}

const bvr_test::lp::callback_case cases[] = {
    {"forward, scrambled", true, DFTI_BACKWARD_SCRAMBLED, 1.0f, false},
    {"forward, scrambled, scale 2, separate output", true, DFTI_BACKWARD_SCRAMBLED, 2.0f, true},
    {"forward, ordered, scale 0.25", true, DFTI_ORDERED, 0.25f, false},
    {"backward, scrambled, scale 1/n, separate output", false, DFTI_BACKWARD_SCRAMBLED, 0.0f, true},
    {"backward, ordered", false, DFTI_ORDERED, 1.0f, false},
};

TEST(LargePow2Compute, MatchesTheReferenceInEveryOrderingAndPlacement) {
  for_each_build([](int level) {
    for (const int32_t m : orders) {
      const std::size_t n = std::size_t{1} << m;
      const bvr_test::oracle_case& o = bvr_test::cached_oracle(n, 21u + static_cast<unsigned>(m));
      for (const bvr_test::lp::callback_case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", order " + std::to_string(m));
        const float scale = c.scale == 0.0f ? 1.0f / static_cast<float>(n) : c.scale;
        lp_dimension d(level, m, c.ordering, scale);
        std::vector<cld> input, want;
        bvr_test::lp::callback_io(o, m, c, input, want);
        std::vector<float> in = bvr_test::to_interleaved<float>(input);
        const std::vector<float> in_before = in;
        std::vector<float> out(in.size(), -7.0f);
        float* const result = c.separate_output ? out.data() : in.data();
        compute_fn* const f = c.forward ? forward_builds[level] : backward_builds[level];
        ASSERT_EQ(f(in.data(), result, &d.rec, nullptr), DFTI_NO_ERROR);
        const long double err = bvr_test::rel_rms_error(result, want, scale);
        EXPECT_LE(err, bvr_test::accuracy_bound<float>(n)) << "relative RMS error " << static_cast<double>(err);
        if (c.separate_output) {
          EXPECT_EQ(in, in_before) << "the input was written";
        }
      }
    }
  });
}

// A unit impulse at position 0 gives the scale at every position, exactly, in
// both directions and orderings: no butterfly multiplies a non-zero value.
TEST(LargePow2Compute, ImpulseGivesTheScaleEverywhere) {
  for_each_build([](int level) {
    for (const int32_t m : {16, 17}) {
      for (const bool forward : {true, false}) {
        for (const int32_t ordering : {DFTI_ORDERED, DFTI_BACKWARD_SCRAMBLED}) {
          for (const float scale : {1.0f, 0.5f}) {
            SCOPED_TRACE("order " + std::to_string(m) + (forward ? " forward" : " backward") +
                         (ordering == DFTI_ORDERED ? " ordered" : " scrambled") + " scale " + std::to_string(scale));
            lp_dimension d(level, m, ordering, scale);
            std::vector<float> v(std::size_t{2} << m, 0.0f);
            v[0] = 1.0f;
            compute_fn* const f = forward ? forward_builds[level] : backward_builds[level];
            ASSERT_EQ(f(v.data(), v.data(), &d.rec, nullptr), DFTI_NO_ERROR);
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < v.size(); i += 2) wrong += (v[i] != scale || v[i + 1] != 0.0f) ? 1 : 0;
            EXPECT_EQ(wrong, 0u);
          }
        }
      }
    }
  });
}

// Forward with scale 1 then backward with scale 1/n, both scrambled, gives the
// input back: the backward callback takes the forward result as it stands.
TEST(LargePow2Compute, ScrambledRoundTripReturnsTheInput) {
  for_each_build([](int level) {
    for (const int32_t m : orders) {
      SCOPED_TRACE("order " + std::to_string(m));
      const std::size_t n = std::size_t{1} << m;
      const bvr_test::oracle_case& o = bvr_test::cached_oracle(n, 21u + static_cast<unsigned>(m));
      lp_dimension d(level, m, DFTI_BACKWARD_SCRAMBLED, 1.0f);
      d.rec.backward_scale_s = 1.0f / static_cast<float>(n);
      std::vector<float> v = bvr_test::to_interleaved<float>(o.x);
      ASSERT_EQ(forward_builds[level](v.data(), v.data(), &d.rec, nullptr), DFTI_NO_ERROR);
      ASSERT_EQ(backward_builds[level](v.data(), v.data(), &d.rec, nullptr), DFTI_NO_ERROR);
      EXPECT_LE(bvr_test::rel_rms_error(v.data(), o.x), 2 * bvr_test::accuracy_bound<float>(n));
    }
  });
}

#ifndef NDEBUG
// Debug builds check that the table block was built for the record's order.
TEST(LargePow2ComputeDeathTest, BlockOfAnotherOrderIsCaught) {
  for_each_build([](int level) {
    lp_dimension d(level, 17, DFTI_BACKWARD_SCRAMBLED, 1.0f);
    d.rec.dim_length = 1 << 16;
    d.rec.log2_length = 16;
    std::vector<float> v(std::size_t{2} << 16, 0.0f);
    EXPECT_DEATH(forward_builds[level](v.data(), v.data(), &d.rec, nullptr), "");
    EXPECT_DEATH(backward_builds[level](v.data(), v.data(), &d.rec, nullptr), "");
  });
}
#endif

}  // namespace
