// Shared cases of the large power-of-two kernel tests: the input and the
// expected transforms of one order, and the error of a result in natural or
// bit-reversed order. With long-double FFTW the whole spectrum of a random
// vector is checked; without it (the 32-bit stage) a random spectrum as well
// and the defining sums at a spread of positions.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "tests/support/oracle.h"

namespace bvr_test {

inline uint32_t rev_bits(uint32_t v, int bits) {
  uint32_t r = 0;
  for (int b = 0; b < bits; ++b) r |= ((v >> b) & 1u) << (bits - 1 - b);
  return r;
}

struct pow2_order_case {
  int m;
  std::vector<cld> x;         // forward input
  std::vector<cld> spectrum;  // backward input, natural order
  std::vector<uint32_t> checked;
  std::vector<cld> fwd_want, bwd_want;  // at the checked positions, unscaled
};

inline const pow2_order_case& pow2_case_of(int m) {
  static std::map<int, std::unique_ptr<pow2_order_case>> cache;
  std::unique_ptr<pow2_order_case>& c = cache[m];
  if (c) return *c;
  c = std::make_unique<pow2_order_case>();
  c->m = m;
  const size_t n = size_t{1} << m;
#ifdef BVR_HAVE_FFTW
  const oracle_case& o = cached_oracle(n, 77u + m);
  c->x = o.x;
  c->spectrum = o.fwd;
  for (size_t k = 0; k < n; ++k) c->checked.push_back(static_cast<uint32_t>(k));
  c->fwd_want = o.fwd;
  c->bwd_want = o.x;
  for (cld& v : c->bwd_want) v *= static_cast<long double>(n);
#else
  c->x = random_complex(n, 77u + m);
  c->spectrum = random_complex(n, 177u + m);
  for (size_t k = 0; k < n; k += n / 61) c->checked.push_back(static_cast<uint32_t>(k));
  c->checked.push_back(static_cast<uint32_t>(n - 1));
  const long double pi = 3.141592653589793238462643383279502884L;
  std::vector<cld> w(n);
  for (size_t t = 0; t < n; ++t) {
    const long double a = 2 * pi * static_cast<long double>(t) / static_cast<long double>(n);
    w[t] = cld(std::cos(a), -std::sin(a));
  }
  for (uint32_t k : c->checked) {
    long double fr = 0, fi = 0, br = 0, bi = 0;
    size_t idx = 0;
    for (size_t j = 0; j < n; ++j) {
      const long double wr = w[idx].real(), wi = w[idx].imag();
      fr += c->x[j].real() * wr - c->x[j].imag() * wi;
      fi += c->x[j].imag() * wr + c->x[j].real() * wi;
      br += c->spectrum[j].real() * wr + c->spectrum[j].imag() * wi;
      bi += c->spectrum[j].imag() * wr - c->spectrum[j].real() * wi;
      idx = (idx + k) & (n - 1);
    }
    c->fwd_want.push_back(cld(fr, fi));
    c->bwd_want.push_back(cld(br, bi));
  }
#endif
  return *c;
}

// Relative RMS error of got at the checked positions; `map` turns a checked
// index into the position of got that holds it.
template <class Real, class Map>
long double pow2_error_at(const Real* got, const std::vector<uint32_t>& checked, const std::vector<cld>& want,
                          long double scale, Map map) {
  std::vector<Real> picked;
  picked.reserve(2 * checked.size());
  for (uint32_t k : checked) {
    picked.push_back(got[2 * static_cast<size_t>(map(k))]);
    picked.push_back(got[2 * static_cast<size_t>(map(k)) + 1]);
  }
  return rel_rms_error(picked.data(), want, scale);
}

// The spectrum of a case in bit-reversed order, interleaved, at v.
template <class Real>
void put_scrambled(Real* v, const pow2_order_case& oc) {
  const size_t n = oc.spectrum.size();
  for (size_t p = 0; p < n; ++p) {
    const cld& s = oc.spectrum[rev_bits(static_cast<uint32_t>(p), oc.m)];
    v[2 * p] = static_cast<Real>(s.real());
    v[2 * p + 1] = static_cast<Real>(s.imag());
  }
}

}  // namespace bvr_test
