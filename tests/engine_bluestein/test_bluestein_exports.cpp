// Lengths that take Bluestein's chirp transform, through the exports (create,
// set, commit, compute, free) on the running processor level, in single and
// double precision, forward and backward, in place and out of place, against
// the long-double reference. The two longest lengths use a sparse input whose
// transform is known in closed form, so that no reference transform of a
// million points is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "brevantix.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;

struct descriptor {
  DFTI_DESCRIPTOR_HANDLE h = nullptr;
  int32_t status = -1;
  descriptor(int32_t precision, int32_t n) {
    const int32_t domain = DFTI_COMPLEX;
    const int32_t one = 1;
    status = dfti_create_descriptor_1d(&h, &precision, &domain, &one, &n);
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  ~descriptor() {
    if (h != nullptr) dfti_free_descriptor_external(&h);
  }
  int32_t set_int(int32_t param, int32_t value) { return dfti_set_value_intval(&h, &param, &value); }
  int32_t commit() { return dfti_commit_descriptor_external(&h); }
};

template <class Real>
int32_t compute(descriptor& d, bool forward, bool in_place, Real* in, Real* out) {
  if constexpr (sizeof(Real) == 4) {
    if (in_place) return forward ? dfti_compute_forward_c(&d.h, in) : dfti_compute_backward_c(&d.h, in);
    return forward ? dfti_compute_forward_c_out(&d.h, in, out) : dfti_compute_backward_c_out(&d.h, in, out);
  } else {
    if (in_place) return forward ? dfti_compute_forward_z(&d.h, in) : dfti_compute_backward_z(&d.h, in);
    return forward ? dfti_compute_forward_z_out(&d.h, in, out) : dfti_compute_backward_z_out(&d.h, in, out);
  }
}

// Input and the two expected transforms of one length. The input values are
// single-precision numbers, so both precisions transform the same data and
// share the references.
struct problem {
  std::vector<cld> x;
  std::vector<cld> fwd, inv;  // filled on first use
  std::vector<int32_t> spikes;  // sparse input: the nonzero positions
};

// A few impulses with random amplitudes: X(k) = sum a_q exp(-+2 pi i q k/n),
// with q k reduced mod n in integers so that the angles stay exact.
problem sparse_problem(int32_t n) {
  problem p;
  p.x.assign(static_cast<std::size_t>(n), cld(0, 0));
  p.spikes = {1, n / 3, n - 2};
  const std::vector<cld> amp = bvr_test::random_complex(p.spikes.size(), 77);
  for (std::size_t t = 0; t < p.spikes.size(); ++t) p.x[static_cast<std::size_t>(p.spikes[t])] = amp[t];
  return p;
}

problem dense_problem(int32_t n) {
  problem p;
  p.x = bvr_test::random_complex(static_cast<std::size_t>(n), 500u + static_cast<unsigned>(n));
  return p;
}

// Every input value rounded to single precision.
problem single_valued(problem p) {
  for (cld& v : p.x) v = cld(static_cast<float>(v.real()), static_cast<float>(v.imag()));
  return p;
}

std::vector<cld> closed_form(const problem& p, int sign) {
  const int64_t n = static_cast<int64_t>(p.x.size());
  const long double two_pi = 6.283185307179586476925286766559L;
  // exp(sign 2 pi i r/n) for every residue r, evaluated once.
  std::vector<cld> root(p.x.size());
  for (int64_t r = 0; r < n; ++r) {
    const long double angle = two_pi * static_cast<long double>(r) / static_cast<long double>(n);
    root[static_cast<std::size_t>(r)] = cld(std::cos(angle), sign * std::sin(angle));
  }
  std::vector<cld> out(p.x.size(), cld(0, 0));
  for (const int32_t q : p.spikes) {
    const cld a = p.x[static_cast<std::size_t>(q)];
    for (int64_t k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] += a * root[static_cast<std::size_t>(q * k % n)];
  }
  return out;
}

const std::vector<cld>& expected(problem& p, bool forward) {
  std::vector<cld>& want = forward ? p.fwd : p.inv;
  if (want.empty()) {
    want = p.spikes.empty() ? bvr_test::reference_dft(p.x, forward ? -1 : 1) : closed_form(p, forward ? -1 : 1);
  }
  return want;
}

constexpr std::size_t kGuard = 8;  // complex values of canary on each side

// One precision of one length: a descriptor per placement, committed once,
// then forward and backward.
template <class Real>
void run_length(problem& p) {
  const int32_t n = static_cast<int32_t>(p.x.size());
  const bool single = sizeof(Real) == 4;
  const std::size_t len = 2 * (static_cast<std::size_t>(n) + 2 * kGuard);

  std::vector<Real> given(len);
  std::memset(given.data(), 0xA5, len * sizeof(Real));
  for (int32_t j = 0; j < n; ++j) {
    given[2 * (kGuard + j)] = static_cast<Real>(p.x[static_cast<std::size_t>(j)].real());
    given[2 * (kGuard + j) + 1] = static_cast<Real>(p.x[static_cast<std::size_t>(j)].imag());
  }
  std::vector<Real> blank(len);
  std::memset(blank.data(), 0x5A, len * sizeof(Real));
  std::vector<Real> in(len), out(len);

  for (const bool in_place : {true, false}) {
    SCOPED_TRACE(std::string(single ? "single" : "double") + (in_place ? " in place" : " out of place"));
    descriptor d(single ? DFTI_SINGLE : DFTI_DOUBLE, n);
    ASSERT_EQ(d.status, 0);
    if (!in_place) {
      ASSERT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
    }
    ASSERT_EQ(d.commit(), 0);
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(forward ? "forward" : "backward");
      std::copy(given.begin(), given.end(), in.begin());
      std::copy(blank.begin(), blank.end(), out.begin());
      Real* const first_in = in.data() + 2 * kGuard;
      Real* const first_out = out.data() + 2 * kGuard;
      const int32_t status = compute<Real>(d, forward, in_place, first_in, first_out);
      ASSERT_EQ(status, 0);
      const std::vector<Real>& result = in_place ? in : out;
      const std::vector<Real>& before = in_place ? given : blank;
      const long double error = bvr_test::rel_rms_error(result.data() + 2 * kGuard, expected(p, forward));
      EXPECT_LE(error, bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(n)));
      EXPECT_EQ(std::memcmp(result.data(), before.data(), 2 * kGuard * sizeof(Real)), 0) << "written below";
      EXPECT_EQ(std::memcmp(result.data() + 2 * (kGuard + n), before.data() + 2 * (kGuard + n),
                            2 * kGuard * sizeof(Real)),
                0)
          << "written above";
      if (!in_place) {
        EXPECT_TRUE(in == given) << "the input of an out-of-place transform changed";
      }
    }
  }
}

// The lengths: primes above 150 and their multiples with no mixed-radix plan,
// 151 squared, the Fermat prime 65537 and a prime above a million.
TEST(BluesteinExports, EveryPrecisionDirectionAndPlacement) {
  const int32_t reference_lengths[] = {151, 157, 257, 302, 453, 604, 1009, 4093, 10007, 22801};
  for (const int32_t n : reference_lengths) {
    SCOPED_TRACE("n " + std::to_string(n));
    problem p = single_valued(dense_problem(n));
    run_length<float>(p);
    run_length<double>(p);
  }
  for (const int32_t n : {65537, 1000003}) {
    SCOPED_TRACE("n " + std::to_string(n));
    problem p = single_valued(sparse_problem(n));
    run_length<float>(p);
    run_length<double>(p);
  }
}

// A prime length whose plan does not fit the 32-bit sizes: commit reports a
// memory error and leaves the descriptor uncommitted.
TEST(BluesteinExports, LengthBeyondThe32BitSizes) {
  for (const int32_t precision : {DFTI_SINGLE, DFTI_DOUBLE}) {
    descriptor d(precision, 2147483647);
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d.commit(), DFTI_MEMORY_ERROR);
    int32_t param = DFTI_COMMIT_STATUS, value = 0;
    EXPECT_EQ(dfti_get_value_intval(&d.h, &param, &value), 0);
    EXPECT_EQ(value, DFTI_UNCOMMITTED);
  }
}

}  // namespace
