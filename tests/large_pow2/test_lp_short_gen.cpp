// The generic build's single-precision short orders (L <= 14), which run
// under every processor level and are therefore tested once per run:
// - the table block's short layout from fft_pow2_twiddles_c_gen, at several
//   block misalignments: every twiddle against the long-double root rounded
//   once, the swap pair list against the brute-force list, nothing written
//   past the block's size;
// - the compute callbacks dft_pow2_forward_c_gen / dft_pow2_backward_c_gen on
//   a record and block of every order 1 .. 14, both directions, scrambled and
//   ordered, scale 1 and others, in place and with a separate output, on data
//   aligned to its element only, against the long-double reference (the
//   block's unwritten bytes hold NaNs, so reading one shows in the result);
// - the short bit reversal for n = 1 .. 16384: element k moves to rev_L(k),
//   twice is the identity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "large_pow2/dft_pow2_compute.h"
#include "large_pow2/lp_short_gen.h"
#include "large_pow2/pow2_desc_tables.h"
#include "records/dft_descriptor.h"
#include "tests/large_pow2/lp_reference.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;
namespace gen = bvr::gen;
namespace lp = bvr_test::lp;

#ifdef BVR_LP_SHORT_GEN_QUICK
const std::vector<int32_t> kOrders = {1, 2, 3, 4, 7, 11};
constexpr int32_t kMaxBitrevOrder = 11;
#else
const std::vector<int32_t> kOrders = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int32_t kMaxBitrevOrder = 14;
#endif

// ---------------------------------------------------------------------------
// The table layout.

// w^e of N points, (cos 2 pi e/N, -sin 2 pi e/N), in long double from the
// angle measured from the nearest quarter turn, so values near zero keep
// their relative accuracy and the zeros are exact.
void ref_root(int64_t N, int64_t e, long double& re, long double& im) {
  const int64_t a = ((e % N) + N) % N;
  const int64_t k = (a + N / 8) / (N / 4);
  const long double phi =
      2.0L * std::acos(-1.0L) * static_cast<long double>(a - k * (N / 4)) / static_cast<long double>(N);
  const long double c = std::cos(phi), s = std::sin(phi);
  const long double cs[4][2] = {{c, s}, {-s, c}, {-c, -s}, {s, -c}};
  re = cs[k % 4][0];
  im = -cs[k % 4][1];
}

// A run of a twiddle table: entry entry0 + t holds w^(mult t).
struct twiddle_region {
  const char* what;
  int64_t entry0;  // table entry of t = 0
  int64_t mult;    // the entry holds w^(mult t)
};

std::vector<int32_t> brute_swap_list(int32_t m) {
  const int64_t n = int64_t{1} << m;
  std::vector<int32_t> w = {0, 0};
  for (int64_t i = 0; i < n; ++i) {
    const auto r = static_cast<int64_t>(lp::rev(static_cast<std::size_t>(i), m));
    if (i < r) {
      w.push_back(static_cast<int32_t>(2 * i));
      w.push_back(static_cast<int32_t>(2 * r));
    }
  }
  w[1] = static_cast<int32_t>(w.size() - 2);
  return w;
}

TEST(LpShortGenLayout, TwiddlesAndSwapListOfEveryShortOrder) {
  for (int32_t m = 0; m <= 14; ++m) {
    const int64_t n = int64_t{1} << m;
    for (const std::size_t shift : {0, 4, 12}) {
      SCOPED_TRACE("order " + std::to_string(m) + ", block " + std::to_string(shift) + " bytes off 64");
      const int64_t bytes = gen::fft_pow2_desc_bytes_c_gen(m);
      canary_buffer<unsigned char> buf(static_cast<std::size_t>(bytes), 64, shift);
      gen::fft_pow2_twiddles_c_gen(&m, buf.data());
      EXPECT_TRUE(buf.guards_intact()) << "written past the block";
      EXPECT_EQ(bvr::fft_pow2_desc_length_c(buf.data()), n);
      // The kernel base: the block address rounded down to 16, plus 16.
      const auto start = reinterpret_cast<std::uintptr_t>(buf.data());
      const unsigned char* const base = buf.data() + ((start & ~std::uintptr_t{15}) + 16 - start);
      const float* const table = reinterpret_cast<const float*>(base);

      // (region, N of its roots, entries t = 1 .. N/4 - 1)
      std::vector<std::pair<twiddle_region, int64_t>> regions;
      if (m >= 2 && m <= 10) {
        regions = {{{"w^t", 0, 1}, n}, {{"w^2t", n / 4, 2}, n}, {{"w^3t", n / 2, 3}, n}};
      } else if (m >= 11) {
        const int64_t b = n / 4;  // 2n bytes, in complex entries
        regions = {{{"quarter w^t", 0, 1}, n},
                   {{"1024-point w^t", b, 1}, 1024},
                   {{"1024-point w^2t", b + 256, 2}, 1024},
                   {{"1024-point w^3t", b + 512, 3}, 1024}};
      }
      for (const auto& [r, N] : regions) {
        int64_t bad = 0;
        std::string first;
        for (int64_t t = 1; t < N / 4; ++t) {
          long double re, im;
          ref_root(N, r.mult * t, re, im);
          const float* got = table + 2 * (r.entry0 + t);
          if (!bvr_test::lp::rounded_once(got[0], re) || !bvr_test::lp::rounded_once(got[1], im)) {
            if (bad++ == 0) first = "t = " + std::to_string(t) + ": got " + std::to_string(got[0]) + ", " +
                                    std::to_string(got[1]);
          }
        }
        EXPECT_EQ(bad, 0) << r.what << ", first " << first;
      }

      if (n >= 32) {
        const int32_t* words = reinterpret_cast<const int32_t*>(base + 8 * n);
        const std::vector<int32_t> want = brute_swap_list(m);
        // 2P words: the n indices less the 2^ceil(L/2) that are their own reversal.
        EXPECT_EQ(want[1], n - (int64_t{1} << ((m + 1) / 2)));
        EXPECT_EQ(std::vector<int32_t>(words, words + want.size()), want) << "swap pair list";
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The compute path.

// A record of order m and its block, built in storage whose other bytes are
// NaN patterns, the block 4 bytes past a 16-byte boundary.
struct short_dimension {
  dft_descriptor_rec rec{};
  std::vector<float> storage;
  short_dimension(int32_t m, int32_t ordering, float scale) {
    rec.dim_length = int32_t{1} << m;
    rec.log2_length = m;
    rec.ordering = ordering;
    rec.forward_scale_s = scale;
    rec.backward_scale_s = scale;
    storage.assign(static_cast<std::size_t>(gen::fft_pow2_desc_bytes_c_gen(m)) / sizeof(float) + 8,
                   std::numeric_limits<float>::quiet_NaN());
    const auto raw = reinterpret_cast<std::uintptr_t>(storage.data());
    float* const block = storage.data() + ((16 - raw % 16) % 16 + 4) / sizeof(float);
    gen::fft_pow2_twiddles_c_gen(&rec.log2_length, block);
    rec.pow2_table_c = block;
  }
};

struct compute_case {
  const char* what;
  bool forward;
  int32_t ordering;
  float scale;  // 0: 1/n
  bool separate_output;
  std::size_t offset;  // bytes of the vector past a 16-byte boundary
};

const compute_case kCases[] = {
    {"forward, scrambled", true, DFTI_BACKWARD_SCRAMBLED, 1.0f, false, 0},
    {"forward, scrambled, scale 0.5, separate output", true, DFTI_BACKWARD_SCRAMBLED, 0.5f, true, 4},
    {"forward, ordered, scale 1/n", true, DFTI_ORDERED, 0.0f, false, 8},
    {"forward, ordered, separate output", true, DFTI_ORDERED, 1.0f, true, 0},
    {"backward, scrambled, scale 1/n, separate output", false, DFTI_BACKWARD_SCRAMBLED, 0.0f, true, 8},
    {"backward, scrambled", false, DFTI_BACKWARD_SCRAMBLED, 1.0f, false, 4},
    {"backward, ordered, scale 3", false, DFTI_ORDERED, 3.0f, false, 0},
    {"backward, ordered, separate output", false, DFTI_ORDERED, 1.0f, true, 12},
};

TEST(LpShortGenCompute, EveryOrderDirectionOrderingAndPlacementMatchesTheReference) {
  for (const int32_t m : kOrders) {
    const std::size_t n = std::size_t{1} << m;
    const std::vector<cld> x = bvr_test::random_complex(n, 31u + static_cast<unsigned>(m));
    const std::vector<float> natural = bvr_test::to_interleaved<float>(x);
    const lp::reference fwd_ref(x, -1), bwd_ref(x, +1);
    for (const compute_case& c : kCases) {
      SCOPED_TRACE(std::string(c.what) + ", order " + std::to_string(m));
      const float scale = c.scale == 0.0f ? 1.0f / static_cast<float>(n) : c.scale;
      short_dimension d(m, c.ordering, scale);
      const bool scrambled = c.ordering != DFTI_ORDERED;
      // Scrambled backward input is x in bit-reversed order.
      canary_buffer<float> in(2 * n, 16, c.offset), out(2 * n, 16, c.offset);
      for (std::size_t p = 0; p < n; ++p) {
        const std::size_t src = !c.forward && scrambled ? lp::rev(p, m) : p;
        std::memcpy(in.data() + 2 * p, &natural[2 * src], 2 * sizeof(float));
      }
      const std::vector<float> in_before(in.data(), in.data() + 2 * n);
      float* const result = c.separate_output ? out.data() : in.data();
      const auto f = c.forward ? gen::dft_pow2_forward_c_gen : gen::dft_pow2_backward_c_gen;
      ASSERT_EQ(f(in.data(), result, &d.rec, nullptr), DFTI_NO_ERROR);
      // Forward scrambled output holds bin b at position rev_L(b).
      const bool bit_reversed_out = c.forward && scrambled;
      const lp::reference& ref = c.forward ? fwd_ref : bwd_ref;
      const long double err =
          ref.error([&](std::size_t b) { return lp::element(result, bit_reversed_out ? lp::rev(b, m) : b); }, scale);
      EXPECT_LE(err, bvr_test::accuracy_bound<float>(n)) << "relative RMS error " << static_cast<double>(err);
      EXPECT_TRUE(in.guards_intact() && out.guards_intact());
      if (c.separate_output) {
        EXPECT_EQ(std::vector<float>(in.data(), in.data() + 2 * n), in_before) << "the input was written";
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The short bit reversal, from the block of its length.

TEST(LpShortGenBitrev, EveryLengthMovesEachElementToItsReversal) {
  for (int32_t m = 0; m <= kMaxBitrevOrder; ++m) {
    SCOPED_TRACE("order " + std::to_string(m));
    const short_dimension d(m, DFTI_ORDERED, 1.0f);
    const float* const base = reinterpret_cast<const float*>(gen::fft_pow2_desc_base_gen(d.rec.pow2_table_c));
    const int32_t unused = -1;
    lp::check_bit_reversal<float>(
        m, [&](float* v) { gen::fft_pow2_bitrev_small_c_gen(v, &d.rec.dim_length, &unused, base); });
  }
}

}  // namespace
