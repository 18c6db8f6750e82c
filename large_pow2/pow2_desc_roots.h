// Twiddle helpers of the large power-of-two table builders, shared by the
// group layouts (pow2_desc_tables.cpp) and the layouts of the shorter orders
// (pow2_desc_short.cpp). Internal linkage: every per-build unit that includes
// this keeps its own copy.
#pragma once

#include <cmath>
#include <cstdint>

namespace bvr {
namespace {

// The roots w^e of one length n = 2^m, 0 <= e < n. Each is computed from its angle reduced
// to the first octant (0 .. pi/4, where long double cosine and sine are
// accurate to their last bits) and rounded once to Real. The angle step is
// 8 atan(1) / n.
template <class Real>
class roots {
 public:
  explicit roots(int64_t n) : n_(n), theta_(8.0L * std::atan(1.0L) / static_cast<long double>(n)) {}

  // Stores (cos 2 pi e/n, -sin 2 pi e/n) at out[0], out[1].
  void put(Real* out, int64_t e) const {
    const int64_t quarter = n_ / 4;
    const int64_t a = e & (n_ - 1);
    const int64_t turns = a / quarter;
    const int64_t r = a % quarter;
    long double c, s;  // cos and sin of 2 pi r / n
    if (2 * r <= quarter) {
      c = std::cos(static_cast<long double>(r) * theta_);
      s = std::sin(static_cast<long double>(r) * theta_);
    } else {
      c = std::sin(static_cast<long double>(quarter - r) * theta_);
      s = std::cos(static_cast<long double>(quarter - r) * theta_);
    }
    // Quarter turns: (c, s) -> (-s, c).
    for (int64_t t = 0; t < turns; ++t) {
      const long double x = c;
      c = -s;
      s = x;
    }
    out[0] = rounded(c);
    out[1] = rounded(-s);
  }

 private:
  // Once-rounded value; an exact zero is stored as +0.
  static Real rounded(long double v) { return v == 0.0L ? Real(0) : static_cast<Real>(v); }

  int64_t n_;
  long double theta_;
};

// b-bit reversal of v.
inline int64_t reversed(int64_t v, int32_t bits) {
  int64_t r = 0;
  for (int32_t i = 0; i < bits; ++i) r |= ((v >> i) & 1) << (bits - 1 - i);
  return r;
}

// The quarter turn -i * (re + i im) = im - i re, exact; 0 - x keeps +0.
template <class Real>
inline void rotate(Real* out, const Real* in, int64_t turns) {
  Real re = in[0], im = in[1];
  for (int64_t k = 0; k < turns; ++k) {
    const Real x = re;
    re = im;
    im = Real(0) - x;
  }
  out[0] = re;
  out[1] = im;
}

}  // namespace
}  // namespace bvr
