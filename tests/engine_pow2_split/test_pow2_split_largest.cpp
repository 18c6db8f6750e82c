// The largest orders of the split driver's task, 2^24 single and
// 2^23 double points, through the engine's drivers of the build of the level
// the process runs at (the suite runs every level): a forward transform out
// of place, checked by spot bins with the source left unchanged, then the
// inverse in place on its result, which must give back n times the input.
// Besides the size, these orders reach splits that smaller ones do not: two
// levels in the SSE2 and generic single-precision builds (24 -> 16 -> ...)
// and in the SSE3 double-precision build (23 -> 15 -> 11), three in the SSE2
// double-precision build (23 -> 18 -> 13).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/engine_pow2_split/split_test_support.h"

namespace {

using namespace split_test;

template <class Real>
class Pow2SplitstOrders : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Pow2SplitstOrders, Precisions);

TYPED_TEST(Pow2SplitstOrders, SpotBinsAndRoundTrip) {
  using Real = TypeParam;
  use_huge_pages();
  const int b = bvr::serv_cpu_type();
  const int order = sizeof(Real) == 4 ? 24 : 23;
  heap_spec<Real> spec(b, order);
  ASSERT_EQ(spec.status(), 0) << kBuildNames[b] << " order " << order;
  buffers<Real> buf(std::size_t{1} << order, 0, spec.work_query());
  const std::string fault = run<Real>(request{b, order, true, false}, spec.get(), buf);
  ASSERT_TRUE(fault.empty()) << fault;

  const hvec<Real>& x = case_of<Real>(order).x;
  const std::size_t n = x.size() / 2;
  Real* y = buf.dst.data();
  ASSERT_EQ(api<Real>::inv(b)(y, y, spec.get(), nullptr), 0);
  double num = 0, den = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double d = static_cast<double>(y[i]) / static_cast<double>(n) - static_cast<double>(x[i]);
    num += d * d;
    den += static_cast<double>(x[i]) * static_cast<double>(x[i]);
  }
  EXPECT_LE(std::sqrt(num / den), 2 * bvr_test::accuracy_bound<Real>(n)) << kBuildNames[b] << " round trip";
  EXPECT_TRUE(buf.dst.guards_intact());
}

}  // namespace
