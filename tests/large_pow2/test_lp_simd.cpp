// Large single-precision power-of-two kernels of the SSE2, SSE3 and SSSE3
// builds, every one of these builds the processor runs, composed in the order
// of the compute functions (lp_kernels_simd.h): forward against the
// long-double reference in bit-reversed order, backward from bit-reversed
// input, with and without a scale, on aligned vectors and on vectors 8 bytes
// past a 16-byte boundary (the same bits either way), nothing written outside
// the vector; the bit reversal on its own against the brute-force permutation.
// Each build reads the table block that its own builder fills.
// Without long-double FFTW (the 32-bit stage) the reference is the defining
// sum at a spread of positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "large_pow2/lp_kernels_simd.h"
#include "large_pow2/pow2_desc_tables.h"
#include "services/serv_cpu.h"
#include "tests/large_pow2/pow2_kernel_cases.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;
using bvr_test::rev_bits;

#ifdef BVR_LP_QUICK
constexpr int kMaxOrder = 17;
#else
constexpr int kMaxOrder = 20;
#endif

// The kernels of one build.
struct kernels {
  const char* name;
  int level;
  decltype(&bvr::sse2::fft_pow2_fwd_pass16384_c_sse2) fwd_pass16384;
  decltype(&bvr::sse2::fft_pow2_fwd_pass512_first_c_sse2) fwd_pass512_first;
  decltype(&bvr::sse2::fft_pow2_fwd_pass512_c_sse2) fwd_pass512;
  decltype(&bvr::sse2::fft_pow2_fwd_block512_first_c_sse2) fwd_block512_first;
  decltype(&bvr::sse2::fft_pow2_fwd_block512_c_sse2) fwd_block512;
  decltype(&bvr::sse2::fft_pow2_bwd_block512_first_c_sse2) bwd_block512_first;
  decltype(&bvr::sse2::fft_pow2_bwd_block512_c_sse2) bwd_block512;
  decltype(&bvr::sse2::fft_pow2_bwd_pass512_first_c_sse2) bwd_pass512_first;
  decltype(&bvr::sse2::fft_pow2_bwd_pass512_c_sse2) bwd_pass512;
  decltype(&bvr::sse2::fft_pow2_bwd_pass16384_c_sse2) bwd_pass16384;
  decltype(&bvr::sse2::fft_pow2_bitrev_large_c_sse2) bitrev;
  decltype(&bvr::sse2::fft_pow2_twiddles_c_sse2) twiddles;
  decltype(&bvr::sse2::fft_pow2_desc_bytes_c_sse2) desc_bytes;
  decltype(&bvr::sse2::fft_pow2_desc_base_sse2) desc_base;
};
#define LP_KERNELS(b, lv)                                                                                   \
  kernels {                                                                                                 \
    #b, lv, &bvr::b::fft_pow2_fwd_pass16384_c_##b, &bvr::b::fft_pow2_fwd_pass512_first_c_##b,               \
        &bvr::b::fft_pow2_fwd_pass512_c_##b, &bvr::b::fft_pow2_fwd_block512_first_c_##b,                    \
        &bvr::b::fft_pow2_fwd_block512_c_##b, &bvr::b::fft_pow2_bwd_block512_first_c_##b,                   \
        &bvr::b::fft_pow2_bwd_block512_c_##b, &bvr::b::fft_pow2_bwd_pass512_first_c_##b,                     \
        &bvr::b::fft_pow2_bwd_pass512_c_##b, &bvr::b::fft_pow2_bwd_pass16384_c_##b,                         \
        &bvr::b::fft_pow2_bitrev_large_c_##b, &bvr::b::fft_pow2_twiddles_c_##b,                              \
        &bvr::b::fft_pow2_desc_bytes_c_##b, &bvr::b::fft_pow2_desc_base_##b                                  \
  }
const kernels kBuilds[] = {LP_KERNELS(sse2, 2), LP_KERNELS(sse3, 3), LP_KERNELS(ssse3, 4)};

// The builds this processor runs.
std::vector<const kernels*> runnable_builds() {
  std::vector<const kernels*> out;
  for (const kernels& k : kBuilds)
    if (k.level <= bvr::serv_cpu_level_from_cpuid()) out.push_back(&k);
  return out;
}

// A table block of order m built by the build's own builder, at an address
// that is not a multiple of 64 (the kernel base then lies inside it).
struct table_block {
  std::vector<unsigned char> storage;
  const float* base;
  table_block(const kernels& k, int m) {
    const int32_t order = m;
    storage.assign(static_cast<size_t>(k.desc_bytes(order)) + 64, 0);
    void* block = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) + 24;
    k.twiddles(&order, block);
    base = reinterpret_cast<const float*>(k.desc_base(block));
  }
  const float* constants(int64_t n) const { return base + 3 * n / 2; }
  const float* pairs(int64_t n) const { return base + 3 * n / 2 + 16; }
};
const table_block& block_of(const kernels& k, int m) {
  static std::map<std::pair<int, int>, std::unique_ptr<table_block>> cache;
  std::unique_ptr<table_block>& b = cache[{k.level, m}];
  if (!b) b = std::make_unique<table_block>(k, m);
  return *b;
}

// The forward and backward kernel sequences of the compute functions.
void forward(const kernels& k, float* v, int m, const table_block& t, float scale) {
  const int32_t n = int32_t{1} << m, groups = n / 16384, group_len = 16384, block_len = 512, width = 256;
  const int32_t whole = m - 14, group_levels = 5, block_levels = 9;
  const float* records = t.base;
  k.fwd_pass16384(v, &n, t.pairs(n), &width, &whole, &scale);
  k.fwd_pass512_first(v, &group_len, t.pairs(n), &width, &group_levels);
  k.fwd_block512_first(v, &block_len, records, t.constants(n), &block_levels);
  for (int32_t j = 1; j < 32; ++j) k.fwd_block512(v + 2 * 512 * j, &block_len, records, &block_levels, &j);
  for (int32_t g = 1; g < groups; ++g) {
    float* const vg = v + 2 * static_cast<ptrdiff_t>(16384) * g;
    k.fwd_pass512(vg, &group_len, t.pairs(n), &width, &group_levels, &g);
    for (int32_t j = 0; j < 32; ++j) {
      const int32_t block = 32 * g + j;
      k.fwd_block512(vg + 2 * 512 * j, &block_len, records, &block_levels, &block);
    }
  }
}
void backward(const kernels& k, float* v, int m, const table_block& t, float scale) {
  const int32_t n = int32_t{1} << m, groups = n / 16384, piece_len = 16384, block_len = 512, width = 256;
  const int32_t whole = m - 14, group_levels = 5, block_levels = 9;
  const float* records = t.base;
  k.bwd_block512_first(v, &block_len, records, t.constants(n), &block_levels);
  for (int32_t j = 1; j < 32; ++j) k.bwd_block512(v + 2 * 512 * j, &block_len, records, &block_levels, &j);
  k.bwd_pass512_first(v, &block_len, t.pairs(n), &width, &group_levels);
  for (int32_t g = 1; g < groups; ++g) {
    float* const vg = v + 2 * static_cast<ptrdiff_t>(16384) * g;
    for (int32_t j = 0; j < 32; ++j) {
      const int32_t block = 32 * g + j;
      k.bwd_block512(vg + 2 * 512 * j, &block_len, records, &block_levels, &block);
    }
    k.bwd_pass512(vg, &block_len, t.pairs(n), &width, &group_levels, &g);
  }
  k.bwd_pass16384(v, &piece_len, t.pairs(n), &width, &whole, &scale);
}

struct transform_case {
  int m;
  float scale;
  size_t offset;  // bytes past a 64-byte boundary: 0 or 8
};
std::vector<transform_case> transform_cases() {
  std::vector<transform_case> all = {{16, 1.0f, 0},         {16, 0.5f, 8}, {17, 1.0f, 8},
                                     {17, 1.0f / 131072, 0}, {18, 1.0f, 0}, {19, 0.25f, 8},
                                     {20, 1.0f, 0}};
  std::vector<transform_case> out;
  for (const transform_case& c : all)
    if (c.m <= kMaxOrder) out.push_back(c);
  return out;
}

// Forward: natural-order input, output in bit-reversed order, scaled once.
// Backward: input in bit-reversed order, natural-order output, scaled once.
// A misaligned vector gives the bits of an aligned one.
TEST(LpSimdKernels, TransformsMatchTheReferenceInBitReversedOrder) {
  for (const kernels* k : runnable_builds()) {
    for (const transform_case& tc : transform_cases()) {
      SCOPED_TRACE(testing::Message() << k->name << " order " << tc.m << " scale " << tc.scale << " offset "
                                      << tc.offset);
      const bvr_test::pow2_order_case& oc = bvr_test::pow2_case_of(tc.m);
      const table_block& t = block_of(*k, tc.m);
      const size_t n = size_t{1} << tc.m;
      const long double bound = bvr_test::accuracy_bound<float>(n, 1.0L);

      canary_buffer<float> fwd(2 * n, 16, tc.offset);
      const std::vector<float> x = bvr_test::to_interleaved<float>(oc.x);
      std::memcpy(fwd.data(), x.data(), x.size() * sizeof(float));
      forward(*k, fwd.data(), tc.m, t, tc.scale);
      EXPECT_TRUE(fwd.guards_intact());
      const long double fe =
          bvr_test::pow2_error_at(fwd.data(), oc.checked, oc.fwd_want, tc.scale, [&](uint32_t p) { return rev_bits(p, tc.m); });
      EXPECT_LE(fe, bound) << "forward";

      canary_buffer<float> bwd(2 * n, 16, tc.offset);
      bvr_test::put_scrambled(bwd.data(), oc);
      backward(*k, bwd.data(), tc.m, t, tc.scale);
      EXPECT_TRUE(bwd.guards_intact());
      const long double be = bvr_test::pow2_error_at(bwd.data(), oc.checked, oc.bwd_want, tc.scale, [](uint32_t p) { return p; });
      EXPECT_LE(be, bound) << "backward";

      if (tc.offset != 0) {
        // The aligned copy of the loops gives the same bits.
        std::vector<float> aligned_fwd(2 * n + 4), aligned_bwd(2 * n + 4);
        float* af = aligned_fwd.data();
        while (reinterpret_cast<uintptr_t>(af) % 16 != 0) ++af;
        std::memcpy(af, x.data(), x.size() * sizeof(float));
        forward(*k, af, tc.m, t, tc.scale);
        EXPECT_EQ(std::memcmp(af, fwd.data(), 2 * n * sizeof(float)), 0) << "forward, aligned and misaligned";
        float* ab = aligned_bwd.data();
        while (reinterpret_cast<uintptr_t>(ab) % 16 != 0) ++ab;
        bvr_test::put_scrambled(ab, oc);
        backward(*k, ab, tc.m, t, tc.scale);
        EXPECT_EQ(std::memcmp(ab, bwd.data(), 2 * n * sizeof(float)), 0) << "backward, aligned and misaligned";
      }
    }
  }
}

// Position i receives the value of position rev_m(i), every bit pattern kept
// (NaN payloads included); twice restores the vector.
TEST(LpSimdKernels, BitReversalIsTheBruteForcePermutation) {
  for (const kernels* k : runnable_builds()) {
    for (int m = 16; m <= kMaxOrder; ++m) {
      for (size_t offset : {size_t{0}, size_t{8}}) {
        SCOPED_TRACE(testing::Message() << k->name << " order " << m << " offset " << offset);
        const uint32_t n = uint32_t{1} << m;
        canary_buffer<uint32_t> v(2 * n, 16, offset);
        // A quiet-NaN pattern with the index in its payload.
        for (uint32_t i = 0; i < 2 * n; ++i) v.data()[i] = 0x7fc00000u | i;
        const int32_t len = static_cast<int32_t>(n), one = 1;
        float* data = reinterpret_cast<float*>(v.data());
        k->bitrev(data, &len, &one, block_of(*k, m).base);
        uint32_t wrong = 0;
        for (uint32_t i = 0; i < n; ++i) {
          const uint32_t from = rev_bits(i, m);
          if (v.data()[2 * i] != (0x7fc00000u | (2 * from)) || v.data()[2 * i + 1] != (0x7fc00000u | (2 * from + 1)))
            ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
        k->bitrev(data, &len, &one, block_of(*k, m).base);
        for (uint32_t i = 0; i < 2 * n; ++i)
          if (v.data()[i] != (0x7fc00000u | i)) ++wrong;
        EXPECT_EQ(wrong, 0u) << "twice";
        EXPECT_TRUE(v.guards_intact());
      }
    }
  }
}

}  // namespace
