// Mixed-radix lengths through the exported functions, at the processor level
// the suite forces: one-dimensional complex descriptors within the build's
// direct-call limits, single and double precision, forward and backward, in
// place and out of place, ordered and backward-scrambled (whose plans up to
// 2000 / 5000 points are ordered), against the long-double reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "brevantix.h"
#include "mixed_support.h"
#include "services/serv_cpu.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;

// One pair of limits per build: c bounds the single-precision lengths and z the double-precision
// lengths, and a length runs only when it is strictly below the limit of its precision.
struct limits {
  int32_t c, z;
};
// Rows follow the build order of kBuildName (gen, sse, sse2, sse3, ssse3), because the test
// indexes this table with the level returned by serv_cpu_type().
constexpr limits kDirectLimit[mrt::kBuilds] = {
    {bvr::gen::build_traits::commit_direct_limit_c, bvr::gen::build_traits::commit_direct_limit_z},
    {bvr::sse::build_traits::commit_direct_limit_c, bvr::sse::build_traits::commit_direct_limit_z},
    {bvr::sse2::build_traits::commit_direct_limit_c, bvr::sse2::build_traits::commit_direct_limit_z},
    {bvr::sse3::build_traits::commit_direct_limit_c, bvr::sse3::build_traits::commit_direct_limit_z},
    {bvr::ssse3::build_traits::commit_direct_limit_c, bvr::ssse3::build_traits::commit_direct_limit_z},
};

template <class Real>
void check_export(int32_t n, int32_t ordering) {
  // A 4-byte Real selects the single-precision descriptor and entries; any other size selects
  // double.
  constexpr bool single = sizeof(Real) == 4;
  SCOPED_TRACE(std::string(single ? "single" : "double") + " n " + std::to_string(n) + " ordering " +
               std::to_string(ordering));
  const int32_t precision = single ? DFTI_SINGLE : DFTI_DOUBLE;
  const int32_t domain = DFTI_COMPLEX;
  const int32_t one = 1;
  // The second argument, 11 + n, differs for each length, so no two lengths run on the same data.
  const std::vector<cld> x = bvr_test::random_complex(static_cast<std::size_t>(n), 11u + n);
  std::vector<Real> in(2 * x.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    in[2 * k] = static_cast<Real>(x[k].real());
    in[2 * k + 1] = static_cast<Real>(x[k].imag());
  }
  // The reference is built from the values after rounding to Real, not from x, so the measured
  // error belongs to the transform and not to the input conversion.
  std::vector<cld> xr(x.size());
  for (std::size_t k = 0; k < x.size(); ++k) xr[k] = cld(in[2 * k], in[2 * k + 1]);
  const long double bound = bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(n));
  // Each placement gets a fresh descriptor, because placement and ordering are set before the
  // commit.
  for (int32_t placement : {DFTI_INPLACE, DFTI_NOT_INPLACE}) {
    DFTI_DESCRIPTOR_HANDLE h = nullptr;
    ASSERT_EQ(dfti_create_descriptor_1d(&h, &precision, &domain, &one, &n), 0);
    const int32_t p_place = DFTI_PLACEMENT, p_order = DFTI_ORDERING;
    ASSERT_EQ(dfti_set_value_intval(&h, &p_place, &placement), 0);
    ASSERT_EQ(dfti_set_value_intval(&h, &p_order, &ordering), 0);
    ASSERT_EQ(dfti_commit_descriptor_external(&h), 0);
    for (int dir = 0; dir < 2; ++dir) {
      const std::vector<cld> want = bvr_test::reference_dft(xr, dir == 0 ? -1 : +1);
      // a is copied again for each direction because the in-place call overwrites it, and out
      // starts at zero so that a run which leaves it unwritten shows up as a large error.
      std::vector<Real> a = in, out(in.size(), Real(0));
      int32_t st;
      if (placement == DFTI_INPLACE) {
        if constexpr (single) st = dir == 0 ? dfti_compute_forward_c(&h, a.data()) : dfti_compute_backward_c(&h, a.data());
        else st = dir == 0 ? dfti_compute_forward_z(&h, a.data()) : dfti_compute_backward_z(&h, a.data());
        // The in-place result is copied to out so that the error check below reads a single buffer
        // for both placements.
        out = a;
      } else {
        if constexpr (single)
          st = dir == 0 ? dfti_compute_forward_c_out(&h, a.data(), out.data())
                        : dfti_compute_backward_c_out(&h, a.data(), out.data());
        else
          st = dir == 0 ? dfti_compute_forward_z_out(&h, a.data(), out.data())
                        : dfti_compute_backward_z_out(&h, a.data(), out.data());
        // An out-of-place transform must leave its source exactly as given.
        EXPECT_EQ(a, in) << "input changed";
      }
      ASSERT_EQ(st, 0) << (dir == 0 ? "forward" : "backward") << " placement " << placement;
      const long double err = bvr_test::rel_rms_error(out.data(), want);
      EXPECT_LE(err, bound) << (dir == 0 ? "forward" : "backward") << " placement " << placement
                            << " relative RMS error " << static_cast<double>(err);
    }
    // The descriptor is freed inside the placement loop, so the next placement commits a new one.
    ASSERT_EQ(dfti_free_descriptor_external(&h), 0);
  }
}

// The level picks the row of limits, so a length runs only on builds whose limit is above it. For
// example, 4004 in double runs only where commit_direct_limit_z exceeds 4004.
TEST(MixedExports, LengthsWithinTheDirectCallLimits) {
  const int level = bvr::serv_cpu_type();
  const std::vector<int32_t> lengths = {6,    10,   12,   15,   24,   28,   45,   60,   72,   77,   90,  100,
                                        105,  150,  298,  500,  504,  1000, 1050, 2000, 2016, 2025, 4004};
  for (int32_t n : lengths) {
    if (n < kDirectLimit[level].c) check_export<float>(n, DFTI_ORDERED);
    if (n < kDirectLimit[level].z) check_export<double>(n, DFTI_ORDERED);
  }
  // These two calls are not gated by the limits. Both lengths are far below 2000 and 5000, so
  // their plans stay ordered and the natural-order reference applies.
  check_export<float>(60, DFTI_BACKWARD_SCRAMBLED);
  check_export<double>(100, DFTI_BACKWARD_SCRAMBLED);
}

}  // namespace
