// Large double-precision power-of-two kernels of the SSE2, SSE3 and SSSE3
// builds, every one of these builds the processor runs, composed in the order
// of the compute functions (lpd_kernels_simd.h) for every order from 14 up:
// forward against the long-double reference in bit-reversed order, backward
// from bit-reversed input, with and without a scale, on aligned vectors and on
// vectors 8 bytes past a 16-byte boundary (the same bits either way), nothing
// written outside the vector nor into the table block; the bit reversal on
// its own against the brute-force permutation. Each build reads the table
// block that its own builder fills.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "large_pow2/lpd_kernels_simd.h"
#include "large_pow2/pow2_desc_tables.h"
#include "services/serv_cpu.h"
#include "tests/large_pow2/pow2_kernel_cases.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::rev_bits;

#ifdef BVR_LPD_QUICK
constexpr int kMaxOrder = 15;
#else
constexpr int kMaxOrder = 20;
#endif

// The kernels of one build.
struct kernels {
  const char* name;
  int level;
  decltype(&bvr::sse2::fft_pow2_fwd_pass8192_z_sse2) fwd_pass8192;
  decltype(&bvr::sse2::fft_pow2_fwd_pass512_first_z_sse2) fwd_pass512_first;
  decltype(&bvr::sse2::fft_pow2_fwd_pass512_z_sse2) fwd_pass512;
  decltype(&bvr::sse2::fft_pow2_fwd_block512_first_z_sse2) fwd_block512_first;
  decltype(&bvr::sse2::fft_pow2_fwd_block512_z_sse2) fwd_block512;
  decltype(&bvr::sse2::fft_pow2_bwd_block512_first_z_sse2) bwd_block512_first;
  decltype(&bvr::sse2::fft_pow2_bwd_block512_z_sse2) bwd_block512;
  decltype(&bvr::sse2::fft_pow2_bwd_pass512_first_z_sse2) bwd_pass512_first;
  decltype(&bvr::sse2::fft_pow2_bwd_pass512_z_sse2) bwd_pass512;
  decltype(&bvr::sse2::fft_pow2_bwd_pass8192_z_sse2) bwd_pass8192;
  decltype(&bvr::sse2::fft_bitrev_large_z_sse2) bitrev;
  decltype(&bvr::sse2::fft_pow2_twiddles_z_sse2) twiddles;
  decltype(&bvr::sse2::fft_pow2_desc_bytes_z_sse2) desc_bytes;
  decltype(&bvr::sse2::fft_pow2_desc_base_sse2) desc_base;
};
#define LPD_KERNELS(b, lv)                                                                                  \
  kernels {                                                                                                 \
    #b, lv, &bvr::b::fft_pow2_fwd_pass8192_z_##b, &bvr::b::fft_pow2_fwd_pass512_first_z_##b,                \
        &bvr::b::fft_pow2_fwd_pass512_z_##b, &bvr::b::fft_pow2_fwd_block512_first_z_##b,                    \
        &bvr::b::fft_pow2_fwd_block512_z_##b, &bvr::b::fft_pow2_bwd_block512_first_z_##b,                   \
        &bvr::b::fft_pow2_bwd_block512_z_##b, &bvr::b::fft_pow2_bwd_pass512_first_z_##b,                     \
        &bvr::b::fft_pow2_bwd_pass512_z_##b, &bvr::b::fft_pow2_bwd_pass8192_z_##b,                          \
        &bvr::b::fft_bitrev_large_z_##b, &bvr::b::fft_pow2_twiddles_z_##b, &bvr::b::fft_pow2_desc_bytes_z_##b, \
        &bvr::b::fft_pow2_desc_base_##b                                                                     \
  }
const kernels kBuilds[] = {LPD_KERNELS(sse2, 2), LPD_KERNELS(sse3, 3), LPD_KERNELS(ssse3, 4)};

// The builds this processor runs.
std::vector<const kernels*> runnable_builds() {
  std::vector<const kernels*> out;
  for (const kernels& k : kBuilds)
    if (k.level <= bvr::serv_cpu_level_from_cpuid()) out.push_back(&k);
  return out;
}

// A table block of order m built by the build's own builder, at an address
// that is not a multiple of 64 (the kernel base then lies inside it), with a
// copy of its bytes to show that the kernels never write it.
struct table_block {
  std::vector<unsigned char> storage, snapshot;
  const double* base;
  table_block(const kernels& k, int m) {
    const int32_t order = m;
    storage.assign(static_cast<size_t>(k.desc_bytes(order)) + 64, 0);
    void* block = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) + 24;
    k.twiddles(&order, block);
    base = reinterpret_cast<const double*>(k.desc_base(block));
    snapshot = storage;
  }
  // The pass table T = B + 12n bytes.
  const double* pairs(int64_t n) const { return base + 3 * n / 2; }
  bool unchanged() const { return storage == snapshot; }
};
const table_block& block_of(const kernels& k, int m) {
  static std::map<std::pair<int, int>, std::unique_ptr<table_block>> cache;
  std::unique_ptr<table_block>& b = cache[{k.level, m}];
  if (!b) b = std::make_unique<table_block>(k, m);
  return *b;
}

// The forward and backward kernel sequences of the compute functions.
void forward(const kernels& k, double* v, int m, const table_block& t, double scale) {
  const int32_t n = int32_t{1} << m, groups = n / 8192, group_len = 8192, block_len = 512, width = 128;
  const int32_t whole = m - 13, group_levels = 4, block_levels = 9;
  k.fwd_pass8192(v, &n, t.pairs(n), &width, &whole, &scale);
  k.fwd_pass512_first(v, &group_len, t.pairs(n), &width, &group_levels);
  k.fwd_block512_first(v, &block_len, t.base, &block_levels);
  for (int32_t j = 1; j < 16; ++j) k.fwd_block512(v + 2 * 512 * j, &block_len, t.base, &block_levels, &j);
  for (int32_t g = 1; g < groups; ++g) {
    double* const vg = v + 2 * static_cast<ptrdiff_t>(8192) * g;
    k.fwd_pass512(vg, &group_len, t.pairs(n), &width, &group_levels, &g);
    for (int32_t j = 0; j < 16; ++j) {
      const int32_t block = 16 * g + j;
      k.fwd_block512(vg + 2 * 512 * j, &block_len, t.base, &block_levels, &block);
    }
  }
}
void backward(const kernels& k, double* v, int m, const table_block& t, double scale) {
  const int32_t n = int32_t{1} << m, groups = n / 8192, piece_len = 8192, block_len = 512, width = 128;
  const int32_t whole = m - 13, group_levels = 4, block_levels = 9;
  k.bwd_block512_first(v, &block_len, t.base, &block_levels);
  for (int32_t j = 1; j < 16; ++j) k.bwd_block512(v + 2 * 512 * j, &block_len, t.base, &block_levels, &j);
  k.bwd_pass512_first(v, &block_len, t.pairs(n), &width, &group_levels);
  for (int32_t g = 1; g < groups; ++g) {
    double* const vg = v + 2 * static_cast<ptrdiff_t>(8192) * g;
    for (int32_t j = 0; j < 16; ++j) {
      const int32_t block = 16 * g + j;
      k.bwd_block512(vg + 2 * 512 * j, &block_len, t.base, &block_levels, &block);
    }
    k.bwd_pass512(vg, &block_len, t.pairs(n), &width, &group_levels, &g);
  }
  k.bwd_pass8192(v, &piece_len, t.pairs(n), &width, &whole, &scale);
}

struct transform_case {
  int m;
  double scale;
  size_t offset;  // bytes past a 64-byte boundary: 0 or 8
};
// Orders 14 (one radix-2 level across the groups), 15 (one radix-4 step), 16
// (both, with pass pair 1) and up.
std::vector<transform_case> transform_cases() {
  const std::vector<transform_case> all = {{14, 1.0, 0},  {14, 0.5, 8},          {15, 1.0, 8},
                                           {15, 0.25, 0}, {16, 1.0 / 65536, 8}, {17, 1.0, 0},
                                           {18, 3.0, 8},  {19, 1.0, 0},          {20, 0.5, 8}};
  std::vector<transform_case> out;
  for (const transform_case& c : all)
    if (c.m <= kMaxOrder) out.push_back(c);
  return out;
}

// A vector of 2n doubles on a 16-byte boundary.
struct aligned_vector {
  std::vector<double> storage;
  double* data;
  explicit aligned_vector(size_t count) : storage(count + 2) {
    data = storage.data();
    while (reinterpret_cast<uintptr_t>(data) % 16 != 0) ++data;
  }
};

// Forward: natural-order input, output in bit-reversed order, scaled once.
// Backward: input in bit-reversed order, natural-order output, scaled once.
// A misaligned vector gives the bits of an aligned one.
TEST(LpdSimdKernels, TransformsMatchTheReferenceInBitReversedOrder) {
  for (const kernels* k : runnable_builds()) {
    for (const transform_case& tc : transform_cases()) {
      SCOPED_TRACE(testing::Message() << k->name << " order " << tc.m << " scale " << tc.scale << " offset "
                                      << tc.offset);
      const bvr_test::pow2_order_case& oc = bvr_test::pow2_case_of(tc.m);
      const table_block& t = block_of(*k, tc.m);
      const size_t n = size_t{1} << tc.m;
      const long double bound = bvr_test::accuracy_bound<double>(n, 2.0L);

      canary_buffer<double> fwd(2 * n, 16, tc.offset);
      const std::vector<double> x = bvr_test::to_interleaved<double>(oc.x);
      std::memcpy(fwd.data(), x.data(), x.size() * sizeof(double));
      forward(*k, fwd.data(), tc.m, t, tc.scale);
      EXPECT_TRUE(fwd.guards_intact());
      const long double fe = bvr_test::pow2_error_at(fwd.data(), oc.checked, oc.fwd_want, tc.scale,
                                                     [&](uint32_t p) { return rev_bits(p, tc.m); });
      EXPECT_LE(fe, bound) << "forward";

      canary_buffer<double> bwd(2 * n, 16, tc.offset);
      bvr_test::put_scrambled(bwd.data(), oc);
      backward(*k, bwd.data(), tc.m, t, tc.scale);
      EXPECT_TRUE(bwd.guards_intact());
      const long double be =
          bvr_test::pow2_error_at(bwd.data(), oc.checked, oc.bwd_want, tc.scale, [](uint32_t p) { return p; });
      EXPECT_LE(be, bound) << "backward";
      EXPECT_TRUE(t.unchanged()) << "table block written";

      if (tc.offset != 0) {
        aligned_vector af(2 * n), ab(2 * n);
        std::memcpy(af.data, x.data(), x.size() * sizeof(double));
        forward(*k, af.data, tc.m, t, tc.scale);
        EXPECT_EQ(std::memcmp(af.data, fwd.data(), 2 * n * sizeof(double)), 0) << "forward, aligned and misaligned";
        bvr_test::put_scrambled(ab.data, oc);
        backward(*k, ab.data, tc.m, t, tc.scale);
        EXPECT_EQ(std::memcmp(ab.data, bwd.data(), 2 * n * sizeof(double)), 0) << "backward, aligned and misaligned";
      }
    }
  }
}

// Forward then backward with both scales 1 gives n times the input; the
// impulse at 0 gives the scale at every position in both directions.
TEST(LpdSimdKernels, RoundTripAndImpulse) {
  for (const kernels* k : runnable_builds()) {
    for (int m = 14; m <= kMaxOrder; m += 2) {
      SCOPED_TRACE(testing::Message() << k->name << " order " << m);
      const size_t n = size_t{1} << m;
      const table_block& t = block_of(*k, m);
      const std::vector<double> x = bvr_test::to_interleaved<double>(bvr_test::pow2_case_of(m).x);
      aligned_vector v(2 * n);
      std::memcpy(v.data, x.data(), x.size() * sizeof(double));
      forward(*k, v.data, m, t, 1.0);
      backward(*k, v.data, m, t, 1.0 / static_cast<double>(n));
      double worst = 0;
      for (size_t i = 0; i < 2 * n; ++i) worst = std::max(worst, std::fabs(v.data[i] - x[i]));
      EXPECT_LE(worst, 64 * m * 2.3e-16);

      for (bool fwd : {true, false}) {
        std::fill(v.data, v.data + 2 * n, 0.0);
        v.data[0] = 1.0;
        if (fwd) forward(*k, v.data, m, t, 0.5);
        else backward(*k, v.data, m, t, 0.5);
        size_t wrong = 0;
        for (size_t i = 0; i < n; ++i)
          if (v.data[2 * i] != 0.5 || v.data[2 * i + 1] != 0.0) ++wrong;
        EXPECT_EQ(wrong, 0u) << (fwd ? "forward" : "backward");
      }
    }
  }
}

// Position i receives the value of position rev_m(i), every bit pattern kept
// (NaN payloads included); twice restores the vector.
TEST(LpdSimdKernels, BitReversalIsTheBruteForcePermutation) {
  for (const kernels* k : runnable_builds()) {
    for (int m = 14; m <= kMaxOrder; ++m) {
      for (size_t offset : {size_t{0}, size_t{8}}) {
        SCOPED_TRACE(testing::Message() << k->name << " order " << m << " offset " << offset);
        const uint64_t n = uint64_t{1} << m;
        canary_buffer<uint64_t> v(2 * n, 16, offset);
        // A quiet-NaN pattern with the index in its payload.
        const uint64_t nan = 0x7ff8000000000000u;
        for (uint64_t i = 0; i < 2 * n; ++i) v.data()[i] = nan | i;
        const int32_t len = static_cast<int32_t>(n);
        double* data = reinterpret_cast<double*>(v.data());
        k->bitrev(data, &len, block_of(*k, m).base);
        uint64_t wrong = 0;
        for (uint64_t i = 0; i < n; ++i) {
          const uint64_t from = rev_bits(static_cast<uint32_t>(i), m);
          if (v.data()[2 * i] != (nan | (2 * from)) || v.data()[2 * i + 1] != (nan | (2 * from + 1))) ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
        k->bitrev(data, &len, block_of(*k, m).base);
        for (uint64_t i = 0; i < 2 * n; ++i)
          if (v.data()[i] != (nan | i)) ++wrong;
        EXPECT_EQ(wrong, 0u) << "twice";
        EXPECT_TRUE(v.guards_intact());
        EXPECT_TRUE(block_of(*k, m).unchanged());
      }
    }
  }
}

}  // namespace
