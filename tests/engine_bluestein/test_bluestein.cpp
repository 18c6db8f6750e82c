// Bluestein's chirp transform inside the engine, in every build the processor
// can run: the plan (padded length, chirp taken bit for bit from the 2m-point
// root table, the filter behind the stored spectrum, inner spec and reported
// work), its 64-bit sizing, its allocation failures; the compute through the
// complex entries against the long-double oracle (in and out of place, the
// caller's work area, the inverse as the reversed forward result, scaling, a
// failing inner transform); and the pointwise products with their store
// modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fft_bluestein.h"
#include "engine/fft_pow2_drivers.h"
#include "engine/mixed_radix/mr_bluestein.h"
#include "tests/engine_spec/spec_test_support.h"

namespace {

using namespace spec_test;
using bvr_test::canary_buffer;
using bvr_test::cld;

// The Bluestein functions of a precision, per build.
template <class Real>
struct blue;
template <>
struct blue<float> {
  using spec_type = bvr::fft_dft_spec_s;
  using init_fn = int32_t (*)(spec_type*, int32_t, const bvr::fft_root_table*, int32_t);
  using compute_fn = int32_t (*)(const spec_type*, const float*, float*, int32_t, int32_t, void*);
  using teardown_fn = void (*)(spec_type*);
  using pow2_fn = int32_t (*)(const float*, float*, const bvr::fft_pow2_spec*, void*);
  using mul_fn = void (*)(const float*, const float*, float*, int32_t);
  static constexpr bool single = true;
  static constexpr int32_t record_tag = bvr::fft_tag_dft_c;
  static constexpr int32_t inner_tag = bvr::fft_tag_pow2_c;
  static constexpr init_fn init[5] = BVR_BUILD_TABLE(fft_bluestein_init_c);
  static constexpr compute_fn compute[5] = BVR_BUILD_TABLE(fft_bluestein_c);
  static constexpr teardown_fn teardown[5] = BVR_BUILD_TABLE(fft_dft_spec_teardown_single);
  static constexpr pow2_fn pow2_inv[5] = BVR_BUILD_TABLE(fft_pow2_inv_c);
  static constexpr mul_fn mul[5] = BVR_BUILD_TABLE(fft_pointwise_mul_c);
  static int32_t inner_work(const bvr::fft_pow2_spec* p, int32_t* bytes) { return bvr::fft_spec_work_size_c(p, bytes); }
};
template <>
struct blue<double> {
  using spec_type = bvr::fft_dft_spec_d;
  using init_fn = int32_t (*)(spec_type*, int32_t, const bvr::fft_root_table*, int32_t);
  using compute_fn = int32_t (*)(const spec_type*, const double*, double*, int32_t, int32_t, void*);
  using teardown_fn = void (*)(spec_type*);
  using pow2_fn = int32_t (*)(const double*, double*, const bvr::fft_pow2_spec*, void*);
  using mul_fn = void (*)(const double*, const double*, double*, int32_t);
  static constexpr bool single = false;
  static constexpr int32_t record_tag = bvr::fft_tag_dft_z;
  static constexpr int32_t inner_tag = bvr::fft_tag_pow2_z;
  static constexpr init_fn init[5] = BVR_BUILD_TABLE(fft_bluestein_init_z);
  static constexpr compute_fn compute[5] = BVR_BUILD_TABLE(fft_bluestein_z);
  static constexpr teardown_fn teardown[5] = BVR_BUILD_TABLE(fft_dft_spec_teardown_double);
  static constexpr pow2_fn pow2_inv[5] = BVR_BUILD_TABLE(fft_pow2_inv_z);
  // The SSE3 and SSSE3 builds share one copy.
  static constexpr mul_fn mul[5] = {&bvr::gen::fft_pointwise_mul_z_gen, &bvr::sse::fft_pointwise_mul_z_sse,
                                    &bvr::sse2::fft_pointwise_mul_z_sse2, &bvr::fft_pointwise_mul_z,
                                    &bvr::fft_pointwise_mul_z};
  static int32_t inner_work(const bvr::fft_pow2_spec* p, int32_t* bytes) { return bvr::fft_pow2_work_size_z(p, bytes); }
};

template <class Real>
std::string label(int b, int64_t m) {
  return std::string(kBuildNames[b]) + (sizeof(Real) == 4 ? " single" : " double") + " m " + std::to_string(m);
}

// A zeroed spec record of the complex kind, torn down by its build.
template <class Real>
class plan_record {
 public:
  explicit plan_record(int build) : build_(build) {
    spec_ = static_cast<spec_of<Real>*>(bvr::fft_aligned_alloc(sizeof(spec_of<Real>)));
    std::memset(static_cast<void*>(spec_), 0, sizeof *spec_);
    spec_->tag = blue<Real>::record_tag;
  }
  ~plan_record() { blue<Real>::teardown[build_](spec_); }
  plan_record(const plan_record&) = delete;
  plan_record& operator=(const plan_record&) = delete;
  int32_t init(int32_t m, const bvr::fft_root_table* root, int32_t root_length) {
    return blue<Real>::init[build_](spec_, m, root, root_length);
  }
  spec_of<Real>* operator->() const { return spec_; }
  spec_of<Real>* get() const { return spec_; }

 private:
  int build_;
  spec_of<Real>* spec_;
};

template <class Real>
const bvr::fft_pow2_spec_t<Real, sizeof(Real) == 4 ? 3 : 4>* pow2_header(const bvr::fft_pow2_spec* p) {
  return reinterpret_cast<const bvr::fft_pow2_spec_t<Real, sizeof(Real) == 4 ? 3 : 4>*>(p);
}

// ---------------------------------------------------------------------------
// Plan

// M for 151, 256 and 257; every chirp entry is the 2m-point root table's
// entry j^2 mod 2m bit for bit; the stored spectrum transformed back (it holds
// the forward transform over M) is the filter: conj(chirp) at 0..m-1, its
// mirror h(M-k) = h(k), zeros in between; the inner spec and the work size.
template <class Real>
void check_plan(int b, int32_t m, int32_t want_big) {
  SCOPED_TRACE(label<Real>(b, m));
  bvr::fft_root_table* root_m = tables<Real>::root[b](m);
  ASSERT_NE(root_m, nullptr);
  plan_record<Real> rec(b);
  const int32_t status = rec.init(m, root_m, m);
  bvr::fft_aligned_free(root_m);
  EXPECT_EQ(rec->blue_len, want_big);
  ASSERT_EQ(status, 0);

  bvr::fft_root_table* root_2m = tables<Real>::root[b](2 * m);
  ASSERT_NE(root_2m, nullptr);
  const bvr::fft_complex_t<Real>* w = bvr::fft_root_values<Real>(root_2m);
  const auto* chirp = static_cast<const bvr::fft_complex_t<Real>*>(rec->chirp);
  int mismatches = 0;
  for (int64_t j = 0; j < m; ++j) {
    if (std::memcmp(&chirp[j], &w[j * j % (2 * m)], sizeof chirp[j]) != 0) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0) << "chirp entries that are not root-table entries";
  bvr::fft_aligned_free(root_2m);

  ASSERT_NE(rec->blue_spec, nullptr);
  const auto* inner = pow2_header<Real>(rec->blue_spec);
  EXPECT_EQ(inner->tag, blue<Real>::inner_tag);
  EXPECT_EQ(int64_t{1} << inner->order, want_big);
  EXPECT_EQ(inner->fwd_scale_flag, 0);
  EXPECT_EQ(inner->inv_scale_flag, 0);
  int32_t inner_bytes = -1;
  ASSERT_EQ(blue<Real>::inner_work(rec->blue_spec, &inner_bytes), 0);
  EXPECT_EQ(rec->work_bytes, inner_bytes + 2 * int32_t{sizeof(Real)} * want_big + 32);

  std::vector<Real> h(static_cast<const Real*>(rec->chirp_spectrum),
                      static_cast<const Real*>(rec->chirp_spectrum) + 2 * want_big);
  ASSERT_EQ(blue<Real>::pow2_inv[b](h.data(), h.data(), rec->blue_spec, nullptr), 0);
  long double worst = 0;
  int32_t worst_at = -1;
  for (int32_t k = 0; k < want_big; ++k) {
    const int32_t mirror = k < m ? k : (k > want_big - m ? want_big - k : -1);
    const long double re = mirror < 0 ? 0 : static_cast<long double>(chirp[mirror].re);
    const long double im = mirror < 0 ? 0 : -static_cast<long double>(chirp[mirror].im);
    const long double e = std::hypot(h[2 * k] - re, h[2 * k + 1] - im);
    if (e > worst) worst = e, worst_at = k;
  }
  EXPECT_LE(worst, bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(want_big)))
      << "filter entry " << worst_at;
}

TEST(BluesteinPlan, PaddedLengthChirpFilterAndWork) {
  struct plan_case {
    int32_t m, big;
  };
  const plan_case cases[] = {{151, 512}, {256, 512}, {257, 1024}};
  for (int b = 0; b <= top_build(); ++b) {
    for (const plan_case& c : cases) {
      check_plan<float>(b, c.m, c.big);
      check_plan<double>(b, c.m, c.big);
    }
  }
}

// Given a table of 2m points (the half length of an even real spec), the
// chirp is read from it, entry j^2 mod 2m for entry j, and no table of its
// own is built; given m points, exactly one more block is taken (and given
// back).
template <class Real>
void check_given_table(int b) {
  const int32_t m = 151;
  SCOPED_TRACE(label<Real>(b, m));
  auto* marked = static_cast<bvr::fft_complex_t<Real>*>(bvr::fft_aligned_alloc(2 * m * sizeof(bvr::fft_complex_t<Real>)));
  for (int32_t k = 0; k < 2 * m; ++k) marked[k] = {static_cast<Real>(k), static_cast<Real>(-k - 0.5)};
  bvr::fft_root_table* root_m = tables<Real>::root[b](m);
  ASSERT_NE(root_m, nullptr);
  int given_blocks = 0, own_blocks = 0;
  {
    alloc_spy spy;
    {
      plan_record<Real> rec(b);
      ASSERT_EQ(rec.init(m, reinterpret_cast<const bvr::fft_root_table*>(marked), 2 * m), 0);
      const auto* chirp = static_cast<const bvr::fft_complex_t<Real>*>(rec->chirp);
      for (int64_t j = 0; j < m; ++j) {
        const Real e = static_cast<Real>(j * j % (2 * m));
        ASSERT_EQ(chirp[j].re, e) << j;
        ASSERT_EQ(chirp[j].im, -e - Real(0.5)) << j;
      }
    }
    EXPECT_EQ(spy.releases(), spy.allocations());
    given_blocks = spy.allocations();
  }
  {
    alloc_spy spy;
    {
      plan_record<Real> rec(b);
      ASSERT_EQ(rec.init(m, root_m, m), 0);
    }
    EXPECT_EQ(spy.releases(), spy.allocations());
    own_blocks = spy.allocations();
  }
  EXPECT_EQ(own_blocks, given_blocks + 1);
  bvr::fft_aligned_free(root_m);
  bvr::fft_aligned_free(marked);
}

TEST(BluesteinPlan, EvenRealHalfLengthReadsTheGivenTable) {
  for (int b = 0; b <= top_build(); ++b) {
    check_given_table<float>(b);
    check_given_table<double>(b);
  }
}

// Lengths whose plan does not fit the 32-bit sizes: -9 before any block is
// taken, nothing recorded. 2^31 - 1 would wrap 2m - 1 in 32 bits; 2^29 + 1
// needs M = 2^31; the others need 2^31 bytes for M values.
template <class Real>
void check_oversized(int b) {
  const int32_t lengths[] = {std::numeric_limits<int32_t>::max(), (int32_t{1} << 29) + 1,
                             sizeof(Real) == 4 ? (int32_t{1} << 26) + 1 : (int32_t{1} << 25) + 1};
  for (const int32_t m : lengths) {
    SCOPED_TRACE(label<Real>(b, m));
    plan_record<Real> rec(b);
    alloc_spy spy;
    EXPECT_EQ(rec.init(m, nullptr, m), bvr::fft_sts_no_memory);
    EXPECT_EQ(spy.allocations(), 0);
    EXPECT_EQ(rec->blue_len, 0);
    EXPECT_EQ(rec->chirp, nullptr);
    EXPECT_EQ(rec->work_bytes, 0);
  }
}

TEST(BluesteinPlan, LengthsBeyondThe32BitSizesAreAllocationFailures) {
  for (int b = 0; b <= top_build(); ++b) {
    check_oversized<float>(b);
    check_oversized<double>(b);
  }
}

// Through the creates of the complex and real kinds: every block of a
// Bluestein spec is given back by its destroy, and a failing allocation at
// any point gives -9 with everything taken so far given back.
template <class Real>
void check_create_blocks(int b, const kind_rec<Real>& kind, int32_t n) {
  SCOPED_TRACE(label<Real>(b, n) + " kind " + kind.name);
  int blocks = 0;
  {
    alloc_spy spy;
    spec_of<Real>* spec = nullptr;
    ASSERT_EQ(kind.create[b](&spec, n, bvr::fft_norm_none, 0), 0);
    EXPECT_EQ(spec->blue_len, 512);
    EXPECT_NE(spec->chirp, nullptr);
    EXPECT_NE(spec->chirp_spectrum, nullptr);
    EXPECT_NE(spec->blue_spec, nullptr);
    EXPECT_EQ(spec->mixed_flag, 0);
    EXPECT_EQ(spec->direct_table, nullptr);
    EXPECT_EQ(kind.destroy[b](spec), 0);
    EXPECT_EQ(spy.releases(), spy.allocations());
    blocks = spy.allocations();
  }
  for (int fail = 0; fail < blocks; ++fail) {
    alloc_spy spy(fail);
    spec_of<Real>* spec = reinterpret_cast<spec_of<Real>*>(&spy);
    EXPECT_EQ(kind.create[b](&spec, n, bvr::fft_norm_none, 0), bvr::fft_sts_no_memory) << "failing request " << fail;
    EXPECT_EQ(spec, reinterpret_cast<spec_of<Real>*>(&spy));
    EXPECT_EQ(spy.releases(), spy.granted()) << "failing request " << fail;
  }
}

TEST(BluesteinPlan, CreatesGiveBackEveryBlock) {
  for (int b = 0; b <= top_build(); ++b) {
    check_create_blocks(b, kKindC, 151);
    check_create_blocks(b, kKindZB, 151);
    // Real kinds: odd 181 builds its own 2m-point table; even 302 runs
    // m = 151 on the spec's own 302-point table.
    check_create_blocks(b, kKindS, 302);
    check_create_blocks(b, kKindD, 181);
  }
}

// ---------------------------------------------------------------------------
// Compute

using bvr_test::oracle_case;
const oracle_case& oracle_of(int32_t n) {
  return bvr_test::cached_oracle(static_cast<std::size_t>(n), 9100u + static_cast<unsigned>(n));
}


// The caller's work area of exactly work_bytes, starting 4 bytes past a
// 32-byte boundary, with canary bytes behind it.
class work_area {
 public:
  explicit work_area(int32_t bytes) : bytes_(bytes), storage_(static_cast<std::size_t>(bytes) + 32 + 4 + kGuard) {
    const auto base = reinterpret_cast<uintptr_t>(storage_.data());
    start_ = storage_.data() + (((base + 31) & ~uintptr_t{31}) - base) + 4;
    std::memset(storage_.data(), 0xA5, storage_.size());
  }
  void* get() { return start_; }
  bool guard_intact() const {
    for (std::size_t i = 0; i < kGuard; ++i)
      if (start_[bytes_ + static_cast<std::ptrdiff_t>(i)] != 0xA5) return false;
    return true;
  }

 private:
  static constexpr std::size_t kGuard = 64;
  int32_t bytes_;
  std::vector<unsigned char> storage_;
  unsigned char* start_;
};

// Forward and inverse entries on a created spec: accurate against the oracle;
// in place (with the caller's work area) equal to out of place (own work) bit
// for bit; the inverse equal to the forward result with outputs 1..m-1
// reversed, bit for bit.
template <class Real>
void check_compute(int b, const kind_rec<Real>& kind, int32_t n) {
  SCOPED_TRACE(label<Real>(b, n) + " kind " + kind.name);
  owned_spec<Real> spec(kind, b, n);
  ASSERT_EQ(spec.status(), 0);
  ASSERT_GT(spec->blue_len, 0);
  const oracle_case& o = oracle_of(n);
  const std::vector<Real> x = bvr_test::to_interleaved<Real>(o.x);
  const std::size_t len = x.size();

  std::vector<Real> fwd(len), inv(len);
  ASSERT_EQ(kind.fwd[b](x.data(), fwd.data(), spec.get(), nullptr), 0);
  ASSERT_EQ(kind.inv[b](x.data(), inv.data(), spec.get(), nullptr), 0);
  EXPECT_LE(bvr_test::rel_rms_error(fwd.data(), o.fwd), bvr_test::accuracy_bound<Real>(n)) << "forward";
  EXPECT_LE(bvr_test::rel_rms_error(inv.data(), o.inv), bvr_test::accuracy_bound<Real>(n)) << "inverse";
  int unreversed = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t r = (n - k) % n;
    if (std::memcmp(&inv[2 * k], &fwd[2 * r], 2 * sizeof(Real)) != 0) ++unreversed;
  }
  EXPECT_EQ(unreversed, 0) << "inverse outputs that are not the reversed forward ones";

  for (const bool forward : {true, false}) {
    work_area work(spec->work_bytes);
    std::vector<Real> data = x;
    const auto entry = forward ? kind.fwd[b] : kind.inv[b];
    ASSERT_EQ(entry(data.data(), data.data(), spec.get(), work.get()), 0);
    EXPECT_TRUE(data == (forward ? fwd : inv)) << "in place differs from out of place";
    EXPECT_TRUE(work.guard_intact()) << "written beyond the reported work size";
  }
}

TEST(BluesteinCompute, EntriesAgainstTheOracle) {
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t n : {151, 157, 257, 302}) {
      check_compute(b, kKindC, n);
      check_compute(b, kKindZ, n);
    }
    check_compute(b, kKindCB, 157);
    check_compute(b, kKindZB, 157);
  }
}

// An impulse at position 1: the inverse result is the conjugate of the
// forward one up to rounding. And the spec's scaling flags apply to the
// Bluestein result.
template <class Real>
void check_impulse_and_scaling(int b, const kind_rec<Real>& kind) {
  const int32_t n = 151;
  SCOPED_TRACE(label<Real>(b, n));
  std::vector<Real> impulse(2 * n, Real(0));
  impulse[2] = 1;
  {
    owned_spec<Real> spec(kind, b, n);
    ASSERT_EQ(spec.status(), 0);
    std::vector<Real> fwd(2 * n), inv(2 * n);
    ASSERT_EQ(kind.fwd[b](impulse.data(), fwd.data(), spec.get(), nullptr), 0);
    ASSERT_EQ(kind.inv[b](impulse.data(), inv.data(), spec.get(), nullptr), 0);
    std::vector<cld> conj_fwd(n);
    for (int32_t k = 0; k < n; ++k) conj_fwd[k] = cld(fwd[2 * k], -static_cast<long double>(fwd[2 * k + 1]));
    EXPECT_LE(bvr_test::rel_rms_error(inv.data(), conj_fwd), bvr_test::accuracy_bound<Real>(n));
  }
  const oracle_case& o = oracle_of(n);
  const std::vector<Real> x = bvr_test::to_interleaved<Real>(o.x);
  struct norm_case {
    int32_t norm;
    long double fwd_scale, inv_scale;
  };
  const long double root = std::sqrt(static_cast<long double>(n));
  const norm_case norms[] = {{bvr::fft_norm_fwd, 1.0L / n, 1}, {bvr::fft_norm_inv, 1, 1.0L / n},
                             {bvr::fft_norm_sqrt, 1 / root, 1 / root}};
  for (const norm_case& c : norms) {
    SCOPED_TRACE("norm " + std::to_string(c.norm));
    owned_spec<Real> spec(kind, b, n, c.norm);
    ASSERT_EQ(spec.status(), 0);
    std::vector<Real> out(2 * n);
    ASSERT_EQ(kind.fwd[b](x.data(), out.data(), spec.get(), nullptr), 0);
    EXPECT_LE(bvr_test::rel_rms_error(out.data(), o.fwd, c.fwd_scale), bvr_test::accuracy_bound<Real>(n));
    ASSERT_EQ(kind.inv[b](x.data(), out.data(), spec.get(), nullptr), 0);
    EXPECT_LE(bvr_test::rel_rms_error(out.data(), o.inv, c.inv_scale), bvr_test::accuracy_bound<Real>(n));
  }
}

TEST(BluesteinCompute, ImpulseAndScaling) {
  for (int b = 0; b <= top_build(); ++b) {
    check_impulse_and_scaling(b, kKindC);
    check_impulse_and_scaling(b, kKindZ);
  }
}

// When an inner power-of-two transform fails, its status comes back and the
// destination keeps its content, also through a scaling entry.
template <class Real>
void check_inner_failure(int b, const kind_rec<Real>& kind) {
  const int32_t n = 151;
  SCOPED_TRACE(label<Real>(b, n));
  owned_spec<Real> spec(kind, b, n, bvr::fft_norm_fwd);
  ASSERT_EQ(spec.status(), 0);
  // A copy of the spec whose inner spec is a dead record (tag 0).
  alignas(32) unsigned char dead[256] = {};
  spec_of<Real> forged = *spec.get();
  forged.blue_spec = reinterpret_cast<bvr::fft_pow2_spec*>(dead);
  const std::vector<Real> x = bvr_test::to_interleaved<Real>(oracle_of(n).x);
  std::vector<Real> dst(2 * n, Real(7));
  // The compute itself takes its work area from a 32-byte boundary.
  void* work = bvr::fft_aligned_alloc(spec->work_bytes);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(blue<Real>::compute[b](&forged, x.data(), dst.data(), n, 1, work), bvr::fft_sts_bad_tag);
  bvr::fft_aligned_free(work);
  EXPECT_EQ(kind.fwd[b](x.data(), dst.data(), &forged, nullptr), bvr::fft_sts_bad_tag);
  EXPECT_EQ(kind.inv[b](x.data(), dst.data(), &forged, nullptr), bvr::fft_sts_bad_tag);
  for (const Real v : dst) ASSERT_EQ(v, Real(7));
}

TEST(BluesteinCompute, FailingInnerTransformLeavesTheDestination) {
  for (int b = 0; b <= top_build(); ++b) {
    check_inner_failure(b, kKindC);
    check_inner_failure(b, kKindZ);
  }
}

// ---------------------------------------------------------------------------
// Pointwise products

// The store mode: streaming only from 516 elements, when the output is not
// the data factor and element count-4 of the output is on a 16-byte boundary.
TEST(BluesteinProducts, StoreModeRule) {
  alignas(16) static float out[2 * 1024];
  alignas(16) static float data[2 * 1024];
  using bvr::fft_pointwise_store;
  struct mode_case {
    const float* b;
    const float* out;
    int32_t count;
    fft_pointwise_store want;
  };
  const mode_case cases[] = {
      {data, out, 515, fft_pointwise_store::plain},
      {data, out, 516, fft_pointwise_store::stream},
      {data, out, 517, fft_pointwise_store::prefetch},  // element 513 is 8 bytes off a boundary
      {data, out + 2, 517, fft_pointwise_store::stream},  // output 8 bytes past a boundary
      {data, out + 2, 516, fft_pointwise_store::prefetch},
      {out, out, 516, fft_pointwise_store::prefetch},  // in place on the data factor
      {out, out, 515, fft_pointwise_store::plain},
  };
  for (const mode_case& c : cases) {
    EXPECT_EQ(bvr::fft_pointwise_store_mode(c.b, c.out, c.count), c.want)
        << "count " << c.count << " output offset " << (c.out - out);
  }
}

enum class placement { aligned, offset8, on_a, on_b };

// One product call with the output placed as asked; checks the values against
// the long-double product and that nothing outside the output changed.
// Returns the result.
template <class Real>
std::vector<Real> run_product(int b, int32_t count, placement where) {
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  canary_buffer<Real> a(2 * n), bb(2 * n), out(2 * n, 16, where == placement::offset8 ? 8 : 0);
  const std::vector<cld> av = bvr_test::random_complex(n, 31), bv = bvr_test::random_complex(n, 32);
  for (std::size_t j = 0; j < n; ++j) {
    a.data()[2 * j] = static_cast<Real>(av[j].real());
    a.data()[2 * j + 1] = static_cast<Real>(av[j].imag());
    bb.data()[2 * j] = static_cast<Real>(bv[j].real());
    bb.data()[2 * j + 1] = static_cast<Real>(bv[j].imag());
  }
  const std::vector<Real> a0(a.data(), a.data() + 2 * n), b0(bb.data(), bb.data() + 2 * n);
  const std::vector<Real> out0(out.data(), out.data() + 2 * n);
  Real* target = where == placement::on_a ? a.data() : where == placement::on_b ? bb.data() : out.data();
  blue<Real>::mul[b](a.data(), bb.data(), target, count);

  EXPECT_TRUE(a.guards_intact() && bb.guards_intact() && out.guards_intact()) << "written out of bounds";
  if (where != placement::on_a) {
    EXPECT_TRUE(std::equal(a0.begin(), a0.end(), a.data())) << "first factor changed";
  }
  if (where != placement::on_b) {
    EXPECT_TRUE(std::equal(b0.begin(), b0.end(), bb.data())) << "second factor changed";
  }
  if (where == placement::on_a || where == placement::on_b) {
    EXPECT_TRUE(std::equal(out0.begin(), out0.end(), out.data())) << "unused output written";
  }
  const long double eps = std::numeric_limits<Real>::epsilon();
  int wrong = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const long double ar = a0[2 * j], ai = a0[2 * j + 1], br = b0[2 * j], bi = b0[2 * j + 1];
    const long double re = ar * br - ai * bi, im = ar * bi + ai * br;
    const long double tol_re = 2 * eps * (std::fabs(ar * br) + std::fabs(ai * bi));
    const long double tol_im = 2 * eps * (std::fabs(ar * bi) + std::fabs(ai * br));
    if (std::fabs(target[2 * j] - re) > tol_re || std::fabs(target[2 * j + 1] - im) > tol_im) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "wrong products";
  return std::vector<Real>(target, target + 2 * n);
}

// Counts around the scalar tail, one group plus a tail, and around the
// streaming threshold; every output placement gives the same values. In the
// single-precision SIMD copies, whose groups and tail round alike, 516
// elements (streamed) give the values of 515 (plain) for the first 515; the
// x87 copies may keep intermediates in extended precision differently.
template <class Real>
void check_products(int b) {
  for (const int32_t count : {-1, 0, 1, 2, 3, 5, 515, 516, 517}) {
    SCOPED_TRACE(label<Real>(b, count) + " (count)");
    const std::vector<Real> ref = run_product<Real>(b, count, placement::aligned);
    for (const placement where : {placement::offset8, placement::on_a, placement::on_b}) {
      EXPECT_TRUE(run_product<Real>(b, count, where) == ref) << "placement " << static_cast<int>(where);
    }
  }
  if (sizeof(Real) == 4 && b >= 1) {
    const std::vector<Real> r515 = run_product<Real>(b, 515, placement::aligned);
    const std::vector<Real> r516 = run_product<Real>(b, 516, placement::aligned);
    EXPECT_TRUE(std::equal(r515.begin(), r515.end(), r516.begin())) << kBuildNames[b];
  }
}

TEST(BluesteinProducts, ValuesPlacementsAndBounds) {
  for (int b = 0; b <= top_build(); ++b) {
    check_products<float>(b);
    check_products<double>(b);
  }
}

}  // namespace
