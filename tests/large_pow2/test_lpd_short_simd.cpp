// The double-precision short orders (1 to 13) of the large power-of-two
// kernels in the SSE2, SSE3 and SSSE3 builds: the static radix-4 twiddle
// table and the short layouts of the table block against long-double roots,
// the compute callbacks of every such build the processor runs on every short
// order against the long-double reference (both directions, both orderings, a
// scale, in place and into a separate output, both vector alignments), the
// block kernels of every block order, the short bit reversal, and the
// kernels' refusal of orders above 10.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "large_pow2/dft_pow2_compute_z.h"
#include "large_pow2/lpd_short_simd.h"
#include "large_pow2/pow2_desc_tables.h"
#include "records/dft_descriptor.h"
#include "services/serv_cpu.h"
#include "tests/large_pow2/lp_reference.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using bvr_test::lp::rev;

// What the tests call of one build.
struct build {
  const char* name;
  int level;
  const bvr::lpd_radix4_table* radix4;
  decltype(&bvr::sse2::dft_pow2_forward_z_sse2) forward;
  decltype(&bvr::sse2::dft_pow2_backward_z_sse2) backward;
  decltype(&bvr::sse2::fft_pow2_fwd_small_z_sse2) fwd_small;
  decltype(&bvr::sse2::fft_pow2_bwd_small_z_sse2) bwd_small;
  decltype(&bvr::sse2::fft_pow2_fwd_block1024_z_sse2) fwd_block;
  decltype(&bvr::sse2::fft_pow2_bwd_block1024_z_sse2) bwd_block;
  decltype(&bvr::sse2::fft_bitrev_z_sse2) bitrev;
  decltype(&bvr::sse2::fft_pow2_twiddles_z_sse2) twiddles;
  decltype(&bvr::sse2::fft_pow2_desc_bytes_z_sse2) desc_bytes;
  decltype(&bvr::sse2::fft_pow2_desc_base_sse2) desc_base;
};
#define LPD_SHORT_BUILD(b, lv)                                                                                 \
  build {                                                                                                      \
    #b, lv, &bvr::b::fft_pow2_radix4_twiddles_z_##b, &bvr::b::dft_pow2_forward_z_##b,                          \
        &bvr::b::dft_pow2_backward_z_##b, &bvr::b::fft_pow2_fwd_small_z_##b, &bvr::b::fft_pow2_bwd_small_z_##b, \
        &bvr::b::fft_pow2_fwd_block1024_z_##b, &bvr::b::fft_pow2_bwd_block1024_z_##b,                          \
        &bvr::b::fft_bitrev_z_##b, &bvr::b::fft_pow2_twiddles_z_##b, &bvr::b::fft_pow2_desc_bytes_z_##b,       \
        &bvr::b::fft_pow2_desc_base_##b                                                                        \
  }
const build kBuilds[] = {LPD_SHORT_BUILD(sse2, 2), LPD_SHORT_BUILD(sse3, 3), LPD_SHORT_BUILD(ssse3, 4)};

template <class F>
void for_each_build(F f) {
  for (const build& b : kBuilds) {
    if (b.level > bvr::serv_cpu_level_from_cpuid()) continue;
    SCOPED_TRACE(b.name);
    f(b);
  }
}

#ifdef BVR_LPD_SHORT_QUICK
const std::vector<int> kOrders = {1, 2, 3, 4, 7, 11};
#else
const std::vector<int> kOrders = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
#endif

// Whether a stored double is the root value `exact` to within one unit in the
// last place; values 0, 1 and -1 exactly, zero as +0.
bool is_root_value(double stored, long double exact) {
  if (exact == 0) return stored == 0.0 && !std::signbit(stored);
  if (std::fabs(exact) == 1) return stored == static_cast<double>(exact);
  const long double ulp = std::nextafter(std::fabs(stored), INFINITY) - std::fabs(stored);
  return std::fabs(static_cast<long double>(stored) - exact) <= ulp;
}

// cos(2 pi m / N) and -sin(2 pi m / N) in long double, exact at the multiples
// of a quarter turn.
long double root_re(int64_t m, int64_t N) {
  m %= N;
  if (4 * m % N == 0) return (4 * m / N == 0) ? 1 : (4 * m / N == 2) ? -1 : 0;
  return std::cos(2 * 3.141592653589793238462643383279502884L * m / N);
}
long double root_im(int64_t m, int64_t N) {
  m %= N;
  if (4 * m % N == 0) return (4 * m / N == 1) ? -1 : (4 * m / N == 3) ? 1 : 0;
  return -std::sin(2 * 3.141592653589793238462643383279502884L * m / N);
}

// Static data: every build's copy is checked, whatever the processor.
TEST(LpdShortSimd, StaticTableHoldsTheRadix4Twiddles) {
  for (const build& b : kBuilds) {
    SCOPED_TRACE(b.name);
    const bvr::lpd_radix4_table& t = *b.radix4;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t.data()) % 16, 0u);
    EXPECT_EQ(std::memcmp(t.data(), kBuilds[0].radix4->data(), sizeof t), 0) << "copies differ";
    int wrong = 0, zeros = 0;
    int64_t first = 0;
    for (int64_t N = 1024; N >= 8; first += N / 8, N /= 2) {
      for (int64_t r = 0; r < N / 8; ++r) {
        const double* rec = t.data() + 12 * (first + r);
        for (int64_t m = 1; m <= 3; ++m)
          for (int64_t lane = 0; lane < 2; ++lane) {
            const int64_t e = m * (2 * r + lane);
            const double re = rec[4 * (m - 1) + lane], im = rec[4 * (m - 1) + 2 + lane];
            zeros += (re == 0.0) + (im == 0.0);
            if (!is_root_value(re, root_re(e, N)) || !is_root_value(im, root_im(e, N))) {
              if (++wrong <= 5) ADD_FAILURE() << "set " << N << " record " << r << " w^" << e;
            }
          }
      }
    }
    EXPECT_EQ(first, 255);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(zeros, 32);
  }
}

// A table block of order m built by b's builder `shift` bytes past a 64-byte
// boundary, and its kernel base.
struct built_block {
  bvr_test::lp::block_storage storage;
  const double* base;
  built_block(const build& b, int32_t m, std::size_t shift) : storage(b.desc_bytes(m), shift) {
    b.twiddles(&m, storage.start);
    base = reinterpret_cast<const double*>(b.desc_base(storage.start));
  }
};

// Order 3: rho twice at B + 32. Orders 11 to 13: the level tables of the
// 1024-point passes, N = n .. 2048 from B + 8n - 8N, records of two.
TEST(LpdShortSimd, TableBlockShortLayouts) {
  for_each_build([](const build& b) {
    const built_block three(b, 3, 8);
    EXPECT_TRUE(is_root_value(three.base[4], root_re(1, 8)));
    EXPECT_EQ(three.base[5], three.base[4]);
    for (int m = 11; m <= 13; ++m) {
      const built_block blk(b, m, 40);
      const int64_t n = int64_t{1} << m;
      int wrong = 0;
      for (int64_t N = n; N >= 2048; N /= 2) {
        const double* t = blk.base + (n - N);
        for (int64_t k = 0; k < N / 4; ++k) {
          const double re = t[4 * (k / 2) + k % 2], im = t[4 * (k / 2) + 2 + k % 2];
          if (!is_root_value(re, root_re(k, N)) || !is_root_value(im, root_im(k, N))) {
            if (++wrong <= 5) ADD_FAILURE() << "order " << m << " level " << N << " entry " << k;
          }
        }
      }
      EXPECT_EQ(wrong, 0) << "order " << m;
    }
  });
}

// One call through a compute callback on the record of order m: the vector
// in place or copied into a separate output, at `offset` bytes past a 16-byte
// boundary.
struct call_case {
  bool in_place;
  std::size_t offset;
};
const call_case kCalls[] = {{true, 0}, {true, 8}, {false, 8}};

TEST(LpdShortSimd, ComputeMatchesTheReference) {
  for_each_build([](const build& b) {
    for (const int m : kOrders)
      for (const bool forward : {true, false})
        for (const int32_t ordering : {DFTI_ORDERED, DFTI_BACKWARD_SCRAMBLED}) {
          const bool ordered = ordering == DFTI_ORDERED;
          SCOPED_TRACE("order " + std::to_string(m) + (forward ? " forward" : " backward") +
                       (ordered ? " ordered" : " scrambled"));
          const std::size_t n = std::size_t{1} << m;
          const built_block blk(b, m, 24);
          dft_descriptor_rec r{};
          r.dim_length = static_cast<int32_t>(n);
          r.log2_length = m;
          r.ordering = ordering;
          r.pow2_table_z = const_cast<unsigned char*>(blk.storage.start);
          const double scale = 0.75;
          r.forward_scale_d = forward ? scale : 2.0;
          r.backward_scale_d = forward ? 2.0 : scale;
          const bvr_test::oracle_case& o = bvr_test::cached_oracle(n, 70u + static_cast<unsigned>(m));
          // Input: natural order, or bit-reversed for the scrambled backward
          // call; the expected output likewise bit-reversed for the scrambled
          // forward call.
          std::vector<cld> in(n), want(n);
          for (std::size_t p = 0; p < n; ++p) {
            const std::size_t q = ordered ? p : rev(p, m);
            in[p] = forward ? o.x[p] : o.x[q];
            want[p] = forward ? o.fwd[q] : o.inv[p];
          }
          const std::vector<double> input = bvr_test::to_interleaved<double>(in);
          std::vector<double> first;
          for (const call_case& c : kCalls) {
            SCOPED_TRACE((c.in_place ? "in place, offset " : "separate output, offset ") + std::to_string(c.offset));
            bvr_test::canary_buffer<double> src(2 * n, 16, c.in_place ? c.offset : 0);
            bvr_test::canary_buffer<double> dst(2 * n, 16, c.offset);
            std::copy(input.begin(), input.end(), src.data());
            double* const out = c.in_place ? src.data() : dst.data();
            ASSERT_EQ((forward ? b.forward : b.backward)(src.data(), out, &r, nullptr), 0);
            const long double err = bvr_test::rel_rms_error(out, want, scale);
            EXPECT_LE(err, bvr_test::accuracy_bound<double>(n)) << "relative RMS error " << static_cast<double>(err);
            if (!c.in_place) {
              EXPECT_TRUE(std::equal(input.begin(), input.end(), src.data())) << "the input was written";
            }
            EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
            const std::vector<double> got(out, out + 2 * n);
            if (first.empty()) first = got;
            else EXPECT_EQ(got, first) << "the result depends on the vector's position";
          }
        }
  });
}

// Element k moves to rev_L(k), twice restores the vector, nothing outside it
// is written.
TEST(LpdShortSimd, BitReversal) {
  for_each_build([](const build& b) {
    for (const int m : kOrders) {
      SCOPED_TRACE("order " + std::to_string(m));
      const built_block blk(b, m, 56);
      const int32_t n = int32_t{1} << m;
      bvr_test::lp::check_bit_reversal<double>(m, [&](double* v) { b.bitrev(v, &n, blk.base); });
    }
  });
}

// The block kernels for every block order they accept (the compute functions
// pass 10; odd orders take a radix-2 level on the whole block): backward from
// bit-reversed interleaved values to natural order in the pair-split layout,
// forward from natural order in the pair-split layout to bit-reversed
// interleaved values, times the scale, 8 bytes past a 16-byte boundary.
TEST(LpdShortSimd, BlockKernelsOfEveryOrder) {
  // Unit p of the pair-split layout holds re(2p), re(2p + 1), im(2p), im(2p + 1).
  auto split_at = [](std::size_t k) { return 4 * (k / 2) + k % 2; };
  for_each_build([&](const build& b) {
    for (int32_t e = 3; e <= 10; ++e) {
      SCOPED_TRACE("block order " + std::to_string(e));
      const std::size_t n = std::size_t{1} << e;
      const bvr_test::oracle_case& o = bvr_test::cached_oracle(n, 40u + static_cast<unsigned>(e));
      const double scale = 0.5;
      bvr_test::canary_buffer<double> buf(2 * n, 16, 8);
      double* const v = buf.data();
      std::vector<double> got(2 * n);
      for (std::size_t k = 0; k < n; ++k) {
        v[2 * k] = static_cast<double>(o.x[rev(k, e)].real());
        v[2 * k + 1] = static_cast<double>(o.x[rev(k, e)].imag());
      }
      b.bwd_block(v, &e, &scale);
      for (std::size_t k = 0; k < n; ++k) {
        got[2 * k] = v[split_at(k)];
        got[2 * k + 1] = v[split_at(k) + 2];
      }
      EXPECT_LE(bvr_test::rel_rms_error(got.data(), o.inv, scale), bvr_test::accuracy_bound<double>(n)) << "backward";
      if (e < 4) continue;
      for (std::size_t k = 0; k < n; ++k) {
        v[split_at(k)] = static_cast<double>(o.x[k].real());
        v[split_at(k) + 2] = static_cast<double>(o.x[k].imag());
      }
      b.fwd_block(v, &e, &scale);
      std::vector<cld> want(n);
      for (std::size_t k = 0; k < n; ++k) want[k] = o.fwd[rev(k, e)];
      EXPECT_LE(bvr_test::rel_rms_error(v, want, scale), bvr_test::accuracy_bound<double>(n)) << "forward";
      EXPECT_TRUE(buf.guards_intact());
    }
  });
}

// The whole-vector and block kernels do nothing for an order above 10.
TEST(LpdShortSimd, OrdersAbove10LeaveTheDataAlone) {
  for_each_build([](const build& b) {
    const int32_t m = 11;
    const built_block blk(b, m, 0);
    const std::vector<double> x = bvr_test::to_interleaved<double>(bvr_test::random_complex(std::size_t{1} << m, 5u));
    const double scale = 0.5;
    for (int kernel = 0; kernel < 4; ++kernel) {
      std::vector<double> v = x;
      switch (kernel) {
        case 0: b.fwd_small(v.data(), &m, blk.base, &scale); break;
        case 1: b.bwd_small(v.data(), &m, blk.base, &scale); break;
        case 2: b.fwd_block(v.data(), &m, &scale); break;
        default: b.bwd_block(v.data(), &m, &scale); break;
      }
      EXPECT_EQ(v, x) << "kernel " << kernel;
    }
  });
}

}  // namespace
