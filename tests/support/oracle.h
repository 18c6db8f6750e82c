// Test oracles and helpers shared by the whole suite.
//
// - reference_dft: complex DFT in long double, naive O(n^2) for small sizes and
//   long-double FFTW for large ones where it is available.
// - rel_rms_error and accuracy_bound: the accuracy rule of the suite, relative
//   RMS error bounded by a constant times log2(n) times the precision's epsilon.
// - canary_buffer: an array with guard zones on both sides, for catching
//   writes out of bounds.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace bvr_test {

using cld = std::complex<long double>;

// X(k) = sum_j x(j) exp(sign * 2 pi i jk / n); sign -1 forward, +1 backward.
std::vector<cld> reference_dft(const std::vector<cld>& x, int sign);
// The naive transform, whatever the size.
std::vector<cld> naive_dft(const std::vector<cld>& x, int sign);

// Random complex data in [-1, 1) from a fixed seed.
std::vector<cld> random_complex(std::size_t n, unsigned seed);
std::vector<long double> random_real(std::size_t n, unsigned seed);

// Random input of n points from `seed` and both of its transforms by the
// reference, computed once per (n, seed) and kept for the program's life, so
// that the tests of a program share the cost of the long-double reference.
struct oracle_case {
  std::vector<cld> x, fwd, inv;
};
const oracle_case& cached_oracle(std::size_t n, unsigned seed);

// Interleaved (re, im) values of the given precision.
template <class Real>
std::vector<Real> to_interleaved(const std::vector<cld>& x) {
  std::vector<Real> v(2 * x.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    v[2 * k] = static_cast<Real>(x[k].real());
    v[2 * k + 1] = static_cast<Real>(x[k].imag());
  }
  return v;
}

// sqrt(sum |got - want|^2 / sum |want|^2); 0 when both are zero.
template <class T>
long double rel_rms_error(const T* got_interleaved, const std::vector<cld>& want, long double scale = 1.0L) {
  long double num = 0, den = 0;
  for (std::size_t k = 0; k < want.size(); ++k) {
    const cld w = want[k] * scale;
    const long double dr = static_cast<long double>(got_interleaved[2 * k]) - w.real();
    const long double di = static_cast<long double>(got_interleaved[2 * k + 1]) - w.imag();
    num += dr * dr + di * di;
    den += std::norm(w);
  }
  if (den == 0) return num == 0 ? 0 : std::sqrt(num);
  return std::sqrt(num / den);
}

// The same rule for real sequences: sqrt(sum (got - scale want)^2 /
// sum (scale want)^2) over want.size() elements; 0 when both are zero.
template <class T>
long double rel_rms_error_real(const T* got, const std::vector<long double>& want, long double scale = 1.0L) {
  long double num = 0, den = 0;
  for (std::size_t k = 0; k < want.size(); ++k) {
    const long double w = want[k] * scale;
    const long double d = static_cast<long double>(got[k]) - w;
    num += d * d;
    den += w * w;
  }
  if (den == 0) return num == 0 ? 0 : std::sqrt(num);
  return std::sqrt(num / den);
}

// Bound of the relative RMS error for length n in precision T.
template <class T>
long double accuracy_bound(std::size_t n, long double factor = 5.0L) {
  long double lg = 1;
  while ((std::size_t{1} << static_cast<int>(lg)) < n && lg < 62) lg += 1;
  return factor * lg * static_cast<long double>(std::numeric_limits<T>::epsilon());
}

// A buffer of `count` elements of T with `guard` canary elements on each side.
template <class T>
class canary_buffer {
 public:
  explicit canary_buffer(std::size_t count, std::size_t guard = 16, std::size_t byte_offset = 0)
      : count_(count), guard_(guard), offset_(byte_offset) {
    // One pass over the memory: the storage is created holding the canary.
    storage_.assign((count + 2 * guard) * sizeof(T) + 64 + byte_offset, kCanary);
    const auto base = reinterpret_cast<std::uintptr_t>(storage_.data());
    const std::uintptr_t aligned = (base + 63) & ~std::uintptr_t{63};
    start_ = reinterpret_cast<unsigned char*>(aligned) + byte_offset;
  }
  T* data() { return reinterpret_cast<T*>(start_ + guard_ * sizeof(T)); }
  std::size_t size() const { return count_; }
  // True when every guard byte still holds the canary.
  bool guards_intact() const {
    const unsigned char* lo = start_;
    const unsigned char* hi = start_ + (guard_ + count_) * sizeof(T);
    for (std::size_t i = 0; i < guard_ * sizeof(T); ++i)
      if (lo[i] != kCanary || hi[i] != kCanary) return false;
    return true;
  }
  static constexpr unsigned char kCanary = 0xA5;

 private:
  std::size_t count_, guard_, offset_;
  std::vector<unsigned char> storage_;
  unsigned char* start_;
};

}  // namespace bvr_test
