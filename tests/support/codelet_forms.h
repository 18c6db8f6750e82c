// The two forms of a codelet, plain (src, dst) and scaled (src, dst, factor),
// as the codelet tests call them, and a bit-for-bit comparison of results.
#pragma once

#include <cstddef>
#include <cstring>

namespace bvr_test {

template <class Real>
using plain_fn = void (*)(const Real*, Real*);
template <class Real>
using scaled_fn = void (*)(const Real*, Real*, Real);

// One codelet in both forms; run() calls the scaled form when asked to.
template <class Real>
struct codelet_forms {
  plain_fn<Real> plain;
  scaled_fn<Real> scaled;

  void run(bool with_factor, const Real* src, Real* dst, Real factor) const {
    if (with_factor) scaled(src, dst, factor);
    else plain(src, dst);
  }
};

template <class Real>
bool same_bits(const Real* a, const Real* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(Real)) == 0;
}

}  // namespace bvr_test
