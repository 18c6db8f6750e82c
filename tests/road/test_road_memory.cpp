// Commit under allocation failures: every allocation of a commit in turn is
// made to fail. Each failing commit must return 1, leave the descriptor
// uncommitted and give back everything it had taken (the live-block count
// returns to that of the bare descriptor); the next commit with memory
// available succeeds and computes.
//
// Runs with the buffer cache switched off (BVR_MM_DISABLE, set by CTest), so
// that every request reaches the selected allocation function, which the test
// wraps with a counting, failing one.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "road_support.h"
#include "services/serv_mm.h"
#include "tests/support/allocation_hook.h"
#include "tests/support/oracle.h"

namespace {

using road_test::descriptor;

void* (*real_allocate)(std::size_t) = nullptr;
void (*real_release)(void*) = nullptr;
long live_blocks = 0;
long fail_countdown = 0;  // the allocation that makes it 0 fails

void* counting_allocate(std::size_t size) {
  if (fail_countdown > 0 && --fail_countdown == 0) {
    return nullptr;
  }
  void* block = real_allocate(size);
  if (block != nullptr) ++live_blocks;
  return block;
}

void counting_release(void* block) {
  if (block != nullptr) --live_blocks;
  real_release(block);
}

class RoadMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    const bvr_test::allocation_functions selected = bvr_test::hook_allocation({&counting_allocate, &counting_release});
    real_allocate = selected.allocate;
    real_release = selected.release;
    ASSERT_FALSE(HasFailure());
  }
  void TearDown() override {
    bvr_test::unhook_allocation({real_allocate, real_release});
  }
};

struct memory_case {
  const char* what;
  int32_t precision;
  std::vector<int32_t> lengths;
  int32_t ordering;
  int32_t users;
};

TEST_F(RoadMemory, EveryFailingAllocationOfACommitIsCleanedUp) {
  const std::vector<memory_case> cases = {
      {"double 149 x 7, three users", DFTI_DOUBLE, {149, 7}, DFTI_ORDERED, 3},
      {"single 5, scrambled", DFTI_SINGLE, {5}, DFTI_BACKWARD_SCRAMBLED, 1},
      {"single 8 x 4 x 131", DFTI_SINGLE, {8, 4, 131}, DFTI_ORDERED, 2},
  };
  for (const memory_case& c : cases) {
    SCOPED_TRACE(c.what);
    descriptor d(c.precision, DFTI_COMPLEX, c.lengths);
    ASSERT_EQ(d.status, 0);
    ASSERT_EQ(d.set_int(DFTI_ORDERING, c.ordering), 0);
    ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_USER_THREADS, c.users), 0);
    const long bare = live_blocks;
    ASSERT_EQ(d.commit(), 0);
    const long planned = live_blocks;
    ASSERT_GT(planned, bare);

    int failures = 0;
    for (long k = 1; k < 1000; ++k) {
      SCOPED_TRACE("allocation " + std::to_string(k) + " fails");
      fail_countdown = k;
      const int32_t status = d.commit();
      const bool failed_one = fail_countdown == 0;
      fail_countdown = 0;
      if (!failed_one) {
        // Fewer than k allocations: every failure road has been taken.
        EXPECT_EQ(status, 0);
        break;
      }
      ++failures;
      EXPECT_EQ(status, DFTI_MEMORY_ERROR);
      EXPECT_EQ(live_blocks, bare);
      EXPECT_EQ(d.get_int(DFTI_COMMIT_STATUS), DFTI_UNCOMMITTED);
      EXPECT_EQ(d.r0().workspace, nullptr);
      EXPECT_EQ(d.r0().user_slot_busy, nullptr);
      std::vector<double> data(16, 0.0);  // refused before any access
      EXPECT_EQ(c.precision == DFTI_SINGLE ? dfti_compute_forward_c(&d.h, data.data())
                                           : dfti_compute_forward_z(&d.h, data.data()),
                DFTI_INVALID_CONFIGURATION);
      // Memory is back: the commit succeeds and the plan is the same size.
      ASSERT_EQ(d.commit(), 0);
      EXPECT_EQ(live_blocks, planned);
      if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(failures, 2);
  }
}

// After the failures the descriptor computes correctly.
TEST_F(RoadMemory, DescriptorComputesAfterAFailedCommit) {
  const int32_t n = 131;
  descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {n});
  ASSERT_EQ(d.commit(), 0);
  fail_countdown = 2;
  EXPECT_EQ(d.commit(), DFTI_MEMORY_ERROR);
  fail_countdown = 0;
  ASSERT_EQ(d.commit(), 0);
  const std::vector<bvr_test::cld> x = bvr_test::random_complex(n, 5);
  std::vector<double> data(2 * n);
  for (int32_t j = 0; j < n; ++j) {
    data[2 * j] = static_cast<double>(x[j].real());
    data[2 * j + 1] = static_cast<double>(x[j].imag());
  }
  std::vector<bvr_test::cld> given(n);
  for (int32_t j = 0; j < n; ++j) given[j] = bvr_test::cld(data[2 * j], data[2 * j + 1]);
  ASSERT_EQ(dfti_compute_backward_z(&d.h, data.data()), 0);
  EXPECT_LE(bvr_test::rel_rms_error(data.data(), bvr_test::reference_dft(given, 1)),
            bvr_test::accuracy_bound<double>(n));
}

// Free gives back the descriptor and the whole plan.
TEST_F(RoadMemory, FreeReleasesThePlan) {
  const long before = live_blocks;
  {
    descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {7, 5, 3});
    ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_USER_THREADS, 4), 0);
    ASSERT_EQ(d.commit(), 0);
    ASSERT_EQ(d.commit(), 0);
    EXPECT_GT(live_blocks, before);
  }
  EXPECT_EQ(live_blocks, before);
}

}  // namespace
