#include "tests/support/oracle.h"

#include <cstring>
#include <map>
#include <unordered_map>
#include <memory>
#include <mutex>
#include <utility>

#include <cmath>

#ifdef BVR_HAVE_FFTW
#include <fftw3.h>
#endif

namespace bvr_test {

std::vector<cld> naive_dft(const std::vector<cld>& x, int sign) {
  const std::size_t n = x.size();
  std::vector<cld> out(n);
  const long double pi = 3.141592653589793238462643383279502884L;
  // Twiddles from the exact angle of (j*k mod n), so the error does not grow
  // with the size of j*k.
  std::vector<cld> w(n);
  for (std::size_t m = 0; m < n; ++m) {
    const long double a = 2 * pi * static_cast<long double>(m) / static_cast<long double>(n);
    w[m] = cld(std::cos(a), sign * std::sin(a));
  }
  // The products written out: the same arithmetic as std::complex's for finite
  // values, without its NaN recovery path, which the emulated 32-bit stage
  // pays for on every term.
  for (std::size_t k = 0; k < n; ++k) {
    long double sr = 0, si = 0;
    std::size_t idx = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const long double xr = x[j].real(), xi = x[j].imag();
      const long double wr = w[idx].real(), wi = w[idx].imag();
      sr += xr * wr - xi * wi;
      si += xr * wi + xi * wr;
      idx += k;
      if (idx >= n) idx -= n;
    }
    out[k] = cld(sr, si);
  }
  return out;
}

namespace {

// Radix-2 decimation in time in long double, for power-of-two lengths where
// long-double FFTW is not at hand (the 32-bit suite): the naive sum would take
// hours there. Twiddles from their exact angles, as in the naive transform;
// the error stays a few units of long double times log2 n.
std::vector<cld> pow2_dft(const std::vector<cld>& x, int sign) {
  const std::size_t n = x.size();
  const long double pi = 3.141592653589793238462643383279502884L;
  int bits = 0;
  while ((std::size_t{1} << bits) < n) ++bits;
  std::vector<cld> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t r = 0;
    for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
    a[r] = x[i];
  }
  std::vector<cld> w(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) {
    const long double t = 2 * pi * static_cast<long double>(k) / static_cast<long double>(n);
    w[k] = cld(std::cos(t), sign * std::sin(t));
  }
  for (std::size_t len = 2; len <= n; len *= 2) {
    const std::size_t step = n / len;
    for (std::size_t i = 0; i < n; i += len) {
      for (std::size_t j = 0; j < len / 2; ++j) {
        const cld& t = w[j * step];
        const cld& v = a[i + j + len / 2];
        const cld b(v.real() * t.real() - v.imag() * t.imag(), v.real() * t.imag() + v.imag() * t.real());
        a[i + j + len / 2] = a[i + j] - b;
        a[i + j] += b;
      }
    }
  }
  return a;
}

std::vector<cld> compute_reference(const std::vector<cld>& x, int sign) {
#ifdef BVR_HAVE_FFTW
  const std::size_t n = x.size();
  if (n > 512) {
    std::vector<cld> out(n);
    std::vector<fftwl_complex> in(n), res(n);
    for (std::size_t i = 0; i < n; ++i) {
      in[i][0] = x[i].real();
      in[i][1] = x[i].imag();
    }
    fftwl_plan p = fftwl_plan_dft_1d(static_cast<int>(n), in.data(), res.data(),
                                     sign < 0 ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
    fftwl_execute(p);
    fftwl_destroy_plan(p);
    for (std::size_t i = 0; i < n; ++i) out[i] = cld(res[i][0], res[i][1]);
    return out;
  }
#endif
  if (x.size() > 512 && (x.size() & (x.size() - 1)) == 0) return pow2_dft(x, sign);
  return naive_dft(x, sign);
}

// The same values, signs of zeros included.
bool same_values(const std::vector<cld>& a, const std::vector<cld>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const long double p[2] = {a[i].real(), a[i].imag()}, q[2] = {b[i].real(), b[i].imag()};
    for (int h = 0; h < 2; ++h)
      if (!(p[h] == q[h]) || std::signbit(p[h]) != std::signbit(q[h])) return false;
  }
  return true;
}

}  // namespace

// Test programs often ask for the reference of the same input once per build
// (and per layout), and for both directions: the results are kept, keyed by
// the input itself, so each input is transformed once per program. The second
// direction comes from the first by reversing the index, X+(k) = X-(n - k),
// which agrees with a transform of its own to the last bits of long double.
// The cache is dropped whole when it grows past its budget of values or
// entries.
std::vector<cld> reference_dft(const std::vector<cld>& x, int sign) {
  struct entry {
    std::vector<cld> x;
    std::vector<cld> result;  // of the sign below
    int sign;
  };
  static std::mutex lock;
  static std::unordered_multimap<uint64_t, entry> cache;
  static std::size_t cached_values = 0;
  constexpr std::size_t value_budget = std::size_t{1} << 22;
  constexpr std::size_t entry_budget = 4096;

  // FNV-1a over the values (as doubles: a key, not an identity; hits compare
  // the whole input).
  uint64_t key = 1469598103934665603ull;
  for (const cld& c : x)
    for (const long double v : {c.real(), c.imag()}) {
      const double d = static_cast<double>(v);
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      key = (key ^ bits) * 1099511628211ull;
    }
  {
    const std::lock_guard<std::mutex> hold(lock);
    const auto range = cache.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
      const entry& e = it->second;
      if (!same_values(e.x, x)) continue;
      if (e.sign == sign) return e.result;
      const std::size_t n = x.size();
      std::vector<cld> other(n);
      for (std::size_t k = 0; k < n; ++k) other[k] = e.result[k == 0 ? 0 : n - k];
      return other;
    }
  }
  std::vector<cld> result = compute_reference(x, sign);
  if (2 * x.size() <= value_budget) {
    const std::lock_guard<std::mutex> hold(lock);
    if (cached_values + 2 * x.size() > value_budget || cache.size() >= entry_budget) {
      cache.clear();
      cached_values = 0;
    }
    cache.emplace(key, entry{x, result, sign});
    cached_values += 2 * x.size();
  }
  return result;
}

std::vector<cld> random_complex(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<cld> v(n);
  for (auto& c : v) {
    const double re = d(gen);
    const double im = d(gen);
    c = cld(re, im);
  }
  return v;
}

std::vector<long double> random_real(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<long double> v(n);
  for (auto& r : v) r = d(gen);
  return v;
}

const oracle_case& cached_oracle(std::size_t n, unsigned seed) {
  static std::mutex lock;
  static std::map<std::pair<std::size_t, unsigned>, std::unique_ptr<oracle_case>> cache;
  const std::lock_guard<std::mutex> hold(lock);
  std::unique_ptr<oracle_case>& c = cache[{n, seed}];
  if (!c) {
    c = std::make_unique<oracle_case>();
    c->x = random_complex(n, seed);
    c->fwd = reference_dft(c->x, -1);
    c->inv = reference_dft(c->x, +1);
  }
  return *c;
}

}  // namespace bvr_test
