// Shared by the tests of the large power-of-two kernels: the bit reversal of
// an index, the long-double reference transform at the bins a test checks, and
// the checks of a composed kernel path and of a bit-reversal permutation, for
// either precision.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "records/dft_descriptor.h"
#include "tests/support/oracle.h"

namespace bvr_test {
namespace lp {

inline std::size_t rev(std::size_t v, int bits) {
  std::size_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1) << (bits - 1 - i);
  return r;
}

// Storage for a table block of size bytes whose start lies shift bytes above
// a 64-byte boundary (shift 0 puts it on the boundary of every build), the
// rest of the storage filled with 0xCD.
struct block_storage {
  std::vector<unsigned char> bytes;
  unsigned char* start;
  block_storage(int64_t size, std::size_t shift) : bytes(static_cast<std::size_t>(size) + 128, 0xCD) {
    const auto raw = reinterpret_cast<std::uintptr_t>(bytes.data());
    start = bytes.data() + (((raw + 63) & ~std::uintptr_t{63}) - raw) + shift;
  }
};

// A single-precision dimension record of order m with its table block, as
// commit leaves them for one build (its block sizer and builder given), the
// block's start shift bytes past a 64-byte boundary.
struct dimension_c {
  dft_descriptor_rec rec{};
  block_storage block;
  dimension_c(int64_t (*bytes)(int32_t), void (*twiddles)(const int32_t*, void*), int32_t m, int32_t ordering,
              float scale, std::size_t shift = 0)
      : block(bytes(m), shift) {
    rec.dim_length = int32_t{1} << m;
    rec.log2_length = m;
    rec.ordering = ordering;
    rec.forward_scale_s = scale;
    rec.backward_scale_s = scale;
    twiddles(&rec.log2_length, block.start);
    rec.pow2_table_c = block.start;
  }
};

// A call of a compute callback: direction, ordering, scale (0: 1/n) and
// whether the output is a separate vector.
struct callback_case {
  const char* what;
  bool forward;
  int32_t ordering;
  float scale;
  bool separate_output;
};

// The input of a callback case of order m from the oracle's x, and the
// result it must give: forward x in natural order, its transform in
// bit-reversed order unless ordered; backward the transform's input in
// bit-reversed order unless ordered, the backward transform in natural order.
inline void callback_io(const oracle_case& o, int m, const callback_case& c, std::vector<cld>& input,
                        std::vector<cld>& want) {
  const std::size_t n = o.x.size();
  const bool scrambled = c.ordering != DFTI_ORDERED;
  input.resize(n);
  want.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t r = scrambled ? rev(k, m) : k;
    input[k] = c.forward ? o.x[k] : o.x[r];
    want[k] = c.forward ? o.fwd[r] : o.inv[k];
  }
}

// Runs a single-precision compute callback on case c of order m (record and
// table block d, built with the case's scale) with the vector aligned and 8
// bytes past a 16-byte boundary, guarded: each result against the reference,
// the input kept when the output is separate, the same bits at both offsets,
// and the table block unwritten.
using compute_c_fn = int32_t(void*, void*, dft_descriptor_rec*, void*);
inline void check_callback_c(compute_c_fn* f, dimension_c& d, const oracle_case& o, int m, const callback_case& c) {
  const std::size_t n = std::size_t{1} << m;
  const float scale = c.scale == 0.0f ? 1.0f / static_cast<float>(n) : c.scale;
  std::vector<cld> input, want;
  callback_io(o, m, c, input, want);
  const std::vector<float> in = to_interleaved<float>(input);
  const std::vector<unsigned char> table_before = d.block.bytes;
  std::vector<float> results[2];
  for (const std::size_t offset : {0, 8}) {
    canary_buffer<float> src(2 * n, 16, offset), dst(2 * n, 16, offset);
    std::copy(in.begin(), in.end(), src.data());
    float* const result = c.separate_output ? dst.data() : src.data();
    ASSERT_EQ(f(src.data(), result, &d.rec, nullptr), 0);
    const long double err = rel_rms_error(result, want, scale);
    EXPECT_LE(err, accuracy_bound<float>(n)) << "offset " << offset << ", relative RMS error " << static_cast<double>(err);
    if (c.separate_output) {
      EXPECT_TRUE(std::equal(in.begin(), in.end(), src.data())) << "input written";
    }
    EXPECT_TRUE(src.guards_intact() && dst.guards_intact()) << "offset " << offset;
    results[offset / 8].assign(result, result + 2 * n);
  }
  EXPECT_EQ(0, std::memcmp(results[0].data(), results[1].data(), 8 * n)) << "alignment changes the result";
  EXPECT_EQ(d.block.bytes, table_before) << "the table block was written";
}

// Whether got is want rounded once to float: within half a unit in the last
// place (with a small margin for the long double's own last bit); zero only
// as zero.
inline bool rounded_once(float got, long double want) {
  if (want == 0) return got == 0.0f;
  int ex = 0;
  std::frexp(want, &ex);
  const long double tol = std::ldexp(0.5L, ex - std::numeric_limits<float>::digits) * (1.0L + 1.0L / 1024);
  return std::fabs(static_cast<long double>(got) - want) <= tol;
}

// Element i of an interleaved complex vector.
template <class Real>
cld element(const Real* v, std::size_t i) {
  return cld(v[2 * i], v[2 * i + 1]);
}

// The reference transform of x at the bins checked: every bin where the
// long-double FFTW oracle is built in or the vector is short (the spot bins
// would lie past its end), else a spread of spot bins (the naive transform of
// a long vector is too slow for the emulated 32-bit runs).
struct reference {
  std::vector<std::size_t> bins;
  std::vector<cld> want;
  reference(const std::vector<cld>& x, int sign) {
    const std::size_t n = x.size();
#ifdef BVR_HAVE_FFTW
    want = reference_dft(x, sign);
    for (std::size_t b = 0; b < n; ++b) bins.push_back(b);
#else
    if (n <= 256) {
      for (std::size_t b = 0; b < n; ++b) bins.push_back(b);
    } else {
      for (std::size_t b : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, n / 4, n / 2 - 1, n / 2,
                            n / 2 + 1, 3 * n / 4 + 5, n - 1})
        bins.push_back(b);
      for (std::size_t t = 0; t < 22; ++t) bins.push_back((t * 2654435761u + 12345u) % n);
    }
    const long double pi = 3.141592653589793238462643383279502884L;
    std::vector<cld> roots(n);
    for (std::size_t t = 0; t < n; ++t) {
      const long double a = 2 * pi * static_cast<long double>(t) / static_cast<long double>(n);
      roots[t] = cld(std::cos(a), sign * std::sin(a));
    }
    for (std::size_t b : bins) {
      cld acc = 0;
      for (std::size_t j = 0; j < n; ++j) acc += x[j] * roots[(j * b) % n];
      want.push_back(acc);
    }
#endif
  }
  // Relative RMS error of got(bin) against scale * want over the bins.
  template <class Got>
  long double error(Got got, long double scale) const {
    long double num = 0, den = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
      const cld w = want[i] * scale, g = got(bins[i]);
      num += std::norm(g - w);
      den += std::norm(w);
    }
    return den == 0 ? std::sqrt(num) : std::sqrt(num / den);
  }
};

// Runs forward(v) on x placed offset bytes off a 16-byte boundary between
// guards, checks position p against scale X[rev_L(p)] and returns the output.
template <class Real, class Forward>
std::vector<Real> check_forward_scrambled(int order, const std::vector<cld>& x, const reference& ref,
                                          std::size_t offset, long double scale, Forward forward) {
  const std::size_t n = x.size();
  const std::vector<Real> in = to_interleaved<Real>(x);
  canary_buffer<Real> buf(2 * n, 16, offset);
  std::copy(in.begin(), in.end(), buf.data());
  forward(buf.data());
  const long double err = ref.error([&](std::size_t b) { return element(buf.data(), rev(b, order)); }, scale);
  EXPECT_LT(err, accuracy_bound<Real>(n)) << "offset " << offset << " scale " << scale;
  EXPECT_TRUE(buf.guards_intact()) << "offset " << offset;
  return std::vector<Real>(buf.data(), buf.data() + 2 * n);
}

// Runs backward(v, s) on the scrambled form of x (position p holding
// x[rev_L(p)]) at the vector offsets 0 and 8 and the scales 1, 0.5 and 0
// against s times the reference backward transform, with guards; then
// forward(v) followed by backward(v, round_trip_scale) must return x.
template <class Real, class Forward, class Backward>
void check_backward_from_scrambled(int order, const std::vector<cld>& x, Forward forward, Backward backward,
                                   Real round_trip_scale) {
  const std::size_t n = x.size();
  const reference ref(x, +1);
  const std::vector<Real> natural = to_interleaved<Real>(x);
  for (const std::size_t offset : {0, 8}) {
    for (const Real s : {Real(1), Real(0.5), Real(0)}) {
      canary_buffer<Real> buf(2 * n, 16, offset);
      for (std::size_t p = 0; p < n; ++p)
        std::memcpy(buf.data() + 2 * p, &natural[2 * rev(p, order)], 2 * sizeof(Real));
      backward(buf.data(), s);
      const long double err = ref.error([&](std::size_t b) { return element(buf.data(), b); }, s);
      if (s == Real(0))
        EXPECT_EQ(err, 0) << "scale 0";
      else
        EXPECT_LT(err, accuracy_bound<Real>(n)) << "offset " << offset << " scale " << s;
      EXPECT_TRUE(buf.guards_intact()) << "offset " << offset;
    }
  }
  std::vector<Real> v = natural;
  forward(v.data());
  backward(v.data(), round_trip_scale);
  EXPECT_LT(rel_rms_error(v.data(), x), accuracy_bound<Real>(n)) << "round trip";
}

// permute(v) on the vector of element indices (8 bytes off a 16-byte
// boundary) must move element k to rev_L(k); twice it must restore the vector.
template <class Real, class Permute>
void check_bit_reversal(int order, Permute permute) {
  const std::size_t n = std::size_t{1} << order;
  canary_buffer<Real> buf(2 * n, 16, 8);
  for (std::size_t i = 0; i < 2 * n; ++i) buf.data()[i] = static_cast<Real>(i);
  permute(buf.data());
  std::size_t wrong = 0;
  for (std::size_t p = 0; p < n; ++p) {
    const std::size_t src = rev(p, order);
    wrong += buf.data()[2 * p] != static_cast<Real>(2 * src) || buf.data()[2 * p + 1] != static_cast<Real>(2 * src + 1);
  }
  EXPECT_EQ(wrong, 0u);
  permute(buf.data());
  for (std::size_t i = 0; i < 2 * n; ++i) wrong += buf.data()[i] != static_cast<Real>(i);
  EXPECT_EQ(wrong, 0u) << "twice is not the identity";
  EXPECT_TRUE(buf.guards_intact());
}

}  // namespace lp
}  // namespace bvr_test
