// What the road tests of the real one-dimensional transforms share: the
// packed layouts (tests/support/packed_layout.h), a descriptor set to a
// layout, the comparisons, and one request run through the exports with
// guarded arrays.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "road_support.h"
#include "tests/support/oracle.h"
#include "tests/support/packed_layout.h"

namespace road_real {

using bvr_test::cld;
using road_test::descriptor;

using bvr_test::all_layouts;
using bvr_test::complex_pairs;
using bvr_test::layout;
using bvr_test::name_of;
using bvr_test::packed;
using bvr_test::spectrum_size;

template <class Real>
inline bool same_bits(const Real* a, const Real* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(Real)) == 0;
}

// Sets the layout of a real descriptor: the packed format, or complex storage
// of the conjugate-even data (which also selects the CCE format).
inline void set_layout(descriptor& d, layout f) {
  switch (f) {
    case layout::ccs: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_CCS_FORMAT), 0); break;
    case layout::pack: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_PACK_FORMAT), 0); break;
    case layout::perm: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_PERM_FORMAT), 0); break;
    case layout::cce:
      EXPECT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
      EXPECT_EQ(d.get_int(DFTI_PACKED_FORMAT), DFTI_CCE_FORMAT);
      break;
  }
}

// A random real sequence (float values, exact in both precisions) and its
// reference spectrum, computed once per length.
struct real_oracle {
  std::vector<long double> x;
  std::vector<cld> X;
};

inline const real_oracle& oracle_of(int32_t n) {
  static std::map<int32_t, real_oracle> cache;
  real_oracle& o = cache[n];
  if (o.x.empty()) {
    o.x = bvr_test::random_real(static_cast<std::size_t>(n), 4000u + static_cast<unsigned>(n));
    std::vector<cld> c(static_cast<std::size_t>(n));
    for (int32_t j = 0; j < n; ++j) {
      o.x[j] = static_cast<float>(o.x[j]);
      c[j] = cld(o.x[j], 0);
    }
    o.X = bvr_test::reference_dft(c, -1);
  }
  return o;
}

// The full complex spectrum X of real data x (dimension 0 fastest), computed
// one dimension at a time with the long-double reference.
inline std::vector<cld> spectrum(const std::vector<int32_t>& n, const std::vector<long double>& x) {
  std::vector<cld> X(x.begin(), x.end());
  int64_t inner = 1;
  const int64_t total = static_cast<int64_t>(x.size());
  for (const int32_t len : n) {
    const int64_t outer = total / (inner * len);
    std::vector<cld> line(static_cast<std::size_t>(len));
    for (int64_t o = 0; o < outer; ++o) {
      for (int64_t i = 0; i < inner; ++i) {
        const int64_t base = o * inner * len + i;
        for (int32_t j = 0; j < len; ++j) line[static_cast<std::size_t>(j)] = X[static_cast<std::size_t>(base + j * inner)];
        const std::vector<cld> L = bvr_test::reference_dft(line, -1);
        for (int32_t j = 0; j < len; ++j) X[static_cast<std::size_t>(base + j * inner)] = L[static_cast<std::size_t>(j)];
      }
    }
    inner *= len;
  }
  return X;
}

// The compute exports of a precision.
template <class Real>
struct entries {
  int32_t precision;
  int32_t (*forward)(DFTI_DESCRIPTOR_HANDLE*, Real*);
  int32_t (*backward)(DFTI_DESCRIPTOR_HANDLE*, Real*);
  int32_t (*forward_out)(DFTI_DESCRIPTOR_HANDLE*, Real*, Real*);
  int32_t (*backward_out)(DFTI_DESCRIPTOR_HANDLE*, Real*, Real*);
};
constexpr entries<float> exports_of(float) {
  return {DFTI_SINGLE, &dfti_compute_forward_s, &dfti_compute_backward_s, &dfti_compute_forward_s_out,
          &dfti_compute_backward_s_out};
}
constexpr entries<double> exports_of(double) {
  return {DFTI_DOUBLE, &dfti_compute_forward_d, &dfti_compute_backward_d, &dfti_compute_forward_d_out,
          &dfti_compute_backward_d_out};
}

// One transform request.
struct request {
  int32_t n;
  layout format;
  bool forward;
  bool in_place;
};

inline std::string describe(const request& q, const char* precision) {
  return std::string(precision) + " n=" + std::to_string(q.n) + " " + name_of(q.format) +
         (q.forward ? " forward" : " backward") + (q.in_place ? " in place" : " out of place");
}

// What a compute call left: its status and the whole output array (in place,
// the one array).
template <class Real>
struct outcome {
  int32_t status = -1;
  std::vector<Real> out;
};

// Runs one request on `input` through a fresh descriptor, with the scale of
// the request's direction set to `scale` when given (`placement_set` false
// keeps the default placement even out of place). Checks the commit, the
// guard zones and, out of place, that the input is unchanged.
template <class Real>
outcome<Real> run(const request& q, const std::vector<Real>& input, std::optional<double> scale = std::nullopt,
                  bool placement_set = true) {
  constexpr entries<Real> e = exports_of(Real{});
  descriptor d(e.precision, DFTI_REAL, {q.n});
  EXPECT_EQ(d.status, 0);
  set_layout(d, q.format);
  if (scale) {
    EXPECT_EQ(d.set_double(q.forward ? DFTI_FORWARD_SCALE : DFTI_BACKWARD_SCALE, *scale), 0);
  }
  if (!q.in_place && placement_set) {
    EXPECT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
  }
  EXPECT_EQ(d.commit(), 0);

  const int32_t spectrum = spectrum_size(q.format, q.n);
  const int32_t in_size = q.in_place ? spectrum : static_cast<int32_t>(input.size());
  const int32_t out_size = q.in_place ? spectrum : (q.forward ? spectrum : q.n);
  bvr_test::canary_buffer<Real> in(static_cast<std::size_t>(in_size));
  bvr_test::canary_buffer<Real> out(static_cast<std::size_t>(out_size));
  // In place, the array is sized for the spectrum; what follows a forward
  // transform's input is overwritten.
  for (int32_t i = 0; i < in_size; ++i) in.data()[i] = static_cast<Real>(1234 + i);
  for (int32_t i = 0; i < out_size; ++i) out.data()[i] = static_cast<Real>(-5678 - i);
  std::memcpy(in.data(), input.data(), input.size() * sizeof(Real));

  outcome<Real> r;
  if (q.in_place) {
    r.status = (q.forward ? e.forward : e.backward)(&d.h, in.data());
  } else {
    r.status = (q.forward ? e.forward_out : e.backward_out)(&d.h, in.data(), out.data());
  }
  EXPECT_TRUE(in.guards_intact());
  EXPECT_TRUE(out.guards_intact());
  if (!q.in_place) {
    EXPECT_TRUE(same_bits(in.data(), input.data(), input.size())) << "input changed";
  }
  const Real* result = q.in_place ? in.data() : out.data();
  r.out.assign(result, result + out_size);
  return r;
}

}  // namespace road_real
