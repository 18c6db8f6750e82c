// Packed layouts of the spectrum of real data, for the tests: CCS, PACK, PERM
// and conjugate-even data in complex layout (CCE), and a full spectrum mapped
// into each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/oracle.h"

namespace bvr_test {

enum class layout { ccs, pack, perm, cce };
constexpr layout all_layouts[] = {layout::ccs, layout::pack, layout::perm, layout::cce};

inline const char* name_of(layout f) {
  switch (f) {
    case layout::ccs: return "CCS";
    case layout::pack: return "PACK";
    case layout::perm: return "PERM";
    case layout::cce: return "CCE";
  }
  return "?";
}

// CCS and conjugate-even data in complex layout hold X(0) .. X(n/2) as
// (re, im) pairs; PACK and PERM hold n reals.
inline bool complex_pairs(layout f) { return f == layout::ccs || f == layout::cce; }

inline int32_t spectrum_size(layout f, int32_t n) { return complex_pairs(f) ? 2 * (n / 2 + 1) : n; }

// The first n / 2 + 1 values of a full spectrum X in the layout's element order.
inline std::vector<long double> packed(layout f, const std::vector<cld>& X) {
  const int32_t n = static_cast<int32_t>(X.size());
  const int32_t h = n % 2 == 0 ? n / 2 - 1 : n / 2;  // pairs besides X(0) and X(n/2)
  std::vector<long double> p(static_cast<std::size_t>(spectrum_size(f, n)));
  p[0] = X[0].real();
  if (complex_pairs(f)) {
    for (int32_t k = 1; k <= n / 2; ++k) {
      p[2 * k] = X[k].real();
      p[2 * k + 1] = X[k].imag();
    }
    if (n % 2 == 0) p[n + 1] = 0;  // I(n/2), 0 for real data
    p[1] = 0;                      // I(0)
    return p;
  }
  const int32_t first = f == layout::perm && n % 2 == 0 ? 2 : 1;  // element of R(1)
  for (int32_t k = 1; k <= h; ++k) {
    p[first + 2 * (k - 1)] = X[k].real();
    p[first + 2 * (k - 1) + 1] = X[k].imag();
  }
  if (n % 2 == 0) p[f == layout::perm ? 1 : n - 1] = X[n / 2].real();
  return p;
}

// The spectrum of a real sequence of odd length in PERM order by the
// reference (R(0), then R(k), I(k) for k = 1 .. (n-1)/2), and the
// unnormalised inverse of such a spectrum (n times the sequence).
inline std::vector<long double> perm_odd_forward(const std::vector<long double>& x) {
  const std::size_t n = x.size();
  const std::vector<cld> X = reference_dft(std::vector<cld>(x.begin(), x.end()), -1);
  std::vector<long double> perm(n);
  perm[0] = X[0].real();
  for (std::size_t k = 1; 2 * k < n; ++k) {
    perm[2 * k - 1] = X[k].real();
    perm[2 * k] = X[k].imag();
  }
  return perm;
}

inline std::vector<long double> perm_odd_backward(const std::vector<long double>& perm) {
  const std::size_t n = perm.size();
  std::vector<cld> X(n);
  X[0] = perm[0];
  for (std::size_t k = 1; 2 * k < n; ++k) {
    X[k] = cld(perm[2 * k - 1], perm[2 * k]);
    X[n - k] = std::conj(X[k]);
  }
  const std::vector<cld> x = reference_dft(X, +1);
  std::vector<long double> out(n);
  for (std::size_t j = 0; j < n; ++j) out[j] = x[j].real();
  return out;
}

}  // namespace bvr_test
