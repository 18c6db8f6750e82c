// Commit at the internal level, build by build: the road each dimension takes
// (functions bound, spec kind, plan kind, tables), the execution flags and
// their limits, the planners, the pickers, the workspace and the plan
// release. Only the builds the processor can run are called; the suite runs
// the program at every forced level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "drivers/complex/dft_drivers_complex.h"
#include "drivers/real/dft_drivers_real.h"
#include "large_pow2/pow2_desc_tables.h"
#include "real/dft_real_drivers.h"
#include "real/fixed/dft_codelets.h"
#include "real/fft_real_kernels.h"
#include "road_support.h"

namespace {

using road_test::descriptor;

// Runs `body(level)` for every build this processor can run.
template <class Body>
void for_each_build(Body body) {
  // Levels run from 0 up to and including the value top_level returns, so a processor at level 2
  // exercises the generic build and the two builds above it; builds above that level are never
  // called.
  for (int level = 0; level <= road_test::top_level(); ++level) {
    // The level goes into every failure message raised inside body, so a failing expectation names
    // the build it came from as well as the case.
    SCOPED_TRACE("build level " + std::to_string(level));
    body(level);
  }
}

// Checks that nothing of a plan is left: record 0 must hold no workspace and no busy flags, and
// every record in the chain must hold no complex, real or table spec and zero needs. The tests
// call it after a refused commit and after an explicit release.
void expect_no_plan(const descriptor& d) {
  EXPECT_EQ(d.r0().workspace, nullptr);
  EXPECT_EQ(d.r0().user_slot_busy, nullptr);
  for (const dft_descriptor_rec* r = d.h; r != nullptr; r = r->next) {
    EXPECT_EQ(r->spec_c, nullptr);
    EXPECT_EQ(r->spec_c_b, nullptr);
    EXPECT_EQ(r->spec_z, nullptr);
    EXPECT_EQ(r->spec_z_b, nullptr);
    EXPECT_EQ(r->spec_s, nullptr);
    EXPECT_EQ(r->spec_d, nullptr);
    EXPECT_EQ(r->pow2_table_c, nullptr);
    EXPECT_EQ(r->pow2_table_z, nullptr);
    EXPECT_EQ(r->work_need, 0);
    EXPECT_EQ(r->work_per_user, 0);
  }
}

// ---------------------------------------------------------------------------
// Complex roads.

enum class spec_kind { first, second, none };
// ok expects a commit status of 0, no_memory expects DFTI_MEMORY_ERROR; the switch below maps each
// to its status.
enum class outcome { ok, no_memory };

// One single-dimension complex commit: precision, ordering and length are set before the commit,
// kind names the road the record should take, and result is the status the build's commit must
// return.
struct complex_case {
  const char* what;
  int32_t precision;
  int32_t ordering;
  int32_t n;
  spec_kind kind;  // callbacks bound and spec field used; none: the large road
  outcome result;
};

// The cases mark the edges of the roads: single scrambled 32768 still takes the engine and 65536
// takes the large road; double scrambled 8192 takes the engine and 16384 the large road; ordered
// data and lengths that are not powers of two, such as 3 x 32768, stay on the engine at any size.
TEST(RoadCommit, ComplexDimensionTakesItsRoad) {
  const std::vector<complex_case> cases = {
      {"single ordered 5", DFTI_SINGLE, DFTI_ORDERED, 5, spec_kind::first, outcome::ok},
      {"single scrambled 7", DFTI_SINGLE, DFTI_BACKWARD_SCRAMBLED, 7, spec_kind::second, outcome::ok},
      {"single scrambled 149", DFTI_SINGLE, DFTI_BACKWARD_SCRAMBLED, 149, spec_kind::second, outcome::ok},
      {"double ordered 149", DFTI_DOUBLE, DFTI_ORDERED, 149, spec_kind::first, outcome::ok},
      {"length 1, scrambled", DFTI_DOUBLE, DFTI_BACKWARD_SCRAMBLED, 1, spec_kind::second, outcome::ok},
      {"single scrambled 32768", DFTI_SINGLE, DFTI_BACKWARD_SCRAMBLED, 32768, spec_kind::second,
       outcome::ok},
      {"single scrambled 65536", DFTI_SINGLE, DFTI_BACKWARD_SCRAMBLED, 65536, spec_kind::none, outcome::ok},
      {"double scrambled 8192", DFTI_DOUBLE, DFTI_BACKWARD_SCRAMBLED, 8192, spec_kind::second, outcome::ok},
      {"double scrambled 16384", DFTI_DOUBLE, DFTI_BACKWARD_SCRAMBLED, 16384, spec_kind::none, outcome::ok},
      {"single ordered 2^20", DFTI_SINGLE, DFTI_ORDERED, 1 << 20, spec_kind::first, outcome::ok},
      {"single scrambled 3 x 32768", DFTI_SINGLE, DFTI_BACKWARD_SCRAMBLED, 3 * 32768, spec_kind::second,
       outcome::ok},
      {"single scrambled 2^28: table beyond 32 bits", DFTI_SINGLE, DFTI_BACKWARD_SCRAMBLED, 1 << 28, spec_kind::none,
       outcome::no_memory},
      {"double scrambled 2^27: table beyond 32 bits", DFTI_DOUBLE, DFTI_BACKWARD_SCRAMBLED, 1 << 27, spec_kind::none,
       outcome::no_memory},
  };
  // Every case is committed once per runnable build, each time on a fresh descriptor, so no state
  // carries over from one case or level to the next.
  for_each_build([&](int level) {
    for (const complex_case& c : cases) {
      SCOPED_TRACE(c.what);
      descriptor d(c.precision, DFTI_COMPLEX, {c.n});
      ASSERT_EQ(d.status, 0);
      ASSERT_EQ(d.set_int(DFTI_ORDERING, c.ordering), 0);
      // The build's own commit is called instead of the exported one, so every runnable level is
      // exercised and not only the one the exports dispatch to.
      const int32_t status = road_test::commit_builds[level](&d.h);
      const dft_descriptor_rec& r = d.r0();
      const bool single = c.precision == DFTI_SINGLE;
      switch (c.result) {
        case outcome::ok:
          EXPECT_EQ(status, 0);
          break;
        case outcome::no_memory:
          EXPECT_EQ(status, DFTI_MEMORY_ERROR);
          break;
      }
      // The large-road cases are checked before the engine checks below, and each branch ends with
      // continue.
      if (c.kind == spec_kind::none) {
        // The large road: plan kind 0; the large kernels of the precision on
        // a table block of the record's length.
        EXPECT_EQ(r.plan_kind, 0);
        // Only a successful large commit binds the kernels and table; the 2^28 single and 2^27
        // double cases fail, and for them only plan_kind 0 and the empty plan are checked.
        if (status == 0) {
          if (single) {
            EXPECT_EQ(r.transform_forward_c, road_test::large_fwd_c[level]);
            EXPECT_EQ(r.transform_backward_c, road_test::large_bwd_c[level]);
            // The length read back from the table block must equal the transform length, e.g.
            // 65536 for the single case.
            EXPECT_EQ(bvr::fft_pow2_desc_length_c(r.pow2_table_c), c.n);
            EXPECT_EQ(r.spec_c, nullptr);
            EXPECT_EQ(r.spec_c_b, nullptr);
          } else {
            EXPECT_EQ(r.transform_forward_z, road_test::large_fwd_z[level]);
            EXPECT_EQ(r.transform_backward_z, road_test::large_bwd_z[level]);
            EXPECT_EQ(bvr::fft_pow2_desc_length_z(r.pow2_table_z), c.n);
            EXPECT_EQ(r.spec_z, nullptr);
            EXPECT_EQ(r.spec_z_b, nullptr);
          }
          EXPECT_EQ(r.commit_status, DFTI_COMMITTED);
          continue;
        }
        // A failed large commit must leave no table, no spec and no workspace behind, and the
        // status must stay uncommitted.
        expect_no_plan(d);
        EXPECT_EQ(r.commit_status, DFTI_UNCOMMITTED);
        continue;
      }
      // Every case that reaches this point, success or failure, must report plan kind 1 and have
      // the engine callbacks of its kind bound.
      EXPECT_EQ(r.plan_kind, 1);
      const bool first = c.kind == spec_kind::first;
      if (single) {
        EXPECT_EQ(r.transform_forward_c, first ? road_test::engine_fwd_c[level] : road_test::engine_fwd_c_b[level]);
        EXPECT_EQ(r.transform_backward_c, first ? road_test::engine_bwd_c[level] : road_test::engine_bwd_c_b[level]);
        // The spare slots of the engine road stay empty whichever kind is bound.
        EXPECT_EQ(r.spare_slot_c1, nullptr);
        EXPECT_EQ(r.spare_slot_c2, nullptr);
      } else {
        EXPECT_EQ(r.transform_forward_z, first ? road_test::engine_fwd_z[level] : road_test::engine_fwd_z_b[level]);
        EXPECT_EQ(r.transform_backward_z, first ? road_test::engine_bwd_z[level] : road_test::engine_bwd_z_b[level]);
        EXPECT_EQ(r.spare_slot_z1, nullptr);
        EXPECT_EQ(r.spare_slot_z2, nullptr);
      }
      // An engine-road failure is handled like a large-road one, although every engine case in the
      // table expects success.
      if (status != 0) {
        expect_no_plan(d);
        EXPECT_EQ(r.commit_status, DFTI_UNCOMMITTED);
        continue;
      }
      EXPECT_EQ(r.commit_status, DFTI_COMMITTED);
      // Both spec fields are read through void pointers, so one pair of comparisons covers single
      // and double: exactly the field of the case's kind is set.
      const void* first_spec = single ? static_cast<const void*>(r.spec_c) : static_cast<const void*>(r.spec_z);
      const void* second_spec = single ? static_cast<const void*>(r.spec_c_b) : static_cast<const void*>(r.spec_z_b);
      EXPECT_EQ(first_spec != nullptr, first);
      EXPECT_EQ(second_spec != nullptr, !first);
      EXPECT_NE(r.workspace, nullptr);
      // A one-dimensional commit with one user sizes one share as the record's need plus 64, e.g.
      // a need of 200 gives 264.
      EXPECT_EQ(r.work_per_user, r.work_need + 64);
    }
  });
}

// Every record of a committed multi-dimensional descriptor holds the settings
// of record 0, its own index and COMMITTED; a commit of an unchanged
// descriptor rebuilds the same plan without growing the workspace.
TEST(RoadCommit, RecordsGetTheSettingsAndRecommitRebuilds) {
  // Three dimensions, 5 x 8 x 3, two transforms out of place, with different input and output
  // distances and strides, so copying from record 0 into records 1 and 2 can be checked field by
  // field.
  for_each_build([](int level) {
    descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {5, 8, 3});
    ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, 2), 0);
    ASSERT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
    ASSERT_EQ(d.set_int(DFTI_INPUT_DISTANCE, 120), 0);
    ASSERT_EQ(d.set_int(DFTI_OUTPUT_DISTANCE, 121), 0);
    // The first element of a strides vector is the offset: 4 for input and 6 for output are
    // checked later as input_offset and output_offset.
    ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, {4, 1, 5, 40}), 0);
    ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, {6, 1, 5, 40}), 0);
    // Settings held only in record 0 before commit copies them.
    d.r0().reserved_a = 11;
    d.r0().reserved_b = 12;
    d.r0().reserved_c = 13;
    ASSERT_EQ(road_test::commit_builds[level](&d.h), 0);
    int32_t k = 0;
    int32_t largest_need = 0;
    // k counts records from 0 and must match each record's dim_index, and every record must carry
    // a double spec after the commit.
    for (const dft_descriptor_rec* r = d.h; r != nullptr; r = r->next, ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(r->dim_index, k);
      EXPECT_EQ(r->commit_status, DFTI_COMMITTED);
      EXPECT_EQ(r->number_of_transforms, 2);
      EXPECT_EQ(r->placement, DFTI_NOT_INPLACE);
      EXPECT_EQ(r->input_distance, 120);
      EXPECT_EQ(r->output_distance, 121);
      EXPECT_EQ(r->input_offset, 4);
      EXPECT_EQ(r->output_offset, 6);
      EXPECT_EQ(r->reserved_a, 11);
      EXPECT_EQ(r->reserved_b, 12);
      EXPECT_EQ(r->reserved_c, 13);
      EXPECT_EQ(r->precision, DFTI_DOUBLE);
      EXPECT_EQ(r->transpose, DFTI_NONE);
      EXPECT_NE(r->spec_z, nullptr);
      if (r->work_need > largest_need) largest_need = r->work_need;
    }
    const dft_descriptor_rec& r0 = d.r0();
    // The share is sized from the largest need over all three records, not from record 0's alone.
    EXPECT_EQ(r0.work_per_user, largest_need + 64);
    // With two transforms the direct call stays closed.
    EXPECT_EQ(r0.direct_call, 0);
    const int32_t share = r0.work_per_user;
    // A second commit with no change in between must give a share of the same size, showing it is
    // rebuilt and not added to the earlier one.
    ASSERT_EQ(road_test::commit_builds[level](&d.h), 0);
    EXPECT_EQ(d.r0().work_per_user, share);
  });
}

// A commit that fails leaves the descriptor uncommitted even when it was
// committed before, with no plan behind; the next commit with a workable
// configuration succeeds.
TEST(RoadCommit, FailedCommitLeavesTheDescriptorUncommitted) {
  // Three user threads make the first commit allocate busy flags, so the failing commit below has
  // a plan and flags to take down.
  for_each_build([](int level) {
    descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {8});
    ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_USER_THREADS, 3), 0);
    ASSERT_EQ(road_test::commit_builds[level](&d.h), 0);
    ASSERT_NE(d.r0().user_slot_busy, nullptr);
    // No set call in between: the failure alone must mark it uncommitted.
    d.r0().user_threads = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(road_test::commit_builds[level](&d.h), DFTI_MEMORY_ERROR);
    EXPECT_EQ(d.r0().commit_status, DFTI_UNCOMMITTED);
    expect_no_plan(d);
    std::vector<float> data(16, 1.0f);
    // The exported compute refuses an uncommitted descriptor with DFTI_INVALID_CONFIGURATION
    // instead of running a stale plan.
    EXPECT_EQ(dfti_compute_forward_c(&d.h, data.data()), DFTI_INVALID_CONFIGURATION);
    // With the user count back at 3 the same descriptor commits again and computes, so the failure
    // left nothing that blocks a later commit.
    d.r0().user_threads = 3;
    EXPECT_EQ(road_test::commit_builds[level](&d.h), 0);
    EXPECT_EQ(dfti_compute_forward_c(&d.h, data.data()), 0);
    // The chain is intact after the failure road of a dimension too: length
    // 306783377 has no plan within the 32-bit sizes (allocation failure).
    descriptor m(DFTI_DOUBLE, DFTI_COMPLEX, {2, 306783377, 3});
    // The record pointers are taken before the commit so the links can be compared afterwards:
    // both next and prev must still join record 0, record 1 and record 2, and record 2 must end
    // the chain.
    dft_descriptor_rec* const r1 = m.r0().next;
    dft_descriptor_rec* const r2 = r1->next;
    EXPECT_EQ(road_test::commit_builds[level](&m.h), DFTI_MEMORY_ERROR);
    EXPECT_EQ(m.r0().next, r1);
    EXPECT_EQ(r1->next, r2);
    EXPECT_EQ(r2->prev, r1);
    EXPECT_EQ(r1->prev, &m.r0());
    EXPECT_EQ(r2->next, nullptr);
    expect_no_plan(m);
    EXPECT_EQ(m.r0().commit_status, DFTI_UNCOMMITTED);
  });
}

// Real descriptors: commit binds the build's real drivers into the transform
// slots of every record and the per-format kernel pair of the packed layout
// into its kernel slots, with a real spec per record. What commit refuses
// (CCE data in real layout, three dimensions in real layout) leaves nothing
// of the commit behind, also not the busy flags of several users.
TEST(RoadCommit, RealDescriptorsBindDriversAndFormatKernels) {
  using road_test::compute_fn;
  using kernel_s = bvr::dft_kernel_s_fn;
  using kernel_d = bvr::dft_kernel_d_fn;
  // Driver tables of the real road, one entry per build level, in the same layout as the tables of
  // road_support.h.
  compute_fn* const fwd_s[5] = BVR_BUILD_TABLE(dft_real_forward_s);
  compute_fn* const bwd_s[5] = BVR_BUILD_TABLE(dft_real_backward_s);
  compute_fn* const fwd_d[5] = BVR_BUILD_TABLE(dft_real_forward_d);
  compute_fn* const bwd_d[5] = BVR_BUILD_TABLE(dft_real_backward_d);
  // Kernel pairs by format: CCS, PACK, PERM.
  const kernel_s kfwd_s[3][5] = {BVR_BUILD_TABLE(fft_real_fwd_ccs_s), BVR_BUILD_TABLE(fft_real_fwd_pack_s),
                                 BVR_BUILD_TABLE(fft_real_fwd_perm_s)};
  const kernel_s kbwd_s[3][5] = {BVR_BUILD_TABLE(fft_real_bwd_ccs_s), BVR_BUILD_TABLE(fft_real_bwd_pack_s),
                                 BVR_BUILD_TABLE(fft_real_bwd_perm_s)};
  const kernel_d kfwd_d[3][5] = {BVR_BUILD_TABLE(fft_real_fwd_ccs_d), BVR_BUILD_TABLE(fft_real_fwd_pack_d),
                                 BVR_BUILD_TABLE(fft_real_fwd_perm_d)};
  const kernel_d kbwd_d[3][5] = {BVR_BUILD_TABLE(fft_real_bwd_ccs_d), BVR_BUILD_TABLE(fft_real_bwd_pack_d),
                                 BVR_BUILD_TABLE(fft_real_bwd_perm_d)};
  // The fixed-length codelets of the cases that take them.
  compute_fn* const codelet_fwd_s64[5] = BVR_BUILD_TABLE(dft_codelet_forward_s64);
  compute_fn* const codelet_bwd_s64[5] = BVR_BUILD_TABLE(dft_codelet_backward_s64);
  compute_fn* const codelet_fwd_s8[5] = BVR_BUILD_TABLE(dft_codelet_forward_s8);
  compute_fn* const codelet_bwd_s8[5] = BVR_BUILD_TABLE(dft_codelet_backward_s8);
  compute_fn* const codelet_fwd_s4[5] = BVR_BUILD_TABLE(dft_codelet_forward_s4);
  compute_fn* const codelet_bwd_s4[5] = BVR_BUILD_TABLE(dft_codelet_backward_s4);
  compute_fn* const codelet_fwd_d8[5] = BVR_BUILD_TABLE(dft_codelet_forward_d8);
  compute_fn* const codelet_bwd_d8[5] = BVR_BUILD_TABLE(dft_codelet_backward_d8);
  compute_fn* const codelet_fwd_d4[5] = BVR_BUILD_TABLE(dft_codelet_forward_d4);
  compute_fn* const codelet_bwd_d4[5] = BVR_BUILD_TABLE(dft_codelet_backward_d4);
  // These values index the kernel rows and are stored in the kernels field of each case.
  enum { ccs = 0, pack = 1, perm = 2 };
  struct real_case {
    const char* what;
    int32_t precision;
    std::vector<int32_t> lengths;
    int32_t storage;
    int32_t format;
    int32_t users;
    int32_t result;
    // For refused cases kernels is 0 and is never read, since those cases end right after the
    // status check.
    int kernels;  // the pair commit binds (success only)
    // Records of length codelet_n get the codelet pair in place of the
    // drivers, and no real spec; double precision below the build's shortest
    // double codelet (the SSE build's 8) takes the drivers.
    int32_t codelet_n = 0;
    compute_fn* const* codelet_fwd = nullptr;
    compute_fn* const* codelet_bwd = nullptr;
  };
  // The refused cases set several users (2 and 3), so the check that nothing is left also covers
  // the busy flags.
  const std::vector<real_case> cases = {
      {"1-D CCS, a codelet length", DFTI_SINGLE, {64}, DFTI_COMPLEX_REAL, DFTI_CCS_FORMAT, 1, 0, ccs, 64,
       codelet_fwd_s64, codelet_bwd_s64},
      {"1-D PERM, double codelet length 4", DFTI_DOUBLE, {4}, DFTI_COMPLEX_REAL, DFTI_PERM_FORMAT, 1, 0, perm, 4,
       codelet_fwd_d4, codelet_bwd_d4},
      {"1-D power of two, double, above the in-cache orders", DFTI_DOUBLE, {1 << 20}, DFTI_COMPLEX_REAL,
       DFTI_CCS_FORMAT, 1, 0, ccs},
      {"1-D PACK, even, 3 users", DFTI_SINGLE, {298}, DFTI_COMPLEX_REAL, DFTI_PACK_FORMAT, 3, 0, pack},
      {"1-D PERM, odd prime", DFTI_DOUBLE, {179}, DFTI_COMPLEX_REAL, DFTI_PERM_FORMAT, 1, 0, perm},
      {"conjugate-even storage in complex layout", DFTI_DOUBLE, {12}, DFTI_COMPLEX_COMPLEX, DFTI_CCE_FORMAT, 1, 0,
       ccs},
      {"3-D complex layout, codelets in every dimension", DFTI_SINGLE, {4, 4, 4}, DFTI_COMPLEX_COMPLEX,
       DFTI_CCE_FORMAT, 1, 0, ccs, 4, codelet_fwd_s4, codelet_bwd_s4},
      {"2-D, codelets in the short dimension", DFTI_DOUBLE, {8, 65536}, DFTI_COMPLEX_REAL, DFTI_PACK_FORMAT, 1, 0,
       pack, 8, codelet_fwd_d8, codelet_bwd_d8},
      {"1-D PERM, odd composite, 4 users", DFTI_DOUBLE, {15}, DFTI_COMPLEX_REAL, DFTI_PERM_FORMAT, 4, 0, perm},
      {"1-D PACK, odd prime above 180", DFTI_SINGLE, {181}, DFTI_COMPLEX_REAL, DFTI_PACK_FORMAT, 1, 0, pack},
      {"2-D with an odd composite second length", DFTI_SINGLE, {8, 9}, DFTI_COMPLEX_REAL, DFTI_CCS_FORMAT, 1, 0,
       ccs, 8, codelet_fwd_s8, codelet_bwd_s8},
      {"CCE in real layout", DFTI_DOUBLE, {8}, DFTI_COMPLEX_REAL, DFTI_CCE_FORMAT, 2, DFTI_UNIMPLEMENTED, 0},
      {"3-D real layout", DFTI_SINGLE, {4, 4, 4}, DFTI_COMPLEX_REAL, DFTI_CCS_FORMAT, 3, DFTI_UNIMPLEMENTED, 0},
  };
  for_each_build([&](int level) {
    for (const real_case& c : cases) {
      SCOPED_TRACE(c.what);
      descriptor d(c.precision, DFTI_REAL, c.lengths);
      ASSERT_EQ(d.status, 0);
      ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, c.storage), 0);
      ASSERT_EQ(d.set_int(DFTI_PACKED_FORMAT, c.format), 0);
      ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_USER_THREADS, c.users), 0);
      // The same commit yields 0 for the cases that are built and DFTI_UNIMPLEMENTED for the CCE
      // real layout and the three-dimensional real layout.
      ASSERT_EQ(road_test::commit_builds[level](&d.h), c.result);
      if (c.result != 0) {
        EXPECT_EQ(d.r0().commit_status, DFTI_UNCOMMITTED);
        expect_no_plan(d);
        continue;
      }
      EXPECT_EQ(d.r0().commit_status, DFTI_COMMITTED);
      const bool single = c.precision == DFTI_SINGLE;
      int32_t largest_need = 0;
      for (const dft_descriptor_rec* r = d.h; r != nullptr; r = r->next) {
        // Records whose length is a power of two must report plan kind 0 and all others plan kind
        // 1; e.g. for 8 x 9 record 0 gives 0 and record 1 gives 1.
        const bool pow2 = (r->dim_length & (r->dim_length - 1)) == 0;
        EXPECT_EQ(r->plan_kind, pow2 ? 0 : 1);
        // A record counts as a codelet one when its length equals the case's codelet length and,
        // in double, that length reaches the build's shortest double codelet; e.g. double length 4
        // on a build whose shortest is 8 falls to the drivers branch.
        const bool codelet = r->dim_length == c.codelet_n &&
                             (single || c.codelet_n >= road_test::build_limits[level].codelet_min_d);
        if (codelet) {
          EXPECT_EQ(single ? r->transform_forward_s : r->transform_forward_d, c.codelet_fwd[level]);
          EXPECT_EQ(single ? r->transform_backward_s : r->transform_backward_d, c.codelet_bwd[level]);
          // For codelet records only the forward kernel slot is checked, and the record must hold
          // no real spec and no need.
          if (single) {
            EXPECT_EQ(r->kernel_forward_s, kfwd_s[c.kernels][level]);
          } else {
            EXPECT_EQ(r->kernel_forward_d, kfwd_d[c.kernels][level]);
          }
          EXPECT_EQ(r->spec_s, nullptr);
          EXPECT_EQ(r->spec_d, nullptr);
          EXPECT_EQ(r->work_need, 0);
        } else if (single) {
          EXPECT_EQ(r->transform_forward_s, fwd_s[level]);
          EXPECT_EQ(r->transform_backward_s, bwd_s[level]);
          EXPECT_EQ(r->kernel_forward_s, kfwd_s[c.kernels][level]);
          EXPECT_EQ(r->kernel_backward_s, kbwd_s[c.kernels][level]);
          ASSERT_NE(r->spec_s, nullptr);
          EXPECT_EQ(r->spec_s->length, r->dim_length);
        } else {
          EXPECT_EQ(r->transform_forward_d, fwd_d[level]);
          EXPECT_EQ(r->transform_backward_d, bwd_d[level]);
          EXPECT_EQ(r->kernel_forward_d, kfwd_d[c.kernels][level]);
          EXPECT_EQ(r->kernel_backward_d, kbwd_d[c.kernels][level]);
          ASSERT_NE(r->spec_d, nullptr);
          EXPECT_EQ(r->spec_d->length, r->dim_length);
        }
        largest_need = std::max(largest_need, r->work_need);
      }
      // One share: the largest need of the records plus 64 bytes.
      EXPECT_EQ(d.r0().work_per_user, largest_need + 64);
    }
  });
}

// ---------------------------------------------------------------------------
// Execution flags.

struct flags_case {
  const char* what;
  int32_t precision;
  int32_t domain;
  std::vector<int32_t> lengths;
  int32_t transforms;
  int32_t users;
  int32_t format;     // 0: the default
  int32_t in_offset;  // of the input strides vector
  // Expected values of direct_call_eligible, direct_call and direct_2d_c after the flags step.
  int32_t eligible, direct, direct_2d;
};

// Applies the case's configuration, runs the build's flags and checks them.
void check_flags(int level, const flags_case& c) {
  SCOPED_TRACE(c.what);
  descriptor d(c.precision, c.domain, c.lengths);
  ASSERT_EQ(d.status, 0);
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, c.transforms), 0);
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_USER_THREADS, c.users), 0);
  if (c.format != 0) {
    ASSERT_EQ(d.set_int(DFTI_PACKED_FORMAT, c.format), 0);
  }
  if (c.in_offset != 0) {
    // The input strides vector begins with the offset and a unit stride, then adds running
    // products of the earlier lengths; e.g. {64} with offset 1 gives {1, 1}.
    std::vector<int32_t> strides = {c.in_offset, 1};
    int32_t product = 1;
    for (std::size_t k = 1; k < c.lengths.size(); ++k) strides.push_back(product *= c.lengths[k - 1]);
    ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, strides), 0);
  }
  dft_descriptor_rec& r0 = d.r0();
  // Flags left from an earlier commit must not survive.
  r0.direct_call = 7;
  r0.direct_2d_c = 7;
  ASSERT_EQ(road_test::exec_flags_builds[level](&r0), 0);
  EXPECT_EQ(r0.direct_call_eligible, c.eligible);
  EXPECT_EQ(r0.direct_call, c.direct);
  EXPECT_EQ(r0.direct_2d_c, c.direct_2d);
  // More than one user must produce one cleared busy flag per user, and a single user must produce
  // none.
  if (c.users > 1) {
    ASSERT_NE(r0.user_slot_busy, nullptr);
    for (int32_t i = 0; i < c.users; ++i) EXPECT_EQ(r0.user_slot_busy[i], 0);
  } else {
    EXPECT_EQ(r0.user_slot_busy, nullptr);
  }
  // The flags step ran outside a commit, so the build's release is called on record 0 before the
  // descriptor goes out of scope.
  road_test::release_builds[level](&r0);
}

TEST(RoadExecFlags, DirectCallLimitsOfEveryBuild) {
  for_each_build([](int level) {
    const road_test::commit_limits& lim = road_test::build_limits[level];
    const int32_t C = DFTI_COMPLEX, R = DFTI_REAL, S = DFTI_SINGLE, D = DFTI_DOUBLE;
    // Lengths come from the build's own limits: limit - 1 is eligible and direct, the limit itself
    // is neither, so each build's boundary is tested where it lies.
    const std::vector<flags_case> cases = {
        {"complex single below the limit", S, C, {lim.direct_c - 1}, 1, 1, 0, 0, 1, 1, 0},
        {"complex single at the limit", S, C, {lim.direct_c}, 1, 1, 0, 0, 0, 0, 0},
        {"complex double below the limit", D, C, {lim.direct_z - 1}, 1, 1, 0, 0, 1, 1, 0},
        {"complex double at the limit", D, C, {lim.direct_z}, 1, 1, 0, 0, 0, 0, 0},
        {"complex, two transforms", D, C, {8}, 2, 1, 0, 0, 0, 0, 0},
        {"complex, two users", S, C, {8}, 1, 2, 0, 0, 1, 0, 0},
        {"complex, no users counts as one", S, C, {8}, 1, 0, 0, 0, 1, 1, 0},
        {"complex, negative users count as one", S, C, {8}, 1, -3, 0, 0, 1, 1, 0},
        {"complex, no transforms", S, C, {8}, 0, 1, 0, 0, 0, 0, 0},
        {"real CCS single 8192", S, R, {8192}, 1, 1, 0, 0, 1, 1, 0},
        {"real CCS single 8193", S, R, {8193}, 1, 1, 0, 0, 0, 0, 0},
        {"real CCS double 4096", D, R, {4096}, 1, 1, 0, 0, 1, 1, 0},
        {"real CCS double 4097", D, R, {4097}, 1, 1, 0, 0, 0, 0, 0},
        {"real PACK, any length", D, R, {1 << 20}, 1, 1, DFTI_PACK_FORMAT, 0, 1, 1, 0},
        {"real PERM, three transforms", S, R, {64}, 3, 1, DFTI_PERM_FORMAT, 0, 3, 0, 0},
        {"real PERM, three transforms, two users", S, R, {64}, 3, 2, DFTI_PERM_FORMAT, 0, 3, 0, 0},
        {"real CCE, input offset 1", S, R, {64}, 1, 1, DFTI_CCE_FORMAT, 1, 0, 0, 0},
        {"real PACK, input offset 1", S, R, {64}, 1, 1, DFTI_PACK_FORMAT, 1, 1, 1, 0},
        {"complex 32 x 63", S, C, {32, 63}, 1, 1, 0, 0, 0, 0, 1},
        {"complex 32 x 64", S, C, {32, 64}, 1, 1, 0, 0, 0, 0, 0},
        {"complex 32 x 63, two users", S, C, {32, 63}, 1, 2, 0, 0, 0, 0, 0},
        {"complex 4 x 4, no transforms", D, C, {4, 4}, 0, 1, 0, 0, 0, 0, 0},
    };
    for (const flags_case& c : cases) check_flags(level, c);
  });
}

TEST(RoadExecFlags, TwoDimensionalFlagsAndFunctions) {
  using bvr_2d = bvr::dft_driver_2d_fn;
  using bvr_2d_real = bvr::dft_driver_2d_real_fn;
  const bvr_2d complex_c[5] = BVR_BUILD_TABLE(dft_driver_2d_c);
  const bvr_2d complex_z[5] = BVR_BUILD_TABLE(dft_driver_2d_z);
  const bvr_2d_real fwd_s[5] = BVR_BUILD_TABLE(dft_driver_2d_forward_s);
  const bvr_2d_real bwd_s[5] = BVR_BUILD_TABLE(dft_driver_2d_backward_s);
  const bvr_2d_real fwd_d_cce[5] = BVR_BUILD_TABLE(dft_2d_forward_d_cce);
  const bvr_2d_real bwd_d_cce[5] = BVR_BUILD_TABLE(dft_2d_backward_d_cce);
  for_each_build([&](int level) {
    {
      descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {4, 4});
      ASSERT_EQ(road_test::exec_flags_builds[level](&d.r0()), 0);
      // Single complex binds the build's 2-D complex driver, and double binds the z driver.
      EXPECT_EQ(d.r0().transform_2d_c, complex_c[level]);
    }
    {
      descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {4, 4});
      ASSERT_EQ(road_test::exec_flags_builds[level](&d.r0()), 0);
      EXPECT_EQ(d.r0().transform_2d_z, complex_z[level]);
    }
    {
      // Second length 1: the real backward entries take the 2-D driver.
      descriptor d(DFTI_SINGLE, DFTI_REAL, {8, 1});
      ASSERT_EQ(road_test::exec_flags_builds[level](&d.r0()), 0);
      // Second length 1 leaves the backward flag at 0 while the forward flag is set; the next
      // block shows second length 2 sets both.
      EXPECT_EQ(d.r0().real_2d_bwd_via_driver, 0);
      EXPECT_EQ(d.r0().real_2d_fwd_via_driver, 1);
      EXPECT_EQ(d.r0().transform_2d_forward_s, fwd_s[level]);
      EXPECT_EQ(d.r0().transform_2d_backward_s, bwd_s[level]);
    }
    {
      descriptor d(DFTI_SINGLE, DFTI_REAL, {8, 2});
      ASSERT_EQ(road_test::exec_flags_builds[level](&d.r0()), 0);
      EXPECT_EQ(d.r0().real_2d_bwd_via_driver, 1);
      EXPECT_EQ(d.r0().real_2d_fwd_via_driver, 1);
    }
    {
      // Conjugate-even data in complex layout, in place: no 2-D shortcut.
      descriptor d(DFTI_DOUBLE, DFTI_REAL, {8, 2});
      ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
      ASSERT_EQ(road_test::exec_flags_builds[level](&d.r0()), 0);
      // In place, the double CCE layout gets its own 2-D functions but direct_2d_c stays 0.
      EXPECT_EQ(d.r0().direct_2d_c, 0);
      EXPECT_EQ(d.r0().transform_2d_forward_d, fwd_d_cce[level]);
      EXPECT_EQ(d.r0().transform_2d_backward_d, bwd_d_cce[level]);
      ASSERT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
      // Running the flags step again on the same record after the placement change must open
      // direct_2d_c, so the flags follow the current settings each time.
      ASSERT_EQ(road_test::exec_flags_builds[level](&d.r0()), 0);
      EXPECT_EQ(d.r0().direct_2d_c, 1);
    }
  });
}

// Busy flags beyond the 32-bit range are a memory error, not a wrapped size.
TEST(RoadExecFlags, BusyFlagsBeyondTheRangeAreAMemoryError) {
  for_each_build([](int level) {
    descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {8});
    d.r0().user_threads = 600000000;  // 2.4e9 bytes of flags
    EXPECT_EQ(road_test::exec_flags_builds[level](&d.r0()), DFTI_MEMORY_ERROR);
    // On the refused size the busy-flags pointer must stay null, not point at a block too small
    // for the count.
    EXPECT_EQ(d.r0().user_slot_busy, nullptr);
  });
}

// Committed with one user thread and a direct call, then with four: the
// direct call closes and four free busy flags exist.
TEST(RoadExecFlags, MoreUsersCloseTheDirectCall) {
  for_each_build([](int level) {
    descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {8});
    ASSERT_EQ(road_test::commit_builds[level](&d.h), 0);
    // One user, one transform and length 8 in double give a direct call on the first commit.
    EXPECT_EQ(d.r0().direct_call, 1);
    ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_USER_THREADS, 4), 0);
    ASSERT_EQ(road_test::commit_builds[level](&d.h), 0);
    EXPECT_EQ(d.r0().direct_call, 0);
    // Eligibility survives the recommit; only the direct call closes, because more than one user
    // now shares the descriptor.
    EXPECT_EQ(d.r0().direct_call_eligible, 1);
    ASSERT_NE(d.r0().user_slot_busy, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.r0().user_slot_busy[i], 0);
  });
}

// ---------------------------------------------------------------------------
// Workspace.

TEST(RoadWorkspace, SharesPerUserAndTheirSizes) {
  // need is written as work_per_user before the call; share is the value expected back, and bytes
  // is how much of the block the test fills.
  struct ws_case {
    int32_t users;
    int32_t need;
    int32_t share;
    int64_t bytes;
    int32_t status;
  };
  // share is need + 64, and bytes is share times the user count with zero or negative users
  // counted as one: 4 users with need 1000 give 1064 x 4 = 4256, and -2 users with need 100 give
  // 164.
  const std::vector<ws_case> cases = {
      {1, 0, 64, 64, 0},
      {0, 0, 64, 64, 0},
      {-2, 100, 164, 164, 0},
      {4, 1000, 1064, 4256, 0},
      {3, 10, 74, 222, 0},
      // Beyond the 32-bit range: the share itself, or share x users.
      {1, std::numeric_limits<int32_t>::max() - 10, 0, 0, DFTI_MEMORY_ERROR},
      {1 << 16, 1 << 16, 0, 0, DFTI_MEMORY_ERROR},
  };
  for_each_build([&](int level) {
    for (const ws_case& c : cases) {
      SCOPED_TRACE("users " + std::to_string(c.users) + ", need " + std::to_string(c.need));
      descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {8});
      dft_descriptor_rec& r0 = d.r0();
      r0.user_threads = c.users;
      r0.work_per_user = c.need;
      EXPECT_EQ(road_test::workspace_builds[level](&r0), c.status);
      // A refused size must leave neither a workspace nor a stale share.
      if (c.status != 0) {
        EXPECT_EQ(r0.workspace, nullptr);
        EXPECT_EQ(r0.work_per_user, 0);
        continue;
      }
      EXPECT_EQ(r0.work_per_user, c.share);
      ASSERT_NE(r0.workspace, nullptr);
      // The whole block is usable (the sanitizers see an undersized one).
      std::memset(r0.workspace, 0x5a, static_cast<std::size_t>(c.bytes));
      road_test::release_builds[level](&r0);
    }
  });
}

// A descriptor with three user threads gets three shares; its compute calls
// then each use their own (see the front-end tests).
TEST(RoadWorkspace, CommitSizesSharesFromTheLargestNeed) {
  for_each_build([](int level) {
    // Three dimensions, with 149 not a power of two, so the records have different needs and the
    // largest one sizes the share.
    descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {149, 4, 7});
    ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_USER_THREADS, 3), 0);
    ASSERT_EQ(road_test::commit_builds[level](&d.h), 0);
    int32_t largest = 0;
    for (const dft_descriptor_rec* r = d.h; r != nullptr; r = r->next) largest = std::max(largest, r->work_need);
    EXPECT_EQ(d.r0().work_per_user, largest + 64);
    // The block is filled for three full shares, so all of it must belong to the workspace.
    std::memset(d.r0().workspace, 0, static_cast<std::size_t>(3 * d.r0().work_per_user));
  });
}

// ---------------------------------------------------------------------------
// Planners and pickers.

TEST(RoadPlanners, ComplexSpecKindFollowsOrderingAndDomain) {
  for_each_build([](int level) {
    for (const int32_t ordering : {DFTI_ORDERED, DFTI_BACKWARD_SCRAMBLED}) {
      SCOPED_TRACE(ordering);
      const bool ordered = ordering == DFTI_ORDERED;
      descriptor c(DFTI_SINGLE, DFTI_COMPLEX, {149});
      // The ordering is written straight into the record, and for one dimension the planner gets
      // the same record as both the dimension and record 0.
      c.r0().ordering = ordering;
      ASSERT_EQ(road_test::plan_dim_c_builds[level](&c.r0(), &c.r0()), 0);
      EXPECT_EQ(c.r0().spec_c != nullptr, ordered);
      EXPECT_EQ(c.r0().spec_c_b != nullptr, !ordered);
      EXPECT_GE(c.r0().work_need, 0);
      descriptor z(DFTI_DOUBLE, DFTI_COMPLEX, {7});
      z.r0().ordering = ordering;
      ASSERT_EQ(road_test::plan_dim_z_builds[level](&z.r0(), &z.r0()), 0);
      EXPECT_EQ(z.r0().spec_z != nullptr, ordered);
      EXPECT_EQ(z.r0().spec_z_b != nullptr, !ordered);
      // A later dimension of a real transform always gets the first kind.
      descriptor r(DFTI_SINGLE, DFTI_REAL, {4, 7});
      r.rec(1).ordering = ordering;
      // Record 1 of a real transform is planned with record 0 as the second argument; the ordering
      // set on record 1 does not change its kind.
      ASSERT_EQ(road_test::plan_dim_c_builds[level](&r.rec(1), &r.r0()), 0);
      EXPECT_NE(r.rec(1).spec_c, nullptr);
      EXPECT_EQ(r.rec(1).spec_c_b, nullptr);
      // Each descriptor is released through the build, since the planners ran outside a commit.
      road_test::release_builds[level](&c.r0());
      road_test::release_builds[level](&z.r0());
      road_test::release_builds[level](&r.r0());
    }
  });
}

// The planners raise work_need to the largest need of their specs; a failing
// create releases the whole plan, also what earlier dimensions had.
TEST(RoadPlanners, WorkNeedAndFailureRelease) {
  for_each_build([](int level) {
    descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {7, 306783377});
    dft_descriptor_rec& r0 = d.r0();
    // The need is preset to 5 so the check below shows the planner only raises it and never lowers
    // it.
    r0.work_need = 5;
    ASSERT_EQ(road_test::plan_dim_z_builds[level](&r0, &r0), 0);
    EXPECT_GE(r0.work_need, 5);
    ASSERT_NE(r0.spec_z, nullptr);
    // Length 306783377 has no plan that fits the 32-bit sizes (its double
    // root table alone would exceed them): the create fails with an
    // allocation failure.
    EXPECT_EQ(road_test::plan_dim_z_builds[level](&d.rec(1), &r0), DFTI_MEMORY_ERROR);
    // After the failure on record 1, record 0's spec, planned first, is gone as well.
    expect_no_plan(d);
  });
}

TEST(RoadPlanners, LaterDimensionsOfRealTransforms) {
  for_each_build([](int level) {
    const int64_t slack = road_test::build_limits[level].table_slack;
    // Table size in bytes for the large road: single 65536 gives (98304 + slack) x 8, and double
    // 16384 gives (49152 + slack) x 8, with the build's own slack.
    EXPECT_EQ(road_test::table_bytes_builds[level](65536, true), (3 * 65536 / 2 + slack) * 8);
    EXPECT_EQ(road_test::table_bytes_builds[level](16384, false), (3 * 16384 + slack) * 8);
    {
      // In place, second length 65536: the large road, the large kernels on
      // a table block.
      descriptor d(DFTI_SINGLE, DFTI_REAL, {8, 65536});
      d.rec(1).placement = DFTI_INPLACE;
      dft_descriptor_rec* cur = &d.rec(1);
      // The choose step takes a pointer to the record pointer, and its result is read back through
      // cur.
      ASSERT_EQ(road_test::choose_c_builds[level](&cur, &d.r0()), 0);
      EXPECT_EQ(cur->transform_forward_c, road_test::large_fwd_c[level]);
      EXPECT_EQ(cur->transform_backward_c, road_test::large_bwd_c[level]);
      EXPECT_NE(cur->pow2_table_c, nullptr);
      EXPECT_EQ(cur->spec_c, nullptr);
      road_test::release_builds[level](&d.r0());
      // Releasing from record 0 also clears the table block of record 1.
      expect_no_plan(d);
    }
    for (const int32_t n : {32768, 65536}) {
      // Out of place with unit strides (any power of two), or in place up to
      // 32768: the first-kind engine callbacks and a first-kind spec.
      SCOPED_TRACE(n);
      descriptor d(DFTI_SINGLE, DFTI_REAL, {8, n});
      // 65536 runs out of place and 32768 in place, the two cases that must avoid the large road.
      d.rec(1).placement = n == 65536 ? DFTI_NOT_INPLACE : DFTI_INPLACE;
      dft_descriptor_rec* cur = &d.rec(1);
      ASSERT_EQ(road_test::choose_c_builds[level](&cur, &d.r0()), 0);
      EXPECT_EQ(cur->transform_forward_c, road_test::engine_fwd_c[level]);
      EXPECT_EQ(cur->transform_backward_c, road_test::engine_bwd_c[level]);
      EXPECT_EQ(cur->pow2_table_c, nullptr);
      EXPECT_NE(cur->spec_c, nullptr);
      // Record 0's share must equal this record's need.
      EXPECT_EQ(d.r0().work_per_user, cur->work_need);
      road_test::release_builds[level](&d.r0());
    }
    {
      // Double: always an engine spec, whatever the length.
      descriptor d(DFTI_DOUBLE, DFTI_REAL, {8, 65536});
      dft_descriptor_rec* cur = &d.rec(1);
      // Double length 65536 takes the engine here although 16384 double took the large road in the
      // one-dimensional commit.
      ASSERT_EQ(road_test::choose_z_builds[level](&cur, &d.r0()), 0);
      EXPECT_EQ(cur->transform_forward_z, road_test::engine_fwd_z[level]);
      EXPECT_EQ(cur->transform_backward_z, road_test::engine_bwd_z[level]);
      road_test::release_builds[level](&d.r0());
    }
    {
      // Not a power of two: a first-kind spec, and record 0's share grows.
      descriptor d(DFTI_SINGLE, DFTI_REAL, {8, 7});
      dft_descriptor_rec* cur = &d.rec(1);
      ASSERT_EQ(road_test::choose_c_builds[level](&cur, &d.r0()), 0);
      EXPECT_NE(cur->spec_c, nullptr);
      EXPECT_EQ(d.r0().work_per_user, cur->work_need);
      road_test::release_builds[level](&d.r0());
      expect_no_plan(d);
    }
  });
}

// The real planner of a later dimension keeps the complex plan of the choose
// step and adds the real spec of its own.
TEST(RoadPlanners, RealPlannerKeepsTheComplexPlanOfALaterDimension) {
  for_each_build([](int level) {
    descriptor d(DFTI_SINGLE, DFTI_REAL, {8, 7});
    dft_descriptor_rec* cur = &d.rec(1);
    ASSERT_EQ(road_test::choose_c_builds[level](&cur, &d.r0()), 0);
    // The complex spec and need are saved so the real planner run afterwards can be seen to keep
    // the first and not lower the second.
    const int32_t complex_need = cur->work_need;
    bvr::fft_dft_spec_s* const complex_spec = cur->spec_c;
    ASSERT_EQ(road_test::plan_dim_s_builds[level](cur, &d.r0(), 1), 0);
    EXPECT_EQ(cur->spec_c, complex_spec);
    EXPECT_NE(cur->spec_s, nullptr);
    EXPECT_GE(cur->work_need, complex_need);
    road_test::release_builds[level](&d.r0());
  });
}

TEST(RoadPlanners, BackwardPickerReadsPermInputOnlyForMultiDimensionalOutOfPlaceCcsOrCce) {
  struct pick_case {
    int dims;
    int32_t placement;
    int32_t format;
    int32_t perm;
  };
  // perm is 1 only with two or more dimensions, out of place, and CCS or CCE; in place, PACK, PERM
  // and one dimension all give 0.
  const std::vector<pick_case> cases = {
      {2, DFTI_NOT_INPLACE, DFTI_CCS_FORMAT, 1},  {2, DFTI_NOT_INPLACE, DFTI_CCE_FORMAT, 1},
      {3, DFTI_NOT_INPLACE, DFTI_CCS_FORMAT, 1},  {2, DFTI_INPLACE, DFTI_CCS_FORMAT, 0},
      {2, DFTI_NOT_INPLACE, DFTI_PACK_FORMAT, 0}, {2, DFTI_NOT_INPLACE, DFTI_PERM_FORMAT, 0},
      {1, DFTI_NOT_INPLACE, DFTI_CCS_FORMAT, 0},
  };
  for_each_build([&](int level) {
    for (const pick_case& c : cases) {
      SCOPED_TRACE(std::to_string(c.dims) + " dims, placement " + std::to_string(c.placement) + ", format " +
                   std::to_string(c.format));
      for (const bool single : {true, false}) {
        descriptor d(single ? DFTI_SINGLE : DFTI_DOUBLE, DFTI_REAL, std::vector<int32_t>(c.dims, 16));
        dft_descriptor_rec& r = d.r0();
        r.placement = c.placement;
        r.packed_format = c.format;
        // The flag is seeded with the opposite of the expected answer, so only a write by the
        // backward picker can make the last check pass.
        r.bwd_input_as_perm = 1 - c.perm;
        // plan_kind is preset to 1 so the forward picker's reset to 0 shows.
        r.plan_kind = 1;
        EXPECT_EQ((single ? road_test::pick_forward_s_builds : road_test::pick_forward_d_builds)[level](&r), 0);
        EXPECT_EQ(r.plan_kind, 0);
        EXPECT_EQ(r.bwd_input_as_perm, 1 - c.perm);  // the forward picker leaves it
        EXPECT_EQ((single ? road_test::pick_backward_s_builds : road_test::pick_backward_d_builds)[level](&r), 0);
        EXPECT_EQ(r.bwd_input_as_perm, c.perm);
        // The pickers on these length-16 descriptors leave no real spec and no need.
        EXPECT_EQ(r.spec_s, nullptr);
        EXPECT_EQ(r.work_need, 0);
      }
    }
  });
}

}  // namespace
