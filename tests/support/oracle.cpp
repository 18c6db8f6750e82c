#include "tests/support/oracle.h"

#include <map>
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
  for (std::size_t k = 0; k < n; ++k) {
    cld s = 0;
    std::size_t idx = 0;
    for (std::size_t j = 0; j < n; ++j) {
      s += x[j] * w[idx];
      idx += k;
      if (idx >= n) idx -= n;
    }
    out[k] = s;
  }
  return out;
}

std::vector<cld> reference_dft(const std::vector<cld>& x, int sign) {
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
  return naive_dft(x, sign);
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
