// Helpers of the power-of-two engine tests: the five builds' spec functions,
// drivers and limits side by side, spec ownership, transforms checked against
// the long-double oracle, and an allocation spy.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/fft_alloc.h"
#include "engine/fft_pow2_drivers.h"
#include "engine/fft_pow2_spec.h"
#include "services/builds/traits_gen.h"
#include "services/builds/traits_sse.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"
#include "services/serv_cpu.h"
#include "services/serv_mm.h"
#include "tests/support/oracle.h"

namespace pow2_test {

using bvr_test::cld;

inline constexpr const char* kBuildNames[5] = {"gen", "sse", "sse2", "sse3", "ssse3"};

// Every build the processor can execute, whatever level the process was forced
// to: the tests call each build directly.
inline int top_build() { return bvr::serv_cpu_level_from_cpuid(); }

// Per-build regime limits, read from the builds' traits.
struct limits_rec {
  int incache_max_c, limit_c, incache_max_z, limit_z;
  bool work_c, work_z;
};
#define POW2_TEST_LIMITS(b)                                                                               \
  limits_rec {                                                                                            \
    bvr::b::build_traits::pow2_incache_max_c, bvr::b::build_traits::pow2_limit_c,                         \
        bvr::b::build_traits::pow2_incache_max_z, bvr::b::build_traits::pow2_limit_z,                     \
        bvr::b::build_traits::pow2_work_c, bvr::b::build_traits::pow2_work_z                              \
  }
inline const limits_rec kLimits[5] = {POW2_TEST_LIMITS(gen), POW2_TEST_LIMITS(sse), POW2_TEST_LIMITS(sse2),
                                      POW2_TEST_LIMITS(sse3), POW2_TEST_LIMITS(ssse3)};
#undef POW2_TEST_LIMITS

using size_fn = int32_t (*)(int32_t, int32_t, int32_t, int32_t*, int32_t*, int32_t*);
using init_fn = int32_t (*)(bvr::fft_pow2_spec**, int32_t, int32_t, int32_t, void*, void*);
using create_fn = int32_t (*)(bvr::fft_pow2_spec**, int32_t, int32_t, int32_t);
using free_fn = int32_t (*)(bvr::fft_pow2_spec*);
template <class Real>
using drive_fn = int32_t (*)(const Real*, Real*, const bvr::fft_pow2_spec*, void*);

inline const size_fn kSizeC[5] = BVR_BUILD_TABLE(fft_pow2_get_size_c);
inline const size_fn kSizeZ[5] = BVR_BUILD_TABLE(fft_pow2_get_size_z);
inline const size_fn kRealSizeS[5] = BVR_BUILD_TABLE(fft_real_get_size_s);
inline const size_fn kRealSizeD[5] = BVR_BUILD_TABLE(fft_real_get_size_d);
inline const init_fn kInitC[5] = BVR_BUILD_TABLE(fft_pow2_init_c);
inline const init_fn kInitZ[5] = BVR_BUILD_TABLE(fft_pow2_init_z);
inline const create_fn kCreateC[5] = BVR_BUILD_TABLE(fft_spec_create_c);
inline const create_fn kCreateZ[5] = BVR_BUILD_TABLE(fft_spec_create_z);
inline const init_fn kRealInitS[5] = BVR_BUILD_TABLE(fft_real_init_s);
inline const init_fn kRealInitD[5] = BVR_BUILD_TABLE(fft_real_init_d);
inline const create_fn kCreateS[5] = BVR_BUILD_TABLE(fft_spec_create_s);
inline const create_fn kCreateD[5] = BVR_BUILD_TABLE(fft_spec_create_d);
inline const free_fn kFreeC[5] = BVR_BUILD_TABLE(fft_spec_free_c);
inline const free_fn kFreeZ[5] = BVR_BUILD_TABLE(fft_spec_free_z);
inline const free_fn kFreeS[5] = BVR_BUILD_TABLE(fft_spec_free_s);
inline const free_fn kFreeD[5] = BVR_BUILD_TABLE(fft_spec_free_d);
inline const drive_fn<float> kFwdC[5] = BVR_BUILD_TABLE(fft_pow2_fwd_c);
inline const drive_fn<float> kInvC[5] = BVR_BUILD_TABLE(fft_pow2_inv_c);
inline const drive_fn<double> kFwdZ[5] = BVR_BUILD_TABLE(fft_pow2_fwd_z);
inline const drive_fn<double> kInvZ[5] = BVR_BUILD_TABLE(fft_pow2_inv_z);

// The functions of one precision.
template <class Real>
struct api;
template <>
struct api<float> {
  using spec_type = bvr::fft_pow2_spec_s;
  static constexpr const char* name = "single";
  static constexpr int32_t tag = bvr::fft_tag_pow2_c;
  static size_fn size(int b) { return kSizeC[b]; }
  static init_fn init(int b) { return kInitC[b]; }
  static create_fn create(int b) { return kCreateC[b]; }
  static free_fn destroy(int b) { return kFreeC[b]; }
  static drive_fn<float> fwd(int b) { return kFwdC[b]; }
  static drive_fn<float> inv(int b) { return kInvC[b]; }
  static int limit(int b) { return kLimits[b].limit_c; }
  static int incache_max(int b) { return kLimits[b].incache_max_c; }
  static bool has_work(int b) { return kLimits[b].work_c; }
  static int32_t work_query(const bvr::fft_pow2_spec* s, int32_t* bytes) { return bvr::fft_spec_work_size_c(s, bytes); }
};
template <>
struct api<double> {
  using spec_type = bvr::fft_pow2_spec_d;
  static constexpr const char* name = "double";
  static constexpr int32_t tag = bvr::fft_tag_pow2_z;
  static size_fn size(int b) { return kSizeZ[b]; }
  static init_fn init(int b) { return kInitZ[b]; }
  static create_fn create(int b) { return kCreateZ[b]; }
  static free_fn destroy(int b) { return kFreeZ[b]; }
  static drive_fn<double> fwd(int b) { return kFwdZ[b]; }
  static drive_fn<double> inv(int b) { return kInvZ[b]; }
  static int limit(int b) { return kLimits[b].limit_z; }
  static int incache_max(int b) { return kLimits[b].incache_max_z; }
  static bool has_work(int b) { return kLimits[b].work_z; }
  static int32_t work_query(const bvr::fft_pow2_spec* s, int32_t* bytes) { return bvr::fft_pow2_work_size_z(s, bytes); }
};

// A heap spec of one build, destroyed with that build's destroy.
template <class Real>
class heap_spec {
 public:
  heap_spec(int build, int32_t order, int32_t norm = bvr::fft_norm_none) : build_(build) {
    status_ = api<Real>::create(build)(&spec_, order, norm, 0);
  }
  ~heap_spec() {
    if (spec_ != nullptr) api<Real>::destroy(build_)(spec_);
  }
  heap_spec(const heap_spec&) = delete;
  heap_spec& operator=(const heap_spec&) = delete;
  int32_t status() const { return status_; }
  bvr::fft_pow2_spec* get() const { return spec_; }
  typename api<Real>::spec_type* fields() const { return reinterpret_cast<typename api<Real>::spec_type*>(spec_); }
  int32_t work_query() const {
    int32_t bytes = -1;
    EXPECT_EQ(api<Real>::work_query(spec_, &bytes), 0);
    return bytes;
  }

 private:
  int build_;
  int32_t status_;
  bvr::fft_pow2_spec* spec_ = nullptr;
};

// Random input of length 2^order and its transforms by the oracle, computed
// once per order and shared by every test of the program.
using bvr_test::oracle_case;
inline const oracle_case& oracle_of(int order) {
  return bvr_test::cached_oracle(std::size_t{1} << order, 1000u + static_cast<unsigned>(order));
}

// The largest order checked against the oracle: without long-double FFTW
// (the 32-bit builds) the naive oracle bounds it.
#ifdef BVR_HAVE_FFTW
inline constexpr int kMaxOracleOrder = 30;
#else
inline constexpr int kMaxOracleOrder = 10;
#endif

using bvr_test::to_interleaved;

// Records the engine's requests to the selected allocation function while it
// lives and can make them fail. Blocks taken while it lives must be released
// while it lives.
class alloc_spy {
 public:
  explicit alloc_spy(bool fail = false) {
    bvr::fft_aligned_free(bvr::fft_aligned_alloc(1));  // selects the allocation functions
    saved_ = bvr::serv_alloc_cells;
    fail_ = fail;
    allocations() = 0;
    releases() = 0;
    bvr::serv_alloc_cells.allocate = &allocate;
    bvr::serv_alloc_cells.release = &release;
  }
  ~alloc_spy() { bvr::serv_alloc_cells = saved_; }
  alloc_spy(const alloc_spy&) = delete;
  alloc_spy& operator=(const alloc_spy&) = delete;
  static int& allocations() {
    static int count = 0;
    return count;
  }
  static int& releases() {
    static int count = 0;
    return count;
  }

 private:
  static void* allocate(std::size_t bytes) {
    ++allocations();
    return fail_ ? nullptr : std::malloc(bytes);
  }
  static void release(void* p) {
    ++releases();
    std::free(p);
  }
  bvr::serv_alloc_cells_rec saved_;
  static inline bool fail_ = false;
};

}  // namespace pow2_test
