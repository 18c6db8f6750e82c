// Test support of the large power-of-two kernels: a long-double model of the
// group-indexed radix-2 levels, the reference transforms of a vector, and the
// checks shared by the kernel tests of both precisions (the forward and
// backward compositions against the reference, the bit reversal against the
// brute-force permutation).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace lp_test {

using bvr_test::cld;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

inline std::size_t rev(std::size_t v, int bits) {
  std::size_t r = 0;
  for (int b = 0; b < bits; ++b) r = (r << 1) | ((v >> b) & 1);
  return r;
}

// The levels with spans `spans`, in order, on the range [r0, r0 + x.size())
// of a vector of order L, in long double. Forward: t = w x[i + h], x[i] + t,
// x[i] - t; backward: u + v, (u - v) conj(w); w = w^rev_(L-1)(G), G the
// global group (position / 2h).
inline void model_levels(std::vector<cld>& x, std::size_t r0, int L, const std::vector<std::size_t>& spans,
                         bool forward) {
  const long double n = std::ldexp(1.0L, L);
  for (const std::size_t h : spans) {
    for (std::size_t g = 0; g < x.size() / (2 * h); ++g) {
      const std::size_t group = (r0 + 2 * h * g) / (2 * h);
      const long double phi = 2 * kPi * static_cast<long double>(rev(group, L - 1)) / n;
      const cld w(std::cos(phi), -std::sin(phi));
      for (std::size_t q = 0; q < h; ++q) {
        cld& a = x[2 * h * g + q];
        cld& b = x[2 * h * g + q + h];
        const cld u = a, v = b;
        if (forward) {
          a = u + w * v;
          b = u - w * v;
        } else {
          a = u + v;
          b = (u - v) * std::conj(w);
        }
      }
    }
  }
}

// Spans of the first `levels` forward levels of a range, and of `levels`
// backward levels from the span h0 up.
inline std::vector<std::size_t> fwd_spans(std::size_t n_range, int levels) {
  std::vector<std::size_t> s;
  for (int t = 1; t <= levels; ++t) s.push_back(n_range >> t);
  return s;
}

inline std::vector<std::size_t> bwd_spans(std::size_t h0, int levels) {
  std::vector<std::size_t> s;
  for (int t = 0; t < levels; ++t) s.push_back(h0 << t);
  return s;
}

// Forward and backward DFT of x in natural order, long double.
struct reference {
  std::vector<cld> fwd, bwd;
};

inline reference reference_of(const std::vector<cld>& x, int L) {
#ifdef BVR_HAVE_FFTW
  (void)L;
  return {bvr_test::reference_dft(x, -1), bvr_test::reference_dft(x, +1)};
#else
  // The level model over all L levels gives the forward DFT in scrambled
  // order, and from scrambled input the backward DFT; a few bins of each are
  // checked against the DFT's sum.
  const std::size_t n = x.size();
  std::vector<cld> f = x, b(n);
  model_levels(f, 0, L, fwd_spans(n, L), true);
  for (std::size_t k = 0; k < n; ++k) b[rev(k, L)] = x[k];
  model_levels(b, 0, L, bwd_spans(1, L), false);
  reference r{std::vector<cld>(n), b};
  for (std::size_t p = 0; p < n; ++p) r.fwd[rev(p, L)] = f[p];
  for (const std::size_t k : {std::size_t{1}, n / 3, n - 1}) {
    cld sf = 0, sb = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const long double phi = 2 * kPi * static_cast<long double>((uint64_t{j} * k) % n) / static_cast<long double>(n);
      sf += x[j] * cld(std::cos(phi), -std::sin(phi));
      sb += x[j] * cld(std::cos(phi), std::sin(phi));
    }
    EXPECT_LT(std::abs(sf - r.fwd[k]), 1e-15L * std::sqrt(static_cast<long double>(n)));
    EXPECT_LT(std::abs(sb - r.bwd[k]), 1e-15L * std::sqrt(static_cast<long double>(n)));
  }
  return r;
#endif
}

// One kernel on its range: a range of n_range points that is group `group`
// of its widest level in a vector of order L; run(v) runs the kernel on the
// range, which must then equal the model of the `levels` levels (forward:
// the first ones of the range; backward: from the narrowest span up) times
// the scale, the guards around the range untouched.
template <class Real, class Run>
void check_kernel_on_range(int L, std::size_t n_range, std::size_t group, int levels, bool forward, Real scale,
                           Run run) {
  std::vector<cld> x = bvr_test::random_complex(n_range, 7u + static_cast<unsigned>(group));
  bvr_test::canary_buffer<Real> buf(2 * n_range, 32, 8);
  const std::vector<Real> in = bvr_test::to_interleaved<Real>(x);
  std::copy(in.begin(), in.end(), buf.data());
  run(buf.data());
  model_levels(x, n_range * group, L, forward ? fwd_spans(n_range, levels) : bwd_spans(n_range >> levels, levels),
               forward);
  EXPECT_TRUE(buf.guards_intact());
  const long double err = bvr_test::rel_rms_error(buf.data(), x, scale);
  EXPECT_LE(err, bvr_test::accuracy_bound<Real>(std::size_t{1} << levels)) << "rel rms " << double(err);
}

// One composition check: the forward path on random natural-order data must
// give s X in scrambled (or, ordered, natural) order, and the backward path on
// the spectrum in that order s times the backward DFT; data `byte_offset`
// bytes past a 64-byte boundary, guards around it. forward(v) and backward(v)
// run the kernels as the compute function does.
template <class Real, class Fwd, class Bwd>
void check_compositions(int order, Real scale, bool ordered, std::size_t byte_offset, Fwd forward, Bwd backward) {
  const std::size_t n = std::size_t{1} << order;
  const std::vector<cld> x = bvr_test::random_complex(n, 100u + static_cast<unsigned>(order));
  const reference ref = reference_of(x, order);
  std::vector<cld> want_fwd(n), input_bwd(n);
  for (std::size_t p = 0; p < n; ++p) {
    want_fwd[p] = ordered ? ref.fwd[p] : ref.fwd[rev(p, order)];
    input_bwd[ordered ? p : rev(p, order)] = x[p];
  }
  const long double bound = bvr_test::accuracy_bound<Real>(n);

  bvr_test::canary_buffer<Real> buf(2 * n, 16, byte_offset);
  const std::vector<Real> in = bvr_test::to_interleaved<Real>(x);
  std::copy(in.begin(), in.end(), buf.data());
  forward(buf.data());
  EXPECT_TRUE(buf.guards_intact());
  const long double ef = bvr_test::rel_rms_error(buf.data(), want_fwd, scale);
  EXPECT_LE(ef, bound) << "forward rel rms " << double(ef);

  const std::vector<Real> in_b = bvr_test::to_interleaved<Real>(input_bwd);
  std::copy(in_b.begin(), in_b.end(), buf.data());
  backward(buf.data());
  EXPECT_TRUE(buf.guards_intact());
  const long double eb = bvr_test::rel_rms_error(buf.data(), ref.bwd, scale);
  EXPECT_LE(eb, bound) << "backward rel rms " << double(eb);
}

// The bit reversal permute(v) of 2^L elements leaves element rev_L(i) at
// position i, and a second call restores the vector.
template <class Real, class Permute>
void check_bitrev(int L, Permute permute) {
  SCOPED_TRACE("order " + std::to_string(L));
  const std::size_t n = std::size_t{1} << L;
  // Distinct, exactly representable values: element k = (k, -k - 0.5).
  std::vector<Real> v(2 * n);
  for (std::size_t k = 0; k < n; ++k) {
    v[2 * k] = static_cast<Real>(k);
    v[2 * k + 1] = -static_cast<Real>(k) - Real(0.5);
  }
  const std::vector<Real> original = v;
  permute(v.data());
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t k = rev(i, L);
    if (v[2 * i] != original[2 * k] || v[2 * i + 1] != original[2 * k + 1]) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  permute(v.data());
  EXPECT_EQ(v, original);
}

}  // namespace lp_test
