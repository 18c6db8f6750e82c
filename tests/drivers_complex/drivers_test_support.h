// Harness of the complex driver tests: a transform request of any shape
// (lengths, number of transforms, strides with offset, distances, placement,
// scale) made through the exports, checked against the long-double reference
// applied along every dimension in turn. Every position of the arrays that the
// layout does not name must keep its bits (canaries in the gaps of strided
// layouts), and out of place the input array must be unchanged.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "brevantix.h"
#include "services/builds/traits_gen.h"
#include "services/builds/traits_sse.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"
#include "services/serv_cpu.h"
#include "tests/support/oracle.h"

namespace drv_test {

using bvr_test::cld;

struct shape {
  std::string what;
  std::vector<int32_t> lengths = {};
  int32_t count = 1;
  std::vector<int32_t> in_strides = {};   // offset, then one stride per dimension; empty: the defaults
  std::vector<int32_t> out_strides = {};  // out of place only; empty: the defaults
  int32_t in_dist = 0;
  int32_t out_dist = 0;
  double scale = 1.0;  // forward or backward scale, by direction
};

// The descriptor's defaults: offset 0, stride of dimension k the product of
// the lower lengths.
inline std::vector<int32_t> default_strides(const std::vector<int32_t>& lengths) {
  std::vector<int32_t> s = {0};
  int32_t p = 1;
  for (const int32_t n : lengths) {
    s.push_back(p);
    p *= n;
  }
  return s;
}

inline int64_t product(const std::vector<int32_t>& lengths) {
  int64_t p = 1;
  for (const int32_t n : lengths) p *= n;
  return p;
}

// Position (in complex elements) of every element of every transform, in
// transform order, first dimension fastest.
inline std::vector<int64_t> positions(const std::vector<int32_t>& lengths, const std::vector<int32_t>& strides,
                                      int32_t count, int32_t dist) {
  const int64_t total = product(lengths);
  std::vector<int64_t> pos;
  pos.reserve(static_cast<std::size_t>(total * (count > 0 ? count : 0)));
  std::vector<int32_t> j(lengths.size(), 0);
  for (int32_t t = 0; t < count; ++t) {
    std::fill(j.begin(), j.end(), 0);
    for (int64_t e = 0; e < total; ++e) {
      int64_t p = strides[0] + static_cast<int64_t>(t) * dist;
      for (std::size_t k = 0; k < lengths.size(); ++k) p += static_cast<int64_t>(j[k]) * strides[k + 1];
      pos.push_back(p);
      for (std::size_t k = 0; k < lengths.size(); ++k) {
        if (++j[k] < lengths[k]) break;
        j[k] = 0;
      }
    }
  }
  return pos;
}

// The one-dimensional reference along every dimension in turn.
inline std::vector<cld> reference_nd(std::vector<cld> x, const std::vector<int32_t>& lengths, int sign) {
  int64_t lower = 1;
  const int64_t total = product(lengths);
  for (const int32_t n : lengths) {
    const int64_t upper = total / (lower * n);
    std::vector<cld> line(static_cast<std::size_t>(n));
    for (int64_t hi = 0; hi < upper; ++hi) {
      for (int64_t lo = 0; lo < lower; ++lo) {
        const int64_t base = hi * lower * n + lo;
        for (int32_t i = 0; i < n; ++i) line[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(base + i * lower)];
        const std::vector<cld> y = bvr_test::reference_dft(line, sign);
        for (int32_t i = 0; i < n; ++i) x[static_cast<std::size_t>(base + i * lower)] = y[static_cast<std::size_t>(i)];
      }
    }
    lower *= n;
  }
  return x;
}

template <class Real>
struct precision_of;
template <>
struct precision_of<float> {
  static constexpr int32_t value = DFTI_SINGLE;
};
template <>
struct precision_of<double> {
  static constexpr int32_t value = DFTI_DOUBLE;
};

// A descriptor made through the exports and freed at scope exit.
struct descriptor {
  DFTI_DESCRIPTOR_HANDLE h = nullptr;
  int32_t status = -1;
  descriptor(int32_t precision, std::vector<int32_t> lengths) {
    const int32_t domain = DFTI_COMPLEX;
    const int32_t d = static_cast<int32_t>(lengths.size());
    status = dfti_create_descriptor_highd(&h, &precision, &domain, &d, lengths.data());
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  ~descriptor() {
    if (h != nullptr) dfti_free_descriptor_external(&h);
  }
  int32_t set_int(int32_t param, int32_t value) { return dfti_set_value_intval(&h, &param, &value); }
  int32_t set_double(int32_t param, double value) { return dfti_set_value_dblval(&h, &param, &value); }
  int32_t set_vec(int32_t param, std::vector<int32_t> values) {
    return dfti_set_value_intvec(&h, &param, values.data());
  }
  int32_t commit() { return dfti_commit_descriptor_external(&h); }
};

template <class Real>
int32_t compute(descriptor& d, bool forward, void* in, void* out, bool in_place) {
  constexpr bool single = sizeof(Real) == 4;
  if (in_place) {
    if (single) return forward ? dfti_compute_forward_c(&d.h, in) : dfti_compute_backward_c(&d.h, in);
    return forward ? dfti_compute_forward_z(&d.h, in) : dfti_compute_backward_z(&d.h, in);
  }
  if (single) return forward ? dfti_compute_forward_c_out(&d.h, in, out) : dfti_compute_backward_c_out(&d.h, in, out);
  return forward ? dfti_compute_forward_z_out(&d.h, in, out) : dfti_compute_backward_z_out(&d.h, in, out);
}

// Configures the descriptor for the shape; returns the first failing status.
template <class Real>
int32_t configure(descriptor& d, const shape& s, bool forward, bool in_place) {
  int32_t st = d.status;
  if (st == 0) st = d.set_int(DFTI_NUMBER_OF_TRANSFORMS, s.count);
  if (st == 0 && !s.in_strides.empty()) st = d.set_vec(DFTI_INPUT_STRIDES, s.in_strides);
  if (st == 0 && !in_place && !s.out_strides.empty()) st = d.set_vec(DFTI_OUTPUT_STRIDES, s.out_strides);
  if (st == 0 && in_place && !s.in_strides.empty()) st = d.set_vec(DFTI_OUTPUT_STRIDES, s.in_strides);
  if (st == 0) st = d.set_int(DFTI_INPUT_DISTANCE, s.in_dist);
  if (st == 0) st = d.set_int(DFTI_OUTPUT_DISTANCE, in_place ? s.in_dist : s.out_dist);
  if (st == 0 && !in_place) st = d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE);
  if (st == 0 && s.scale != 1.0) st = d.set_double(forward ? DFTI_FORWARD_SCALE : DFTI_BACKWARD_SCALE, s.scale);
  return st;
}

// Runs one request and checks it.
template <class Real>
void run(const shape& s, bool forward, bool in_place) {
  SCOPED_TRACE(s.what + (sizeof(Real) == 4 ? " single" : " double") + (forward ? " forward" : " backward") +
               (in_place ? " in place" : " out of place"));
  const std::vector<int32_t> is = s.in_strides.empty() ? default_strides(s.lengths) : s.in_strides;
  const std::vector<int32_t> os =
      in_place ? is : (s.out_strides.empty() ? default_strides(s.lengths) : s.out_strides);
  const int32_t od = in_place ? s.in_dist : s.out_dist;
  const std::vector<int64_t> pin = positions(s.lengths, is, s.count, s.in_dist);
  const std::vector<int64_t> pout = positions(s.lengths, os, s.count, od);
  const int64_t in_size = (pin.empty() ? 0 : *std::max_element(pin.begin(), pin.end())) + 1;
  const int64_t out_size = (pout.empty() ? 0 : *std::max_element(pout.begin(), pout.end())) + 1;
  ASSERT_GE(*std::min_element(pin.begin(), pin.end()), 0) << "test layout below the array";
  ASSERT_GE(*std::min_element(pout.begin(), pout.end()), 0) << "test layout below the array";

  // Arrays: canary bits everywhere, the input values at the input positions.
  const std::size_t guard = 8;
  std::vector<Real> in(static_cast<std::size_t>(2 * (in_size + guard)));
  std::vector<Real> out(static_cast<std::size_t>(2 * ((in_place ? in_size : out_size) + guard)));
  std::memset(in.data(), 0xA5, in.size() * sizeof(Real));
  std::memset(out.data(), 0x5A, out.size() * sizeof(Real));
  const int64_t total = product(s.lengths);
  const std::vector<cld> values = bvr_test::random_complex(pin.size(), 17);
  for (std::size_t i = 0; i < pin.size(); ++i) {
    in[static_cast<std::size_t>(2 * pin[i])] = static_cast<Real>(values[i].real());
    in[static_cast<std::size_t>(2 * pin[i] + 1)] = static_cast<Real>(values[i].imag());
  }
  // Values as the library sees them (rounded to the precision). With a
  // distance of 0 the transforms share their data: the last one written wins.
  std::vector<cld> given(pin.size());
  for (std::size_t i = 0; i < pin.size(); ++i) {
    given[i] = cld(in[static_cast<std::size_t>(2 * pin[i])], in[static_cast<std::size_t>(2 * pin[i] + 1)]);
  }
  const std::vector<Real> in_before = in;
  const std::vector<Real> out_before = out;

  descriptor d(precision_of<Real>::value, s.lengths);
  ASSERT_EQ(configure<Real>(d, s, forward, in_place), 0);
  ASSERT_EQ(d.commit(), 0);
  ASSERT_EQ(compute<Real>(d, forward, in.data(), out.data(), in_place), 0);

  const std::vector<Real>& result = in_place ? in : out;
  const std::vector<Real>& result_before = in_place ? in_before : out_before;
  long double worst = 0;
  for (int32_t t = 0; t < s.count; ++t) {
    std::vector<cld> x(given.begin() + t * total, given.begin() + (t + 1) * total);
    const std::vector<cld> want = reference_nd(x, s.lengths, forward ? -1 : 1);
    std::vector<Real> got(static_cast<std::size_t>(2 * total));
    for (int64_t e = 0; e < total; ++e) {
      const int64_t p = pout[static_cast<std::size_t>(t * total + e)];
      got[static_cast<std::size_t>(2 * e)] = result[static_cast<std::size_t>(2 * p)];
      got[static_cast<std::size_t>(2 * e + 1)] = result[static_cast<std::size_t>(2 * p + 1)];
    }
    worst = std::max(worst, bvr_test::rel_rms_error(got.data(), want, static_cast<long double>(s.scale)));
  }
  EXPECT_LE(worst, bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(total))) << "worst transform error";

  // Every position that no output element names keeps its bits.
  std::vector<char> named(result.size() / 2, 0);
  for (const int64_t p : pout) named[static_cast<std::size_t>(p)] = 1;
  int64_t touched = 0;
  for (std::size_t e = 0; e < named.size(); ++e) {
    if (named[e] == 0 && std::memcmp(&result[2 * e], &result_before[2 * e], 2 * sizeof(Real)) != 0) ++touched;
  }
  EXPECT_EQ(touched, 0) << "elements outside the layout were written";
  if (!in_place) {
    EXPECT_TRUE(in == in_before) << "the input of an out-of-place transform changed";
  }
}

// Every combination of precision, direction and placement for one shape.
inline void run_all(const shape& s) {
  for (const bool forward : {true, false}) {
    for (const bool in_place : {true, false}) {
      run<float>(s, forward, in_place);
      run<double>(s, forward, in_place);
    }
  }
}

// The last power-of-two orders that the running level's engine computes in
// cache (above them the split regime).
struct pow2_limits {
  int c, z;
};
template <class T>
constexpr pow2_limits pow2_of() {
  return {T::pow2_limit_c, T::pow2_limit_z};
}
inline pow2_limits level_pow2_limits() {
  constexpr pow2_limits all[5] = {pow2_of<bvr::gen::build_traits>(), pow2_of<bvr::sse::build_traits>(),
                                  pow2_of<bvr::sse2::build_traits>(), pow2_of<bvr::sse3::build_traits>(),
                                  pow2_of<bvr::ssse3::build_traits>()};
  return all[bvr::serv_cpu_type()];
}

}  // namespace drv_test
