// Plan release: every build gives back the blocks a plan owns and clears
// their fields, and leaves the records and their configuration alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "brevantix.h"
#include "records/dft_descriptor.h"
#include "frontends/dft_release.h"
#include "desc_fixture.h"
#include "services/serv_mm.h"

namespace {

using desc_test::descriptor;

int32_t dummy_slot(void*, void*, dft_descriptor_rec*, void*) { return 0; }

// Gives the descriptor the blocks a commit of four user threads would own:
// busy flags and workspace in record 0, tables and work sizes in every record.
void attach_plan(descriptor& d) {
  dft_descriptor_rec& r0 = d.rec(0);
  r0.user_threads = 4;
  r0.user_slot_busy = static_cast<int32_t*>(bvr::serv_malloc(4 * sizeof(int32_t), 0));
  r0.work_per_user = 1064;
  r0.workspace = bvr::serv_malloc(4 * 1064, 0);
  for (dft_descriptor_rec* r = d.h; r != nullptr; r = r->next) {
    r->work_need = 1000;
    r->bwd_input_as_perm = 1;
    r->pow2_table_c = bvr::serv_malloc(256, 0);
    r->pow2_table_z = bvr::serv_malloc(512, 64);
    r->spare_table = bvr::serv_malloc(16, 0);
    r->real_table_s = bvr::serv_malloc(32, 0);
    r->real_table_d = bvr::serv_malloc(64, 0);
  }
}

void expect_no_plan(const descriptor& d) {
  EXPECT_EQ(d.rec(0).user_slot_busy, nullptr);
  EXPECT_EQ(d.rec(0).workspace, nullptr);
  for (const dft_descriptor_rec* r = d.h; r != nullptr; r = r->next) {
    SCOPED_TRACE(r->dim_index);
    EXPECT_EQ(r->work_per_user, 0);
    EXPECT_EQ(r->work_need, 0);
    EXPECT_EQ(r->bwd_input_as_perm, 0);
    EXPECT_EQ(r->pow2_table_c, nullptr);
    EXPECT_EQ(r->pow2_table_z, nullptr);
    EXPECT_EQ(r->spare_table, nullptr);
    EXPECT_EQ(r->real_table_s, nullptr);
    EXPECT_EQ(r->real_table_d, nullptr);
  }
}

using release_fn = int32_t(dft_descriptor_rec*);
release_fn* const builds[5] = BVR_BUILD_TABLE(dft_release_plan);

TEST(DescriptorRelease, EveryBuildReleasesThePlanOnce) {
  for (int level = 0; level < 5; ++level) {
    SCOPED_TRACE(level);
    descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {8, 6, 5});
    ASSERT_EQ(d.status, 0);
    attach_plan(d);
    dft_descriptor_rec& r0 = d.rec(0);
    // What release must not touch: the chain, the configuration, the bound
    // functions, the plan kind, the execution flags and the commit status.
    r0.commit_status = DFTI_COMMITTED;
    r0.direct_call = 1;
    r0.direct_call_eligible = 1;
    r0.transform_forward_c = dummy_slot;
    r0.number_of_transforms = 3;
    dft_descriptor_rec* const r1 = r0.next;
    dft_descriptor_rec* const r2 = r1->next;

    EXPECT_EQ(builds[level](&r0), 0);
    expect_no_plan(d);
    EXPECT_EQ(r0.next, r1);
    EXPECT_EQ(r1->next, r2);
    EXPECT_EQ(r2->prev, r1);
    EXPECT_EQ(r1->prev, &r0);
    EXPECT_EQ(r0.commit_status, DFTI_COMMITTED);
    EXPECT_EQ(r0.direct_call, 1);
    EXPECT_EQ(r0.direct_call_eligible, 1);
    EXPECT_EQ(r0.transform_forward_c, &dummy_slot);
    EXPECT_EQ(r0.number_of_transforms, 3);
    EXPECT_EQ(r0.user_threads, 4);
    EXPECT_EQ(r0.plan_kind, 0);
    EXPECT_EQ(r2->plan_kind, 1);
    EXPECT_EQ(r1->input_stride, 8);

    // A released descriptor has nothing left to release.
    EXPECT_EQ(builds[level](&r0), 0);
    expect_no_plan(d);
  }
}

TEST(DescriptorRelease, NeverCommittedDescriptorReleasesNothing) {
  descriptor d(DFTI_DOUBLE, DFTI_REAL, {12, 4});
  ASSERT_EQ(d.status, 0);
  unsigned char before[2][sizeof(dft_descriptor_rec)];
  std::memcpy(before[0], &d.rec(0), sizeof(dft_descriptor_rec));
  std::memcpy(before[1], &d.rec(1), sizeof(dft_descriptor_rec));
  EXPECT_EQ(bvr::dft_release_plan(d.h), 0);
  EXPECT_EQ(std::memcmp(before[0], &d.rec(0), sizeof(dft_descriptor_rec)), 0);
  EXPECT_EQ(std::memcmp(before[1], &d.rec(1), sizeof(dft_descriptor_rec)), 0);
}

// Free goes through the dispatcher; the sanitizer run reports any block it
// leaves behind.
TEST(DescriptorRelease, FreeReleasesThePlan) {
  descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {16, 16});
  ASSERT_EQ(d.status, 0);
  attach_plan(d);
  EXPECT_EQ(dfti_free_descriptor_external(&d.h), 0);
  EXPECT_EQ(d.h, nullptr);
}

}  // namespace
