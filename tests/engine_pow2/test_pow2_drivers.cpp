// The power-of-two drivers of every build: argument checks and their order,
// the codelet regime and the codelet tables, scaling exactly once in every
// regime and only for the direction's flag, the work buffer (the caller's, an
// own one, a failed allocation), in-place against out-of-place agreement, and
// forward-inverse round trips.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/fft_codelets.h"
#include "tests/engine_pow2/pow2_test_support.h"

namespace {

using namespace pow2_test;
using bvr::fft_pow2_spec;

template <class Real>
class Pow2Drivers : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Pow2Drivers, Precisions);

// Orders that reach each regime of a build: a codelet, the in-cache kernel
// (when the build has one), the bit reversal with butterflies, each boundary.
template <class Real>
std::vector<int> regime_orders(int b) {
  std::set<int> s = {0, 1, 2, 3, 4, api<Real>::limit(b)};
  if (api<Real>::incache_max(b) >= 4) s.insert(api<Real>::incache_max(b));
  if (api<Real>::incache_max(b) < api<Real>::limit(b)) s.insert(api<Real>::incache_max(b) + 1);
  for (auto it = s.begin(); it != s.end();) it = *it > kMaxOracleOrder ? s.erase(it) : std::next(it);
  return {s.begin(), s.end()};
}

TYPED_TEST(Pow2Drivers, ArgumentChecksInOrder) {
  using Real = TypeParam;
  using Other = std::conditional_t<std::is_same_v<Real, float>, double, float>;
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    heap_spec<Real> own(b, 5);
    heap_spec<Other> other(b, 5);
    std::vector<Real> src(64, 1), dst(64, 7);
    for (auto fn : {api<Real>::fwd(b), api<Real>::inv(b)}) {
      EXPECT_EQ(fn(src.data(), dst.data(), nullptr, nullptr), bvr::fft_sts_null_ptr);
      EXPECT_EQ(fn(nullptr, dst.data(), nullptr, nullptr), bvr::fft_sts_null_ptr);
      EXPECT_EQ(fn(src.data(), dst.data(), other.get(), nullptr), bvr::fft_sts_bad_tag);
      EXPECT_EQ(fn(nullptr, dst.data(), other.get(), nullptr), bvr::fft_sts_bad_tag);  // tag before data
      EXPECT_EQ(fn(nullptr, dst.data(), own.get(), nullptr), bvr::fft_sts_null_ptr);
      EXPECT_EQ(fn(src.data(), nullptr, own.get(), nullptr), bvr::fft_sts_null_ptr);
      // A real-kind spec, and a released one, are of the wrong kind too.
      typename api<Real>::spec_type fake{};
      fake.tag = sizeof(Real) == 4 ? bvr::fft_tag_pow2_s : bvr::fft_tag_pow2_d;
      EXPECT_EQ(fn(src.data(), dst.data(), reinterpret_cast<fft_pow2_spec*>(&fake), nullptr), bvr::fft_sts_bad_tag);
      fake.tag = 0;
      EXPECT_EQ(fn(src.data(), dst.data(), reinterpret_cast<fft_pow2_spec*>(&fake), nullptr), bvr::fft_sts_bad_tag);
      EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](Real v) { return v == 7; }));
    }
  }
}

// Order 0: a copy, or the value times the scale; the work buffer is never
// touched; signed zeros survive the plain copy.
TYPED_TEST(Pow2Drivers, OrderZeroCopiesOrScales) {
  using Real = TypeParam;
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    std::vector<unsigned char> memory(512);
    fft_pow2_spec* spec = nullptr;
    ASSERT_EQ(api<Real>::init(b)(&spec, 0, bvr::fft_norm_fwd, 0, memory.data(), nullptr), 0);
    auto* fields = reinterpret_cast<typename api<Real>::spec_type*>(spec);
    fields->scale = Real(0.5);  // 1/n is 1 at n = 1; any factor shows the scaled path
    unsigned char work[64];
    std::fill(std::begin(work), std::end(work), 0x5A);
    const Real src[2] = {Real(-0.0), Real(3)};
    Real dst[2] = {9, 9};
    ASSERT_EQ(api<Real>::inv(b)(src, dst, spec, work), 0);  // inverse: no scale flag
    EXPECT_TRUE(std::signbit(dst[0]) && dst[0] == 0);
    EXPECT_EQ(dst[1], Real(3));
    ASSERT_EQ(api<Real>::fwd(b)(src, dst, spec, work), 0);
    EXPECT_EQ(dst[1], Real(1.5));
    EXPECT_TRUE(std::all_of(std::begin(work), std::end(work), [](unsigned char c) { return c == 0x5A; }));
  }
}

// The scale flag of the direction, and only it, scales the result, exactly
// once in every regime; norm 4 scales both by 1/sqrt(n).
TYPED_TEST(Pow2Drivers, ScalesOnceInEveryRegime) {
  using Real = TypeParam;
  struct flag_case {
    int32_t norm;
    bool fwd_scaled, inv_scaled;
  };
  const flag_case flags[] = {{1, true, false}, {2, false, true}, {4, true, true}, {8, false, false}};
  for (int b = 0; b <= top_build(); ++b) {
    for (int order : regime_orders<Real>(b)) {
      const std::size_t n = std::size_t{1} << order;
      const oracle_case& c = oracle_of(order);
      const std::vector<Real> in = to_interleaved<Real>(c.x);
      for (const flag_case& f : flags) {
        SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " order " << order << " norm " << f.norm);
        heap_spec<Real> spec(b, order, f.norm);
        ASSERT_EQ(spec.status(), 0);
        const long double s = f.norm == 4 ? 1.0L / std::sqrt(static_cast<long double>(n)) : 1.0L / n;
        std::vector<Real> out(2 * n);
        ASSERT_EQ(api<Real>::fwd(b)(in.data(), out.data(), spec.get(), nullptr), 0);
        EXPECT_LE(bvr_test::rel_rms_error(out.data(), c.fwd, f.fwd_scaled ? s : 1.0L),
                  bvr_test::accuracy_bound<Real>(n));
        ASSERT_EQ(api<Real>::inv(b)(in.data(), out.data(), spec.get(), nullptr), 0);
        EXPECT_LE(bvr_test::rel_rms_error(out.data(), c.inv, f.inv_scaled ? s : 1.0L),
                  bvr_test::accuracy_bound<Real>(n));
      }
    }
  }
}

// Forward then inverse on an unscaled spec gives n times the input; in place
// and out of place give identical bits in every regime.
TYPED_TEST(Pow2Drivers, RoundTripAndPlacementAgreement) {
  using Real = TypeParam;
  for (int b = 0; b <= top_build(); ++b) {
    for (int order : regime_orders<Real>(b)) {
      SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " order " << order);
      const std::size_t n = std::size_t{1} << order;
      heap_spec<Real> spec(b, order);
      const auto x = bvr_test::random_complex(n, 99u + order);
      const std::vector<Real> in = to_interleaved<Real>(x);
      std::vector<Real> out(2 * n), inplace = in;
      std::vector<unsigned char> work(std::max(spec.work_query(), 1));
      ASSERT_EQ(api<Real>::fwd(b)(in.data(), out.data(), spec.get(), nullptr), 0);
      ASSERT_EQ(api<Real>::fwd(b)(inplace.data(), inplace.data(), spec.get(), work.data()), 0);
      EXPECT_EQ(std::memcmp(out.data(), inplace.data(), out.size() * sizeof(Real)), 0);
      ASSERT_EQ(api<Real>::inv(b)(out.data(), out.data(), spec.get(), work.data()), 0);
      EXPECT_LE(bvr_test::rel_rms_error(out.data(), x, static_cast<long double>(n)),
                bvr_test::accuracy_bound<Real>(n, 10));
    }
  }
}

// Without a caller's buffer the driver allocates its own from order 4 on (when
// the spec needs work) and releases it; with one it allocates nothing; a
// failed allocation returns -9 and leaves dst alone.
TYPED_TEST(Pow2Drivers, OwnWorkBuffer) {
  using Real = TypeParam;
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    heap_spec<Real> s3(b, 3), s4(b, 4);
    std::vector<Real> src(32, 1), dst(32, 0);
    std::vector<unsigned char> work(static_cast<std::size_t>(std::max(s4.work_query(), 1)));
    {
      alloc_spy spy;
      ASSERT_EQ(api<Real>::fwd(b)(src.data(), dst.data(), s3.get(), nullptr), 0);
      EXPECT_EQ(spy.allocations(), 0);
      ASSERT_EQ(api<Real>::fwd(b)(src.data(), dst.data(), s4.get(), work.data()), 0);
      EXPECT_EQ(spy.allocations(), 0);
      ASSERT_EQ(api<Real>::inv(b)(src.data(), dst.data(), s4.get(), nullptr), 0);
      EXPECT_EQ(spy.allocations(), api<Real>::has_work(b) ? 1 : 0);
      EXPECT_EQ(spy.releases(), spy.allocations());
    }
    if (api<Real>::has_work(b)) {
      alloc_spy spy(true);
      std::fill(dst.begin(), dst.end(), Real(7));
      EXPECT_EQ(api<Real>::fwd(b)(src.data(), dst.data(), s4.get(), nullptr), bvr::fft_sts_no_memory);
      EXPECT_TRUE(std::all_of(dst.begin(), dst.end(), [](Real v) { return v == 7; }));
      EXPECT_EQ(api<Real>::fwd(b)(src.data(), dst.data(), s4.get(), work.data()), 0);  // caller's work
    }
  }
}

// Every row of a build's codelet table holds that build's own codelets, the
// plain ones in the first half and the scaled ones in the second.
TEST(Pow2CodeletTable, RowsOfEveryBuild) {
#define POW2_TABLE_CHECK(b)                                                                          \
  {                                                                                                  \
    const auto& t = bvr::b::fft_pow2_codelet_table_##b;                                              \
    EXPECT_EQ(t.single_fwd.plain[0], &bvr::b::fft_codelet1_c_##b);                                   \
    EXPECT_EQ(t.single_fwd.plain[1], &bvr::b::fft_codelet2_c_##b);                                   \
    EXPECT_EQ(t.single_fwd.plain[2], &bvr::b::fft_codelet4_fwd_c_##b);                               \
    EXPECT_EQ(t.single_fwd.plain[3], &bvr::b::fft_codelet8_fwd_c_##b);                               \
    EXPECT_EQ(t.single_fwd.scaled[3], &bvr::b::fft_codelet8_fwd_scaled_c_##b);                       \
    EXPECT_EQ(t.single_inv.plain[1], &bvr::b::fft_codelet2_c_##b);                                   \
    EXPECT_EQ(t.single_inv.plain[2], &bvr::b::fft_codelet4_inv_c_##b);                               \
    EXPECT_EQ(t.single_inv.scaled[3], &bvr::b::fft_codelet8_inv_scaled_c_##b);                       \
    EXPECT_EQ(t.double_fwd.plain[0], &bvr::b::fft_codelet1_z_##b);                                   \
    EXPECT_EQ(t.double_fwd.scaled[0], &bvr::b::fft_codelet1_scaled_z_##b);                           \
    EXPECT_EQ(t.double_fwd.scaled[2], &bvr::b::fft_codelet4_fwd_scaled_z_##b);                       \
    EXPECT_EQ(t.double_inv.plain[3], &bvr::b::fft_codelet8_inv_z_##b);                               \
    EXPECT_EQ(t.double_inv.scaled[1], &bvr::b::fft_codelet2_scaled_z_##b);                           \
  }
  POW2_TABLE_CHECK(gen)
  POW2_TABLE_CHECK(sse)
  POW2_TABLE_CHECK(sse2)
  POW2_TABLE_CHECK(sse3)
  POW2_TABLE_CHECK(ssse3)
#undef POW2_TABLE_CHECK
}

}  // namespace
