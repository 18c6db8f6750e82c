// Shared helpers of the mixed-radix tests: the five builds' plan builders,
// tables and teardowns by precision, and a plan built on its own (factoriser,
// root table, builder) without the spec create.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/fft_alloc.h"
#include "engine/fft_dft_spec.h"
#include "engine/fft_factor.h"
#include "engine/fft_mixed_plan.h"
#include "records/fft_spec.h"
#include "engine/fft_tables.h"
#include "services/bvr_builds_decl.h"
#include "services/builds/traits_gen.h"
#include "services/builds/traits_sse.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"
#include "services/serv_cpu.h"
#include "tests/engine_mixed/plan_builds.h"

namespace mrt {

inline constexpr int kBuilds = BVR_BUILD_COUNT;
inline constexpr const char* kBuildName[kBuilds] = {"gen", "sse", "sse2", "sse3", "ssse3"};
// Builds 2..4 move the 4 / lone 2 last and use the vector layouts.
inline bool vector_build(int b) { return b >= 2; }

inline int runnable_level() {
  static const int level = bvr::serv_cpu_level_from_cpuid();
  return level;
}


// A mixed-radix plan of m points built by one build's builder, as the spec
// create builds it (root table of L = m points, or 2m for an even real half
// length), owned and torn down by the build's teardown.
template <class Real>
class built_plan {
 public:
  using spec_t = typename builds<Real>::spec;
  built_plan(int build, int32_t m, bool second_kind = false, bool real_odd = false, int32_t root_mult = 1)
      : build_(build) {
    spec_ = static_cast<spec_t*>(bvr::fft_aligned_alloc(static_cast<int32_t>(sizeof(spec_t))));
    std::memset(spec_, 0, sizeof(spec_t));
    spec_->tag = bvr::fft_tag_dft_c;
    spec_->length = m;
    if (builds<Real>::factorize(spec_, m) == 0) {
      status_ = -1;
      return;
    }
    spec_->mixed_flag = 1;
    spec_->second_kind_flag = second_kind ? 1 : 0;
    spec_->real_odd_mixed_flag = real_odd ? 1 : 0;
    const int32_t L = m * root_mult;
    bvr::fft_root_table* root = builds<Real>::root[build](L);
    status_ = builds<Real>::plan[build](spec_, m, root, L);
    bvr::fft_aligned_free(root);
  }
  ~built_plan() { builds<Real>::teardown[build_](spec_); }
  built_plan(const built_plan&) = delete;
  built_plan& operator=(const built_plan&) = delete;
  int32_t status() const { return status_; }
  spec_t* get() const { return spec_; }
  spec_t* operator->() const { return spec_; }
  std::vector<int32_t> radices() const {
    std::vector<int32_t> r;
    for (int32_t i = 0; i <= spec_->stage_last + 1; ++i) r.push_back(spec_->stages[i].radix);
    return r;
  }
  std::vector<int32_t> block_counts() const {
    std::vector<int32_t> r;
    for (int32_t i = 0; i <= spec_->stage_last; ++i) r.push_back(spec_->stages[i].block_count);
    return r;
  }
  std::vector<int32_t> perm() const {
    if (spec_->digit_perm == nullptr) return {};
    return std::vector<int32_t>(spec_->digit_perm, spec_->digit_perm + spec_->stages[spec_->stage_last].block_count);
  }

 private:
  int build_;
  spec_t* spec_ = nullptr;
  int32_t status_ = 0;
};

}  // namespace mrt
