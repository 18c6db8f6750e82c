// Real power-of-two drivers, every build the processor runs, both precisions:
// forward against the long-double real DFT in PERM order, backward from that
// spectrum back to n times the input, in place and out of place, with and
// without a caller's work area, with and without scaling; guards after the
// output, the input of out-of-place calls unchanged; the argument statuses;
// the exported split steps on their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "engine/fft_pow2_spec.h"
#include "real/fft_real_pow2.h"
#include "tests/engine_pow2/pow2_test_support.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;
using pow2_test::kBuildNames;
using pow2_test::top_build;

// The largest order checked: the naive oracle bounds it without long-double
// FFTW (the 32-bit builds); with it, past the regime limits of every build
// (up to the split driver of the half length in each).
#ifdef BVR_HAVE_FFTW
constexpr int kMaxOrder = 19;
#else
constexpr int kMaxOrder = 11;
#endif

template <class Real>
using drive_fn = int32_t (*)(const Real*, Real*, const bvr::fft_pow2_spec*, void*);

template <class Real>
using post_fn = void (*)(Real*, int32_t, const Real*);
template <class Real>
using pre_fn = void (*)(const Real*, Real*, int32_t, const Real*);

template <class Real>
struct api;
template <>
struct api<float> {
  static constexpr drive_fn<float> fwd[5] = BVR_BUILD_TABLE(fft_real_pow2_fwd_s);
  static constexpr drive_fn<float> bwd[5] = BVR_BUILD_TABLE(fft_real_pow2_bwd_s);
  static constexpr post_fn<float> post[5] = BVR_BUILD_TABLE(fft_real_pow2_fwd_post_s);
  static constexpr pre_fn<float> pre[5] = BVR_BUILD_TABLE(fft_real_pow2_bwd_pre_s);
  static constexpr const drive_fn<float>* complex_fwd = pow2_test::kFwdC;
  static constexpr const drive_fn<float>* complex_inv = pow2_test::kInvC;
  static constexpr const pow2_test::create_fn* create = pow2_test::kCreateS;
  static constexpr const pow2_test::free_fn* destroy = pow2_test::kFreeS;
  static constexpr const pow2_test::create_fn* create_complex = pow2_test::kCreateC;  // same layout, tag 4
  static constexpr const pow2_test::free_fn* destroy_complex = pow2_test::kFreeC;
  using layout = bvr::fft_pow2_spec_s;
};
template <>
struct api<double> {
  static constexpr drive_fn<double> fwd[5] = BVR_BUILD_TABLE(fft_real_pow2_fwd_d);
  static constexpr drive_fn<double> bwd[5] = BVR_BUILD_TABLE(fft_real_pow2_bwd_d);
  static constexpr post_fn<double> post[5] = BVR_BUILD_TABLE(fft_real_pow2_fwd_post_d);
  static constexpr pre_fn<double> pre[5] = BVR_BUILD_TABLE(fft_real_pow2_bwd_pre_d);
  static constexpr const drive_fn<double>* complex_fwd = pow2_test::kFwdZ;
  static constexpr const drive_fn<double>* complex_inv = pow2_test::kInvZ;
  static constexpr const pow2_test::create_fn* create = pow2_test::kCreateD;
  static constexpr const pow2_test::free_fn* destroy = pow2_test::kFreeD;
  static constexpr const pow2_test::create_fn* create_complex = pow2_test::kCreateZ;  // same layout, tag 7
  static constexpr const pow2_test::free_fn* destroy_complex = pow2_test::kFreeZ;
  using layout = bvr::fft_pow2_spec_d;
};

// A heap spec released at scope end.
struct spec_holder {
  bvr::fft_pow2_spec* spec = nullptr;
  pow2_test::free_fn destroy;
  spec_holder(pow2_test::create_fn create, pow2_test::free_fn d, int32_t order, int32_t norm) : destroy(d) {
    EXPECT_EQ(create(&spec, order, norm, 0), 0);
  }
  ~spec_holder() {
    if (spec != nullptr) destroy(spec);
  }
  spec_holder(const spec_holder&) = delete;
  spec_holder& operator=(const spec_holder&) = delete;
};

// Random real input of 2^order points and its spectrum by the long-double
// reference in PERM order: R(0), R(n/2), R(1), I(1), ... (n = 1: R(0);
// n = 2: R(0), R(1)). Computed once per order for the whole program.
struct real_case {
  std::vector<long double> x, perm;
};
const real_case& case_of(int order) {
  static std::map<int, real_case> cache;
  auto it = cache.find(order);
  if (it != cache.end()) return it->second;
  const std::size_t n = std::size_t{1} << order;
  real_case c;
  c.x = bvr_test::random_real(n, 300u + static_cast<unsigned>(order));
  const std::vector<cld> X = bvr_test::reference_dft(std::vector<cld>(c.x.begin(), c.x.end()), -1);
  c.perm.resize(n);
  c.perm[0] = X[0].real();
  if (n >= 2) c.perm[1] = X[n / 2].real();
  for (std::size_t k = 1; k < n / 2; ++k) {
    c.perm[2 * k] = X[k].real();
    c.perm[2 * k + 1] = X[k].imag();
  }
  return cache.emplace(order, std::move(c)).first->second;
}

template <class Real>
long double rel_error(const Real* got, const std::vector<long double>& want, long double factor) {
  long double num = 0, den = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const long double w = want[i] * factor;
    const long double d = static_cast<long double>(got[i]) - w;
    num += d * d;
    den += w * w;
  }
  return den == 0 ? std::sqrt(num) : std::sqrt(num / den);
}

// One call of a driver in the configuration of a case; returns its status.
struct call_case {
  const char* name;
  bool in_place;
  bool caller_work;  // a caller's area starting 8 bytes past a 32-byte boundary
  int32_t norm;
};
constexpr call_case kCalls[] = {
    {"out of place, own work", false, false, bvr::fft_norm_none},
    {"in place, own work", true, false, bvr::fft_norm_none},
    {"out of place, caller's work", false, true, bvr::fft_norm_none},
    {"in place, caller's work", true, true, bvr::fft_norm_none},
    {"out of place, forward scaled", false, true, bvr::fft_norm_fwd},
    {"in place, backward scaled", true, false, bvr::fft_norm_inv},
    {"out of place, both scaled", false, false, bvr::fft_norm_sqrt},
};

// Runs direction Fwd of build b on `input` (n reals), checks guards and the
// input, and returns the output.
template <class Real, bool Fwd>
std::vector<Real> run(int b, const bvr::fft_pow2_spec* spec, const std::vector<Real>& input, const call_case& c) {
  const std::size_t n = input.size();
  canary_buffer<Real> out(n);
  canary_buffer<Real> in(n);
  std::memcpy(in.data(), input.data(), n * sizeof(Real));
  if (c.in_place) std::memcpy(out.data(), input.data(), n * sizeof(Real));
  const auto* fields = reinterpret_cast<const typename api<Real>::layout*>(spec);
  std::vector<unsigned char> work(static_cast<std::size_t>(fields->work_bytes) + 96);
  void* w = nullptr;
  if (c.caller_work) {
    const auto base = (reinterpret_cast<uintptr_t>(work.data()) + 31) & ~uintptr_t{31};
    w = reinterpret_cast<void*>(base + 8);
  }
  const Real* src = c.in_place ? out.data() : in.data();
  const auto fn = Fwd ? api<Real>::fwd[b] : api<Real>::bwd[b];
  EXPECT_EQ(fn(src, out.data(), spec, w), 0);
  EXPECT_TRUE(out.guards_intact());
  EXPECT_TRUE(in.guards_intact());
  if (!c.in_place) {
    EXPECT_EQ(std::memcmp(in.data(), input.data(), n * sizeof(Real)), 0) << "input changed";
  }
  return std::vector<Real>(out.data(), out.data() + n);
}

template <class Real>
void check_transforms(int b, int order) {
  const real_case& rc = case_of(order);
  const std::size_t n = rc.x.size();
  const long double bound = bvr_test::accuracy_bound<Real>(n);
  std::vector<Real> x(n), spectrum(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = static_cast<Real>(rc.x[i]);
    spectrum[i] = static_cast<Real>(rc.perm[i]);
  }
  for (const call_case& c : kCalls) {
    SCOPED_TRACE(::testing::Message() << kBuildNames[b] << (sizeof(Real) == 4 ? " single" : " double")
                                      << " order " << order << ", " << c.name);
    const spec_holder s(api<Real>::create[b], api<Real>::destroy[b], order, c.norm);
    ASSERT_NE(s.spec, nullptr);
    const auto* fields = reinterpret_cast<const typename api<Real>::layout*>(s.spec);
    const long double fwd_factor = fields->fwd_scale_flag ? static_cast<long double>(fields->scale) : 1.0L;
    const long double bwd_factor = fields->inv_scale_flag ? static_cast<long double>(fields->scale) : 1.0L;

    const std::vector<Real> got_fwd = run<Real, true>(b, s.spec, x, c);
    const long double e_fwd = rel_error(got_fwd.data(), rc.perm, fwd_factor);
    EXPECT_LE(e_fwd, bound) << "forward";

    const std::vector<Real> got_bwd = run<Real, false>(b, s.spec, spectrum, c);
    const long double e_bwd = rel_error(got_bwd.data(), rc.x, static_cast<long double>(n) * bwd_factor);
    EXPECT_LE(e_bwd, bound) << "backward";
  }
}

template <class Real>
void check_all_transforms() {
  for (int b = 0; b <= top_build(); ++b)
    for (int order = 0; order <= kMaxOrder; ++order) check_transforms<Real>(b, order);
}

TEST(RealPow2, TransformsSingle) { check_all_transforms<float>(); }
TEST(RealPow2, TransformsDouble) { check_all_transforms<double>(); }

// The split steps on their own, around the m-point complex transform of the
// same build: the forward step turns the transform of the n reals read as m
// complex values into X(1 .. m-1) in PERM order, the backward step turns the
// PERM spectrum into values whose backward transform is n times the input;
// complex position 0 is the caller's and keeps its values in both.
template <class Real>
void check_split_steps() {
  for (int b = 0; b <= top_build(); ++b) {
    for (const int order : {4, 7, 10}) {
      SCOPED_TRACE(::testing::Message() << kBuildNames[b] << (sizeof(Real) == 4 ? " single" : " double")
                                        << " order " << order);
      const real_case& rc = case_of(order);
      const std::size_t n = rc.x.size();
      const int32_t m = static_cast<int32_t>(n / 2);
      const long double bound = bvr_test::accuracy_bound<Real>(n);
      const spec_holder real(api<Real>::create[b], api<Real>::destroy[b], order, bvr::fft_norm_none);
      const spec_holder half(api<Real>::create_complex[b], api<Real>::destroy_complex[b], order - 1,
                             bvr::fft_norm_none);
      ASSERT_NE(real.spec, nullptr);
      ASSERT_NE(half.spec, nullptr);
      const auto* fields = reinterpret_cast<const typename api<Real>::layout*>(real.spec);

      std::vector<Real> z(n);
      for (std::size_t i = 0; i < n; ++i) z[i] = static_cast<Real>(rc.x[i]);
      ASSERT_EQ(api<Real>::complex_fwd[b](z.data(), z.data(), half.spec, nullptr), 0);
      const Real z0 = z[0], z1 = z[1];
      api<Real>::post[b](z.data(), m, static_cast<const Real*>(fields->split_fwd));
      EXPECT_EQ(z[0], z0);
      EXPECT_EQ(z[1], z1);
      z[0] = z0 + z1;  // R(0) and R(m), the caller's part
      z[1] = z0 - z1;
      EXPECT_LE(rel_error(z.data(), rc.perm, 1.0L), bound) << "forward";

      std::vector<Real> spectrum(n), y(n, Real(7));
      for (std::size_t i = 0; i < n; ++i) spectrum[i] = static_cast<Real>(rc.perm[i]);
      api<Real>::pre[b](spectrum.data(), y.data(), m, static_cast<const Real*>(fields->split_bwd));
      EXPECT_EQ(y[0], Real(7));
      EXPECT_EQ(y[1], Real(7));
      y[0] = spectrum[0] + spectrum[1];
      y[1] = spectrum[0] - spectrum[1];
      ASSERT_EQ(api<Real>::complex_inv[b](y.data(), y.data(), half.spec, nullptr), 0);
      EXPECT_LE(rel_error(y.data(), rc.x, static_cast<long double>(n)), bound) << "backward";
    }
  }
}

TEST(RealPow2, SplitStepsSingle) { check_split_steps<float>(); }
TEST(RealPow2, SplitStepsDouble) { check_split_steps<double>(); }

// Statuses: null spec, a spec of another kind (the complex spec of the same
// precision, the real spec of the other precision), null src or dst, and the
// failure of the driver's own work allocation (dst untouched); the codelet
// orders never allocate.
template <class Real>
void check_arguments() {
  using Other = std::conditional_t<sizeof(Real) == 4, double, float>;
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(::testing::Message() << kBuildNames[b] << (sizeof(Real) == 4 ? " single" : " double"));
    for (const bool fwd : {true, false}) {
      const auto fn = fwd ? api<Real>::fwd[b] : api<Real>::bwd[b];
      std::vector<Real> a(64, Real(1)), d(64, Real(7));
      const spec_holder real(api<Real>::create[b], api<Real>::destroy[b], 6, bvr::fft_norm_none);
      const spec_holder complex(api<Real>::create_complex[b], api<Real>::destroy_complex[b], 5, bvr::fft_norm_none);
      const spec_holder other(api<Other>::create[b], api<Other>::destroy[b], 6, bvr::fft_norm_none);
      EXPECT_EQ(fn(a.data(), d.data(), nullptr, nullptr), bvr::fft_sts_null_ptr);
      EXPECT_EQ(fn(a.data(), d.data(), complex.spec, nullptr), bvr::fft_sts_bad_tag);
      EXPECT_EQ(fn(a.data(), d.data(), other.spec, nullptr), bvr::fft_sts_bad_tag);
      EXPECT_EQ(fn(nullptr, d.data(), real.spec, nullptr), bvr::fft_sts_null_ptr);
      EXPECT_EQ(fn(a.data(), nullptr, real.spec, nullptr), bvr::fft_sts_null_ptr);
      EXPECT_EQ(d, std::vector<Real>(64, Real(7))) << "dst written by a refused call";

      for (int order = 0; order <= 12; ++order) {
        const spec_holder s(api<Real>::create[b], api<Real>::destroy[b], order, bvr::fft_norm_none);
        const auto* fields = reinterpret_cast<const typename api<Real>::layout*>(s.spec);
        std::vector<Real> src(std::size_t{1} << order, Real(1)), dst(src.size(), Real(7));
        const pow2_test::alloc_spy spy(true);
        const int32_t status = fn(src.data(), dst.data(), s.spec, nullptr);
        if (fields->work_bytes > 0) {
          EXPECT_EQ(status, bvr::fft_sts_no_memory) << "order " << order;
          EXPECT_EQ(dst, std::vector<Real>(src.size(), Real(7))) << "order " << order;
        } else {
          EXPECT_EQ(status, bvr::fft_sts_ok) << "order " << order;
          EXPECT_EQ(spy.allocations(), 0) << "order " << order;
        }
        if (order <= 3) {
          EXPECT_EQ(fields->work_bytes, 0);
        }
      }
    }
  }
}

TEST(RealPow2, ArgumentsSingle) { check_arguments<float>(); }
TEST(RealPow2, ArgumentsDouble) { check_arguments<double>(); }

}  // namespace
