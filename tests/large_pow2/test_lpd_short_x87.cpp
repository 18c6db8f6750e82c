// The short orders (1 to 13) of the double-precision large power-of-two
// kernels in the x87 builds (SSE and generic): the SSE build's static span
// tables, the generic build's quarter twiddle table, the swap pair lists of
// the short bit reversal in both count forms, and the compute callbacks of
// both builds on a record and a table block of their own build against the
// long-double reference, every order, both directions and orderings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "large_pow2/dft_pow2_compute_z.h"
#include "large_pow2/lpd_short_x87.h"
#include "large_pow2/pow2_desc_tables.h"
#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"
#include "services/serv_cpu.h"
#include "tests/large_pow2/lp_reference.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using bvr_test::lp::rev;
using compute_fn = int32_t(void*, void*, dft_descriptor_rec*, void*);

compute_fn* const forward_builds[5] = BVR_BUILD_TABLE(dft_pow2_forward_z);
compute_fn* const backward_builds[5] = BVR_BUILD_TABLE(dft_pow2_backward_z);
void (*const builders[5])(const int32_t*, void*) = BVR_BUILD_TABLE(fft_pow2_twiddles_z);
int64_t (*const block_bytes[5])(int32_t) = BVR_BUILD_TABLE(fft_pow2_desc_bytes_z);
unsigned char* (*const kernel_base[5])(void*) = BVR_BUILD_TABLE(fft_pow2_desc_base);
void (*const bitrevs[2])(double*, const int32_t*, const double*) = {&bvr::gen::fft_bitrev_z_gen,
                                                                     &bvr::sse::fft_bitrev_z_sse};

constexpr int kGen = 0, kSse = 1;
constexpr long double kPi = 3.141592653589793238462643383279502884L;

#ifdef BVR_LPD_SHORT_QUICK
const std::vector<int> compute_orders = {1, 2, 3, 6, 10};
#else
const std::vector<int> compute_orders = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
#endif

// The x87 builds this processor runs.
template <class F>
void for_each_x87_build(F f) {
  for (const int level : {kGen, kSse}) {
    if (level > bvr::serv_cpu_level_from_cpuid()) continue;
    SCOPED_TRACE(level == kGen ? "gen" : "sse");
    f(level);
  }
}

// A record of order m with the table block of its build, built `shift` bytes
// past a 64-byte boundary, the rest of the storage filled with 0xCD.
struct prepared {
  bvr_test::lp::block_storage storage;
  dft_descriptor_rec r{};
  const unsigned char* base;
  prepared(int level, int m, int32_t ordering, std::size_t shift)
      : storage(block_bytes[level](m), shift), base(kernel_base[level](storage.start)) {
    r.log2_length = m;
    r.dim_length = int32_t{1} << m;
    r.ordering = ordering;
    r.forward_scale_d = 1.0;
    r.backward_scale_d = 1.0;
    builders[level](&r.log2_length, storage.start);
    r.pow2_table_z = storage.start;
  }
};

// A stored twiddle against exp(-2 pi i k / N) in long double: within one
// unit of its size, and an exact zero stored as +0.
void expect_root(const double* got, long double k, long double N, const std::string& where) {
  const long double angle = 2 * kPi * k / N;
  const long double want[2] = {std::cos(angle), -std::sin(angle)};
  for (int c = 0; c < 2; ++c) {
    const long double tol = std::numeric_limits<double>::epsilon() * std::fabs(want[c]) + 1e-18L;
    EXPECT_LE(std::fabs(got[c] - want[c]), tol) << where << (c == 0 ? " re" : " im");
    if (std::fabs(want[c]) < 1e-18L) {
      EXPECT_FALSE(std::signbit(got[c])) << where << " zero stored as -0";
    }
  }
}

// Span h's table: row a slot q - 1 holds W^(aq), W = exp(-2 pi i/(4h)), and
// the last slot (1, 0); the tables lie from h = 128 down to the h = 2 region.
TEST(LpdShortX87, StaticSpanTablesHoldTheirRoots) {
  const auto& t = bvr::sse::fft_static_twiddles_z_sse;
  ASSERT_EQ(t.size(), 6u * (128 + 64 + 32 + 16 + 8 + 4 + 2));
  std::size_t at = 0;
  for (int h = 128; h >= 2; h /= 2) {
    for (int a = 1; a <= 3; ++a) {
      for (int q = 1; q < h; ++q, at += 2)
        expect_root(&t[at], a * q, 4 * h, "h " + std::to_string(h) + " row " + std::to_string(a) + " q " +
                                              std::to_string(q));
      EXPECT_EQ(t[at], 1.0) << "last slot of h " << h << " row " << a;
      EXPECT_EQ(t[at + 1], 0.0);
      at += 2;
    }
  }
  EXPECT_EQ(t[6 * (256 - 4)], static_cast<double>(std::sqrt(0.5L))) << "the h = 2 region starts with cos(pi/4)";
}

// The generic build's quarter twiddle table: entry t = w^t, n/4 + t = w^2t,
// n/2 + t = w^3t for t = 1 .. n/4 - 1; entries 0, n/4 and n/2 stay unwritten.
TEST(LpdShortX87, QuarterTwiddleTableOfTheGenericBuild) {
  for (int m = 2; m <= 9; ++m) {
    const prepared p(kGen, m, DFTI_BACKWARD_SCRAMBLED, 0);
    const int n = 1 << m;
    const auto* table = reinterpret_cast<const double*>(p.base);
    for (int a = 1; a <= 3; ++a) {
      const double* row = table + 2 * (a - 1) * (n / 4);
      unsigned char entry0[16];
      std::memcpy(entry0, row, 16);
      EXPECT_EQ(entry0[0], 0xCD) << "order " << m << " entry " << (a - 1) * (n / 4) << " written";
      for (int t = 1; t < n / 4; ++t)
        expect_root(row + 2 * t, a * t, n, "order " + std::to_string(m) + " row " + std::to_string(a) + " t " +
                                               std::to_string(t));
    }
  }
}

// The swap pair lists of orders 5 to 9, at B + 4n (SSE, count of pairs) and
// B + 16n (generic, count of words): applied in order they are the bit
// reversal, and each i < rev(i) appears once.
TEST(LpdShortX87, SwapPairListsAreTheBitReversal) {
  for_each_x87_build([](int level) {
    for (int m = 5; m <= 9; ++m) {
      SCOPED_TRACE("order " + std::to_string(m));
      const prepared p(level, m, DFTI_ORDERED, 8);
      const int32_t n = int32_t{1} << m;
      const auto* list = reinterpret_cast<const int32_t*>(p.base + (level == kGen ? 16 : 4) * n);
      const int32_t pairs = (n - (int32_t{1} << ((m + 1) / 2))) / 2;
      EXPECT_EQ(list[0], 0);
      ASSERT_EQ(list[1], level == kGen ? 2 * pairs : pairs);
      std::vector<int32_t> v(static_cast<std::size_t>(n));
      for (int32_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
      int32_t last = -1;
      for (int32_t k = 0; k < pairs; ++k) {
        const int32_t a = list[2 + 2 * k], b = list[3 + 2 * k];
        ASSERT_TRUE(a % 2 == 0 && b % 2 == 0 && a < b && a > last) << "pair " << k;
        last = a;
        std::swap(v[static_cast<std::size_t>(a / 2)], v[static_cast<std::size_t>(b / 2)]);
      }
      for (int32_t i = 0; i < n; ++i)
        EXPECT_EQ(static_cast<std::size_t>(v[static_cast<std::size_t>(i)]), rev(static_cast<std::size_t>(i), m));
    }
  });
}

// The short bit reversal kernels, orders 1 to 9 (fixed swaps up to 16 points,
// the list above): element k moves to rev(k), and twice is the identity.
TEST(LpdShortX87, ShortBitReversal) {
  for_each_x87_build([](int level) {
    for (int m = 1; m <= 9; ++m) {
      SCOPED_TRACE("order " + std::to_string(m));
      const prepared p(level, m, DFTI_ORDERED, 40);
      const int32_t n = p.r.dim_length;
      bvr_test::lp::check_bit_reversal<double>(m, [&](double* v) {
        bitrevs[level](v, &n, reinterpret_cast<const double*>(p.base));
      });
    }
  });
}

// The forward whole-vector kernels leave the data untouched for orders they
// do not serve.
TEST(LpdShortX87, ForwardSmallIgnoresOtherOrders) {
  for_each_x87_build([](int level) {
    for (const int32_t m : {0, 10}) {
      std::vector<double> v(2 * (std::size_t{1} << m));
      for (std::size_t i = 0; i < v.size(); ++i) v[i] = 0.25 * static_cast<double>(i) - 3.0;
      const std::vector<double> before = v;
      const double scale = 0.5, dummy[2] = {0.0, 0.0};
      if (level == kGen)
        bvr::gen::fft_pow2_fwd_small_z_gen(v.data(), &m, dummy, &scale);
      else
        bvr::sse::fft_pow2_fwd_small_z_sse(v.data(), &m, &scale);
      EXPECT_EQ(v, before) << "order " << m;
    }
  });
}

// p-th element of the result holds element rev(p) of v.
std::vector<cld> scrambled(const std::vector<cld>& v, int m) {
  std::vector<cld> out(v.size());
  for (std::size_t p = 0; p < v.size(); ++p) out[p] = v[rev(p, m)];
  return out;
}

// The compute callbacks: orders 1 (whole vector) to 13 (one group of 16
// blocks), both directions, scrambled and ordered, scale 1 and another, in
// place and into a separate output, the table block at several positions in
// its line.
TEST(LpdShortX87, ComputeMatchesTheReference) {
  for_each_x87_build([](int level) {
    std::size_t cases = 0;
    for (const int m : compute_orders) {
      const std::size_t n = std::size_t{1} << m;
      const bvr_test::oracle_case& o = bvr_test::cached_oracle(n, 73u);
      for (const bool forward : {true, false})
        for (const int32_t ordering : {DFTI_ORDERED, DFTI_BACKWARD_SCRAMBLED})
          for (const double scale : {1.0, 0.375})
            for (const bool in_place : {true, false}) {
              const bool ordered = ordering == DFTI_ORDERED;
              SCOPED_TRACE("order " + std::to_string(m) + (forward ? " forward" : " backward") +
                           (ordered ? " ordered" : " scrambled") + " scale " + std::to_string(scale) +
                           (in_place ? " in place" : " out of place"));
              static const std::size_t shifts[4] = {0, 8, 24, 40};
              prepared p(level, m, ordering, shifts[cases++ % 4]);
              (forward ? p.r.forward_scale_d : p.r.backward_scale_d) = scale;
              const std::vector<double> input =
                  bvr_test::to_interleaved<double>(forward || ordered ? o.x : scrambled(o.x, m));
              const std::vector<cld> want = forward ? (ordered ? o.fwd : scrambled(o.fwd, m)) : o.inv;
              std::vector<double> a = input, b(input.size(), -3.0);
              double* const out = in_place ? a.data() : b.data();
              ASSERT_EQ((forward ? forward_builds : backward_builds)[level](a.data(), out, &p.r, nullptr), 0);
              if (!in_place) {
                EXPECT_EQ(a, input) << "the input was written";
              }
              const long double err = bvr_test::rel_rms_error(out, want, scale);
              EXPECT_LE(err, bvr_test::accuracy_bound<double>(n)) << "relative RMS error " << static_cast<double>(err);
            }
    }
  });
}

}  // namespace
