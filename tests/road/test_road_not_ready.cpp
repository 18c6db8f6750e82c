// A library whose loading did not complete refuses commit and every compute
// entry with a memory error and touches nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "brevantix.h"
#include "services/serv_load.h"

namespace {

TEST(RoadExports, NotReadyLibraryRefusesCommitAndCompute) {
  DFTI_DESCRIPTOR_HANDLE h = nullptr;
  const int32_t precision = DFTI_SINGLE, domain = DFTI_COMPLEX, one = 1, length = 8;
  ASSERT_EQ(dfti_create_descriptor_1d(&h, &precision, &domain, &one, &length), 0);
  // Commit before detaching, so the later refusals come from the library not being ready rather
  // than from an uncommitted descriptor; the last compute depends on this commit surviving.
  ASSERT_EQ(dfti_commit_descriptor_external(&h), 0);

  // Runs the detach path of the load entry; the next assertion confirms the library then reports
  // not ready.
  ASSERT_TRUE(bvr::serv_dll_main(nullptr, bvr::serv_reason_process_detach, nullptr));
  ASSERT_FALSE(bvr::serv_library_ready());
  std::vector<float> a(64, 1.0f), b(64, 2.0f);
  const std::vector<float> a0 = a, b0 = b;
  float* fa = a.data();
  float* fb = b.data();
  // The double entries see the same 64 floats as 32 doubles, so one pair of arrays serves every
  // precision.
  double* da = reinterpret_cast<double*>(fa);
  double* db = reinterpret_cast<double*>(fb);
  EXPECT_EQ(dfti_commit_descriptor_external(&h), 1);
  // All sixteen entries run before any check, each on the same arrays, so a write by any of them
  // would show in the comparisons below.
  const int32_t in_place[8] = {dfti_compute_forward_c(&h, fa), dfti_compute_backward_c(&h, fa),
                               dfti_compute_forward_z(&h, fa), dfti_compute_backward_z(&h, fa),
                               dfti_compute_forward_s(&h, fa), dfti_compute_backward_s(&h, fa),
                               dfti_compute_forward_d(&h, da), dfti_compute_backward_d(&h, da)};
  const int32_t out_of_place[8] = {dfti_compute_forward_c_out(&h, fa, fb), dfti_compute_backward_c_out(&h, fa, fb),
                                   dfti_compute_forward_z_out(&h, fa, fb), dfti_compute_backward_z_out(&h, fa, fb),
                                   dfti_compute_forward_s_out(&h, fa, fb), dfti_compute_backward_s_out(&h, fa, fb),
                                   dfti_compute_forward_d_out(&h, da, db), dfti_compute_backward_d_out(&h, da, db)};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(in_place[i], 1) << i;
    EXPECT_EQ(out_of_place[i], 1) << i;
  }
  EXPECT_EQ(a, a0);
  EXPECT_EQ(b, b0);

  // Reattaching makes the library ready again for the compute and free that follow.
  ASSERT_TRUE(bvr::serv_dll_main(nullptr, bvr::serv_reason_process_attach, nullptr));
  ASSERT_TRUE(bvr::serv_library_ready());
  // Still committed: the refused commit changed nothing.
  EXPECT_EQ(dfti_compute_forward_c(&h, fa), 0);
  EXPECT_EQ(dfti_free_descriptor_external(&h), 0);
}

}  // namespace
