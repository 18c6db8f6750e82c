// Tables of the split power-of-two orders, the small cases (also run on the
// 32-bit builds): the split tables of every build and the level chains they
// give, the sizers' examples and their 64-bit counts, the split bit-reversal
// table, the SSE blocks combine tables, and specs of the smaller split orders
// checked table by table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/engine_pow2_split_tables/split_tables_support.h"

namespace {

using namespace split_test;

// ---------------------------------------------------------------------------
// Split tables.

// The split and column-group tables of every build, orders 9 to 30 (the
// entries for 31 and 32 are 0).
TEST(SplitTables, ValuesOfEveryBuild) {
  struct expect_rec {
    const split_rec* table;
    int build;
    int s[22], g[22];
  };
  // clang-format off
  const expect_rec rows[] = {
    {kSplitC, 3, {0,0,0,0,0,0,0,0,3,4,4,4,5,8,8,8,8,8,8,8,8,8}, {0,0,0,0,0,0,0,0,9,10,10,10,13,15,15,15,15,15,15,15,15,15}},
    {kSplitC, 4, {0,0,0,0,0,0,0,0,3,4,4,4,5,8,8,8,8,8,8,8,8,8}, {0,0,0,0,0,0,0,0,9,10,10,10,13,15,15,15,15,15,15,15,15,15}},
    {kSplitC, 2, {0,0,0,0,0,0,0,4,4,4,5,6,6,8,8,8,8,8,8,8,8,8}, {0,0,0,0,0,0,0,9,10,10,13,13,13,14,14,14,14,14,14,14,14,14}},
    {kSplitC, 1, {0,0,0,0,5,6,7,8,8,8,10,10,10,10,8,8,10,10,10,10,10,10}, {}},
    {kSplitC, 0, {0,0,0,0,5,6,7,8,8,8,10,10,10,10,8,8,10,10,10,10,10,10}, {}},
    {kSplitZ, 3, {0,0,0,0,0,0,4,4,4,4,6,6,8,8,8,8,8,8,8,8,8,8}, {0,0,0,0,0,0,8,10,10,10,13,13,14,14,14,14,14,14,14,14,14,14}},
    {kSplitZ, 4, {0,0,0,0,0,0,0,0,6,6,6,6,8,8,8,8,8,8,8,8,8,8}, {0,0,0,0,0,0,0,0,10,10,10,10,13,13,13,13,13,13,13,13,13,13}},
    {kSplitZ, 2, {0,0,0,0,0,4,4,4,4,5,6,7,8,4,5,6,7,8,8,8,8,8}, {0,0,0,0,0,8,8,10,10,12,13,13,13,10,12,13,13,13,13,13,13,13}},
    {kSplitZ, 1, {0,0,0,4,5,6,7,7,8,9,9,9,8,8,9,9,9,9,9,9,9,9}, {}},
    {kSplitZ, 0, {0,0,0,4,5,6,7,7,8,9,9,9,8,8,9,9,9,9,9,9,9,9}, {}},
  };
  // clang-format on
  for (const expect_rec& r : rows) {
    const split_rec& k = r.table[r.build];
    SCOPED_TRACE(::testing::Message() << kBuildNames[r.build] << (r.table == kSplitC ? " single" : " double"));
    for (int order = 9; order <= 30; ++order) {
      EXPECT_EQ(k.s(order), r.s[order - 9]) << order;
      EXPECT_EQ(k.g(order), r.g[order - 9]) << order;
    }
    for (int order = 31; order <= 32; ++order) {
      EXPECT_EQ(k.s(order), 0);
      EXPECT_EQ(k.g(order), 0);
    }
  }
}

// What the drivers and kernels rely on: in the SIMD builds every order from
// the entry order on is split and its deeper rows are too, a column group is
// whole 64-byte runs (K a multiple of 8 single / 4 double) no wider than a
// row; in the SSE and generic builds only the two lowest orders (11, 12
// single; 10, 11 double) take the blocks path, and a split level has at least
// four columns and rows.
TEST(SplitTables, InvariantsTheKernelsRelyOn) {
  for (int b = 0; b < 5; ++b) {
    for (int p = 0; p < 2; ++p) {
      const split_rec& k = p == 0 ? kSplitC[b] : kSplitZ[b];
      SCOPED_TRACE(::testing::Message() << kBuildNames[b] << (p == 0 ? " single" : " double"));
      for (int order = k.entry; order <= 30; ++order) {
        SCOPED_TRACE(order);
        const chain_rec c = chain_of(k, order);
        if (k.simd) {
          ASSERT_FALSE(c.blocks);
          ASSERT_FALSE(c.levels.empty());
          for (const level_rec& lv : c.levels) {
            const int kbits = k.g(lv.order) - lv.s;
            EXPECT_GE(kbits, p == 0 ? 3 : 2);
            EXPECT_LE(k.g(lv.order), lv.order);
            EXPECT_GE(lv.s, 3);
          }
          EXPECT_LE(c.leaf_order, k.leaf);
          EXPECT_GE(c.leaf_order, 4);
        } else {
          const bool blocks_top = order < k.entry + 2;
          EXPECT_EQ(k.s(order) == 0, blocks_top);
          for (const level_rec& lv : c.levels) {
            EXPECT_GE(lv.s, 4);
            EXPECT_GE(lv.order - lv.s, 4);
          }
          if (c.blocks) {
            EXPECT_TRUE(c.leaf_order == k.entry || c.leaf_order == k.entry + 1);
          }
        }
      }
    }
  }
}

// How many split levels each order takes. The table decides: SSE2 double
// orders 22 to 26 take two levels (22 -> 18 -> rows of 13), and three occur
// only at double order 30 (SSE2: 30 -> 22 -> 18 -> 13; SSE and generic:
// 30 -> 21 -> 13 -> 8), which is too large to create.
TEST(SplitTables, LevelChains) {
  const chain_rec sse2_22 = chain_of(kSplitZ[2], 22);
  ASSERT_EQ(sse2_22.levels.size(), 2u);
  EXPECT_EQ(sse2_22.levels[1].order, 18);
  EXPECT_EQ(sse2_22.leaf_order, 13);
  for (int order = 22; order <= 26; ++order) EXPECT_EQ(chain_of(kSplitZ[2], order).levels.size(), 2u) << order;
  const chain_rec sse2_30 = chain_of(kSplitZ[2], 30);
  ASSERT_EQ(sse2_30.levels.size(), 3u);
  EXPECT_EQ(sse2_30.levels[1].order, 22);
  EXPECT_EQ(sse2_30.levels[2].order, 18);
  EXPECT_EQ(sse2_30.leaf_order, 13);
  for (int b : {0, 1}) {
    const chain_rec c = chain_of(kSplitZ[b], 30);
    ASSERT_EQ(c.levels.size(), 3u);
    EXPECT_EQ(c.levels[1].order, 21);
    EXPECT_EQ(c.levels[2].order, 13);
    EXPECT_EQ(c.leaf_order, 8);
  }
  // Every other order of every build: at most two levels.
  for (int b = 0; b < 5; ++b)
    for (const split_rec* t : {kSplitC, kSplitZ})
      for (int order = t[b].entry; order < 30; ++order) EXPECT_LE(chain_of(t[b], order).levels.size(), 2u) << order;
  // Blocks-path rows in the SSE and generic builds: single 21 and 22, double
  // 19, 20, 28 and 29.
  for (int b : {0, 1}) {
    for (int order = 11; order <= 30; ++order) {
      const chain_rec c = chain_of(kSplitC[b], order);
      EXPECT_EQ(c.blocks && !c.levels.empty(), order == 21 || order == 22) << order;
    }
    for (int order = 10; order <= 30; ++order) {
      const chain_rec c = chain_of(kSplitZ[b], order);
      EXPECT_EQ(c.blocks && !c.levels.empty(), order == 19 || order == 20 || order == 28 || order == 29) << order;
    }
  }
}

// ---------------------------------------------------------------------------
// Sizers.

TEST(SplitSizer, Examples) {
  struct row {
    int build;
    bool single;
    int32_t order;
    int64_t table, init, work;
  };
  const row rows[] = {
      {3, true, 17, (1 << 20) + (1 << 17) + 32, 0, 131072},                 // s = 3, rows of 14
      {3, true, 18, (1 << 21) + (1 << 17) + 32, 0, 131072},                 // above the 65536 floor
      {2, true, 17, (1 << 20) + (1 << 16) + 32, 0, 65536},                  // rows of 13: exactly the floor
      {2, false, 14, (1 << 18) + (1 << 14) + 32, 0, 16384},                 // s = 4, rows of 10
      {1, true, 11, (1 << 14) + 32, 0, 8192},                               // blocks path
      {0, true, 11, 12320, 0, 0},                                           // blocks path
      {1, true, 13, (1 << 16) + (1 << 11) + (1 << 8) + (1 << 6), 1088, 2048},
      {0, true, 13, (1 << 16) + (1 << 11) + (1 << 8) + (1 << 6), 1088, 1024},
      {1, false, 12, (1 << 16) + (1 << 12) + (1 << 8) + (1 << 6), 1056, 1024},
  };
  for (const row& r : rows) {
    if (r.build > top_build()) continue;
    SCOPED_TRACE(::testing::Message() << kBuildNames[r.build] << (r.single ? " single " : " double ") << r.order);
    const size3 z = split_size(r.single ? kSizeSplitC[r.build] : kSizeSplitZ[r.build], r.order);
    EXPECT_EQ(z.table, r.table);
    EXPECT_EQ(z.init, r.init);
    EXPECT_EQ(z.work, r.work);
  }
}

// Sizes are 64-bit counts: order 30 is counted exactly, far beyond the 32-bit
// range, and the engine refuses such orders with -9 (size query, init in
// caller memory, heap create) from single order 28 and double order 27 on.
TEST(SplitSizer, SixtyFourBitCountsAndTheRangeRefusal) {
  if (top_build() >= 3) {
    const size3 z = split_size(kSizeSplitC[3], 30);  // 30 -> 22 -> rows of 14
    EXPECT_EQ(z.table, (int64_t{1} << 33) + (int64_t{1} << 25) + (int64_t{1} << 17) + 32);
    EXPECT_EQ(z.work, int64_t{1} << 18);
  }
  {
    const size3 z = split_size(kSizeSplitZ[0], 30);  // three levels: 30 -> 21 -> 13 -> rows of 8
    const int64_t level = (int64_t{1} << 34) + (int64_t{1} << 25) + (int64_t{1} << 17);
    const int64_t columns = ceil32(513 * 16) + ceil32(257 * 16) + ceil32(33 * 16);
    EXPECT_EQ(z.table, ceil32(257 * 16) + level + columns);
    EXPECT_EQ(z.init, (ceil32(516) + 512 * 64) + (ceil32(260) + 256 * 64) + (ceil32(36) + 32 * 64));
    EXPECT_EQ(z.work, 512 * 64);
  }
  std::vector<unsigned char> memory(4096, 0xEE), scratch(4096);
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    int32_t s = -1, i = -1, w = -1;
    EXPECT_EQ(fns<float>::size(b)(27, 8, 0, &s, &i, &w), 0);
    EXPECT_GT(s, 1 << 30);
    EXPECT_EQ(fns<float>::size(b)(28, 8, 0, &s, &i, &w), bvr::fft_sts_no_memory);
    EXPECT_EQ(fns<double>::size(b)(26, 8, 0, &s, &i, &w), 0);
    EXPECT_EQ(fns<double>::size(b)(27, 8, 0, &s, &i, &w), bvr::fft_sts_no_memory);
    // An init in caller memory refuses the same orders before it builds a
    // table (the memory here is far too small for one).
    bvr::fft_pow2_spec* spec = nullptr;
    EXPECT_EQ(fns<float>::init(b)(&spec, 28, 8, 0, memory.data(), scratch.data()), bvr::fft_sts_no_memory);
    EXPECT_EQ(fns<double>::init(b)(&spec, 27, 8, 0, memory.data(), scratch.data()), bvr::fft_sts_no_memory);
    EXPECT_EQ(spec, nullptr);
    for (std::size_t k = 512; k < memory.size(); ++k) ASSERT_EQ(memory[k], 0xEE) << k;
  }
}

// ---------------------------------------------------------------------------
// Split bit-reversal table and the SSE blocks combine tables.

TEST(SplitOrderTables, SplitBitReversalTable) {
  aligned_bytes buffer(4 * 4096);
  auto* t = static_cast<int32_t*>(buffer.get());
  for (int k = 0; k < 4096; ++k) t[k] = -1;
  // Order 18, b = 6: 64 partner words rev_6(k) * 64, then the 12-bit pair table.
  void* end = bvr::fft_bitrev_table_split_sse3(18, 6, t);
  const int32_t head[] = {0, 2048, 1024, 3072, 512, 2560};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(t[k], head[k]) << k;
  std::vector<int32_t> pairs(2048, -1);
  bvr::fft_bitrev_pair_table(12, pairs.data());
  for (int k = 0; k < 1025; ++k) ASSERT_EQ(t[64 + k], pairs[static_cast<std::size_t>(k)]) << k;
  EXPECT_EQ(t[64 + 1025], -1);
  EXPECT_EQ(end, static_cast<void*>(t + 64 + 1025 + 7));  // 1089 words, rounded up to 32 bytes
  // The partner words of every tile count, against their definition.
  struct tc {
    int order, b;
  };
  for (const tc c : {tc{10, 5}, tc{12, 6}, tc{16, 5}, tc{17, 6}, tc{21, 5}}) {
    std::vector<int32_t> u(8192, -1);
    bvr::fft_bitrev_table_split_sse3(c.order, c.b, u.data());
    const int bits = c.order - 2 * c.b;
    for (int64_t k = 0; k < (int64_t{1} << bits); ++k)
      ASSERT_EQ(u[static_cast<std::size_t>(k)], bit_reverse(k, bits) << c.b) << c.order << " " << k;
  }
}

TEST(SplitOrderTables, SseBlocksCombineTables) {
  std::vector<float> sine((1 << 12) / 4 + 1 + 8);
  bvr::gen::fft_sine_table_c_gen(12, sine.data());
  aligned_bytes area(4 << 12);
  for (int32_t m : {11, 12}) {
    void* end = bvr::fft_twiddles_blocks_c_sse(m, sine.data(), 12, area.get());
    EXPECT_EQ(span(area.get(), end), 4 << m);
    twiddle_check tw(twiddle_tol<float>());
    check_combine(static_cast<const float*>(area.get()), m, true, tw);
    EXPECT_EQ(tw.bad, 0) << tw.where;
    EXPECT_EQ(tw.checked, m == 12 ? 1024 + 512 : 512);
  }
  // Order 10 and below: nothing written, the reserved room returned.
  aligned_bytes probe_buffer(4 << 10);
  auto* probe = static_cast<float*>(probe_buffer.get());
  for (int k = 0; k < 1024; ++k) probe[k] = 7.0f;
  void* end = bvr::fft_twiddles_blocks_c_sse(10, sine.data(), 12, probe);
  EXPECT_EQ(span(probe, end), 4 << 10);
  for (int k = 0; k < 1024; ++k) ASSERT_EQ(probe[k], 7.0f) << k;
}

// ---------------------------------------------------------------------------
// Specs of the smaller split orders, every build: the blocks path at the
// top, odd and even splits, the first orders of the SIMD builds.

template <class Real>
void small_specs() {
  for (int b = 0; b <= top_build(); ++b) {
    const split_rec& k = fns<Real>::split(b);
    // Up to 2^16 values the top level is checked whole, above it sampled.
    for (int32_t order = k.entry; order <= k.entry + 3 && order <= 17; ++order)
      check_split_spec<Real>(b, order, order <= 16 ? 1 : 7);
  }
}

TEST(SplitSpecs, SmallOrdersSingle) { small_specs<float>(); }
TEST(SplitSpecs, SmallOrdersDouble) { small_specs<double>(); }

}  // namespace
