// The 1024-point path of the large single-precision kernels, SSE to SSSE3
// builds (orders 13 and 14 in the SSE2, SSE3 and SSSE3 builds, 11 to 15 in
// the SSE build), in every build the processor runs: the quarter lists and
// bit-reversal data of the table block, the forward passes alone, the block
// kernels' range check, and the whole path through the compute callbacks
// against the long-double reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "large_pow2/dft_pow2_compute.h"
#include "large_pow2/lp_1024_simd.h"
#include "large_pow2/pow2_desc_tables.h"
#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"
#include "services/serv_cpu.h"
#include "tests/large_pow2/lp_reference.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using bvr_test::lp::rev;

// The SIMD single-precision builds, indexed by level (level 0 has no entry).
#define LP1024_BUILDS(name) \
  { nullptr, &bvr::sse::name##_sse, &bvr::sse2::name##_sse2, &bvr::sse3::name##_sse3, &bvr::ssse3::name##_ssse3 }

using fwd_pass_fn = void(float*, const int32_t*, const int32_t*, const int32_t*, const float*, const int32_t*,
                         const int32_t*, const int32_t*, const int32_t*);
using fwd_block_fn = void(float*, const int32_t*, const int32_t*, const float*, const float*);
using bwd_block_fn = void(float*, const int32_t*, const float*, const float*);
using compute_fn = int32_t(void*, void*, dft_descriptor_rec*, void*);
using twiddles_fn = void(const int32_t*, void*);
using bytes_fn = int64_t(int32_t);
using base_fn = unsigned char*(void*);

fwd_pass_fn* const fwd_pass_builds[5] = LP1024_BUILDS(fft_pow2_fwd_pass1024_c);
fwd_block_fn* const fwd_block_builds[5] = LP1024_BUILDS(fft_pow2_fwd_block1024_c);
bwd_block_fn* const bwd_block_builds[5] = LP1024_BUILDS(fft_pow2_bwd_block1024_c);
compute_fn* const forward_builds[5] = BVR_BUILD_TABLE(dft_pow2_forward_c);
compute_fn* const backward_builds[5] = BVR_BUILD_TABLE(dft_pow2_backward_c);
twiddles_fn* const twiddles_builds[5] = BVR_BUILD_TABLE(fft_pow2_twiddles_c);
bytes_fn* const bytes_builds[5] = BVR_BUILD_TABLE(fft_pow2_desc_bytes_c);
base_fn* const base_builds[5] = BVR_BUILD_TABLE(fft_pow2_desc_base);

// The orders of each build's 1024-point path (the emulated 32-bit stage runs
// the smallest only).
std::vector<int32_t> path_orders(int level) {
  const int32_t from = level == 1 ? 11 : 13;
#ifdef BVR_LP1024_QUICK
  return {from};
#else
  const int32_t to = level == 1 ? 15 : 14;
  std::vector<int32_t> orders;
  for (int32_t m = from; m <= to; ++m) orders.push_back(m);
  return orders;
#endif
}

// Every SIMD single-precision build up to the level the process runs at.
template <class Body>
void for_each_build(Body body) {
  for (int level = 1; level <= bvr::serv_cpu_type(); ++level) {
    SCOPED_TRACE("build level " + std::to_string(level));
    body(level);
  }
}

// A dimension record with its table block built by the build at `level`,
// and the block's kernel base in floats.
struct lp_dimension : bvr_test::lp::dimension_c {
  const float* base;
  lp_dimension(int level, int32_t m, int32_t ordering, float scale, std::size_t shift = 0)
      : dimension_c(bytes_builds[level], twiddles_builds[level], m, ordering, scale, shift),
        base(reinterpret_cast<const float*>(base_builds[level](block.start))) {}
};

// ---------------------------------------------------------------------------
// Table block.

// Q(n), ..., Q(2048) back to back from the base, each value the long-double
// root rounded once; in the SSE2, SSE3 and SSSE3 builds the block pair list
// at 8n bytes. The block is built at several distances from a 64-byte
// boundary, so the lists follow the kernel base.
TEST(LargePow2Path1024, TableBlockHoldsTheQuarterLists) {
  const long double two_pi = 2.0L * std::acos(-1.0L);
  for_each_build([&](int level) {
    for (const int32_t m : path_orders(level)) {
      for (const std::size_t shift : {std::size_t{0}, std::size_t{8}, std::size_t{40}}) {
        SCOPED_TRACE("order " + std::to_string(m) + ", block shift " + std::to_string(shift));
        const lp_dimension d(level, m, DFTI_BACKWARD_SCRAMBLED, 1.0f, shift);
        const int64_t n = int64_t{1} << m;
        int64_t bad = 0, offset = 0;
        for (int64_t N = n; N >= 2048; N /= 2) {
          const float* q = d.base + offset;
          for (int64_t k = 0; k < N / 4; ++k) {
            const long double phi = two_pi * static_cast<long double>(k) / static_cast<long double>(N);
            const float* group = q + 8 * (k / 4);
            // cos of a quarter turn is 0; its long double is not.
            const long double c = 4 * k == N ? 0.0L : std::cos(phi);
            bad += !bvr_test::lp::rounded_once(group[k % 4], c) ||
                   !bvr_test::lp::rounded_once(group[4 + k % 4], -std::sin(phi));
          }
          offset += N / 2;
        }
        EXPECT_EQ(bad, 0);
        if (level >= 2) {
          const int32_t* list = reinterpret_cast<const int32_t*>(d.base + 2 * n);
          EXPECT_EQ(list[0], 0);
          EXPECT_EQ(list[1], bvr::fft_bitrev_block_pair_count(static_cast<int32_t>(n)));
        }
      }
    }
  });
}

// ---------------------------------------------------------------------------
// Kernels alone.

// After the forward passes, block j holds in the quad-split layout the
// 1024-point sequence whose forward transform is X[q 2^P + rev_P(j)],
// q = 0 .. 1023, P = m - 10.
TEST(LargePow2Path1024, ForwardPassesLeaveIndependentBlocks) {
  for_each_build([](int level) {
    for (const int32_t m : path_orders(level)) {
      SCOPED_TRACE("order " + std::to_string(m));
      const std::size_t n = std::size_t{1} << m;
      const int32_t passes = m - 10, offset = 0, length = static_cast<int32_t>(n);
      const int32_t strips = length / 1024, width = 256, one = 1;
      const bvr_test::oracle_case& o = bvr_test::cached_oracle(n, 40u + static_cast<unsigned>(m));
      const lp_dimension d(level, m, DFTI_BACKWARD_SCRAMBLED, 1.0f);
      const std::vector<float> in = bvr_test::to_interleaved<float>(o.x);
      bvr_test::canary_buffer<float> buf(2 * n, 16, 8);
      std::copy(in.begin(), in.end(), buf.data());
      fwd_pass_builds[level](buf.data(), &offset, &length, &passes, d.base, &strips, &width, &one, &one);
      EXPECT_TRUE(buf.guards_intact());
      long double worst = 0;
      for (std::size_t j = 0; j < (n >> 10); ++j) {
        std::vector<cld> block(1024), want(1024);
        const float* unit = buf.data() + 2048 * j;
        for (std::size_t i = 0; i < 1024; ++i) block[i] = cld(unit[8 * (i / 4) + i % 4], unit[8 * (i / 4) + 4 + i % 4]);
        const std::vector<cld> got = bvr_test::reference_dft(block, -1);
        for (std::size_t q = 0; q < 1024; ++q) want[q] = o.fwd[(q << passes) + rev(j, passes)];
        const std::vector<float> got_f = bvr_test::to_interleaved<float>(got);
        worst = std::max(worst, bvr_test::rel_rms_error(got_f.data(), want));
      }
      EXPECT_LT(worst, bvr_test::accuracy_bound<float>(n)) << "worst block error " << static_cast<double>(worst);
    }
  });
}

// The block kernels serve block orders up to 10; with order 11 they leave
// their block as it is.
TEST(LargePow2Path1024, BlockKernelsLeaveOrder11Untouched) {
  for_each_build([](int level) {
    const lp_dimension d(level, level == 1 ? 11 : 13, DFTI_BACKWARD_SCRAMBLED, 1.0f);
    const int32_t order = 11, one = 1;
    const float scale = 0.5f;
    std::vector<float> v(4096), before(4096);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i % 97) - 48.0f;
    before = v;
    fwd_block_builds[level](v.data(), &order, &one, d.base, &scale);
    EXPECT_EQ(v, before) << "forward";
    bwd_block_builds[level](v.data(), &order, d.base, &scale);
    EXPECT_EQ(v, before) << "backward";
  });
}

// ---------------------------------------------------------------------------
// The path through the compute callbacks.

const bvr_test::lp::callback_case path_cases[] = {
    {"forward, scrambled", true, DFTI_BACKWARD_SCRAMBLED, 1.0f, false},
    {"forward, scrambled, scale 0.5, separate output", true, DFTI_BACKWARD_SCRAMBLED, 0.5f, true},
    {"forward, ordered, scale 3", true, DFTI_ORDERED, 3.0f, false},
    {"forward, ordered, separate output", true, DFTI_ORDERED, 1.0f, true},
    {"backward, scrambled, scale 1/n", false, DFTI_BACKWARD_SCRAMBLED, 0.0f, false},
    {"backward, scrambled, scale 0.25, separate output", false, DFTI_BACKWARD_SCRAMBLED, 0.25f, true},
    {"backward, ordered, scale 2", false, DFTI_ORDERED, 2.0f, false},
    {"backward, ordered, separate output", false, DFTI_ORDERED, 1.0f, true},
};

// Every order of each build's path, both directions, both orderings, with
// and without a scale, in place or into a separate output, on vectors
// aligned and 8 bytes past a 16-byte boundary, against the reference:
// forward results in bit-reversed order unless ordered, backward input
// likewise. Nothing outside the vector is written.
TEST(LargePow2Path1024, ComputeCallbacksMatchTheReference) {
  for_each_build([](int level) {
    for (const int32_t m : path_orders(level)) {
      const std::size_t n = std::size_t{1} << m;
      const bvr_test::oracle_case& o = bvr_test::cached_oracle(n, 60u + static_cast<unsigned>(m));
      for (const bvr_test::lp::callback_case& c : path_cases) {
        SCOPED_TRACE(std::string(c.what) + ", order " + std::to_string(m));
        const float scale = c.scale == 0.0f ? 1.0f / static_cast<float>(n) : c.scale;
        lp_dimension d(level, m, c.ordering, scale);
        bvr_test::lp::check_callback_c(c.forward ? forward_builds[level] : backward_builds[level], d, o, m, c);
      }
    }
  });
}

}  // namespace
