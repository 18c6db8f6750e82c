// The tiled bit reversal of the SSE2, SSE3 and SSSE3 builds at small orders:
// one tile, two self-paired tiles, exchanged tile pairs; in place and copy,
// forward and inverse entries, aligned and 8-byte aligned arrays, against the
// index formula out[k] = in[rev_L(k)].
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tiled_support.h"

namespace {

using namespace tiled_test;
using bvr_test::canary_buffer;

// Orders 2b (one tile), 2b + 1 (tiles 0 and 1, both self-paired), 2b + 2
// (tiles 1 and 2 exchange) and 2b + 3 (three exchanged pairs), each at both
// array alignments and through both entries. Each run also shows that the
// in-place form stays inside the array and its two tile buffers, and that
// applying it twice restores the input.
template <class Real>
void check_inplace() {
  for (const auto& bld : builds<Real>()) {
    if (bld.level > top_build()) continue;
    const int b = bld.tile_bits;
    for (int order = 2 * b; order <= 2 * b + 3; ++order) {
      const int64_t n = int64_t{1} << order;
      const std::vector<int32_t> table = split_table(order, b);
      for (const std::size_t offset : {0, 8}) {
        for (const bool inverse : {false, true}) {
          SCOPED_TRACE(::testing::Message() << bld.name << " " << precision_name(Real{}) << " order " << order
                                            << " offset " << offset << (inverse ? " inverse" : " forward"));
          const auto run = inverse ? bld.inv : bld.fwd;
          canary_buffer<Real> data(static_cast<std::size_t>(2 * n), 16, offset);
          fill_pattern(data.data(), n);
          const std::vector<Real> input(data.data(), data.data() + 2 * n);
          const std::vector<Real> want = reversed(input.data(), order);
          auto work = work_buffer(2 * (static_cast<int32_t>(sizeof(Real)) * 2 << (2 * b)));

          run(data.data(), static_cast<int32_t>(n), table.data(), work.data());
          EXPECT_TRUE(same_elements(data.data(), want.data(), n));
          run(data.data(), static_cast<int32_t>(n), table.data(), work.data());
          EXPECT_TRUE(same_elements(data.data(), input.data(), n)) << "applied twice";
          EXPECT_TRUE(data.guards_intact()) << "write outside the array";
          EXPECT_TRUE(work.guards_intact()) << "write outside the two tile buffers";
        }
      }
    }
  }
}

TEST(TiledBitrev, InPlaceMatchesIndexFormula) {
  check_inplace<float>();
  check_inplace<double>();
}

// The copy forms (where a build has one): the destination gets the reversal,
// the source is left as it was, and only one tile buffer of work is used.
// Source and destination at every combination of 16- and 8-byte alignment.
template <class Real>
void check_copy() {
  for (const auto& bld : builds<Real>()) {
    if (bld.level > top_build() || bld.copy_fwd == nullptr) continue;
    const int b = bld.tile_bits;
    for (int order = 2 * b; order <= 2 * b + 3; ++order) {
      const int64_t n = int64_t{1} << order;
      const std::vector<int32_t> table = split_table(order, b);
      for (const std::size_t src_offset : {0, 8}) {
        for (const std::size_t dst_offset : {0, 8}) {
          for (const bool inverse : {false, true}) {
            SCOPED_TRACE(::testing::Message() << bld.name << " " << precision_name(Real{}) << " order " << order
                                              << " src offset " << src_offset << " dst offset " << dst_offset
                                              << (inverse ? " inverse" : " forward"));
            const auto run = inverse ? bld.copy_inv : bld.copy_fwd;
            canary_buffer<Real> src(static_cast<std::size_t>(2 * n), 16, src_offset);
            canary_buffer<Real> dst(static_cast<std::size_t>(2 * n), 16, dst_offset);
            fill_pattern(src.data(), n);
            for (int64_t i = 0; i < 2 * n; ++i) dst.data()[i] = Real(-7);
            const std::vector<Real> input(src.data(), src.data() + 2 * n);
            const std::vector<Real> want = reversed(input.data(), order);
            auto work = work_buffer(static_cast<int32_t>(sizeof(Real)) * 2 << (2 * b));

            run(src.data(), dst.data(), static_cast<int32_t>(n), table.data(), work.data());
            EXPECT_TRUE(same_elements(dst.data(), want.data(), n));
            EXPECT_TRUE(same_elements(src.data(), input.data(), n)) << "source changed";
            EXPECT_TRUE(dst.guards_intact() && src.guards_intact()) << "write outside the arrays";
            EXPECT_TRUE(work.guards_intact()) << "write outside one tile buffer";
          }
        }
      }
    }
  }
}

TEST(TiledBitrev, CopyMatchesIndexFormulaAndKeepsSource) {
  check_copy<float>();
  check_copy<double>();
}

// The in-tile permutation on its own: the 2b-bit reversal of a buffer, also
// when the buffer is only 8-byte aligned (the drivers' work buffers always are
// 16-byte aligned, so nothing else reaches that path). For 2b = 10, element 1
// and element 512 exchange, 0 and 1023 stay, index 2 moves to 256.
template <class Real>
void check_tile_permutation() {
  for (const auto& bld : builds<Real>()) {
    if (bld.level > top_build()) continue;
    const int bits = 2 * bld.tile_bits;
    const int64_t count = int64_t{1} << bits;
    const std::vector<int32_t> table = split_table(bits, bld.tile_bits);  // one tile: partner word 0
    for (const std::size_t offset : {0, 8}) {
      SCOPED_TRACE(::testing::Message() << bld.name << " " << precision_name(Real{}) << " offset " << offset);
      canary_buffer<Real> buf(static_cast<std::size_t>(2 * count), 16, offset);
      fill_pattern(buf.data(), count);
      const std::vector<Real> want = reversed(buf.data(), bits);
      bld.tile_perm(buf.data(), static_cast<int32_t>(count), table.data() + 1);
      EXPECT_TRUE(same_elements(buf.data(), want.data(), count));
      EXPECT_TRUE(buf.guards_intact());
      if (bits == 10) {
        EXPECT_EQ(buf.data()[2 * 1], Real(512));
        EXPECT_EQ(buf.data()[2 * 512], Real(1));
        EXPECT_EQ(buf.data()[2 * 1023], Real(1023));
        EXPECT_EQ(buf.data()[2 * 256], Real(2));
      }
    }
  }
}

TEST(TiledBitrev, InTilePermutationReversesTheTileIndex) {
  check_tile_permutation<float>();
  check_tile_permutation<double>();
}

// Below one tile the tile count is 0: the array is left untouched.
TEST(TiledBitrev, BelowOneTileNothingMoves) {
  const int32_t table[1] = {0};
  for (const auto& bld : kSingle) {
    if (bld.level > top_build()) continue;
    const int64_t n = int64_t{1} << (2 * bld.tile_bits - 1);
    std::vector<float> data(static_cast<std::size_t>(2 * n));
    fill_pattern(data.data(), n);
    const std::vector<float> input = data;
    auto work = work_buffer(0);
    bld.fwd(data.data(), static_cast<int32_t>(n), table, work.data());
    EXPECT_TRUE(same_elements(data.data(), input.data(), n)) << bld.name;
    EXPECT_TRUE(work.guards_intact()) << bld.name;
  }
}

}  // namespace
