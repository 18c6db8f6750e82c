// Helpers of the arbitrary-length spec tests: the five builds' creates,
// destroys, compute entries and callbacks side by side, grouped per kind; an
// owner of a created spec; an allocation spy that counts (and can fail) the
// engine's requests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/fft_alloc.h"
#include "engine/fft_callbacks.h"
#include "engine/fft_dft_compute.h"
#include "engine/fft_dft_spec.h"
#include "engine/fft_factor.h"
#include "engine/fft_pow2_spec.h"
#include "engine/fft_tables.h"
#include "services/builds/traits_gen.h"
#include "services/builds/traits_sse.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"
#include "services/serv_cpu.h"
#include "services/serv_mm.h"
#include "tests/support/oracle.h"

namespace spec_test {

inline constexpr const char* kBuildNames[5] = {"gen", "sse", "sse2", "sse3", "ssse3"};

// Every build the processor can run, whatever level the process was forced
// to: the tests call each build directly.
inline int top_build() {
  // The level is read once, on the first call, and kept in a function-local static; later calls
  // return the same value even if the forced level changes. Callers loop `b` from 0 to this value
  // inclusive and index the five-entry tables with it, so it is expected to lie in 0 to 4.
  static const int level = bvr::serv_cpu_level_from_cpuid();
  return level;
}

// Aliases of the engine's signatures per precision: create writes the new spec through its first
// argument and takes length, norm and hint; entries take source, destination, spec and an optional
// work area.
template <class Real>
using spec_of = bvr::fft_dft_spec_t<Real>;
template <class Real>
using create_fn = int32_t (*)(spec_of<Real>**, int32_t, int32_t, int32_t);
template <class Real>
using free_fn = int32_t (*)(spec_of<Real>*);
template <class Real>
using work_fn = int32_t (*)(const spec_of<Real>*, int32_t*);
template <class Real>
using entry_fn = int32_t (*)(const Real*, Real*, const spec_of<Real>*, void*);
using callback_fn = int32_t (*)(void*, void*, dft_descriptor_rec*, void*);

// The six kinds.
enum kind_id { kind_c, kind_c_b, kind_z, kind_z_b, kind_s, kind_d };

// One record per kind. Each five-entry array is indexed by build in the order of `kBuildNames`,
// and a spec must be freed by the `destroy` of the build whose `create` made it.
template <class Real>
struct kind_rec {
  kind_id id;
  const char* name;
  // The spec tag of this kind, which the compute entries compare against to reject a spec of
  // another kind.
  int32_t tag;
  bool complex;
  // Marks the second kind of a precision; the callback tests use it to pick which spec field of
  // the descriptor record to fill.
  bool second;
  create_fn<Real> create[5];
  free_fn<Real> destroy[5];
  // A single function shared by all builds, unlike the per-build tables around it.
  work_fn<Real> work;
  // Complex kinds: forward and inverse entries and callbacks.
  entry_fn<Real> fwd[5];
  entry_fn<Real> inv[5];
  callback_fn cb_fwd[5];
  callback_fn cb_bwd[5];
};

inline const kind_rec<float> kKindC = {kind_c,
                                       "c",
                                       bvr::fft_tag_dft_c,
                                       true,
                                       false,
                                       BVR_BUILD_TABLE(fft_dft_spec_create_c),
                                       BVR_BUILD_TABLE(fft_dft_spec_free_c),
                                       &bvr::fft_dft_spec_work_size_c,
                                       BVR_BUILD_TABLE(fft_dft_fwd_c),
                                       BVR_BUILD_TABLE(fft_dft_inv_c),
                                       BVR_BUILD_TABLE(dft_engine_forward_c),
                                       BVR_BUILD_TABLE(dft_engine_backward_c)};
inline const kind_rec<float> kKindCB = {kind_c_b,
                                        "c_b",
                                        bvr::fft_tag_dft_c_b,
                                        true,
                                        true,
                                        BVR_BUILD_TABLE(fft_dft_spec_create_c_b),
                                        BVR_BUILD_TABLE(fft_dft_spec_free_c_b),
                                        &bvr::fft_dft_spec_work_size_c_b,
                                        BVR_BUILD_TABLE(fft_dft_fwd_c_b),
                                        BVR_BUILD_TABLE(fft_dft_inv_c_b),
                                        BVR_BUILD_TABLE(dft_engine_forward_c_b),
                                        BVR_BUILD_TABLE(dft_engine_backward_c_b)};
inline const kind_rec<double> kKindZ = {kind_z,
                                        "z",
                                        bvr::fft_tag_dft_z,
                                        true,
                                        false,
                                        BVR_BUILD_TABLE(fft_dft_spec_create_z),
                                        BVR_BUILD_TABLE(fft_dft_spec_free_z),
                                        &bvr::fft_dft_spec_work_size_z,
                                        BVR_BUILD_TABLE(fft_dft_fwd_z),
                                        BVR_BUILD_TABLE(fft_dft_inv_z),
                                        BVR_BUILD_TABLE(dft_engine_forward_z),
                                        BVR_BUILD_TABLE(dft_engine_backward_z)};
inline const kind_rec<double> kKindZB = {kind_z_b,
                                         "z_b",
                                         bvr::fft_tag_dft_z_b,
                                         true,
                                         true,
                                         BVR_BUILD_TABLE(fft_dft_spec_create_z_b),
                                         BVR_BUILD_TABLE(fft_dft_spec_free_z_b),
                                         &bvr::fft_dft_spec_work_size_z_b,
                                         BVR_BUILD_TABLE(fft_dft_fwd_z_b),
                                         BVR_BUILD_TABLE(fft_dft_inv_z_b),
                                         BVR_BUILD_TABLE(dft_engine_forward_z_b),
                                         BVR_BUILD_TABLE(dft_engine_backward_z_b)};
// Real kinds leave the entry and callback tables value-initialised to null pointers, so only their
// create, destroy and work members may be used; the tests use `real()` specs only as specs of a
// foreign tag.
inline const kind_rec<float> kKindS = {kind_s,
                                       "s",
                                       bvr::fft_tag_dft_s,
                                       false,
                                       false,
                                       BVR_BUILD_TABLE(fft_dft_spec_create_s),
                                       BVR_BUILD_TABLE(fft_dft_spec_free_s),
                                       &bvr::fft_dft_spec_work_size_s,
                                       {},
                                       {},
                                       {},
                                       {}};
inline const kind_rec<double> kKindD = {kind_d,
                                        "d",
                                        bvr::fft_tag_dft_d,
                                        false,
                                        false,
                                        BVR_BUILD_TABLE(fft_dft_spec_create_d),
                                        BVR_BUILD_TABLE(fft_dft_spec_free_d),
                                        &bvr::fft_dft_spec_work_size_d,
                                        {},
                                        {},
                                        {},
                                        {}};

// The complex kinds of a precision, first and second kind.
template <class Real>
struct kinds;
// Maps a precision to its three kind records, so templated checks can reach the sibling kinds of
// `Real`.
template <>
struct kinds<float> {
  // Used only in trace messages.
  static constexpr const char* name = "single";
  static const kind_rec<float>& first() { return kKindC; }
  static const kind_rec<float>& second() { return kKindCB; }
  static const kind_rec<float>& real() { return kKindS; }
};
template <>
struct kinds<double> {
  static constexpr const char* name = "double";
  static const kind_rec<double>& first() { return kKindZ; }
  static const kind_rec<double>& second() { return kKindZB; }
  static const kind_rec<double>& real() { return kKindD; }
};

// The builds' table builders of a precision, for comparing a spec's tables
// with the ones its build makes, and their block sizes.
#define SPEC_TEST_TRAIT(field) \
  { bvr::gen::build_traits::field, bvr::sse::build_traits::field, bvr::sse2::build_traits::field, \
    bvr::sse3::build_traits::field, bvr::ssse3::build_traits::field }
// Each array holds one value per build, in build order, taken from that build's traits.
inline constexpr bool kChainSingle[5] = SPEC_TEST_TRAIT(direct_index_chain_single);
inline constexpr bool kChainDouble[5] = SPEC_TEST_TRAIT(direct_index_chain_double);
inline constexpr bool kSplitPaired[5] = SPEC_TEST_TRAIT(split_double_paired);
inline constexpr int kPow2LimitC[5] = SPEC_TEST_TRAIT(pow2_limit_c);
inline constexpr int kPow2LimitZ[5] = SPEC_TEST_TRAIT(pow2_limit_z);
#undef SPEC_TEST_TRAIT

template <class Real>
struct tables;
template <>
struct tables<float> {
  using root_fn = bvr::fft_root_table* (*)(int32_t);
  using direct_fn = bvr::fft_direct_table* (*)(int32_t, const bvr::fft_root_table*, int32_t);
  using split_fn = float* (*)(int32_t, const bvr::fft_root_table*);
  // Per-build table makers, indexed like `kBuildNames`, used to build reference tables to compare
  // with a spec's own.
  static constexpr root_fn root[5] = BVR_BUILD_TABLE(fft_twiddles_c);
  static constexpr direct_fn direct[5] = BVR_BUILD_TABLE(fft_factor_table_c);
  static constexpr split_fn split_fwd[5] = BVR_BUILD_TABLE(fft_real_split_twiddles_s);
  static constexpr split_fn split_bwd[5] = BVR_BUILD_TABLE(fft_real_split_twiddles_inv_s);
  // Byte size of a direct table for length `p`; it depends on whether build `b` uses the chained
  // index layout in single precision.
  static int64_t direct_bytes(int b, int32_t p) { return bvr::fft_direct_table_bytes<float>(p, kChainSingle[b]); }
  // Single precision never uses the paired split layout, so the build index is ignored here,
  // unlike the double specialisation.
  static int64_t split_bytes(int, int32_t n) { return bvr::fft_split_table_bytes<float>(n, false); }
  // Caps the largest power-of-two order the compute tests try for build `b`; `lengths()` further
  // limits it to 7 or 12.
  static int pow2_limit(int b) { return kPow2LimitC[b]; }
};
template <>
struct tables<double> {
  using root_fn = bvr::fft_root_table* (*)(int32_t);
  using direct_fn = bvr::fft_direct_table* (*)(int32_t, const bvr::fft_root_table*, int32_t);
  using split_fn = double* (*)(int32_t, const bvr::fft_root_table*);
  static constexpr root_fn root[5] = BVR_BUILD_TABLE(fft_twiddles_z);
  static constexpr direct_fn direct[5] = BVR_BUILD_TABLE(fft_factor_table_z);
  static constexpr split_fn split_fwd[5] = BVR_BUILD_TABLE(fft_real_split_twiddles_d);
  static constexpr split_fn split_bwd[5] = BVR_BUILD_TABLE(fft_real_split_twiddles_inv_d);
  static int64_t direct_bytes(int b, int32_t p) { return bvr::fft_direct_table_bytes<double>(p, kChainDouble[b]); }
  static int64_t split_bytes(int b, int32_t n) { return bvr::fft_split_table_bytes<double>(n, kSplitPaired[b]); }
  static int pow2_limit(int b) { return kPow2LimitZ[b]; }
};

// A created spec, destroyed with its own build's destroy.
template <class Real>
class owned_spec {
 public:
  // `spec_` is already null from its default initialiser when `create` writes through its address.
  // The status is stored, not asserted, so callers must check `status()` before using `get()`.
  owned_spec(const kind_rec<Real>& kind, int build, int32_t n, int32_t norm = bvr::fft_norm_none, int32_t hint = 0)
      : kind_(kind), build_(build) {
    status_ = kind.create[build](&spec_, n, norm, hint);
  }
  ~owned_spec() {
    if (spec_ != nullptr) {
      // Frees with the same build's destroy and records a nonzero status as a non-fatal failure. A
      // null spec, for example after a failed create that left it unset, is not passed on.
      EXPECT_EQ(kind_.destroy[build_](spec_), 0);
    }
  }
  // Copying is deleted so each spec is destroyed exactly once.
  owned_spec(const owned_spec&) = delete;
  owned_spec& operator=(const owned_spec&) = delete;
  int32_t status() const { return status_; }
  spec_of<Real>* get() const { return spec_; }
  spec_of<Real>* operator->() const { return spec_; }

 private:
  // Refers to one of the namespace-scope kind records, which outlive any owner.
  const kind_rec<Real>& kind_;
  int build_;
  int32_t status_;
  spec_of<Real>* spec_ = nullptr;
};

// Counts the engine's requests to the selected allocation functions while it
// lives; with `fail_from` >= 0, the requests from that index on (0-based)
// fail. Blocks taken while it lives must be released while it lives.
class alloc_spy {
 public:
  explicit alloc_spy(int fail_from = -1) {
    // The selection runs before the cells are saved and replaced, so it cannot happen later inside
    // the spy's lifetime and overwrite the hooks.
    bvr::fft_aligned_free(bvr::fft_aligned_alloc(1));  // selects the allocation functions
    // The whole record is saved and restored by the destructor; only `allocate` and `release` are
    // replaced.
    saved_ = bvr::serv_alloc_cells;
    // The counters are static and reset here, so only one spy may be alive at a time; a nested spy
    // would reset and share the outer one's counts.
    fail_from_ = fail_from;
    allocations_ = 0;
    releases_ = 0;
    bvr::serv_alloc_cells.allocate = &allocate;
    bvr::serv_alloc_cells.release = &release;
  }
  // Blocks handed out by `allocate` come from `std::malloc`, so they must be returned through
  // `release` before this restore, as the class comment requires.
  ~alloc_spy() { bvr::serv_alloc_cells = saved_; }
  alloc_spy(const alloc_spy&) = delete;
  alloc_spy& operator=(const alloc_spy&) = delete;
  int allocations() const { return allocations_; }
  int releases() const { return releases_; }
  // Requests that returned a block.
  int granted() const { return fail_from_ < 0 || allocations_ < fail_from_ ? allocations_ : fail_from_; }

 private:
  static void* allocate(std::size_t bytes) {
    // The index is taken before the failure check, so refused requests are counted too. With
    // `fail_from_` 0, every request returns null, yet `allocations()` still counts them all.
    const int index = allocations_++;
    if (fail_from_ >= 0 && index >= fail_from_) return nullptr;
    return std::malloc(bytes);
  }
  static void release(void* p) {
    // Every call is counted, including one with a null pointer, which `std::free` ignores.
    ++releases_;
    std::free(p);
  }
  bvr::serv_alloc_cells_rec saved_;
  // The hooks are plain function pointers with no context argument, so the state they update has
  // to be static.
  static inline int fail_from_ = -1;
  static inline int allocations_ = 0;
  static inline int releases_ = 0;
};

}  // namespace spec_test
