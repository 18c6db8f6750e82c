// Backward-scrambled complex descriptors through the exported functions, at
// the processor level the suite forces. Above 2000 (single) / 5000 (double)
// points a mixed-radix length leaves its forward result in the digit-reversed
// order of its factors (the factoriser's order: 4s, a lone 2 first, then the
// odd primes increasing, the largest last), checked position by position
// against the permuted long-double reference; the backward transform of that
// order returns the input times the length, or the input itself with a
// backward scale of 1/n. In place and out of place, one transform and two
// with distances. At the limits the same ordering gives natural order.
//
// SCR_EXPORTS_QUICK (the 32-bit stage, which has no long-double FFTW and would
// spend minutes in the naive oracle) takes the natural-order spectrum from an
// ordered descriptor of the same length instead, with twice the bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "brevantix.h"
#include "scr_support.h"

namespace {

using bvr_test::cld;

struct scr_case {
  int32_t n;
  std::vector<int32_t> factors;  // empty: natural order expected
};

template <class Real>
int32_t forward(DFTI_DESCRIPTOR_HANDLE* h, Real* in, Real* out, bool inplace) {
  if constexpr (sizeof(Real) == 4)
    return inplace ? dfti_compute_forward_c(h, in) : dfti_compute_forward_c_out(h, in, out);
  else
    return inplace ? dfti_compute_forward_z(h, in) : dfti_compute_forward_z_out(h, in, out);
}
template <class Real>
int32_t backward(DFTI_DESCRIPTOR_HANDLE* h, Real* in, Real* out, bool inplace) {
  if constexpr (sizeof(Real) == 4)
    return inplace ? dfti_compute_backward_c(h, in) : dfti_compute_backward_c_out(h, in, out);
  else
    return inplace ? dfti_compute_backward_z(h, in) : dfti_compute_backward_z_out(h, in, out);
}

// The natural-order forward spectrum of x.
template <class Real>
std::vector<cld> reference_forward(const std::vector<cld>& x) {
#ifdef SCR_EXPORTS_QUICK
  const int32_t precision = sizeof(Real) == 4 ? DFTI_SINGLE : DFTI_DOUBLE, domain = DFTI_COMPLEX, one = 1;
  const int32_t n = static_cast<int32_t>(x.size());
  std::vector<Real> a = scrt::interleave<Real>(x);
  DFTI_DESCRIPTOR_HANDLE h = nullptr;
  EXPECT_EQ(dfti_create_descriptor_1d(&h, &precision, &domain, &one, &n), 0);
  EXPECT_EQ(dfti_commit_descriptor_external(&h), 0);
  EXPECT_EQ(forward<Real>(&h, a.data(), nullptr, true), 0);
  EXPECT_EQ(dfti_free_descriptor_external(&h), 0);
  return scrt::as_cld(a.data(), x.size());
#else
  return bvr_test::reference_dft(x, -1);
#endif
}

#ifdef SCR_EXPORTS_QUICK
constexpr long double kBoundFactor = 2;
#else
constexpr long double kBoundFactor = 1;
#endif

template <class Real>
void check_case(const scr_case& c, bool inplace, int32_t count, bool scale_back) {
  constexpr bool single = sizeof(Real) == 4;
  const int32_t n = c.n;
  SCOPED_TRACE(std::string(single ? "single" : "double") + " n " + std::to_string(n) +
               (inplace ? " in place" : " out of place") + " transforms " + std::to_string(count) +
               (scale_back ? " backward scale 1/n" : ""));
  const int32_t precision = single ? DFTI_SINGLE : DFTI_DOUBLE, domain = DFTI_COMPLEX, one = 1;
  const int32_t p_place = DFTI_PLACEMENT, p_order = DFTI_ORDERING, p_count = DFTI_NUMBER_OF_TRANSFORMS,
                p_idist = DFTI_INPUT_DISTANCE, p_odist = DFTI_OUTPUT_DISTANCE, p_bscale = DFTI_BACKWARD_SCALE;
  const int32_t placement = inplace ? DFTI_INPLACE : DFTI_NOT_INPLACE, ordering = DFTI_BACKWARD_SCRAMBLED;
  const int32_t dist = n + 3;  // a gap between the transforms
  DFTI_DESCRIPTOR_HANDLE h = nullptr;
  ASSERT_EQ(dfti_create_descriptor_1d(&h, &precision, &domain, &one, &n), 0);
  ASSERT_EQ(dfti_set_value_intval(&h, &p_place, &placement), 0);
  ASSERT_EQ(dfti_set_value_intval(&h, &p_order, &ordering), 0);
  if (count > 1) {
    ASSERT_EQ(dfti_set_value_intval(&h, &p_count, &count), 0);
    ASSERT_EQ(dfti_set_value_intval(&h, &p_idist, &dist), 0);
    ASSERT_EQ(dfti_set_value_intval(&h, &p_odist, &dist), 0);
  }
  if (scale_back) {
    if constexpr (single) {
      const float s = 1.0f / static_cast<float>(n);
      ASSERT_EQ(dfti_set_value_sglval(&h, &p_bscale, &s), 0);
    } else {
      const double s = 1.0 / n;
      ASSERT_EQ(dfti_set_value_dblval(&h, &p_bscale, &s), 0);
    }
  }
  ASSERT_EQ(dfti_commit_descriptor_external(&h), 0);

  const std::size_t un = static_cast<std::size_t>(n), total = static_cast<std::size_t>(dist) * count;
  const std::vector<Real> in = scrt::interleave<Real>(bvr_test::random_complex(total, 13u + n));
  std::vector<Real> a = in, out(in.size(), Real(0)), back(in.size(), Real(0));
  ASSERT_EQ(forward<Real>(&h, a.data(), out.data(), inplace), 0);
  if (inplace)
    out = a;
  else
    EXPECT_EQ(a, in) << "input changed";
  const long double bound = kBoundFactor * bvr_test::accuracy_bound<Real>(un);
  for (int32_t t = 0; t < count; ++t) {
    const std::size_t at = static_cast<std::size_t>(t) * dist;
    const std::vector<cld> x = scrt::as_cld(in.data() + 2 * at, un);
    std::vector<cld> want = reference_forward<Real>(x);
    if (!c.factors.empty()) want = scrt::permuted(want, c.factors);
    const long double err = bvr_test::rel_rms_error(out.data() + 2 * at, want);
    EXPECT_LE(err, bound) << "forward transform " << t << ", relative RMS error " << static_cast<double>(err);
  }
  std::vector<Real> b = out;
  ASSERT_EQ(backward<Real>(&h, b.data(), back.data(), inplace), 0);
  if (inplace) back = b;
  for (int32_t t = 0; t < count; ++t) {
    const std::size_t at = static_cast<std::size_t>(t) * dist;
    const std::vector<cld> x = scrt::as_cld(in.data() + 2 * at, un);
    const long double err =
        bvr_test::rel_rms_error(back.data() + 2 * at, x, scale_back ? 1.0L : static_cast<long double>(n));
    EXPECT_LE(err, bound) << "round trip " << t << ", relative RMS error " << static_cast<double>(err);
  }
  ASSERT_EQ(dfti_free_descriptor_external(&h), 0);
}

TEST(ScrambledExports, SingleAboveTheLimit) {
  const std::vector<scr_case> cases = {
      {2016, {2, 4, 4, 3, 3, 7}}, {2025, {3, 3, 3, 3, 5, 5}}, {2187, {3, 3, 3, 3, 3, 3, 3}}, {2384, {4, 4, 149}}};
  for (const scr_case& c : cases)
    for (bool inplace : {false, true}) check_case<float>(c, inplace, 1, false);
  check_case<float>(cases[0], false, 2, true);
  check_case<float>(cases[1], true, 2, false);
}

TEST(ScrambledExports, DoubleAboveTheLimit) {
  const std::vector<scr_case> cases = {{5103, {3, 3, 3, 3, 3, 3, 7}}, {6000, {4, 4, 3, 5, 5, 5}}};
  for (const scr_case& c : cases)
    for (bool inplace : {false, true}) check_case<double>(c, inplace, 1, false);
  check_case<double>(cases[1], false, 2, true);
}

// Up to the limits a backward-scrambled descriptor computes in natural order.
TEST(ScrambledExports, NaturalOrderAtTheLimits) {
  for (bool inplace : {false, true}) {
    check_case<float>({2000, {}}, inplace, 1, false);
    check_case<float>({1980, {}}, inplace, 1, false);
    check_case<double>({5000, {}}, inplace, 1, false);
    check_case<double>({2016, {}}, inplace, 1, false);
  }
}

}  // namespace
