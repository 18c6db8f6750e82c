// Complex power-of-two transforms of every order from 0 up to each build's
// last order below the split regime, in every build the processor can run,
// through the engine's drivers: single and double precision, forward and
// inverse, in place and out of place, with the data 0, 4, 8 and 12 bytes off a
// 16-byte boundary (0 and 8 for double precision), against the long-double
// oracle. Out of place the source must stay unchanged; the guard zones around
// source, destination and work buffer must stay intact.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/engine_pow2/pow2_test_support.h"

namespace {

using namespace pow2_test;
using bvr_test::canary_buffer;

template <class Real>
class Pow2Transforms : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Pow2Transforms, Precisions);

// One transform: returns a description of the first fault, or "".
template <class Real>
std::string run_case(int build, const bvr::fft_pow2_spec* spec, int order, bool forward, bool in_place, int offset,
                     bool caller_work, int32_t work_bytes) {
  const oracle_case& d = oracle_of(order);
  const std::size_t n = d.x.size();
  const std::vector<Real> x = to_interleaved<Real>(d.x);
  canary_buffer<Real> src(2 * n, 16, offset), dst(2 * n, 16, offset);
  canary_buffer<unsigned char> work(static_cast<std::size_t>(work_bytes > 0 ? work_bytes : 1), 64, 4);
  std::memcpy(src.data(), x.data(), x.size() * sizeof(Real));
  Real* out = in_place ? src.data() : dst.data();
  const auto fn = forward ? api<Real>::fwd(build) : api<Real>::inv(build);
  const int32_t status = fn(src.data(), out, spec, caller_work ? work.data() : nullptr);
  char where[160];
  std::snprintf(where, sizeof where, "%s %s order %d %s %s, offset %d, %s work: ", kBuildNames[build],
                api<Real>::name, order, forward ? "forward" : "inverse", in_place ? "in place" : "out of place",
                offset, caller_work ? "caller's" : "own");
  if (status != 0) return std::string(where) + "status " + std::to_string(status);
  const long double err = bvr_test::rel_rms_error(out, forward ? d.fwd : d.inv);
  const long double bound = bvr_test::accuracy_bound<Real>(n);
  if (!(err <= bound))
    return std::string(where) + "error " + std::to_string(static_cast<double>(err)) + " above " +
           std::to_string(static_cast<double>(bound));
  if (!in_place && std::memcmp(src.data(), x.data(), x.size() * sizeof(Real)) != 0)
    return std::string(where) + "source changed";
  if (!src.guards_intact() || !dst.guards_intact()) return std::string(where) + "data guard overwritten";
  if (!work.guards_intact()) return std::string(where) + "work guard overwritten";
  return "";
}

TYPED_TEST(Pow2Transforms, EveryOrderBelowTheSplitRegimeInEveryBuild) {
  using Real = TypeParam;
  const int offsets_single[] = {0, 4, 8, 12};
  const int offsets_double[] = {0, 8};
  const int* offsets = sizeof(Real) == 4 ? offsets_single : offsets_double;
  const int offset_count = sizeof(Real) == 4 ? 4 : 2;
  int failures = 0;
  for (int b = 0; b <= top_build(); ++b) {
    const int last = std::min(api<Real>::limit(b), kMaxOracleOrder);
    for (int order = 0; order <= last; ++order) {
      heap_spec<Real> spec(b, order);
      ASSERT_EQ(spec.status(), 0) << kBuildNames[b] << " order " << order;
      const int32_t work_bytes = spec.work_query();
      for (int fwd = 0; fwd < 2; ++fwd)
        for (int in_place = 0; in_place < 2; ++in_place)
          for (int o = 0; o < offset_count; ++o) {
            // The caller passes work in place and for the misaligned
            // offsets, none otherwise (the driver then allocates its own).
            const bool caller_work = in_place == 1 || offsets[o] % 8 != 0;
            const std::string fault = run_case<Real>(b, spec.get(), order, fwd == 1, in_place == 1, offsets[o],
                                                     caller_work, work_bytes);
            if (!fault.empty() && ++failures <= 20) ADD_FAILURE() << fault;
          }
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
