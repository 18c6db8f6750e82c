// Shared helpers of the table and direct-transform tests: the five builds'
// functions by precision, the table layouts each build must write, owned
// engine blocks, and an allocation spy on the selected allocation functions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/fft_alloc.h"
#include "engine/fft_direct.h"
#include "engine/fft_tables.h"
#include "services/serv_cpu.h"
#include "services/serv_mm.h"

namespace edt {

inline constexpr int kBuilds = BVR_BUILD_COUNT;
inline constexpr const char* kBuildName[kBuilds] = {"gen", "sse", "sse2", "sse3", "ssse3"};

// Builds above the processor's own level cannot run (under qemu-i386 the
// emulated processor may be of any level); BVR_CPU_LEVEL does not matter here,
// since the tests call every build directly.
inline int runnable_level() {
  static const int level = bvr::serv_cpu_level_from_cpuid();
  return level;
}

// The table layout each build writes and its kernels read.
struct layout {
  bool chain_single;
  bool chain_double;
  int split_start;
  bool split_double_paired;
};
inline constexpr layout kLayout[kBuilds] = {
    {false, false, 0, false},  // generic
    {true, false, 0, false},   // SSE
    {true, true, 1, true},     // SSE2
    {true, true, 1, true},     // SSE3
    {true, true, 1, true},     // SSSE3
};

// The builds' functions for one precision.
template <class Real>
struct builds;

template <>
struct builds<float> {
  using root_fn = bvr::fft_root_table* (*)(int32_t);
  using direct_table_fn = bvr::fft_direct_table* (*)(int32_t, const bvr::fft_root_table*, int32_t);
  using split_fn = float* (*)(int32_t, const bvr::fft_root_table*);
  using direct_fn = void (*)(const float*, float*, int32_t, int32_t, const bvr::fft_direct_table*, void*);
  static constexpr root_fn root[kBuilds] = BVR_BUILD_TABLE(fft_twiddles_c);
  static constexpr direct_table_fn direct_table[kBuilds] = BVR_BUILD_TABLE(fft_factor_table_c);
  static constexpr split_fn split_fwd[kBuilds] = BVR_BUILD_TABLE(fft_real_split_twiddles_s);
  static constexpr split_fn split_bwd[kBuilds] = BVR_BUILD_TABLE(fft_real_split_twiddles_inv_s);
  static constexpr direct_fn direct[kBuilds] = BVR_BUILD_TABLE(fft_direct_c);
  static bool chain(int build) { return kLayout[build].chain_single; }
  static bool paired(int) { return false; }
  static constexpr const char* name = "single";
};

template <>
struct builds<double> {
  using root_fn = bvr::fft_root_table* (*)(int32_t);
  using direct_table_fn = bvr::fft_direct_table* (*)(int32_t, const bvr::fft_root_table*, int32_t);
  using split_fn = double* (*)(int32_t, const bvr::fft_root_table*);
  using direct_fn = void (*)(const double*, double*, int32_t, int32_t, const bvr::fft_direct_table*, void*);
  static constexpr root_fn root[kBuilds] = BVR_BUILD_TABLE(fft_twiddles_z);
  static constexpr direct_table_fn direct_table[kBuilds] = BVR_BUILD_TABLE(fft_factor_table_z);
  static constexpr split_fn split_fwd[kBuilds] = BVR_BUILD_TABLE(fft_real_split_twiddles_d);
  static constexpr split_fn split_bwd[kBuilds] = BVR_BUILD_TABLE(fft_real_split_twiddles_inv_d);
  static constexpr direct_fn direct[kBuilds] = BVR_BUILD_TABLE(fft_direct_z);
  static bool chain(int build) { return kLayout[build].chain_double; }
  static bool paired(int build) { return kLayout[build].split_double_paired; }
  static constexpr const char* name = "double";
};

// An engine block released with fft_aligned_free.
struct engine_free {
  void operator()(void* p) const { bvr::fft_aligned_free(p); }
};
template <class T>
using owned = std::unique_ptr<T, engine_free>;

template <class Real>
const bvr::fft_complex_t<Real>* values(const owned<bvr::fft_root_table>& t) {
  return bvr::fft_root_values<Real>(t.get());
}

// The build's own direct table for n, cut from its own n-point root table.
template <class Real>
owned<bvr::fft_direct_table> direct_table(int build, int32_t n) {
  const owned<bvr::fft_root_table> root(builds<Real>::root[build](n));
  if (!root) return nullptr;
  return owned<bvr::fft_direct_table>(builds<Real>::direct_table[build](n, root.get(), n));
}

// Records the sizes requested from the selected allocation function while it
// lives (the engine asks for its request plus fft_alloc_align + sizeof(void*)),
// and can make the requests fail. Blocks taken while it lives must be released
// while it lives.
class alloc_spy {
 public:
  explicit alloc_spy(bool fail = false) {
    bvr::fft_aligned_free(bvr::fft_aligned_alloc(1));  // selects the allocation functions
    saved_ = bvr::serv_alloc_cells;
    fail_ = fail;
    requests().clear();
    bvr::serv_alloc_cells.allocate = &allocate;
    bvr::serv_alloc_cells.release = &release;
  }
  ~alloc_spy() { bvr::serv_alloc_cells = saved_; }
  alloc_spy(const alloc_spy&) = delete;
  alloc_spy& operator=(const alloc_spy&) = delete;

  // Engine request sizes, in order.
  static std::vector<int64_t>& requests() {
    static std::vector<int64_t> r;
    return r;
  }

 private:
  static constexpr int64_t kSlack = bvr::fft_alloc_align + static_cast<int64_t>(sizeof(void*));
  static void* allocate(std::size_t bytes) {
    requests().push_back(static_cast<int64_t>(bytes) - kSlack);
    return fail_ ? nullptr : std::malloc(bytes);
  }
  static void release(void* p) { std::free(p); }

  bvr::serv_alloc_cells_rec saved_;
  static inline bool fail_ = false;
};

}  // namespace edt
