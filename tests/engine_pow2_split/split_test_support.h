// Helpers of the split-order power-of-two tests: the oracle of a case
// (double-precision FFTW for the larger sizes where it is installed, the
// long-double reference otherwise), a spot check of single bins that needs no
// oracle, and one engine transform of a spec checked against them (scaling,
// placement, unchanged source, guard zones).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/fft_alloc.h"
#include "services/serv_mm.h"
#include "tests/engine_pow2/pow2_test_support.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#ifdef BVR_TEST_FFTW3
#include <fftw3.h>
#endif

namespace split_test {

using bvr_test::cld;
using pow2_test::api;
using pow2_test::heap_spec;
using pow2_test::kBuildNames;

// Large blocks (the specs' tables, the arrays) fault in 2 MiB steps instead
// of 4 KiB ones where the system offers transparent huge pages on request:
// the page faults of a few hundred MiB otherwise take longer than the
// transforms. The memory manager's allocation function is replaced for the
// whole program (release stays free, so every block is released alike).
inline void* huge_page_allocate(std::size_t bytes) {
  void* p = std::malloc(bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t huge = uintptr_t{2} << 20;
  if (p != nullptr && bytes >= 2 * huge) {
    const uintptr_t first = (reinterpret_cast<uintptr_t>(p) + huge - 1) & ~(huge - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(huge - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
#endif
  return p;
}
inline void use_huge_pages() {
  bvr::fft_aligned_free(bvr::fft_aligned_alloc(1));  // selects the allocation functions
  if (bvr::serv_alloc_cells.release == &std::free) bvr::serv_alloc_cells.allocate = &huge_page_allocate;
}

// The full oracle of a transform of 2^order points, or none (then the checks
// fall back to spot bins and the round trip).
inline bool have_oracle(int order) {
#ifdef BVR_TEST_FFTW3
  return order <= 22;
#elif defined(BVR_HAVE_FFTW)
  return order <= 18;
#else
  return order <= 10;
#endif
}

using cd = std::complex<double>;

// Vectors whose storage comes from huge_page_allocate.
template <class T>
struct huge_allocator {
  using value_type = T;
  huge_allocator() = default;
  template <class U>
  huge_allocator(const huge_allocator<U>&) {}
  T* allocate(std::size_t count) {
    void* p = huge_page_allocate(count * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  template <class U>
  bool operator==(const huge_allocator<U>&) const {
    return true;
  }
};
template <class T>
using hvec = std::vector<T, huge_allocator<T>>;

// X(k) = sum_j x(j) exp(sign 2 pi i jk/n) of the interleaved x, rounded to
// double: by double-precision FFTW where it is installed, else by the
// long-double reference.
template <class Real>
hvec<cd> oracle(const hvec<Real>& x, int sign) {
  const std::size_t n = x.size() / 2;
  hvec<cd> out(n);
#ifdef BVR_TEST_FFTW3
  if (n > 4096) {
    fftw_complex* buf = fftw_alloc_complex(n);
    fftw_plan p = fftw_plan_dft_1d(static_cast<int>(n), buf, buf, sign < 0 ? FFTW_FORWARD : FFTW_BACKWARD,
                                   FFTW_ESTIMATE);
    for (std::size_t i = 0; i < n; ++i) {
      buf[i][0] = static_cast<double>(x[2 * i]);
      buf[i][1] = static_cast<double>(x[2 * i + 1]);
    }
    fftw_execute(p);
    for (std::size_t i = 0; i < n; ++i) out[i] = cd(buf[i][0], buf[i][1]);
    fftw_destroy_plan(p);
    fftw_free(buf);
    return out;
  }
#endif
  std::vector<cld> xc(n);
  for (std::size_t i = 0; i < n; ++i) xc[i] = cld(x[2 * i], x[2 * i + 1]);
  const std::vector<cld> y = bvr_test::reference_dft(xc, sign);
  for (std::size_t i = 0; i < n; ++i) out[i] = cd(static_cast<double>(y[i].real()), static_cast<double>(y[i].imag()));
  return out;
}

// Relative RMS error of the interleaved `got` against want times scale.
template <class Real>
double rel_rms(const Real* got, const hvec<cd>& want, double scale) {
  double num = 0, den = 0;
  for (std::size_t k = 0; k < want.size(); ++k) {
    const double wr = want[k].real() * scale, wi = want[k].imag() * scale;
    const double dr = static_cast<double>(got[2 * k]) - wr, di = static_cast<double>(got[2 * k + 1]) - wi;
    num += dr * dr + di * di;
    den += wr * wr + wi * wi;
  }
  return den == 0 ? std::sqrt(num) : std::sqrt(num / den);
}

// Bin k of the transform of the interleaved x, in long double: the roots by a
// recurrence that restarts from the exact angle every 256 steps.
template <class Real>
cld bin(const Real* x, std::size_t n, std::size_t k, int sign) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const auto root = [&](std::size_t m, long double& re, long double& im) {
    const long double a = 2 * pi * static_cast<long double>(m % n) / static_cast<long double>(n);
    re = std::cos(a);
    im = sign * std::sin(a);
  };
  long double sr, si, wr = 1, wi = 0, ar = 0, ai = 0;
  root(k, sr, si);
  for (std::size_t j = 0; j < n; ++j) {
    if (j % 256 == 0) root(j * (k % n) % n, wr, wi);
    const long double xr = x[2 * j], xi = x[2 * j + 1];
    ar += xr * wr - xi * wi;
    ai += xr * wi + xi * wr;
    const long double tr = wr * sr - wi * si;
    wi = wr * si + wi * sr;
    wr = tr;
  }
  return cld(ar, ai);
}

// Input values of a case: random in [-1, 1) from a seed of the order.
template <class Real>
hvec<Real> input(int order) {
  const std::size_t n = std::size_t{1} << order;
  hvec<Real> v(2 * n);
  std::mt19937 gen(4000u + static_cast<unsigned>(order));
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  for (auto& r : v) r = static_cast<Real>(d(gen));
  return v;
}

// Input and oracle transforms of one order and precision, shared by the tests
// of a program.
template <class Real>
struct oracle_case {
  hvec<Real> x;
  hvec<cd> fwd, inv;  // empty without an oracle
};
template <class Real>
const oracle_case<Real>& case_of(int order) {
  static std::map<int, std::unique_ptr<oracle_case<Real>>> cache;
  // The large cases take hundreds of MiB: only the latest one is kept.
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->first != order && it->first > 18) it = cache.erase(it);
    else ++it;
  }
  std::unique_ptr<oracle_case<Real>>& c = cache[order];
  if (!c) {
    c = std::make_unique<oracle_case<Real>>();
    c->x = input<Real>(order);
    if (have_oracle(order)) {
      c->fwd = oracle(c->x, -1);
      c->inv = oracle(c->x, +1);
    }
  }
  return *c;
}

// Largest error of a few bins of `got` (the transform of x times `scale`),
// relative to the root of the input's energy (the RMS size of a bin).
template <class Real>
long double spot_error(const hvec<Real>& x, const Real* got, int sign, long double scale) {
  const std::size_t n = x.size() / 2;
  long double energy = 0;
  for (const Real v : x) energy += static_cast<long double>(v) * v;
  const std::size_t bins[] = {1, n / 2 + 3, n - 1, (n / 3) | 1};
  long double worst = 0;
  for (const std::size_t k : bins) {
    const cld want = bin(x.data(), n, k, sign) * scale;
    const long double e = std::abs(cld(got[2 * k], got[2 * k + 1]) - want) / std::sqrt(energy);
    if (e > worst) worst = e;
  }
  return worst;
}

// One transform request.
struct request {
  int build;
  int order;
  bool forward;
  bool in_place;
  int32_t norm = bvr::fft_norm_none;
  bool caller_work = true;    // else the driver allocates its own
};

inline std::string describe(const request& r, const char* precision) {
  char s[200];
  std::snprintf(s, sizeof s, "%s %s order %d %s %s, norm %d, %s work: ", kBuildNames[r.build], precision, r.order,
                r.forward ? "forward" : "inverse", r.in_place ? "in place" : "out of place", static_cast<int>(r.norm),
                r.caller_work ? "caller's" : "own");
  return s;
}

inline std::string number(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.3g", v);
  return s;
}

// Factor by which the spec's flags scale a transform of the direction.
inline long double scale_of(int32_t norm, bool forward, std::size_t n) {
  const long double nn = static_cast<long double>(n);
  switch (norm) {
    case bvr::fft_norm_fwd:
      return forward ? 1 / nn : 1;
    case bvr::fft_norm_inv:
      return forward ? 1 : 1 / nn;
    case bvr::fft_norm_sqrt:
      return 1 / std::sqrt(nn);
    default:
      return 1;
  }
}

// An array of `count` elements of T, `offset` bytes off a 64-byte boundary,
// between two guard zones of 64 canary bytes; only the guards are written
// here (the payload of a large array is first touched by its user).
template <class T>
class guarded {
 public:
  guarded(std::size_t count, std::size_t offset) : bytes_(count * sizeof(T)) {
    raw_ = static_cast<unsigned char*>(huge_page_allocate(bytes_ + 2 * kGuard + 128 + offset));
    const uintptr_t base = (reinterpret_cast<uintptr_t>(raw_) + 63) & ~uintptr_t{63};
    lo_ = reinterpret_cast<unsigned char*>(base) + offset;
    std::memset(lo_, kCanary, kGuard);
    std::memset(lo_ + kGuard + bytes_, kCanary, kGuard);
  }
  ~guarded() { std::free(raw_); }
  guarded(const guarded&) = delete;
  guarded& operator=(const guarded&) = delete;
  T* data() { return reinterpret_cast<T*>(lo_ + kGuard); }
  bool guards_intact() const {
    for (std::size_t i = 0; i < kGuard; ++i)
      if (lo_[i] != kCanary || lo_[kGuard + bytes_ + i] != kCanary) return false;
    return true;
  }

 private:
  static constexpr std::size_t kGuard = 64;
  static constexpr unsigned char kCanary = 0xA5;
  std::size_t bytes_;
  unsigned char* raw_;
  unsigned char* lo_;
};

// The arrays of one order's cases, reused from case to case: the source and
// destination (both `offset` bytes off a 64-byte boundary) and the caller's
// work buffer (4 bytes off, the driver aligns it).
template <class Real>
struct buffers {
  buffers(std::size_t n, int offset, int32_t work_bytes)
      : src(2 * n, static_cast<std::size_t>(offset)),
        dst(2 * n, static_cast<std::size_t>(offset)),
        work(static_cast<std::size_t>(work_bytes > 0 ? work_bytes : 1), 4) {}
  guarded<Real> src, dst;
  guarded<unsigned char> work;
};

// Runs one transform through the build's engine driver and checks it against
// the case's oracle (or spot bins without one). Returns the first fault, or "".
template <class Real>
std::string run(const request& r, const bvr::fft_pow2_spec* spec, buffers<Real>& b) {
  const oracle_case<Real>& c = case_of<Real>(r.order);
  const std::size_t n = c.x.size() / 2;
  const std::string where = describe(r, api<Real>::name);
  std::memcpy(b.src.data(), c.x.data(), c.x.size() * sizeof(Real));
  Real* out = r.in_place ? b.src.data() : b.dst.data();
  const auto fn = r.forward ? api<Real>::fwd(r.build) : api<Real>::inv(r.build);
  const int32_t status = fn(b.src.data(), out, spec, r.caller_work ? b.work.data() : nullptr);
  if (status != 0) return where + "status " + std::to_string(status);
  const long double scale = scale_of(r.norm, r.forward, n);
  const long double bound = bvr_test::accuracy_bound<Real>(n);
  if (!c.fwd.empty()) {
    const double err = rel_rms(out, r.forward ? c.fwd : c.inv, static_cast<double>(scale));
    if (!(err <= bound)) return where + "error " + number(err) + " above " + number(static_cast<double>(bound));
  } else {
    const long double err = spot_error(c.x, out, r.forward ? -1 : 1, scale);
    if (!(err <= 3 * bound))
      return where + "bin error " + number(static_cast<double>(err)) + " above " + number(static_cast<double>(3 * bound));
  }
  if (!r.in_place && std::memcmp(b.src.data(), c.x.data(), c.x.size() * sizeof(Real)) != 0)
    return where + "source changed";
  if (!b.src.guards_intact() || !b.dst.guards_intact()) return where + "data guard overwritten";
  if (!b.work.guards_intact()) return where + "work guard overwritten";
  return "";
}

}  // namespace split_test
