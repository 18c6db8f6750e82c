// Split steps of the even-length real transforms, every build the processor
// runs, both precisions: the engine's half-length complex transform with the
// forward step against the long-double real DFT in PERM order, the backward
// step with the inverse half-length transform giving n times the input, and
// what the steps may read and write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/fft_dft_compute.h"
#include "engine/fft_dft_spec.h"
#include "engine/fft_tables.h"
#include "real/fft_real_split.h"
#include "services/builds/traits_gen.h"
#include "services/builds/traits_sse.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"
#include "services/serv_cpu.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;

constexpr const char* kBuildNames[5] = {"gen", "sse", "sse2", "sse3", "ssse3"};

// Every build the processor can execute: the tests call each build directly.
int top_build() { return bvr::serv_cpu_level_from_cpuid(); }

// Split table layout of each build: first root, paired double groups.
struct layout_rec {
  int start;
  bool paired;
};
#define SPLIT_LAYOUT(b) layout_rec{bvr::b::build_traits::split_start, bvr::b::build_traits::split_double_paired}
constexpr layout_rec kLayout[5] = {SPLIT_LAYOUT(gen), SPLIT_LAYOUT(sse), SPLIT_LAYOUT(sse2), SPLIT_LAYOUT(sse3),
                                   SPLIT_LAYOUT(ssse3)};
#undef SPLIT_LAYOUT

// The functions of one precision, per build.
template <class Real>
struct api;
template <>
struct api<float> {
  using spec = bvr::fft_dft_spec_s;
  using create_fn = int32_t (*)(spec**, int32_t, int32_t, int32_t);
  using free_fn = int32_t (*)(spec*);
  using dft_fn = int32_t (*)(const float*, float*, const spec*, void*);
  using post_fn = void (*)(float*, int32_t, const float*);
  using pre_fn = void (*)(const float*, float*, int32_t, const float*);
  static constexpr create_fn create_real[5] = BVR_BUILD_TABLE(fft_dft_spec_create_s);
  static constexpr free_fn free_real[5] = BVR_BUILD_TABLE(fft_dft_spec_free_s);
  static constexpr create_fn create_cpx[5] = BVR_BUILD_TABLE(fft_dft_spec_create_c);
  static constexpr free_fn free_cpx[5] = BVR_BUILD_TABLE(fft_dft_spec_free_c);
  static constexpr dft_fn fwd[5] = BVR_BUILD_TABLE(fft_dft_fwd_c);
  static constexpr dft_fn inv[5] = BVR_BUILD_TABLE(fft_dft_inv_c);
  static constexpr post_fn post[5] = BVR_BUILD_TABLE(fft_real_fwd_post_s);
  static constexpr pre_fn pre[5] = BVR_BUILD_TABLE(fft_real_bwd_pre_s);
  static constexpr bool paired = false;
  // Builds whose steps of this precision run on SSE arithmetic (packed or
  // scalar) and so round alike.
  static constexpr int first_sse_build = 1;
};
template <>
struct api<double> {
  using spec = bvr::fft_dft_spec_d;
  using create_fn = int32_t (*)(spec**, int32_t, int32_t, int32_t);
  using free_fn = int32_t (*)(spec*);
  using dft_fn = int32_t (*)(const double*, double*, const spec*, void*);
  using post_fn = void (*)(double*, int32_t, const double*);
  using pre_fn = void (*)(const double*, double*, int32_t, const double*);
  static constexpr create_fn create_real[5] = BVR_BUILD_TABLE(fft_dft_spec_create_d);
  static constexpr free_fn free_real[5] = BVR_BUILD_TABLE(fft_dft_spec_free_d);
  static constexpr create_fn create_cpx[5] = BVR_BUILD_TABLE(fft_dft_spec_create_z);
  static constexpr free_fn free_cpx[5] = BVR_BUILD_TABLE(fft_dft_spec_free_z);
  static constexpr dft_fn fwd[5] = BVR_BUILD_TABLE(fft_dft_fwd_z);
  static constexpr dft_fn inv[5] = BVR_BUILD_TABLE(fft_dft_inv_z);
  static constexpr post_fn post[5] = BVR_BUILD_TABLE(fft_real_fwd_post_d);
  static constexpr pre_fn pre[5] = BVR_BUILD_TABLE(fft_real_bwd_pre_d);
  static constexpr bool paired = true;
  static constexpr int first_sse_build = 2;
};

// The real spec of n (split tables) and the complex spec of n/2 of one build,
// released at scope end.
template <class Real>
struct specs {
  using A = api<Real>;
  int build;
  typename A::spec* real = nullptr;
  typename A::spec* half = nullptr;
  specs(int b, int32_t n) : build(b) {
    EXPECT_EQ(A::create_real[b](&real, n, 8, 0), 0);
    EXPECT_EQ(A::create_cpx[b](&half, n / 2, 8, 0), 0);
  }
  ~specs() {
    if (real) A::free_real[build](real);
    if (half) A::free_cpx[build](half);
  }
  bool ok() const { return real != nullptr && half != nullptr; }
  const Real* fwd_table() const { return static_cast<const Real*>(real->split_fwd); }
  const Real* bwd_table() const { return static_cast<const Real*>(real->split_bwd); }
};

// Long-double real DFT of x in PERM order, as n/2 (re, im) pairs:
// (R(0), R(m)), then X(1) ... X(m-1).
std::vector<cld> perm_spectrum(const std::vector<long double>& x) {
  const std::size_t n = x.size(), m = n / 2;
  std::vector<cld> xc(x.begin(), x.end());
  const std::vector<cld> X = bvr_test::reference_dft(xc, -1);
  std::vector<cld> perm(m);
  perm[0] = cld(X[0].real(), X[m].real());
  for (std::size_t k = 1; k < m; ++k) perm[k] = X[k];
  return perm;
}

// Even lengths that are not powers of two: odd and even half lengths, half
// lengths done by the direct transform, mixed radix (149 a single prime
// stage) and Bluestein (151, 257).
constexpr int32_t kLengths[] = {6, 10, 12, 14, 18, 30, 50, 100, 150, 298, 300, 302, 514, 720, 1000};

// Forward: half-length transform of the packed input, then the step, in a
// guarded buffer, against the real DFT. Backward: the step out of place and
// in place (same bits), then the inverse half-length transform: n x.
template <class Real>
void check_round_trip(int b, int32_t n) {
  using A = api<Real>;
  SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " n=" << n << (sizeof(Real) == 4 ? " single" : " double"));
  const specs<Real> s(b, n);
  ASSERT_TRUE(s.ok());
  const int32_t m = n / 2;
  const std::vector<long double> x = bvr_test::random_real(static_cast<std::size_t>(n), 7u + static_cast<unsigned>(n));
  const std::vector<cld> want = perm_spectrum(x);
  const long double bound = bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(n));

  canary_buffer<Real> fwd(static_cast<std::size_t>(n));
  for (int32_t j = 0; j < n; ++j) fwd.data()[j] = static_cast<Real>(x[j]);
  ASSERT_EQ(A::fwd[b](fwd.data(), fwd.data(), s.half, nullptr), 0);
  A::post[b](fwd.data(), m, s.fwd_table());
  EXPECT_TRUE(fwd.guards_intact());
  const long double err_fwd = bvr_test::rel_rms_error(fwd.data(), want);
  EXPECT_LE(err_fwd, bound) << "forward error " << err_fwd;

  const std::vector<Real> spectrum = bvr_test::to_interleaved<Real>(want);
  canary_buffer<Real> out(static_cast<std::size_t>(n));
  A::pre[b](spectrum.data(), out.data(), m, s.bwd_table());
  EXPECT_TRUE(out.guards_intact());
  canary_buffer<Real> inplace(static_cast<std::size_t>(n));
  std::memcpy(inplace.data(), spectrum.data(), sizeof(Real) * static_cast<std::size_t>(n));
  A::pre[b](inplace.data(), inplace.data(), m, s.bwd_table());
  EXPECT_TRUE(inplace.guards_intact());
  EXPECT_EQ(std::memcmp(out.data(), inplace.data(), sizeof(Real) * static_cast<std::size_t>(n)), 0)
      << "in place differs from out of place";

  ASSERT_EQ(A::inv[b](out.data(), out.data(), s.half, nullptr), 0);
  std::vector<cld> xs(static_cast<std::size_t>(m));
  for (int32_t j = 0; j < m; ++j) xs[j] = cld(x[2 * j], x[2 * j + 1]);
  const long double err_bwd = bvr_test::rel_rms_error(out.data(), xs, static_cast<long double>(n));
  EXPECT_LE(err_bwd, bound) << "backward error " << err_bwd;
}

TEST(RealSplit, ForwardMatchesRealDftAndBackwardRestoresNTimesInput) {
  for (int b = 0; b <= top_build(); ++b) {
    for (int32_t n : kLengths) {
      check_round_trip<float>(b, n);
      check_round_trip<double>(b, n);
    }
  }
}

// A constant sequence has only R(0) = n, the alternating one only R(m) = n.
template <class Real>
void check_constant_and_alternating(int b, int32_t n) {
  using A = api<Real>;
  SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " n=" << n << (sizeof(Real) == 4 ? " single" : " double"));
  const specs<Real> s(b, n);
  ASSERT_TRUE(s.ok());
  const Real tol = static_cast<Real>(n) * 8 * std::numeric_limits<Real>::epsilon();
  for (int alternating = 0; alternating < 2; ++alternating) {
    std::vector<Real> v(static_cast<std::size_t>(n));
    for (int32_t j = 0; j < n; ++j) v[j] = (alternating && j % 2) ? Real(-1) : Real(1);
    ASSERT_EQ(A::fwd[b](v.data(), v.data(), s.half, nullptr), 0);
    A::post[b](v.data(), n / 2, s.fwd_table());
    for (int32_t p = 0; p < n; ++p) {
      const Real want = (p == alternating) ? static_cast<Real>(n) : Real(0);
      EXPECT_NEAR(v[p], want, tol) << "position " << p << (alternating ? " alternating" : " constant");
    }
  }
}

TEST(RealSplit, ConstantAndAlternatingSequences) {
  for (int b = 0; b <= top_build(); ++b) {
    for (int32_t n : {6, 12, 30, 302}) {
      check_constant_and_alternating<float>(b, n);
      check_constant_and_alternating<double>(b, n);
    }
  }
}

// Copy of a build's split table in a block of its exact size, with every
// value of a root outside 1 .. ceil(m/2) - 1 (root 0, root ceil(m/2) and the
// completing entry of the paired layout) made a NaN.
template <class Real>
std::vector<Real> poisoned_table(int b, int32_t n, const Real* table) {
  const bool paired = api<Real>::paired && kLayout[b].paired;
  const std::size_t count = static_cast<std::size_t>(bvr::fft_split_table_bytes<Real>(n, paired)) / sizeof(Real);
  std::vector<Real> t(table, table + count);
  const int64_t used_last = (n / 2 + 1) / 2 - 1;
  for (std::size_t p = 0; p < count; ++p) {
    const int64_t i = paired ? static_cast<int64_t>(p / 4 * 2 + p % 2) : static_cast<int64_t>(p / 2);
    const int64_t root = i + kLayout[b].start;
    if (root < 1 || root > used_last) t[p] = std::numeric_limits<Real>::quiet_NaN();
  }
  return t;
}

// The steps use no table entry beyond the pairs they compute and read no
// value beyond the block (the sanitizer tree sees the latter): poisoned
// copies give the same bits as the tables themselves.
template <class Real>
void check_table_reach(int b, int32_t n) {
  using A = api<Real>;
  SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " n=" << n << (sizeof(Real) == 4 ? " single" : " double"));
  const specs<Real> s(b, n);
  ASSERT_TRUE(s.ok());
  const int32_t m = n / 2;
  const std::vector<Real> in = bvr_test::to_interleaved<Real>(bvr_test::random_complex(static_cast<std::size_t>(m), 3u));
  const std::vector<Real> tf = poisoned_table<Real>(b, n, s.fwd_table());
  const std::vector<Real> tb = poisoned_table<Real>(b, n, s.bwd_table());
  std::vector<Real> f1 = in, f2 = in, b1(in.size()), b2(in.size());
  A::post[b](f1.data(), m, s.fwd_table());
  A::post[b](f2.data(), m, tf.data());
  A::pre[b](in.data(), b1.data(), m, s.bwd_table());
  A::pre[b](in.data(), b2.data(), m, tb.data());
  EXPECT_EQ(std::memcmp(f1.data(), f2.data(), sizeof(Real) * in.size()), 0) << "forward";
  EXPECT_EQ(std::memcmp(b1.data(), b2.data(), sizeof(Real) * in.size()), 0) << "backward";
}

TEST(RealSplit, ReadsOnlyTheEntriesOfItsPairs) {
  for (int b = 0; b <= top_build(); ++b) {
    for (int32_t n : {6, 10, 12, 14, 18, 20, 22, 26, 30}) {
      check_table_reach<float>(b, n);
      check_table_reach<double>(b, n);
    }
  }
}

// The builds that compute a precision in SSE arithmetic, packed two pairs at
// a time or scalar one pair at a time, give the same bits.
template <class Real>
void check_sse_builds_agree(int32_t n) {
  using A = api<Real>;
  const int top = top_build();
  if (top <= A::first_sse_build) return;
  SCOPED_TRACE(::testing::Message() << "n=" << n << (sizeof(Real) == 4 ? " single" : " double"));
  const int32_t m = n / 2;
  const std::vector<Real> in = bvr_test::to_interleaved<Real>(bvr_test::random_complex(static_cast<std::size_t>(m), 5u));
  std::vector<Real> ref_f, ref_b;
  for (int b = A::first_sse_build; b <= top; ++b) {
    const specs<Real> s(b, n);
    ASSERT_TRUE(s.ok());
    std::vector<Real> f = in, bw(in.size());
    A::post[b](f.data(), m, s.fwd_table());
    A::pre[b](in.data(), bw.data(), m, s.bwd_table());
    if (b == A::first_sse_build) {
      ref_f = f;
      ref_b = bw;
      continue;
    }
    EXPECT_EQ(std::memcmp(f.data(), ref_f.data(), sizeof(Real) * in.size()), 0) << kBuildNames[b] << " forward";
    EXPECT_EQ(std::memcmp(bw.data(), ref_b.data(), sizeof(Real) * in.size()), 0) << kBuildNames[b] << " backward";
  }
}

TEST(RealSplit, SseBuildsAgreeBitForBit) {
  for (int32_t n : {6, 12, 14, 30, 100, 302}) {
    check_sse_builds_agree<float>(n);
    check_sse_builds_agree<double>(n);
  }
}

}  // namespace
