// Tables of the split power-of-two orders, the large cases, in the build of
// the level the process runs at (the suite runs the program once per level):
// every split order up to single 2^20 / double 2^19 and the orders with
// blocks-path rows or two split levels up to single 2^24 / double 2^23,
// checked table by table; the depth slots of a three-level transform; heap
// creates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/engine_pow2_split_tables/split_tables_support.h"

namespace {

using namespace split_test;

// About 2^15 records of a top-level table are checked, all of them up to 2^16.
int64_t stride_for(int32_t order) { return order <= 16 ? 1 : (int64_t{1} << (order - 16)) + 1; }

// Every order from the entry order to `last_every`, then the larger orders
// that bring something new to this build: blocks-path rows, a second split
// level, the largest order kept here.
template <class Real>
void specs_of_the_running_build(int32_t last_every, int32_t largest) {
  const int b = run_build();
  const split_rec& k = fns<Real>::split(b);
  for (int32_t order = k.entry; order <= last_every; ++order) check_split_spec<Real>(b, order, stride_for(order));
  auto kind = [&](int32_t order) {
    const chain_rec c = chain_of(k, order);
    return c.blocks && !c.levels.empty() ? 3 : static_cast<int>(c.levels.size());
  };
  for (int32_t order = last_every + 1; order <= largest; ++order)
    if (order == largest || (kind(order) != kind(order - 1) && kind(order) >= 2))
      check_split_spec<Real>(b, order, stride_for(order));
}

// Single: SSE and generic blocks-path rows at 21, two levels from 23 (SSE2
// from 24: 24 -> 16 -> rows of 12).
TEST(SplitSpecsBig, SingleOrdersOfTheRunningBuild) { specs_of_the_running_build<float>(20, 24); }

// Double: SSE and generic blocks-path rows at 19 and 20, two levels from 21
// (21 -> 13 -> rows of 8), SSE2 from 22 (22 -> 18 -> rows of 13), SSE3 at 23
// (23 -> 15 -> rows of 11).
TEST(SplitSpecsBig, DoubleOrdersOfTheRunningBuild) { specs_of_the_running_build<double>(19, 23); }

// The lower levels of a three-level transform (double order 30 in the SSE2,
// SSE and generic builds, too large to create): the level builder called at
// depth 1 fills the slots of depths 1 and 2 and leaves depth 0 alone.
TEST(SplitSpecsBig, DepthSlotsOfAThreeLevelTransform) {
  const int b = run_build();
  if (b > 2) GTEST_SKIP() << "three-level orders: SSE2, SSE and generic double precision";
  const split_rec& k = kSplitZ[b];
  const chain_rec top = chain_of(k, 30);
  ASSERT_EQ(top.levels.size(), 3u);
  const int32_t order = top.levels[1].order;  // 22 (SSE2) or 21 (SSE, generic)
  const chain_rec below = chain_of(k, order);
  ASSERT_EQ(below.levels.size(), 2u);

  const size3 room = split_size(kSizeSplitZ[b], order);
  const sine_for<double> sine(b, order);
  aligned_bytes header(sizeof(bvr::fft_pow2_spec_d));
  auto* spec = static_cast<bvr::fft_pow2_spec_d*>(header.get());
  aligned_bytes area(room.table, 0xA5), scratch(std::max<int64_t>(room.init, 32));
  void* end = fns<double>::level(b)(reinterpret_cast<bvr::fft_pow2_spec*>(spec), order, sine.table, sine.order, 1,
                                    area.get(), scratch.get());
  EXPECT_LE(span(area.get(), end), room.table);
  EXPECT_GE(span(area.get(), end), room.table - 8192);  // what the radix-4 builders leave of their room
  EXPECT_EQ(int64_t{spec->work_bytes}, room.work);
  EXPECT_EQ(spec->level_twiddles[0], nullptr);
  EXPECT_EQ(spec->column_twiddles[0], nullptr);
  EXPECT_EQ(spec->level_twiddles[3], nullptr);
  EXPECT_EQ(spec->twiddles, area.get());
  twiddle_check tw(twiddle_tol<double>());
  for (int d = 1; d <= 2; ++d) {
    const level_rec lv = below.levels[static_cast<std::size_t>(d - 1)];
    SCOPED_TRACE(::testing::Message() << "depth " << d << " order " << lv.order);
    ASSERT_NE(spec->level_twiddles[d], nullptr);
    const auto* t = static_cast<const double*>(spec->level_twiddles[d]);
    if (k.simd) {
      check_simd_level(t, lv.order, lv.s, k.g(lv.order), d == 1 ? 17 : 1, tw);
    } else {
      ASSERT_NE(spec->column_twiddles[d], nullptr);
      EXPECT_LT(spec->column_twiddles[d], spec->level_twiddles[d]);
      check_gather_level(t, lv.order, lv.s, false, d == 1 ? 17 : 1, tw);
    }
  }
  // Depth 2 lies before depth 1 (deepest first).
  EXPECT_LT(spec->level_twiddles[2], spec->level_twiddles[1]);
  EXPECT_EQ(tw.bad, 0) << tw.where;
}

// Heap creates (the largest orders are checked in caller memory above): the
// block holds every table at 32-byte boundaries, the work query reports the
// sizer's work, the destroy releases it.
template <class Real>
void heap_create(int32_t order) {
  using create_fn = int32_t (*)(bvr::fft_pow2_spec**, int32_t, int32_t, int32_t);
  using free_fn = int32_t (*)(bvr::fft_pow2_spec*);
  const int b = run_build();
  const bool single = sizeof(Real) == 4;
  const create_fn creates_c[5] = BVR_BUILD_TABLE(fft_spec_create_c);
  const create_fn creates_z[5] = BVR_BUILD_TABLE(fft_spec_create_z);
  const free_fn frees_c[5] = BVR_BUILD_TABLE(fft_spec_free_c);
  const free_fn frees_z[5] = BVR_BUILD_TABLE(fft_spec_free_z);
  SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " " << fns<Real>::name << " order " << order);
  int32_t spec_bytes, init_bytes, work_bytes;
  ASSERT_EQ(fns<Real>::size(b)(order, bvr::fft_norm_fwd, 0, &spec_bytes, &init_bytes, &work_bytes), 0);
  bvr::fft_pow2_spec* handle = nullptr;
  ASSERT_EQ((single ? creates_c : creates_z)[b](&handle, order, bvr::fft_norm_fwd, 0), 0);
  const auto* spec = reinterpret_cast<const typename fns<Real>::spec_type*>(handle);
  const uintptr_t lo = reinterpret_cast<uintptr_t>(spec), hi = lo + static_cast<uintptr_t>(spec_bytes);
  EXPECT_EQ(lo % 32, 0u);
  EXPECT_EQ(spec->fwd_scale_flag, 1);
  EXPECT_EQ(spec->owns_memory, 1);
  const chain_rec chain = chain_of(fns<Real>::split(b), order);
  // The bit-reversal data stand right behind the header, the tables from the
  // table area on.
  EXPECT_EQ(static_cast<const void*>(spec->bitrev_table), static_cast<const void*>(spec + 1));
  std::vector<const void*> tables = {spec->twiddles};
  if (chain.blocks) tables.push_back(spec->combine_twiddles);
  for (std::size_t d = 0; d < chain.levels.size(); ++d) {
    tables.push_back(spec->level_twiddles[d]);
    if (!fns<Real>::split(b).simd) tables.push_back(spec->column_twiddles[d]);
  }
  for (const void* t : tables) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(t);
    EXPECT_EQ(a % 32, 0u);
    EXPECT_TRUE(a > lo && a < hi);
  }
  // The top level table ends inside the block.
  EXPECT_LE(reinterpret_cast<uintptr_t>(spec->level_twiddles[0]) + (static_cast<uintptr_t>(fns<Real>::e) << order), hi);
  int32_t queried = -1;
  EXPECT_EQ(fns<Real>::work_query(handle, &queried), 0);
  EXPECT_EQ(queried, work_bytes);
  EXPECT_EQ((single ? frees_c : frees_z)[b](handle), 0);
}

TEST(SplitSpecsBig, HeapCreates) {
  heap_create<float>(20);
  heap_create<double>(19);
}

}  // namespace
