// The power-of-two kernels called directly, in every build the processor can
// run: bit-reversal permutations (both forms, every supported length, both
// table kinds, both walks of the copy, aligned and unaligned arrays), radix-4
// butterfly passes (accuracy on bit-reversed input, interleaved and split
// output, the work buffer for unaligned data, tables of a larger order,
// blocking) and in-cache transforms (accuracy, the eight- and sixteen-point
// and whole-vector cases, placement and alignment, blocking).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/pow2/pow2_bitrev.h"
#include "engine/pow2/pow2_incache.h"
#include "engine/pow2/pow2_radix4.h"
#include "engine/pow2/pow2_tables.h"
#include "tests/engine_pow2/pow2_test_support.h"

namespace {

using namespace pow2_test;
using bvr_test::canary_buffer;

// Kernel tables by build (null where a build has no such kernel).
template <class Real>
using copy_fn = void (*)(const Real*, Real*, int32_t, const int32_t*);
template <class Real>
using inplace_fn = void (*)(Real*, int32_t, const int32_t*);
template <class Real>
using simd_passes_fn = void (*)(Real*, int32_t, const Real*, Real*, int32_t);
template <class Real>
using x87_passes_fn = void (*)(Real*, int32_t, const Real*);
template <class Real>
using small_fn = void (*)(const Real*, Real*, int32_t, const Real*, const int32_t*, Real*);
template <class Real>
using twiddle_fn = void* (*)(int32_t, const Real*, int32_t, Real*);

template <class Real>
struct kernels;
template <>
struct kernels<float> {
  static constexpr const copy_fn<float> copy[5] = BVR_BUILD_TABLE(fft_bitrev_copy_c);
  static constexpr const inplace_fn<float> inplace[5] = BVR_BUILD_TABLE(fft_bitrev_inplace_c);
  static constexpr const simd_passes_fn<float> simd_fwd[5] = {
      nullptr, &bvr::sse::fft_radix4_fwd_c_sse, &bvr::sse2::fft_radix4_fwd_c_sse2, &bvr::sse3::fft_radix4_fwd_c_sse3,
      &bvr::ssse3::fft_radix4_fwd_c_ssse3};
  static constexpr const simd_passes_fn<float> simd_inv[5] = {
      nullptr, &bvr::sse::fft_radix4_inv_c_sse, &bvr::sse2::fft_radix4_inv_c_sse2, &bvr::sse3::fft_radix4_inv_c_sse3,
      &bvr::ssse3::fft_radix4_inv_c_ssse3};
  static constexpr const x87_passes_fn<float> x87_fwd[5] = {&bvr::gen::fft_radix4_fwd_c_gen};
  static constexpr const x87_passes_fn<float> x87_inv[5] = {&bvr::gen::fft_radix4_inv_c_gen};
  static constexpr const small_fn<float> small_fwd[5] = {
      nullptr, &bvr::sse::fft_small_fwd_c_sse, &bvr::sse2::fft_small_fwd_c_sse2, &bvr::sse3::fft_small_fwd_c_sse3,
      &bvr::ssse3::fft_small_fwd_c_ssse3};
  static constexpr const small_fn<float> small_inv[5] = {
      nullptr, &bvr::sse::fft_small_inv_c_sse, &bvr::sse2::fft_small_inv_c_sse2, &bvr::sse3::fft_small_inv_c_sse3,
      &bvr::ssse3::fft_small_inv_c_ssse3};
  static constexpr const twiddle_fn<float> twiddles[5] = BVR_BUILD_TABLE(fft_twiddles_radix4_c);
  static constexpr void* (*const sine_table[5])(int32_t, float*) = BVR_BUILD_TABLE(fft_sine_table_c);
  static const float* sine() { return bvr::fft_quarter_sine_1024_s; }
  // Bit-reversal data of the spec of order m in build b.
  static bool pair_table(int b, int m) { return b == 0 || (b == 1 && m >= 10); }
};
template <>
struct kernels<double> {
  static constexpr const copy_fn<double> copy[5] = BVR_BUILD_TABLE(fft_bitrev_copy_z);
  static constexpr const inplace_fn<double> inplace[5] = BVR_BUILD_TABLE(fft_bitrev_inplace_z);
  static constexpr const simd_passes_fn<double> simd_fwd[5] = {nullptr, nullptr, &bvr::sse2::fft_radix4_fwd_z_sse2,
                                                                &bvr::sse3::fft_radix4_fwd_z_sse3,
                                                                &bvr::ssse3::fft_radix4_fwd_z_ssse3};
  static constexpr const simd_passes_fn<double> simd_inv[5] = {nullptr, nullptr, &bvr::sse2::fft_radix4_inv_z_sse2,
                                                                &bvr::sse3::fft_radix4_inv_z_sse3,
                                                                &bvr::ssse3::fft_radix4_inv_z_ssse3};
  static constexpr const x87_passes_fn<double> x87_fwd[5] = {&bvr::gen::fft_radix4_fwd_z_gen,
                                                              &bvr::sse::fft_radix4_fwd_z_sse};
  static constexpr const x87_passes_fn<double> x87_inv[5] = {&bvr::gen::fft_radix4_inv_z_gen,
                                                              &bvr::sse::fft_radix4_inv_z_sse};
  static constexpr const small_fn<double> small_fwd[5] = {nullptr, nullptr, &bvr::sse2::fft_small_fwd_z_sse2,
                                                           &bvr::sse3::fft_small_fwd_z_sse3,
                                                           &bvr::ssse3::fft_small_fwd_z_ssse3};
  static constexpr const small_fn<double> small_inv[5] = {nullptr, nullptr, &bvr::sse2::fft_small_inv_z_sse2,
                                                           &bvr::sse3::fft_small_inv_z_sse3,
                                                           &bvr::ssse3::fft_small_inv_z_ssse3};
  static constexpr const twiddle_fn<double> twiddles[5] = BVR_BUILD_TABLE(fft_twiddles_radix4_z);
  static constexpr void* (*const sine_table[5])(int32_t, double*) = BVR_BUILD_TABLE(fft_sine_table_z);
  static const double* sine() { return bvr::fft_quarter_sine_1024_d; }
  static bool pair_table(int b, int) { return b <= 1; }
};

// Bit-reversal data of order m in the build's kind.
template <class Real>
std::vector<int32_t> bitrev_data(int b, int m) {
  std::vector<int32_t> t((std::size_t{1} << std::max(m - 2, 0)) + 16);
  if (kernels<Real>::pair_table(b, m)) bvr::fft_bitrev_pair_table(m, t.data());
  else bvr::fft_bitrev_table(m, t.data());
  return t;
}

std::size_t reversed(std::size_t k, int bits) {
  std::size_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((k >> i) & 1) << (bits - 1 - i);
  return r;
}

// The twiddle table of order m (sine table of order max(m, 10)).
template <class Real>
std::vector<Real> twiddle_table(int b, int m) {
  const int so = std::max(m, 10);
  std::vector<Real> sine((std::size_t{1} << so) / 4 + 64);
  const Real* s = kernels<Real>::sine();
  if (m > 10) {
    kernels<Real>::sine_table[b](m, sine.data());
    s = sine.data();
  }
  std::vector<Real> t(8 * (std::size_t{1} << m) + 64);
  Real* start = reinterpret_cast<Real*>((reinterpret_cast<uintptr_t>(t.data()) + 31) & ~uintptr_t{31});
  kernels<Real>::twiddles[b](m, s, so, start);
  std::vector<Real> aligned(start, t.data() + t.size());
  return aligned;  // vector storage is 16-byte aligned for the kernels' loads
}

template <class Real>
class Pow2Kernels : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Pow2Kernels, Precisions);

// ---------------------------------------------------------------------------
// Bit reversal.

TYPED_TEST(Pow2Kernels, BitReversalBothFormsEveryLength) {
  using Real = TypeParam;
  const int offsets[2] = {0, 8};
  for (int b = 0; b <= top_build(); ++b) {
    const bool simd = b >= 2;
    // Up to 2^17 in the SIMD builds: both walks of the copy form.
    for (int m = simd ? 3 : 0; m <= (simd ? 17 : 12); ++m) {
      const std::size_t n = std::size_t{1} << m;
      // The SSE and generic routines walk the pair table (the SSE build's
      // single-precision specs below order 10 hold the index table for the
      // in-cache kernels, which never use these routines).
      std::vector<int32_t> table((std::size_t{1} << std::max(m - 2, 0)) + 16);
      if (simd) bvr::fft_bitrev_table(m, table.data());
      else bvr::fft_bitrev_pair_table(m, table.data());
      // n = 8 in the SIMD builds reads no table.
      const int32_t* t = simd && m == 3 ? nullptr : table.data();
      std::vector<Real> in(2 * n);
      for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<Real>(i);
      for (int off : offsets) {
        SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " n " << n << " offset " << off);
        canary_buffer<Real> src(2 * n, 8, off), dst(2 * n, 8, off);
        std::copy(in.begin(), in.end(), src.data());
        kernels<Real>::copy[b](src.data(), dst.data(), static_cast<int32_t>(n), t);
        bool ok = std::equal(in.begin(), in.end(), src.data());
        for (std::size_t k = 0; k < n && ok; ++k) {
          const std::size_t r = reversed(k, m);
          ok = dst.data()[2 * k] == in[2 * r] && dst.data()[2 * k + 1] == in[2 * r + 1];
        }
        EXPECT_TRUE(ok) << "copy";
        kernels<Real>::inplace[b](src.data(), static_cast<int32_t>(n), t);
        EXPECT_TRUE(std::equal(src.data(), src.data() + 2 * n, dst.data())) << "in place";
        kernels<Real>::inplace[b](src.data(), static_cast<int32_t>(n), t);
        EXPECT_TRUE(std::equal(in.begin(), in.end(), src.data())) << "in place twice";
        EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Radix-4 passes.

// Runs the passes of build b on the bit-reversed copy of x (natural order)
// placed `offset` bytes off a 16-byte boundary; returns the interleaved result.
template <class Real>
std::vector<Real> passes(int b, bool forward, const std::vector<Real>& x, const std::vector<Real>& tw, int offset,
                         int32_t interleave = 1, bool null_work = false) {
  const std::size_t n = x.size() / 2;
  int m = 0;
  while ((std::size_t{1} << m) < n) ++m;
  canary_buffer<Real> data(2 * n, 8, offset);
  for (std::size_t k = 0; k < n; ++k) {
    data.data()[2 * k] = x[2 * reversed(k, m)];
    data.data()[2 * k + 1] = x[2 * reversed(k, m) + 1];
  }
  std::vector<Real> work(2 * n + 8, Real(-3));
  Real* w = null_work ? nullptr : work.data();
  const int32_t count = static_cast<int32_t>(n);
  if (kernels<Real>::simd_fwd[b] != nullptr)
    (forward ? kernels<Real>::simd_fwd : kernels<Real>::simd_inv)[b](data.data(), count, tw.data(), w, interleave);
  else
    (forward ? kernels<Real>::x87_fwd : kernels<Real>::x87_inv)[b](data.data(), count, tw.data());
  EXPECT_TRUE(data.guards_intact());
  if (offset % 16 == 0 && !null_work) {
    EXPECT_TRUE(std::all_of(work.begin(), work.end(), [](Real v) { return v == Real(-3); })) << "work touched";
  }
  return std::vector<Real>(data.data(), data.data() + 2 * n);
}

// Lengths each build's passes serve.
std::vector<int> pass_orders(int b, bool single) {
  std::vector<int> v;
  const bool x87 = b == 0 || (b == 1 && !single);
  const int lo = x87 ? 2 : (b == 1 ? 3 : (single ? 5 : 4));
  const int hi = (x87 || b == 1) ? 10 : std::min(12, kMaxOracleOrder);
  for (int m = lo; m <= hi; ++m) v.push_back(m);
  return v;
}

TYPED_TEST(Pow2Kernels, PassesOnBitReversedInput) {
  using Real = TypeParam;
  const bool single = sizeof(Real) == 4;
  for (int b = 0; b <= top_build(); ++b) {
    for (int m : pass_orders(b, single)) {
      const std::size_t n = std::size_t{1} << m;
      const oracle_case& c = oracle_of(m);
      const std::vector<Real> x = to_interleaved<Real>(c.x);
      const std::vector<Real> tw = twiddle_table<Real>(b, m);
      const bool simd = kernels<Real>::simd_fwd[b] != nullptr;
      for (int off : single ? std::vector<int>{0, 4, 8, 12} : std::vector<int>{0, 8}) {
        if (!simd && off != 0) continue;
        SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " n " << n << " offset " << off);
        const std::vector<Real> f = passes<Real>(b, true, x, tw, off);
        const std::vector<Real> i = passes<Real>(b, false, x, tw, off);
        EXPECT_LE(bvr_test::rel_rms_error(f.data(), c.fwd), bvr_test::accuracy_bound<Real>(n));
        EXPECT_LE(bvr_test::rel_rms_error(i.data(), c.inv), bvr_test::accuracy_bound<Real>(n));
        if (off != 0) {
          EXPECT_EQ(f, passes<Real>(b, true, x, tw, 0));  // misaligned data: the same bits
        }
      }
    }
  }
}

// Interleave 1 gives pairs; 0 and any other value the split layout of the
// same values; aligned data needs no work buffer. A unit impulse gives ones.
TYPED_TEST(Pow2Kernels, SplitOutputAndImpulse) {
  using Real = TypeParam;
  constexpr std::size_t lanes = sizeof(Real) == 4 ? 4 : 2;
  for (int b = 1; b <= top_build(); ++b) {
    if (kernels<Real>::simd_fwd[b] == nullptr) continue;
    for (int m : {5, 6, 9, 10}) {
      SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " order " << m);
      const std::size_t n = std::size_t{1} << m;
      const std::vector<Real> tw = twiddle_table<Real>(b, m);
      const std::vector<Real> x = to_interleaved<Real>(bvr_test::random_complex(n, 5));
      const std::vector<Real> inter = passes<Real>(b, true, x, tw, 0, 1, true);
      for (int32_t flag : {0, 2}) {
        for (int off : {0, 8}) {
          const std::vector<Real> split = passes<Real>(b, true, x, tw, off, flag, off == 0);
          for (std::size_t k = 0; k < n; ++k) {
            const std::size_t g = k / lanes, l = k % lanes;
            ASSERT_EQ(split[2 * lanes * g + l], inter[2 * k]) << k;
            ASSERT_EQ(split[2 * lanes * g + lanes + l], inter[2 * k + 1]) << k;
          }
        }
      }
      std::vector<Real> impulse(2 * n, Real(0));
      impulse[0] = 1;
      for (bool fwd : {true, false}) {
        const std::vector<Real> split = passes<Real>(b, fwd, impulse, tw, 0, 0, true);
        for (std::size_t i = 0; i < 2 * n; ++i) EXPECT_EQ(split[i], (i / lanes) % 2 == 0 ? 1 : 0) << i;
      }
    }
  }
}

// Blocked and unblocked runs perform the same operations: SSE3 and SSSE3 give
// identical bits at the lengths where one of them blocks and the other not,
// or both block with different block sizes; the same holds for the in-cache
// transforms.
TYPED_TEST(Pow2Kernels, BlockingChangesNoBit) {
  using Real = TypeParam;
  if (top_build() < 4) GTEST_SKIP() << "needs SSE3 and SSSE3";
  for (int m : {9, 10, 11, 12, 13}) {
    SCOPED_TRACE(::testing::Message() << "order " << m);
    const std::size_t n = std::size_t{1} << m;
    const std::vector<Real> x = to_interleaved<Real>(bvr_test::random_complex(n, 17));
    const std::vector<Real> t3 = twiddle_table<Real>(3, m), t4 = twiddle_table<Real>(4, m);
    ASSERT_EQ(t3, t4);
    EXPECT_EQ(passes<Real>(3, true, x, t3, 0), passes<Real>(4, true, x, t4, 0));
    EXPECT_EQ(passes<Real>(3, false, x, t3, 8), passes<Real>(4, false, x, t4, 8));
    const std::vector<int32_t> rev = bitrev_data<Real>(3, m);
    std::vector<Real> y3(2 * n), y4(2 * n), work(2 * n + 8);
    kernels<Real>::small_fwd[3](x.data(), y3.data(), static_cast<int32_t>(n), t3.data(), rev.data(), work.data());
    kernels<Real>::small_fwd[4](x.data(), y4.data(), static_cast<int32_t>(n), t4.data(), rev.data(), work.data());
    EXPECT_EQ(y3, y4);
  }
}

// A double-precision vector table built for a larger order of the same parity
// serves a shorter transform: its first sub-tables are the same.
TEST(Pow2KernelsDouble, LargerTableOfTheSameParity) {
  for (int b = 2; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    const std::vector<double> x = to_interleaved<double>(bvr_test::random_complex(std::size_t{1} << 13, 3));
    EXPECT_EQ(passes<double>(b, true, x, twiddle_table<double>(b, 15), 0),
              passes<double>(b, true, x, twiddle_table<double>(b, 13), 0));
  }
}

// ---------------------------------------------------------------------------
// In-cache transforms.

TYPED_TEST(Pow2Kernels, InCacheTransforms) {
  using Real = TypeParam;
  const bool single = sizeof(Real) == 4;
  for (int b = 1; b <= top_build(); ++b) {
    if (kernels<Real>::small_fwd[b] == nullptr) continue;
    // Up to 2^12: past both blocking sizes; the drivers' sweep covers the
    // larger orders.
    const int last = std::min({single ? kLimits[b].incache_max_c : kLimits[b].incache_max_z, 12, kMaxOracleOrder});
    for (int m = 3; m <= last; ++m) {
      const std::size_t n = std::size_t{1} << m;
      const oracle_case& c = oracle_of(m);
      const std::vector<Real> x = to_interleaved<Real>(c.x);
      const std::vector<Real> tw = twiddle_table<Real>(b, m);
      const std::vector<int32_t> rev = bitrev_data<Real>(b, m);
      struct placement {
        bool in_place;
        int src_off, dst_off;
      };
      const placement places[] = {{false, 0, 0}, {false, 8, 0}, {false, 0, 8}, {true, 0, 0}, {true, 8, 8}};
      std::vector<Real> first[2];  // the first placement's results, forward and inverse
      for (const placement& p : places) {
        SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " n " << n << " in place " << p.in_place << " offsets "
                                          << p.src_off << "/" << p.dst_off);
        for (bool fwd : {true, false}) {
          canary_buffer<Real> src(2 * n, 8, p.src_off), dst(2 * n, 8, p.dst_off);
          std::copy(x.begin(), x.end(), src.data());
          Real* out = p.in_place ? src.data() : dst.data();
          // The work buffer is needed unless dst is a distinct aligned array.
          const bool need_work = p.in_place || p.dst_off % 16 != 0;
          std::vector<Real> work(need_work ? 2 * n + 8 : 0);
          (fwd ? kernels<Real>::small_fwd : kernels<Real>::small_inv)[b](src.data(), out, static_cast<int32_t>(n),
                                                                        tw.data(), rev.data(),
                                                                        need_work ? work.data() : nullptr);
          EXPECT_LE(bvr_test::rel_rms_error(out, fwd ? c.fwd : c.inv), bvr_test::accuracy_bound<Real>(n));
          if (!p.in_place) {
            EXPECT_TRUE(std::equal(x.begin(), x.end(), src.data()));
          }
          EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
          // Every placement and alignment computes the same bits.
          std::vector<Real>& want = first[fwd ? 0 : 1];
          if (want.empty()) want.assign(out, out + 2 * n);
          else EXPECT_TRUE(std::equal(want.begin(), want.end(), out)) << "bits differ from the first placement";
        }
      }
    }
  }
}

// n = 8 (SSE2, SSE3, SSSE3) reads neither table nor work buffer, also in place;
// so do the double-precision whole-vector lengths of those builds; the SSE2
// single-precision inverse has its own sixteen-point case (no index table, no
// work), in place and into a destination of any alignment.
TYPED_TEST(Pow2Kernels, EightAndSixteenPointCases) {
  using Real = TypeParam;
  const oracle_case& c8 = oracle_of(3);
  const std::vector<Real> x8 = to_interleaved<Real>(c8.x);
  for (int b = 2; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    for (bool fwd : {true, false}) {
      std::vector<Real> data = x8;
      (fwd ? kernels<Real>::small_fwd : kernels<Real>::small_inv)[b](data.data(), data.data(), 8, nullptr, nullptr,
                                                                    nullptr);
      EXPECT_LE(bvr_test::rel_rms_error(data.data(), fwd ? c8.fwd : c8.inv), bvr_test::accuracy_bound<Real>(8));
    }
  }
  if constexpr (sizeof(Real) == 8) {
    // The whole-vector double lengths (16 .. 2^pow2_direct_max_z) read neither
    // table nor work buffer either: in place and out of place, every
    // alignment pair, canary-guarded, forward and inverse.
    const int direct_max[5] = {bvr::gen::build_traits::pow2_direct_max_z, bvr::sse::build_traits::pow2_direct_max_z,
                               bvr::sse2::build_traits::pow2_direct_max_z, bvr::sse3::build_traits::pow2_direct_max_z,
                               bvr::ssse3::build_traits::pow2_direct_max_z};
    struct placement {
      bool in_place;
      int src_off, dst_off;
    };
    const placement places[] = {{true, 0, 0}, {true, 8, 8}, {false, 0, 0}, {false, 8, 0}, {false, 0, 8}, {false, 8, 8}};
    for (int b = 2; b <= top_build(); ++b) {
      for (int m = 4; m <= direct_max[b]; ++m) {
        const std::size_t n = std::size_t{1} << m;
        const oracle_case& c = oracle_of(m);
        const std::vector<double> x = to_interleaved<double>(c.x);
        for (const placement& p : places) {
          for (bool fwd : {true, false}) {
            SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " n " << n << " in place " << p.in_place
                                              << " offsets " << p.src_off << "/" << p.dst_off << " fwd " << fwd);
            canary_buffer<double> src(2 * n, 8, p.src_off), dst(2 * n, 8, p.dst_off);
            std::copy(x.begin(), x.end(), src.data());
            double* out = p.in_place ? src.data() : dst.data();
            (fwd ? kernels<double>::small_fwd : kernels<double>::small_inv)[b](
                src.data(), out, static_cast<int32_t>(n), nullptr, nullptr, nullptr);
            EXPECT_LE(bvr_test::rel_rms_error(out, fwd ? c.fwd : c.inv), bvr_test::accuracy_bound<double>(n));
            if (!p.in_place) {
              EXPECT_TRUE(std::equal(x.begin(), x.end(), src.data()));
            }
            EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
          }
        }
      }
    }
  }
  if constexpr (sizeof(Real) == 4) {
    if (top_build() < 2) return;
    const oracle_case& c = oracle_of(4);
    const std::vector<float> x = to_interleaved<float>(c.x);
    const std::vector<float> tw = twiddle_table<float>(2, 4);
    for (int off : {0, 4, 8, 12}) {
      canary_buffer<float> data(32, 8, off);
      std::copy(x.begin(), x.end(), data.data());
      bvr::sse2::fft_small_inv_c_sse2(data.data(), data.data(), 16, tw.data(), nullptr, nullptr);
      EXPECT_LE(bvr_test::rel_rms_error(data.data(), c.inv), bvr_test::accuracy_bound<float>(16)) << off;
      EXPECT_TRUE(data.guards_intact());
    }
  }
}

}  // namespace
