// The SSE build's large single-precision power-of-two kernels (orders 16 and
// up), run in the order the build's compute functions run them, against the
// long-double reference: forward output in scrambled order, backward input in
// scrambled order, both alignments, nothing written outside the vector or into
// the table block; and the bit reversal against a brute-force permutation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "large_pow2/lp_kernels_sse.h"
#include "large_pow2/pow2_desc_tables.h"
#include "services/serv_cpu.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
namespace k = bvr::sse;

constexpr long double kPi = 3.141592653589793238462643383279502884L;

std::size_t rev(std::size_t v, int bits) {
  std::size_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1) << (bits - 1 - i);
  return r;
}

// The SSE build's table block of order L, filled by the build's own builder,
// its start moved shift bytes off a 32-byte boundary; base is its kernel base.
struct table_block {
  std::vector<unsigned char> bytes;
  unsigned char* base;

  table_block(int32_t order, std::size_t shift) {
    bytes.assign(static_cast<std::size_t>(bvr::sse::fft_pow2_desc_bytes_c_sse(order)) + 64, 0xCD);
    const auto raw = reinterpret_cast<std::uintptr_t>(bytes.data());
    unsigned char* block = bytes.data() + (((raw + 31) & ~std::uintptr_t{31}) - raw) + shift;
    bvr::sse::fft_pow2_twiddles_c_sse(&order, block);
    base = bvr::sse::fft_pow2_desc_base_sse(block);
  }
  const float* at(std::size_t offset_bytes) const { return reinterpret_cast<const float*>(base + offset_bytes); }
};

// The forward kernels in the order of the forward compute function (range
// path, unscaled, scrambled output).
void run_forward(float* x, int order, const table_block& tb) {
  const int32_t n = int32_t{1} << order, range = 32768, block = 512, strip = 256, first = order - 15,
                range_levels = 6, block_levels = 9;
  const float* rec = tb.at(0);
  const float* konst = tb.at(6 * static_cast<std::size_t>(n));
  const float* pairs = konst + 16;
  k::fft_pow2_fwd_pass32768_c_sse(x, &n, pairs, &strip, &first, pairs);
  k::fft_pow2_fwd_pass512_first_c_sse(x, &range, pairs, &strip, &range_levels);
  k::fft_pow2_fwd_block512_first_c_sse(x, &block, rec, konst, &block_levels);
  for (int32_t j = 1; j < 64; ++j) k::fft_pow2_fwd_block512_c_sse(x + 2 * 512 * j, &block, rec, &block_levels, &j);
  for (int32_t r = 1; r < n / range; ++r) {
    float* start = x + 2 * static_cast<std::ptrdiff_t>(range) * r;
    k::fft_pow2_fwd_pass512_c_sse(start, &range, pairs, &strip, &range_levels, &r);
    for (int32_t i = 0; i < 64; ++i) {
      const int32_t j = 64 * r + i;
      k::fft_pow2_fwd_block512_c_sse(start + 2 * 512 * i, &block, rec, &block_levels, &j);
    }
  }
}

// The backward kernels in the order of the backward compute function
// (scrambled input, natural output, scaled by s in the last pass).
void run_backward(float* x, int order, const table_block& tb, float s) {
  const int32_t n = int32_t{1} << order, range = 32768, block = 512, strip = 256, last = order - 15,
                range_levels = 6, block_levels = 9;
  const float* rec = tb.at(0);
  const float* konst = tb.at(6 * static_cast<std::size_t>(n));
  const float* pairs = konst + 16;
  k::fft_pow2_bwd_block512_first_c_sse(x, &block, rec, konst, &block_levels);
  for (int32_t j = 1; j < 64; ++j) k::fft_pow2_bwd_block512_c_sse(x + 2 * 512 * j, &block, rec, &block_levels, &j);
  k::fft_pow2_bwd_pass512_first_c_sse(x, &block, pairs, &strip, &range_levels);
  for (int32_t r = 1; r < n / range; ++r) {
    float* start = x + 2 * static_cast<std::ptrdiff_t>(range) * r;
    for (int32_t i = 0; i < 64; ++i) {
      const int32_t j = 64 * r + i;
      k::fft_pow2_bwd_block512_c_sse(start + 2 * 512 * i, &block, rec, &block_levels, &j);
    }
    k::fft_pow2_bwd_pass512_c_sse(start, &block, pairs, &strip, &range_levels, &r);
  }
  k::fft_pow2_bwd_pass32768_c_sse(x, &range, pairs, &strip, &last, &s);
}

// The reference transform of x at the bins checked: every bin where the
// long-double FFTW oracle is built in, else a spread of spot bins (the naive
// transform of the whole vector is too slow for the emulated 32-bit runs).
struct reference {
  std::vector<std::size_t> bins;
  std::vector<cld> want;
  reference(const std::vector<cld>& x, int sign) {
    const std::size_t n = x.size();
#ifdef BVR_HAVE_FFTW
    want = bvr_test::reference_dft(x, sign);
    for (std::size_t b = 0; b < n; ++b) bins.push_back(b);
#else
    for (std::size_t b : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, n / 4, n / 2 - 1, n / 2,
                          n / 2 + 1, 3 * n / 4 + 5, n - 1})
      bins.push_back(b);
    for (std::size_t t = 0; t < 22; ++t) bins.push_back((t * 2654435761u + 12345u) % n);
    std::vector<cld> roots(n);
    for (std::size_t t = 0; t < n; ++t) {
      const long double a = 2 * kPi * static_cast<long double>(t) / static_cast<long double>(n);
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

cld element(const float* v, std::size_t i) { return cld(v[2 * i], v[2 * i + 1]); }

#ifdef BVR_LP_QUICK
const int kOrders[] = {16, 17};
#else
const int kOrders[] = {16, 17, 18, 19, 20};
#endif

bool sse_runs() { return bvr::serv_cpu_level_from_cpuid() >= 1; }

// Forward range path: position p holds X[rev_L(p)]; the aligned and the
// unaligned vector (8 bytes off) give the same bits; no write outside the
// vector or into the table block.
TEST(LpSse, ForwardRangePathGivesScrambledTransform) {
  if (!sse_runs()) GTEST_SKIP() << "needs SSE";
  for (const int order : kOrders) {
    SCOPED_TRACE(order);
    const std::size_t n = std::size_t{1} << order;
    const std::vector<cld> x = bvr_test::random_complex(n, 21u + order);
    const reference ref(x, -1);
    const table_block tb(order, 4);
    const std::vector<unsigned char> table_before = tb.bytes;
    std::vector<float> first;
    for (const std::size_t offset : {0, 8}) {
      bvr_test::canary_buffer<float> buf(2 * n, 16, offset);
      const std::vector<float> in = bvr_test::to_interleaved<float>(x);
      std::copy(in.begin(), in.end(), buf.data());
      run_forward(buf.data(), order, tb);
      const long double err = ref.error([&](std::size_t b) { return element(buf.data(), rev(b, order)); }, 1);
      EXPECT_LT(err, bvr_test::accuracy_bound<float>(n)) << "offset " << offset;
      EXPECT_TRUE(buf.guards_intact()) << "offset " << offset;
      if (first.empty()) first.assign(buf.data(), buf.data() + 2 * n);
      else EXPECT_EQ(0, std::memcmp(first.data(), buf.data(), 8 * n)) << "alignment changed the result";
    }
    EXPECT_TRUE(tb.bytes == table_before) << "table block written";
  }
}

// Backward range path from scrambled input, with the scale applied once by the
// last pass (also 1 and 0); then forward and backward with 1/n return the input.
TEST(LpSse, BackwardRangePathFromScrambledInput) {
  if (!sse_runs()) GTEST_SKIP() << "needs SSE";
  for (const int order : kOrders) {
    SCOPED_TRACE(order);
    const std::size_t n = std::size_t{1} << order;
    const std::vector<cld> x = bvr_test::random_complex(n, 7u + order);
    const reference ref(x, +1);
    const table_block tb(order, 28);
    const std::vector<unsigned char> table_before = tb.bytes;
    const std::vector<float> natural = bvr_test::to_interleaved<float>(x);
    for (const std::size_t offset : {0, 8}) {
      for (const float s : {1.0f, 0.5f, 0.0f}) {
        bvr_test::canary_buffer<float> buf(2 * n, 16, offset);
        for (std::size_t p = 0; p < n; ++p) std::memcpy(buf.data() + 2 * p, &natural[2 * rev(p, order)], 8);
        run_backward(buf.data(), order, tb, s);
        const long double err = ref.error([&](std::size_t b) { return element(buf.data(), b); }, s);
        if (s == 0.0f) EXPECT_EQ(err, 0) << "scale 0";
        else EXPECT_LT(err, bvr_test::accuracy_bound<float>(n)) << "offset " << offset << " scale " << s;
        EXPECT_TRUE(buf.guards_intact()) << "offset " << offset;
      }
    }
    std::vector<float> v = natural;
    run_forward(v.data(), order, tb);
    run_backward(v.data(), order, tb, 1.0f / static_cast<float>(n));
    EXPECT_LT(bvr_test::rel_rms_error(v.data(), x), bvr_test::accuracy_bound<float>(n)) << "round trip";
    EXPECT_TRUE(tb.bytes == table_before) << "table block written";
  }
}

// The bit reversal moves element k to rev_L(k): the fixed swaps up to 16
// points (no table read) and the three-part table of the orders that the
// descriptor binds.
TEST(LpSse, BitReversalMatchesBruteForce) {
  if (!sse_runs()) GTEST_SKIP() << "needs SSE";
  for (const int order : {1, 2, 3, 4, 16, 17}) {
    SCOPED_TRACE(order);
    const std::size_t n = std::size_t{1} << order;
    const table_block tb(order < 16 ? 16 : order, 12);
    bvr_test::canary_buffer<float> buf(2 * n, 16, 8);
    for (std::size_t i = 0; i < 2 * n; ++i) buf.data()[i] = static_cast<float>(i);
    const int32_t nn = static_cast<int32_t>(n), one = 1;
    k::fft_pow2_bitrev_c_sse(buf.data(), &nn, &one, tb.base);
    std::size_t wrong = 0;
    for (std::size_t p = 0; p < n; ++p) {
      const std::size_t src = rev(p, order);
      if (buf.data()[2 * p] != static_cast<float>(2 * src) || buf.data()[2 * p + 1] != static_cast<float>(2 * src + 1))
        ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    EXPECT_TRUE(buf.guards_intact());
  }
}

}  // namespace
