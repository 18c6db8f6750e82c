// Shared helpers of the commit and compute tests: a descriptor made through
// the exports and freed at scope exit, with access to its records, and the
// per-build tables of the commit internals (only the builds the processor can
// run are ever called).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "brevantix.h"
#include "engine/fft_callbacks.h"
#include "frontends/dft_commit.h"
#include "frontends/dft_exec_flags.h"
#include "frontends/dft_planners.h"
#include "frontends/dft_release.h"
#include "frontends/dft_workspace.h"
#include "large_pow2/dft_pow2_compute.h"
#include "large_pow2/dft_pow2_compute_z.h"
#include "records/dft_descriptor.h"
#include "services/builds/traits_gen.h"
#include "services/builds/traits_sse.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"
#include "services/serv_cpu.h"

namespace road_test {

struct descriptor {
  DFTI_DESCRIPTOR_HANDLE h = nullptr;
  int32_t status = -1;  // of the create

  descriptor(int32_t precision, int32_t domain, std::vector<int32_t> lengths) {
    const int32_t d = static_cast<int32_t>(lengths.size());
    status = dfti_create_descriptor_highd(&h, &precision, &domain, &d, lengths.data());
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  ~descriptor() {
    if (h != nullptr) dfti_free_descriptor_external(&h);
  }

  dft_descriptor_rec& rec(int k) const {
    dft_descriptor_rec* r = h;
    for (int i = 0; i < k; ++i) r = r->next;
    return *r;
  }
  dft_descriptor_rec& r0() const { return *h; }

  int32_t set_int(int32_t param, int32_t value) { return dfti_set_value_intval(&h, &param, &value); }
  int32_t set_double(int32_t param, double value) { return dfti_set_value_dblval(&h, &param, &value); }
  int32_t set_vec(int32_t param, std::vector<int32_t> values) {
    return dfti_set_value_intvec(&h, &param, values.data());
  }
  int32_t get_int(int32_t param) {
    int32_t v = -1;
    dfti_get_value_intval(&h, &param, &v);
    return v;
  }
  int32_t commit() { return dfti_commit_descriptor_external(&h); }
};

// A request refused with DFTI_UNIMPLEMENTED, at commit (the descriptor stays
// uncommitted, holds no workspace and refuses to compute with 2) or, after a
// successful commit, at compute.
template <class Compute>
void expect_unimplemented(descriptor& d, bool at_commit, Compute compute) {
  if (at_commit) {
    EXPECT_EQ(d.commit(), DFTI_UNIMPLEMENTED);
    EXPECT_EQ(d.get_int(DFTI_COMMIT_STATUS), DFTI_UNCOMMITTED);
    EXPECT_EQ(d.r0().workspace, nullptr);
    EXPECT_EQ(compute(), DFTI_INVALID_CONFIGURATION);
  } else {
    EXPECT_EQ(d.commit(), 0);
    EXPECT_EQ(compute(), DFTI_UNIMPLEMENTED);
  }
}

// Per-build function tables, indexed by processor level.
using commit_fn = int32_t(dft_descriptor_rec**);
using record_fn = int32_t(dft_descriptor_rec*);
using plan_fn = int32_t(dft_descriptor_rec*, dft_descriptor_rec*);
using plan_real_fn = int32_t(dft_descriptor_rec*, dft_descriptor_rec*, int32_t);
using choose_fn = int32_t(dft_descriptor_rec* const*, dft_descriptor_rec*);
using table_bytes_fn = int64_t(int32_t, bool);
using compute_fn = int32_t(void*, void*, dft_descriptor_rec*, void*);

inline commit_fn* const commit_builds[5] = BVR_BUILD_TABLE(dft_commit);
inline record_fn* const exec_flags_builds[5] = BVR_BUILD_TABLE(dft_set_exec_flags);
inline record_fn* const workspace_builds[5] = BVR_BUILD_TABLE(dft_alloc_workspace);
inline record_fn* const release_builds[5] = BVR_BUILD_TABLE(dft_release_plan);
inline plan_fn* const plan_dim_c_builds[5] = BVR_BUILD_TABLE(dft_plan_dim_c);
inline plan_fn* const plan_dim_z_builds[5] = BVR_BUILD_TABLE(dft_plan_dim_z);
inline plan_real_fn* const plan_dim_s_builds[5] = BVR_BUILD_TABLE(dft_plan_dim_s);
inline plan_real_fn* const plan_dim_d_builds[5] = BVR_BUILD_TABLE(dft_plan_dim_d);
inline plan_fn* const plan_table_c_builds[5] = BVR_BUILD_TABLE(dft_plan_table_c);
inline choose_fn* const choose_c_builds[5] = BVR_BUILD_TABLE(dft_choose_c);
inline choose_fn* const choose_z_builds[5] = BVR_BUILD_TABLE(dft_choose_z);
inline table_bytes_fn* const table_bytes_builds[5] = BVR_BUILD_TABLE(dft_pow2_table_bytes);
inline record_fn* const pick_backward_s_builds[5] = BVR_BUILD_TABLE(dft_pick_codelet_backward_s);
inline record_fn* const pick_backward_d_builds[5] = BVR_BUILD_TABLE(dft_pick_codelet_backward_d);
inline record_fn* const pick_forward_s_builds[5] = BVR_BUILD_TABLE(dft_pick_codelet_forward_s);
inline record_fn* const pick_forward_d_builds[5] = BVR_BUILD_TABLE(dft_pick_codelet_forward_d);

inline compute_fn* const large_fwd_z[5] = BVR_BUILD_TABLE(dft_pow2_forward_z);
inline compute_fn* const large_bwd_z[5] = BVR_BUILD_TABLE(dft_pow2_backward_z);
inline compute_fn* const engine_fwd_c[5] = BVR_BUILD_TABLE(dft_engine_forward_c);
inline compute_fn* const engine_bwd_c[5] = BVR_BUILD_TABLE(dft_engine_backward_c);
inline compute_fn* const engine_fwd_c_b[5] = BVR_BUILD_TABLE(dft_engine_forward_c_b);
inline compute_fn* const engine_bwd_c_b[5] = BVR_BUILD_TABLE(dft_engine_backward_c_b);
inline compute_fn* const engine_fwd_z[5] = BVR_BUILD_TABLE(dft_engine_forward_z);
inline compute_fn* const engine_bwd_z[5] = BVR_BUILD_TABLE(dft_engine_backward_z);
inline compute_fn* const engine_fwd_z_b[5] = BVR_BUILD_TABLE(dft_engine_forward_z_b);
inline compute_fn* const engine_bwd_z_b[5] = BVR_BUILD_TABLE(dft_engine_backward_z_b);
inline compute_fn* const large_fwd_c[5] = BVR_BUILD_TABLE(dft_pow2_forward_c);
inline compute_fn* const large_bwd_c[5] = BVR_BUILD_TABLE(dft_pow2_backward_c);

// The commit constants of each build, by level.
struct commit_limits {
  int direct_c, direct_z, large_above_c, large_above_z, codelet_min_d, table_slack, codelet_min_s, codelet_max;
};
template <class T>
constexpr commit_limits limits_of() {
  return {T::commit_direct_limit_c, T::commit_direct_limit_z,     T::commit_large_above_c,
          T::commit_large_above_z,  T::commit_real_codelet_min_d, T::commit_pow2_table_slack,
          T::commit_real_codelet_min_s, T::commit_real_codelet_max};
}
inline constexpr commit_limits build_limits[5] = {
    limits_of<bvr::gen::build_traits>(), limits_of<bvr::sse::build_traits>(), limits_of<bvr::sse2::build_traits>(),
    limits_of<bvr::sse3::build_traits>(), limits_of<bvr::ssse3::build_traits>()};

// The builds this processor can run: 0 .. the detected (or forced) level.
inline int top_level() { return bvr::serv_cpu_type(); }

// Whether a one-dimensional real transform of length n with unit strides runs
// through the fixed-length codelets of the build the exports dispatch to.
inline bool takes_real_codelet(int32_t n, bool single) {
  const commit_limits& l = build_limits[top_level()];
  return (n & (n - 1)) == 0 && n >= (single ? l.codelet_min_s : l.codelet_min_d) && n <= l.codelet_max;
}

}  // namespace road_test
