// Per-format real kernels and real transform drivers, every build the
// processor runs, both precisions.
//
// Kernels: every road (codelets; odd direct, mixed-radix and Bluestein; even
// split over the direct, mixed-radix and Bluestein half lengths; power of
// two) in PERM, PACK and CCS
// against the long-double reference in the format's layout, forward and
// backward, in place and out of place, with a misaligned caller's work area
// and with none; guards after the output and the input of out-of-place calls
// unchanged; the elements a backward CCS kernel never reads; the argument
// statuses; an allocation failure that leaves the output alone; a round trip
// through specs that scale both directions by 1/sqrt(n); PACK and CCS results
// bit for bit the PERM results moved.
// Drivers: the count of scaled elements by layout, the "no scaling" factors,
// the zero after an in-place CCS result, the PERM route of multi-dimensional
// out-of-place CCS data, and the status map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "engine/fft_mixed_drivers.h"
#include "engine/fft_mixed_plan.h"
#include "real/dft_real_drivers.h"
#include "real/fft_real_kernels.h"
#include "real/fft_real_split.h"
#include "records/dft_descriptor.h"
#include "tests/engine_spec/spec_test_support.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using spec_test::alloc_spy;
using spec_test::kBuildNames;
using spec_test::owned_spec;
using spec_test::top_build;

enum format { perm = 0, pack = 1, ccs = 2 };
constexpr const char* kFormatNames[3] = {"PERM", "PACK", "CCS"};

template <class Real>
using kernel_fn = int32_t (*)(const Real*, Real*, const bvr::fft_dft_spec_t<Real>*, void*);

template <class Real>
struct api;
template <>
struct api<float> {
  // [format][build]
  static constexpr kernel_fn<float> fwd[3][5] = {BVR_BUILD_TABLE(fft_real_fwd_perm_s),
                                                 BVR_BUILD_TABLE(fft_real_fwd_pack_s),
                                                 BVR_BUILD_TABLE(fft_real_fwd_ccs_s)};
  static constexpr kernel_fn<float> bwd[3][5] = {BVR_BUILD_TABLE(fft_real_bwd_perm_s),
                                                 BVR_BUILD_TABLE(fft_real_bwd_pack_s),
                                                 BVR_BUILD_TABLE(fft_real_bwd_ccs_s)};
  static const spec_test::kind_rec<float>& kind() { return spec_test::kKindS; }
};
template <>
struct api<double> {
  static constexpr kernel_fn<double> fwd[3][5] = {BVR_BUILD_TABLE(fft_real_fwd_perm_d),
                                                  BVR_BUILD_TABLE(fft_real_fwd_pack_d),
                                                  BVR_BUILD_TABLE(fft_real_fwd_ccs_d)};
  static constexpr kernel_fn<double> bwd[3][5] = {BVR_BUILD_TABLE(fft_real_bwd_perm_d),
                                                  BVR_BUILD_TABLE(fft_real_bwd_pack_d),
                                                  BVR_BUILD_TABLE(fft_real_bwd_ccs_d)};
  static const spec_test::kind_rec<double>& kind() { return spec_test::kKindD; }
};

// Elements of the packed spectrum of n reals in a format.
std::size_t packed_count(int fmt, int n) {
  if (fmt != ccs) return static_cast<std::size_t>(n);
  return static_cast<std::size_t>(n % 2 == 0 ? n + 2 : n + 1);
}

// Random reals and their half spectrum by the long-double reference, laid out
// in each format; computed once per n.
struct real_case {
  std::vector<long double> x;
  std::vector<long double> packed[3];
};

const real_case& reference(int n) {
  static std::map<int, real_case> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  real_case c;
  c.x = bvr_test::random_real(static_cast<std::size_t>(n), 1000u + static_cast<unsigned>(n));
  std::vector<cld> z(c.x.begin(), c.x.end());
  const std::vector<cld> X = bvr_test::reference_dft(z, -1);
  const int h = n / 2;
  const bool even = n % 2 == 0;
  std::vector<long double>& pm = c.packed[perm];
  std::vector<long double>& pk = c.packed[pack];
  std::vector<long double>& cc = c.packed[ccs];
  pm.push_back(X[0].real());
  pk.push_back(X[0].real());
  if (even && n >= 2) pm.push_back(X[h].real());
  const int pairs = even ? h - 1 : h;
  for (int k = 1; k <= pairs; ++k) {
    for (auto* v : {&pm, &pk}) {
      v->push_back(X[k].real());
      v->push_back(X[k].imag());
    }
  }
  if (even && n >= 2) pk.push_back(X[h].real());
  for (int k = 0; k <= h; ++k) {
    cc.push_back(X[k].real());
    // The imaginary parts of X(0) and (even n) X(n/2) are exactly 0.
    cc.push_back(k == 0 || (even && k == h) ? 0.0L : X[k].imag());
  }
  cc.resize(packed_count(ccs, n));
  return cache.emplace(n, std::move(c)).first->second;
}

// Lengths by road: codelets 1..4, odd direct 5, 7, 179, odd mixed-radix 105,
// 175, odd Bluestein 181, 453, even split over a direct half 6, 10, 298, over
// a mixed-radix half 100, 300, over a Bluestein half 302, 362, and the
// power-of-two driver 8, 16, 64, 1024.
const std::vector<int> kLengths = {1,   2,   3,   4,   5,   6,   7,   8,   10,  16,  64,
                                   100, 105, 175, 179, 181, 298, 300, 302, 362, 453, 1024};

template <class Real>
void check_every_road() {
  constexpr Real guard = Real(-12345.5);
  for (int b = 0; b <= top_build(); ++b) {
    for (const int n : kLengths) {
      owned_spec<Real> spec(api<Real>::kind(), b, n);
      ASSERT_EQ(spec.status(), 0) << n;
      const real_case& ref = reference(n);
      const long double bound = bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(n));
      for (int fmt = perm; fmt <= ccs; ++fmt) {
        const std::size_t count = packed_count(fmt, n);
        for (const bool in_place : {false, true}) {
          for (const bool own_work : {false, true}) {
            SCOPED_TRACE(testing::Message() << kBuildNames[b] << " n " << n << " " << kFormatNames[fmt]
                                            << (in_place ? " in place" : " out of place")
                                            << (own_work ? ", kernel's work area" : ", caller's work area"));
            // A caller's area 8 bytes past a 32-byte boundary: used from the next one.
            std::vector<unsigned char> work_block(static_cast<std::size_t>(spec->work_bytes) + 64);
            const uintptr_t base = (reinterpret_cast<uintptr_t>(work_block.data()) + 31) & ~uintptr_t{31};
            void* work = own_work ? nullptr : reinterpret_cast<void*>(base + 8);

            // Forward.
            std::vector<Real> in(count + 4, guard), out(count + 4, guard);
            for (int j = 0; j < n; ++j) in[j] = static_cast<Real>(ref.x[j]);
            const std::vector<Real> in_copy = in;
            Real* dst = in_place ? in.data() : out.data();
            ASSERT_EQ(api<Real>::fwd[fmt][b](in.data(), dst, spec.get(), work), 0);
            EXPECT_LE(bvr_test::rel_rms_error_real(dst, ref.packed[fmt]), bound);
            if (fmt == ccs) {
              EXPECT_EQ(dst[1], Real(0));
              if (n % 2 == 0) {
                EXPECT_EQ(dst[n + 1], Real(0));
              }
            }
            for (std::size_t i = count; i < count + 4; ++i) EXPECT_EQ(dst[i], guard) << "forward wrote " << i;
            if (!in_place) {
              EXPECT_EQ(in, in_copy);
            }

            // Backward from the reference spectrum; the CCS elements that are
            // zero by definition hold NaN and must not matter.
            std::vector<Real> spec_in(count + 4, guard), res(count + 4, guard);
            for (std::size_t i = 0; i < count; ++i) spec_in[i] = static_cast<Real>(ref.packed[fmt][i]);
            if (fmt == ccs) {
              spec_in[1] = std::numeric_limits<Real>::quiet_NaN();
              if (n % 2 == 0) spec_in[n + 1] = std::numeric_limits<Real>::quiet_NaN();
            }
            const std::vector<Real> spec_copy = spec_in;
            Real* rdst = in_place ? spec_in.data() : res.data();
            ASSERT_EQ(api<Real>::bwd[fmt][b](spec_in.data(), rdst, spec.get(), work), 0);
            const std::vector<long double> want(ref.x.begin(), ref.x.end());
            EXPECT_LE(bvr_test::rel_rms_error_real(rdst, want, static_cast<long double>(n)), bound);
            const std::size_t untouched = in_place ? count : static_cast<std::size_t>(n);
            for (std::size_t i = untouched; i < count + 4; ++i) {
              if (in_place) {
                EXPECT_TRUE(std::memcmp(&rdst[i], &spec_copy[i], sizeof(Real)) == 0) << "backward wrote " << i;
              } else {
                EXPECT_EQ(rdst[i], guard) << "backward wrote " << i;
              }
            }
            if (!in_place) {
              EXPECT_EQ(0, std::memcmp(spec_in.data(), spec_copy.data(), spec_in.size() * sizeof(Real)));
            }
          }
        }
      }
    }
  }
}

TEST(RealKernels, EveryRoadInEveryFormatAgainstTheReference) {
  check_every_road<float>();
  check_every_road<double>();
}

// PERM values laid out in a format: the PACK and CCS kernels move the PERM
// values, they compute nothing of their own.
template <class Real>
std::vector<Real> perm_in_format(const std::vector<Real>& p, int fmt, int n) {
  if (fmt == perm || n <= 2) {
    std::vector<Real> v(p);
    if (fmt == ccs) v.insert(v.begin() + 1, Real(0));
    if (fmt == ccs && n % 2 == 0) v.push_back(Real(0));
    return v;
  }
  const bool even = n % 2 == 0;
  std::vector<Real> v{p[0]};
  if (fmt == ccs) v.push_back(Real(0));
  v.insert(v.end(), p.begin() + (even ? 2 : 1), p.end());
  if (even) v.push_back(p[1]);
  if (fmt == ccs && even) v.push_back(Real(0));
  return v;
}

// Every road, both directions, in place and out of place: the PACK and CCS
// results are the PERM results moved, bit for bit (the forward PACK kernels
// store in place of a conversion sweep). Lengths: codelets, odd direct and
// Bluestein, even split with odd and even halves over each half road, and
// the power-of-two driver with and without whole packed steps.
template <class Real>
void check_formats_move_perm_values() {
  for (int b = 0; b <= top_build(); ++b) {
    for (const int n : {2, 3, 4, 5, 6, 8, 10, 16, 64, 100, 181, 298, 302}) {
      owned_spec<Real> spec(api<Real>::kind(), b, n);
      ASSERT_EQ(spec.status(), 0) << n;
      const real_case& ref = reference(n);
      std::vector<Real> x(ref.x.begin(), ref.x.end()), p(static_cast<std::size_t>(n)), y(p.size());
      ASSERT_EQ(api<Real>::fwd[perm][b](x.data(), p.data(), spec.get(), nullptr), 0);
      ASSERT_EQ(api<Real>::bwd[perm][b](p.data(), y.data(), spec.get(), nullptr), 0);
      for (const int fmt : {pack, ccs}) {
        const std::vector<Real> want = perm_in_format(p, fmt, n);
        for (const bool in_place : {false, true}) {
          SCOPED_TRACE(testing::Message() << kBuildNames[b] << " n " << n << " " << kFormatNames[fmt]
                                          << (in_place ? " in place" : " out of place"));
          std::vector<Real> in(want.size()), out(want.size());
          std::copy(x.begin(), x.end(), in.begin());
          Real* dst = in_place ? in.data() : out.data();
          ASSERT_EQ(api<Real>::fwd[fmt][b](in.data(), dst, spec.get(), nullptr), 0);
          EXPECT_EQ(0, std::memcmp(dst, want.data(), want.size() * sizeof(Real))) << "forward";
          std::vector<Real> back(want);
          Real* bdst = in_place ? back.data() : out.data();
          ASSERT_EQ(api<Real>::bwd[fmt][b](back.data(), bdst, spec.get(), nullptr), 0);
          EXPECT_EQ(0, std::memcmp(bdst, y.data(), y.size() * sizeof(Real))) << "backward";
        }
      }
    }
  }
}

TEST(RealKernels, PackAndCcsHoldThePermValuesBitForBit) {
  check_formats_move_perm_values<float>();
  check_formats_move_perm_values<double>();
}

// The even lengths whose half-length plan runs the forward split step in its
// last pass (SIMD builds; the prime-factor form with a first pass of radix 2,
// last passes of radix 3 and 5, breadth-first and, from 1500 on, depth-first):
// the PERM and PACK results are those of the half transform followed by the
// split step, bit for bit, in place and out of place.
TEST(RealKernels, SplitStepInTheLastPassMatchesTheSeparateStep) {
  using mixed_fn = void (*)(const bvr::fft_dft_spec_d*, const double*, double*, void*);
  using post_fn = void (*)(double*, int32_t, const double*);
  constexpr mixed_fn mixed[5] = BVR_BUILD_TABLE(fft_mixed_fwd_z);
  constexpr post_fn post[2][5] = {BVR_BUILD_TABLE(fft_real_fwd_post_d), BVR_BUILD_TABLE(fft_real_fwd_post_pack_d)};
  for (int b = 2; b <= top_build(); ++b) {
    for (const int n : {36, 60, 100, 180, 300, 540, 1500, 2500}) {
      owned_spec<double> spec(api<double>::kind(), b, n);
      ASSERT_EQ(spec.status(), 0) << n;
      ASSERT_TRUE(bvr::fft_mixed_pfa_split(spec.get())) << n;
      const real_case& ref = reference(n);
      const std::vector<double> x(ref.x.begin(), ref.x.end());
      std::vector<unsigned char> work_block(static_cast<std::size_t>(spec->work_bytes) + 64);
      void* work = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(work_block.data()) + 31) & ~uintptr_t{31});
      for (const int fmt : {perm, pack}) {
        std::vector<double> want(x.size());
        mixed[b](spec.get(), x.data(), want.data(), work);
        post[fmt][b](want.data(), n / 2, static_cast<const double*>(spec->split_fwd));
        for (const bool in_place : {false, true}) {
          SCOPED_TRACE(testing::Message() << kBuildNames[b] << " n " << n << " " << kFormatNames[fmt]
                                          << (in_place ? " in place" : " out of place"));
          std::vector<double> in(x), out(x.size());
          double* dst = in_place ? in.data() : out.data();
          ASSERT_EQ(api<double>::fwd[fmt][b](in.data(), dst, spec.get(), nullptr), 0);
          EXPECT_EQ(0, std::memcmp(dst, want.data(), want.size() * sizeof(double)));
        }
      }
    }
  }
}

// Specs that scale both directions by 1/sqrt(n): forward then backward gives
// the input back, for the codelet lengths and the power-of-two driver too.
template <class Real>
void check_scaled_round_trip() {
  for (int b = 0; b <= top_build(); ++b) {
    for (const int n : {1, 2, 3, 4, 5, 6, 16, 300, 302}) {
      owned_spec<Real> spec(api<Real>::kind(), b, n, bvr::fft_norm_sqrt);
      ASSERT_EQ(spec.status(), 0);
      const real_case& ref = reference(n);
      for (int fmt = perm; fmt <= ccs; ++fmt) {
        SCOPED_TRACE(testing::Message() << kBuildNames[b] << " n " << n << " " << kFormatNames[fmt]);
        std::vector<Real> data(packed_count(fmt, n));
        for (int j = 0; j < n; ++j) data[j] = static_cast<Real>(ref.x[j]);
        ASSERT_EQ(api<Real>::fwd[fmt][b](data.data(), data.data(), spec.get(), nullptr), 0);
        EXPECT_LE(bvr_test::rel_rms_error_real(data.data(), ref.packed[fmt], 1 / std::sqrt(static_cast<long double>(n))),
                  bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(n)));
        ASSERT_EQ(api<Real>::bwd[fmt][b](data.data(), data.data(), spec.get(), nullptr), 0);
        const std::vector<long double> want(ref.x.begin(), ref.x.end());
        EXPECT_LE(bvr_test::rel_rms_error_real(data.data(), want), bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(n)));
      }
    }
  }
}

TEST(RealKernels, SpecsScalingBothDirectionsRoundTrip) {
  check_scaled_round_trip<float>();
  check_scaled_round_trip<double>();
}

// The argument statuses come before anything is written; a failed work
// allocation returns -9 and leaves dst as it was, and every block taken is
// given back.
template <class Real>
void check_statuses() {
  using other = std::conditional_t<std::is_same_v<Real, float>, double, float>;
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    owned_spec<Real> spec(api<Real>::kind(), b, 298);
    owned_spec<other> wrong(api<other>::kind(), b, 298);
    owned_spec<Real> complex_spec(spec_test::kinds<Real>::first(), b, 298);
    ASSERT_EQ(spec.status(), 0);
    std::vector<Real> src(300, Real(0.5)), dst(300, Real(3));
    const std::vector<Real> dst_copy = dst;
    for (int fmt = perm; fmt <= ccs; ++fmt) {
      for (const auto& k : {api<Real>::fwd[fmt][b], api<Real>::bwd[fmt][b]}) {
        EXPECT_EQ(k(src.data(), dst.data(), nullptr, nullptr), bvr::fft_sts_null_ptr);
        EXPECT_EQ(k(src.data(), dst.data(), reinterpret_cast<const bvr::fft_dft_spec_t<Real>*>(wrong.get()), nullptr),
                  bvr::fft_sts_bad_tag);
        EXPECT_EQ(k(src.data(), dst.data(), complex_spec.get(), nullptr), bvr::fft_sts_bad_tag);
        EXPECT_EQ(k(nullptr, dst.data(), spec.get(), nullptr), bvr::fft_sts_null_ptr);
        EXPECT_EQ(k(src.data(), nullptr, spec.get(), nullptr), bvr::fft_sts_null_ptr);
        {
          alloc_spy spy(0);
          EXPECT_EQ(k(src.data(), dst.data(), spec.get(), nullptr), bvr::fft_sts_no_memory);
          EXPECT_EQ(spy.allocations(), 1);
        }
        EXPECT_EQ(dst, dst_copy);
        alloc_spy spy;
        EXPECT_EQ(k(src.data(), dst.data(), spec.get(), nullptr), 0);
        EXPECT_EQ(spy.allocations(), 1);
        EXPECT_EQ(spy.releases(), 1);
        // Given a work area, the kernel allocates nothing.
        std::vector<unsigned char> work(static_cast<std::size_t>(spec->work_bytes));
        EXPECT_EQ(k(src.data(), dst.data(), spec.get(), work.data()), 0);
        EXPECT_EQ(spy.allocations(), 1);
        dst = dst_copy;
      }
    }
  }
}

TEST(RealKernels, ArgumentStatusesAndAllocationFailure) {
  check_statuses<float>();
  check_statuses<double>();
}

// ---------------------------------------------------------------------------
// Drivers.

using driver_fn = int32_t (*)(void*, void*, dft_descriptor_rec*, void*);
constexpr driver_fn kForwardS[5] = BVR_BUILD_TABLE(dft_real_forward_s);
constexpr driver_fn kBackwardS[5] = BVR_BUILD_TABLE(dft_real_backward_s);
constexpr driver_fn kForwardD[5] = BVR_BUILD_TABLE(dft_real_forward_d);
constexpr driver_fn kBackwardD[5] = BVR_BUILD_TABLE(dft_real_backward_d);

// A kernel that fills its n + 2 outputs with 1, 2, 3, ... and returns the
// status it is told to; records which kernel ran.
int32_t g_status = 0;
int g_called = 0;
int32_t fill_kernel(const double* /*src*/, double* dst, const bvr::fft_dft_spec_d* spec, void* /*work*/) {
  g_called = 1;
  for (int i = 0; i < spec->length + 2; ++i) dst[i] = i + 1;
  return g_status;
}
int32_t fill_kernel_s(const float* /*src*/, float* dst, const bvr::fft_dft_spec_s* spec, void* /*work*/) {
  g_called = 1;
  for (int i = 0; i < spec->length + 2; ++i) dst[i] = static_cast<float>(i + 1);
  return g_status;
}

dft_descriptor_rec real_record(int32_t n, int32_t format, int32_t storage, int32_t placement, int32_t dimension) {
  dft_descriptor_rec r{};
  r.dimension = dimension;
  r.dim_length = n;
  r.placement = placement;
  r.packed_format = format;
  r.conjugate_even_storage = storage;
  r.forward_scale_s = r.backward_scale_s = 1.0f;
  r.forward_scale_d = r.backward_scale_d = 1.0;
  r.kernel_forward_d = r.kernel_backward_d = &fill_kernel;
  r.kernel_forward_s = r.kernel_backward_s = &fill_kernel_s;
  return r;
}

// How many leading elements the driver scaled, for a kernel output of
// 1, 2, 3, ... and a factor of 0.5.
TEST(RealDrivers, ScaleCountsByLayoutAndNoScalingFactors) {
  struct row {
    const char* what;
    int32_t n, format, storage, placement;
    bool forward;
    int scaled;  // elements halved
    double zero_at;  // -1: none; else the element the driver sets to 0
  };
  const row rows[] = {
      {"forward CCS, n 8", 8, DFTI_CCS_FORMAT, DFTI_COMPLEX_REAL, DFTI_NOT_INPLACE, true, 9, -1},
      {"forward CCS, n 7", 7, DFTI_CCS_FORMAT, DFTI_COMPLEX_REAL, DFTI_NOT_INPLACE, true, 8, -1},
      {"forward PACK", 8, DFTI_PACK_FORMAT, DFTI_COMPLEX_REAL, DFTI_NOT_INPLACE, true, 8, -1},
      {"forward PERM", 9, DFTI_PERM_FORMAT, DFTI_COMPLEX_REAL, DFTI_INPLACE, true, 9, -1},
      {"forward, conjugate-even storage in complex layout", 8, DFTI_CCE_FORMAT, DFTI_COMPLEX_COMPLEX,
       DFTI_INPLACE, true, 9, -1},
      {"backward CCS in place, n 5", 5, DFTI_CCS_FORMAT, DFTI_COMPLEX_REAL, DFTI_INPLACE, false, 5, 5},
      {"backward CCS in place, n 6", 6, DFTI_CCS_FORMAT, DFTI_COMPLEX_REAL, DFTI_INPLACE, false, 6, 6},
      {"backward CCS out of place", 6, DFTI_CCS_FORMAT, DFTI_COMPLEX_REAL, DFTI_NOT_INPLACE, false, 6, -1},
      {"backward PACK in place", 6, DFTI_PACK_FORMAT, DFTI_COMPLEX_REAL, DFTI_INPLACE, false, 6, -1},
  };
  for (int b = 0; b <= top_build(); ++b) {
    for (const row& r : rows) {
      for (const double factor : {0.5, 1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(testing::Message() << kBuildNames[b] << " " << r.what << " factor " << factor);
        dft_descriptor_rec rec = real_record(r.n, r.format, r.storage, r.placement, 1);
        bvr::fft_dft_spec_d spec_d{};
        bvr::fft_dft_spec_s spec_s{};
        spec_d.length = spec_s.length = r.n;
        rec.spec_d = &spec_d;
        rec.spec_s = &spec_s;
        (r.forward ? rec.forward_scale_d : rec.backward_scale_d) = factor;
        (r.forward ? rec.forward_scale_s : rec.backward_scale_s) = static_cast<float>(factor);
        const bool halves = factor == 0.5;
        std::vector<double> d(static_cast<std::size_t>(r.n) + 2, -1.0);
        std::vector<float> s(static_cast<std::size_t>(r.n) + 2, -1.0f);
        // In place the output is the input.
        void* in_d = r.placement == DFTI_INPLACE ? d.data() : nullptr;
        void* in_s = r.placement == DFTI_INPLACE ? static_cast<void*>(s.data()) : nullptr;
        std::vector<double> other_d(4);
        std::vector<float> other_s(4);
        if (in_d == nullptr) {
          in_d = other_d.data();
          in_s = other_s.data();
        }
        const driver_fn fd = r.forward ? kForwardD[b] : kBackwardD[b];
        const driver_fn fs = r.forward ? kForwardS[b] : kBackwardS[b];
        ASSERT_EQ(fd(in_d, d.data(), &rec, nullptr), 0);
        ASSERT_EQ(fs(in_s, s.data(), &rec, nullptr), 0);
        for (int i = 0; i < r.n + 2; ++i) {
          const double filled = i + 1;
          const double want = (i == r.zero_at) ? 0.0 : (halves && i < r.scaled ? filled / 2 : filled);
          EXPECT_EQ(d[i], want) << "double element " << i;
          EXPECT_EQ(s[i], static_cast<float>(want)) << "single element " << i;
        }
      }
    }
  }
}

// An out-of-place call on an in-place CCS descriptor hands an output of n
// elements: nothing is written at element n.
TEST(RealDrivers, OutOfPlaceCallOnAnInPlaceDescriptorWritesNoElementN) {
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    owned_spec<double> spec(spec_test::kKindD, b, 6);
    dft_descriptor_rec rec = real_record(6, DFTI_CCS_FORMAT, DFTI_COMPLEX_REAL, DFTI_INPLACE, 1);
    rec.kernel_backward_d = api<double>::bwd[ccs][b];
    rec.spec_d = spec.get();
    std::vector<double> in = {6, 0, 0, 0, 0, 0, 0, 0};  // X(0) = 6: the result is all ones
    std::vector<double> out(7, 42.0);
    ASSERT_EQ(kBackwardD[b](in.data(), out.data(), &rec, nullptr), 0);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(out[i], 6.0);
    EXPECT_EQ(out[6], 42.0);
  }
}

// Two- and three-dimensional out-of-place CCS (or complex-layout) data reach
// the backward driver in PERM order: the build's PERM kernel runs whatever
// the slot holds. In place, or in one dimension, the slot's kernel runs.
TEST(RealDrivers, MultiDimensionalOutOfPlaceCcsTakesThePermKernel) {
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    owned_spec<double> spec(spec_test::kKindD, b, 8);
    ASSERT_EQ(spec.status(), 0);
    struct row {
      int32_t dimension, placement, format, storage;
      bool perm_kernel;
    };
    const row rows[] = {
        {2, DFTI_NOT_INPLACE, DFTI_CCS_FORMAT, DFTI_COMPLEX_REAL, true},
        {3, DFTI_NOT_INPLACE, DFTI_CCE_FORMAT, DFTI_COMPLEX_COMPLEX, true},
        {2, DFTI_INPLACE, DFTI_CCS_FORMAT, DFTI_COMPLEX_REAL, false},
        {1, DFTI_NOT_INPLACE, DFTI_CCS_FORMAT, DFTI_COMPLEX_REAL, false},
        {2, DFTI_NOT_INPLACE, DFTI_PACK_FORMAT, DFTI_COMPLEX_REAL, false},
    };
    for (const row& r : rows) {
      SCOPED_TRACE(testing::Message() << "dimension " << r.dimension << " placement " << r.placement << " format "
                                      << r.format);
      dft_descriptor_rec rec = real_record(8, r.format, r.storage, r.placement, r.dimension);
      rec.spec_d = spec.get();
      g_called = 0;
      g_status = 0;
      // PERM input whose only non-zero value is R(0) = 8: eight ones.
      std::vector<double> in(10, 0.0), out(10, 0.0);
      in[0] = 8;
      ASSERT_EQ(kBackwardD[b](in.data(), out.data(), &rec, nullptr), 0);
      EXPECT_EQ(g_called, r.perm_kernel ? 0 : 1);
      if (r.perm_kernel) {
        for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(out[i], 8.0);
      }
    }
  }
}

// Kernel statuses become DFTI statuses; the scaling runs whatever the status.
TEST(RealDrivers, KernelStatusesAreMapped) {
  struct row {
    int32_t engine, dfti;
  };
  const row rows[] = {{0, 0},
                      {bvr::fft_sts_no_memory, DFTI_MEMORY_ERROR},
                      {bvr::fft_sts_null_ptr, DFTI_BVR_INTERNAL_ERROR},
                      {bvr::fft_sts_bad_tag, DFTI_BVR_INTERNAL_ERROR}};
  for (int b = 0; b <= top_build(); ++b) {
    for (const row& r : rows) {
      SCOPED_TRACE(testing::Message() << kBuildNames[b] << " status " << r.engine);
      dft_descriptor_rec rec = real_record(4, DFTI_PACK_FORMAT, DFTI_COMPLEX_REAL, DFTI_NOT_INPLACE, 1);
      bvr::fft_dft_spec_d spec_d{};
      bvr::fft_dft_spec_s spec_s{};
      spec_d.length = spec_s.length = 4;
      rec.spec_d = &spec_d;
      rec.spec_s = &spec_s;
      rec.forward_scale_d = rec.backward_scale_d = 2.0;
      rec.forward_scale_s = rec.backward_scale_s = 2.0f;
      g_status = r.engine;
      std::vector<double> d(6), in_d(6);
      std::vector<float> s(6), in_s(6);
      EXPECT_EQ(kForwardD[b](in_d.data(), d.data(), &rec, nullptr), r.dfti);
      EXPECT_EQ(d[3], 8.0);
      EXPECT_EQ(kBackwardS[b](in_s.data(), s.data(), &rec, nullptr), r.dfti);
      EXPECT_EQ(s[3], 8.0f);
    }
  }
  g_status = 0;
}

}  // namespace
