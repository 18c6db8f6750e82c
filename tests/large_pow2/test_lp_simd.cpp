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
#include "tests/support/oracle.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;

#ifdef BVR_LP_QUICK
constexpr int kMaxOrder = 16;
#else
constexpr int kMaxOrder = 18;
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

uint32_t rev_bits(uint32_t v, int bits) {
  uint32_t r = 0;
  for (int b = 0; b < bits; ++b) r |= ((v >> b) & 1u) << (bits - 1 - b);
  return r;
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

// Input and expected values of one order. With long-double FFTW the whole
// spectrum of a random vector; otherwise a random spectrum Z as well and the
// defining sums at a spread of positions.
struct order_case {
  int m;
  std::vector<cld> x;         // forward input
  std::vector<cld> spectrum;  // backward input, natural order
  std::vector<uint32_t> checked;
  std::vector<cld> fwd_want, bwd_want;  // at the checked positions, unscaled
};
const order_case& case_of(int m) {
  static std::map<int, std::unique_ptr<order_case>> cache;
  std::unique_ptr<order_case>& c = cache[m];
  if (c) return *c;
  c = std::make_unique<order_case>();
  c->m = m;
  const size_t n = size_t{1} << m;
#ifdef BVR_HAVE_FFTW
  const bvr_test::oracle_case& o = bvr_test::cached_oracle(n, 77u + m);
  c->x = o.x;
  c->spectrum = o.fwd;
  for (size_t k = 0; k < n; ++k) c->checked.push_back(static_cast<uint32_t>(k));
  c->fwd_want = o.fwd;
  c->bwd_want = o.x;
  for (cld& v : c->bwd_want) v *= static_cast<long double>(n);
#else
  c->x = bvr_test::random_complex(n, 77u + m);
  c->spectrum = bvr_test::random_complex(n, 177u + m);
  for (size_t k = 0; k < n; k += n / 61) c->checked.push_back(static_cast<uint32_t>(k));
  c->checked.push_back(static_cast<uint32_t>(n - 1));
  const long double pi = 3.141592653589793238462643383279502884L;
  std::vector<cld> w(n);
  for (size_t t = 0; t < n; ++t) {
    const long double a = 2 * pi * static_cast<long double>(t) / static_cast<long double>(n);
    w[t] = cld(std::cos(a), -std::sin(a));
  }
  for (uint32_t k : c->checked) {
    long double fr = 0, fi = 0, br = 0, bi = 0;
    size_t idx = 0;
    for (size_t j = 0; j < n; ++j) {
      const long double wr = w[idx].real(), wi = w[idx].imag();
      fr += c->x[j].real() * wr - c->x[j].imag() * wi;
      fi += c->x[j].imag() * wr + c->x[j].real() * wi;
      br += c->spectrum[j].real() * wr + c->spectrum[j].imag() * wi;
      bi += c->spectrum[j].imag() * wr - c->spectrum[j].real() * wi;
      idx = (idx + k) & (n - 1);
    }
    c->fwd_want.push_back(cld(fr, fi));
    c->bwd_want.push_back(cld(br, bi));
  }
#endif
  return *c;
}

// Relative RMS error of got at the checked positions; `map` turns a checked
// index into the position of got that holds it.
template <class Map>
long double error_at(const float* got, const std::vector<uint32_t>& checked, const std::vector<cld>& want,
                     long double scale, Map map) {
  std::vector<float> picked;
  picked.reserve(2 * checked.size());
  for (uint32_t k : checked) {
    picked.push_back(got[2 * static_cast<size_t>(map(k))]);
    picked.push_back(got[2 * static_cast<size_t>(map(k)) + 1]);
  }
  return bvr_test::rel_rms_error(picked.data(), want, scale);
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
      const order_case& oc = case_of(tc.m);
      const table_block& t = block_of(*k, tc.m);
      const size_t n = size_t{1} << tc.m;
      const long double bound = bvr_test::accuracy_bound<float>(n, 1.0L);

      canary_buffer<float> fwd(2 * n, 16, tc.offset);
      const std::vector<float> x = bvr_test::to_interleaved<float>(oc.x);
      std::memcpy(fwd.data(), x.data(), x.size() * sizeof(float));
      forward(*k, fwd.data(), tc.m, t, tc.scale);
      EXPECT_TRUE(fwd.guards_intact());
      const long double fe =
          error_at(fwd.data(), oc.checked, oc.fwd_want, tc.scale, [&](uint32_t p) { return rev_bits(p, tc.m); });
      EXPECT_LE(fe, bound) << "forward";

      canary_buffer<float> bwd(2 * n, 16, tc.offset);
      for (size_t p = 0; p < n; ++p) {
        const cld& v = oc.spectrum[rev_bits(static_cast<uint32_t>(p), tc.m)];
        bwd.data()[2 * p] = static_cast<float>(v.real());
        bwd.data()[2 * p + 1] = static_cast<float>(v.imag());
      }
      backward(*k, bwd.data(), tc.m, t, tc.scale);
      EXPECT_TRUE(bwd.guards_intact());
      const long double be = error_at(bwd.data(), oc.checked, oc.bwd_want, tc.scale, [](uint32_t p) { return p; });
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
        for (size_t p = 0; p < n; ++p) {
          const cld& v = oc.spectrum[rev_bits(static_cast<uint32_t>(p), tc.m)];
          ab[2 * p] = static_cast<float>(v.real());
          ab[2 * p + 1] = static_cast<float>(v.imag());
        }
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
