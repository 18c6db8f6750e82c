// Odd-radix real butterflies and the real mixed-radix transform, every build
// the processor runs, called directly.
// - Butterflies: a first (last) stage of radix r alone and a twiddled stage
//   of sub-length 1 are the real DFT of r points; a first stage of radix m
//   followed by a twiddled stage of radix p is the DFT of p m points, and
//   the backward stages in the other order its unnormalised inverse; the
//   closed-form radices 3 and 5 also through the generic members. Block
//   geometry of the first and last stages, block counts above 1.
// - Driver: odd lengths over every path (two factors, breadth first, depth
//   first, generic radices only) against the long-double reference in PERM
//   order, in place and out of place, forward then backward n times the
//   input; all builds give the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

#include "real/fft_real_mixed.h"
#include "real/fft_real_radix.h"
#include "tests/engine_direct/engine_direct_support.h"
#include "tests/engine_spec/spec_test_support.h"
#include "tests/support/oracle.h"
#include "tests/support/packed_layout.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;
using edt::kBuildName;
using ld_vec = std::vector<long double>;

// ---- Functions of every build, by precision ----

template <class Real>
struct fn_types {
  using spec = bvr::fft_dft_spec_t<Real>;
  using first_fn = void (*)(const Real*, int32_t, Real*, int32_t, int32_t, const int32_t*);
  using stage_fn = void (*)(const Real*, Real*, int32_t, int32_t, const void*);
  using firstg_fn = void (*)(const Real*, int32_t, Real*, int32_t, int32_t, const bvr::fft_direct_table*, Real*);
  using stageg_fn = void (*)(const Real*, Real*, int32_t, int32_t, const bvr::fft_direct_table*, const void*, Real*);
  using driver_fn = void (*)(const spec*, const Real*, Real*, void*);
};
// Members of a precision (suffix P: d or s).
#define REAL_MIXED_MEMBERS(P) \
  static constexpr first_fn fwd_first3[5] = BVR_BUILD_TABLE(fft_real_fwd_radix3_first_##P); \
  static constexpr first_fn fwd_first5[5] = BVR_BUILD_TABLE(fft_real_fwd_radix5_first_##P); \
  static constexpr stage_fn fwd3[5] = BVR_BUILD_TABLE(fft_real_fwd_radix3_##P); \
  static constexpr stage_fn fwd5[5] = BVR_BUILD_TABLE(fft_real_fwd_radix5_##P); \
  static constexpr first_fn bwd_last3[5] = BVR_BUILD_TABLE(fft_real_bwd_radix3_last_##P); \
  static constexpr first_fn bwd_last5[5] = BVR_BUILD_TABLE(fft_real_bwd_radix5_last_##P); \
  static constexpr stage_fn bwd3[5] = BVR_BUILD_TABLE(fft_real_bwd_radix3_##P); \
  static constexpr stage_fn bwd5[5] = BVR_BUILD_TABLE(fft_real_bwd_radix5_##P); \
  static constexpr firstg_fn bwd_lastg[5] = BVR_BUILD_TABLE(fft_real_bwd_radixg_last_##P); \
  static constexpr stageg_fn bwdg[5] = BVR_BUILD_TABLE(fft_real_bwd_radixg_##P); \
  static constexpr firstg_fn fwd_firstg = &bvr::fft_real_fwd_radixg_first_##P; \
  static constexpr stageg_fn fwdg = &bvr::fft_real_fwd_radixg_##P; \
  static constexpr driver_fn fwd[5] = BVR_BUILD_TABLE(fft_real_fwd_mixed_##P); \
  static constexpr driver_fn bwd[5] = BVR_BUILD_TABLE(fft_real_bwd_mixed_##P);
template <class Real>
struct fns;
template <>
struct fns<double> : fn_types<double> {
  REAL_MIXED_MEMBERS(d)
};
template <>
struct fns<float> : fn_types<float> {
  REAL_MIXED_MEMBERS(s)
};
#undef REAL_MIXED_MEMBERS

template <class Real>
std::vector<Real> rounded(const ld_vec& v) {
  return std::vector<Real>(v.begin(), v.end());
}
template <class Real>
ld_vec widened(const Real* v, std::size_t n) {
  return ld_vec(v, v + n);
}

template <class Real>
canary_buffer<Real> filled(const std::vector<Real>& v) {
  canary_buffer<Real> b(v.size());
  std::memcpy(b.data(), v.data(), v.size() * sizeof(Real));
  return b;
}

// ---- Butterflies ----

// Stage twiddles w(k, q) = exp(-2 pi i q k/(p m)) in the plan's layout: p - 1
// per k (q from 1) for the closed-form radices, p per k for the generic one.
template <class Real>
std::vector<bvr::fft_complex_t<Real>> stage_twiddles(int32_t p, int32_t m, bool generic) {
  const int32_t first = generic ? 0 : 1;
  std::vector<bvr::fft_complex_t<Real>> tw;
  for (int32_t k = 0; k < m; ++k)
    for (int32_t q = first; q < p; ++q) {
      const long double a = -2 * std::numbers::pi_v<long double> * q * k / (static_cast<long double>(p) * m);
      tw.push_back({static_cast<Real>(std::cos(a)), static_cast<Real>(std::sin(a))});
    }
  return tw;
}

// One radix of one build: the closed-form members for 3 and 5 unless
// `generic`, else the generic ones with the build's radix table and guarded
// scratch.
template <class Real>
struct radix_of_build {
  using F = fns<Real>;
  int build;
  int32_t p;
  bool generic;
  edt::owned<bvr::fft_direct_table> table;
  canary_buffer<Real> scratch;

  radix_of_build(int b, int32_t radix, bool gen)
      : build(b), p(radix), generic(gen || (radix != 3 && radix != 5)),
        table(edt::direct_table<Real>(b, radix)), scratch(2 * (radix - 1)) {}

  // First stage: blocks of b butterflies, span s, offsets perm.
  void first(const Real* in, int32_t s, Real* out, int32_t b, int32_t blocks, const int32_t* perm) {
    if (!generic) return (p == 3 ? F::fwd_first3 : F::fwd_first5)[build](in, s, out, b, blocks, perm);
    for (int32_t i = 0; i < blocks; ++i) F::fwd_firstg(in + perm[i], s, out + i * b * p, p, b, table.get(), scratch.data());
  }
  void last(const Real* in, int32_t s, Real* out, int32_t b, int32_t blocks, const int32_t* perm) {
    if (!generic) return (p == 3 ? F::bwd_last3 : F::bwd_last5)[build](in, s, out, b, blocks, perm);
    for (int32_t i = 0; i < blocks; ++i)
      F::bwd_lastg[build](in + i * b * p, s, out + perm[i], p, b, table.get(), scratch.data());
  }
  // Twiddled stage over `blocks` blocks of p m reals.
  void stage(bool fwd, const Real* in, Real* out, int32_t m, int32_t blocks, const void* tw) {
    if (!generic) {
      const auto f = fwd ? (p == 3 ? F::fwd3 : F::fwd5) : (p == 3 ? F::bwd3 : F::bwd5);
      return f[build](in, out, m, blocks, tw);
    }
    for (int32_t i = 0; i < blocks; ++i) {
      const std::ptrdiff_t off = std::ptrdiff_t{i} * p * m;
      (fwd ? F::fwdg : F::bwdg[build])(in + off, out + off, p, m, table.get(), tw, scratch.data());
    }
  }
};

struct composition {
  int32_t p;     // radix of the twiddled stage; 1: the first (last) stage alone
  int32_t m;     // radix of the first (last) stage, the twiddled stage's sub-length
  bool generic;  // 3 and 5 through the generic members too
};

// Single stages (p = 1; and m = 1: a twiddled stage alone) and two-stage
// compositions.
constexpr composition kCompositions[] = {
    {1, 3, false},  {1, 5, false},  {1, 3, true},   {1, 5, true},   {1, 7, false},  {1, 9, false},
    {1, 11, false}, {1, 15, false}, {3, 1, false},  {5, 1, false},  {7, 1, false},  {9, 1, false},
    {3, 3, false},  {3, 5, false},  {5, 3, false},  {5, 5, false},  {3, 7, false},  {7, 3, false},
    {3, 3, true},   {5, 7, true},   {7, 5, false},  {11, 3, false}, {5, 11, false}, {9, 5, false},
    {15, 3, false}, {13, 7, false}, {7, 11, false},
};

template <class Real>
void check_compositions(int build) {
  for (const composition& c : kCompositions) {
    const int32_t n = c.p * c.m;
    SCOPED_TRACE(::testing::Message() << kBuildName[build] << " " << edt::builds<Real>::name << " radix " << c.p
                                      << " after " << c.m << (c.generic ? " generic" : ""));
    const long double bound = bvr_test::accuracy_bound<Real>(n);
    const auto x = rounded<Real>(bvr_test::random_real(n, 40u + n));
    const auto X = rounded<Real>(bvr_test::random_real(n, 80u + n));
    const int32_t zero = 0;
    canary_buffer<Real> src = filled(x), mid(n), out(n);
    canary_buffer<Real> bsrc = filled(X), bmid(n), bout(n);
    if (c.p == 1) {  // first (last) stage alone: one butterfly of radix m
      radix_of_build<Real> r(build, c.m, c.generic);
      r.first(src.data(), 1, out.data(), 1, 1, &zero);
      r.last(bsrc.data(), 1, bout.data(), 1, 1, &zero);
      EXPECT_TRUE(r.scratch.guards_intact());
    } else if (c.m == 1) {  // twiddled stage of sub-length 1: reads no twiddle
      radix_of_build<Real> r(build, c.p, c.generic);
      r.stage(true, src.data(), out.data(), 1, 1, nullptr);
      r.stage(false, bsrc.data(), bout.data(), 1, 1, nullptr);
      EXPECT_TRUE(r.scratch.guards_intact());
    } else {
      radix_of_build<Real> inner(build, c.m, c.generic), outer(build, c.p, c.generic);
      const auto tw = stage_twiddles<Real>(c.p, c.m, outer.generic);
      inner.first(src.data(), 1, mid.data(), c.p, 1, &zero);
      outer.stage(true, mid.data(), out.data(), c.m, 1, tw.data());
      outer.stage(false, bsrc.data(), bmid.data(), c.m, 1, tw.data());
      inner.last(bmid.data(), 1, bout.data(), c.p, 1, &zero);
      EXPECT_TRUE(inner.scratch.guards_intact() && outer.scratch.guards_intact());
    }
    EXPECT_TRUE(src.guards_intact() && mid.guards_intact() && out.guards_intact() && bsrc.guards_intact() &&
                bmid.guards_intact() && bout.guards_intact());
    EXPECT_LE(bvr_test::rel_rms_error_real(out.data(), bvr_test::perm_odd_forward(widened(x.data(), n))), bound) << "forward";
    EXPECT_LE(bvr_test::rel_rms_error_real(bout.data(), bvr_test::perm_odd_backward(widened(X.data(), n))), bound) << "backward";
  }
}

TEST(RealRadix, StagesComposeTheRealTransform) {
  for (int b = 0; b <= spec_test::top_build(); ++b) {
    check_compositions<double>(b);
    check_compositions<float>(b);
  }
}

// First stage with 3 blocks of 5 butterflies, span 3, offsets (0, 2, 1):
// block i, butterfly t reads x[P[i] + 3t + 15j] and writes the spectrum at
// (5i + t) p; the last stage writes exactly those positions back, p times
// the values (forward then backward), and no other element.
template <class Real>
void check_block_geometry(int build) {
  const int32_t perm[3] = {0, 2, 1};
  for (const int32_t p : {3, 5, 7}) {
    SCOPED_TRACE(::testing::Message() << kBuildName[build] << " " << edt::builds<Real>::name << " radix " << p);
    const int32_t span = 3, b = 5, blocks = 3, total = blocks * b * p, extent = span * b * p;
    radix_of_build<Real> r(build, p, false);
    const auto x = rounded<Real>(bvr_test::random_real(extent, 7u));
    canary_buffer<Real> src = filled(x), spec(total), back(extent);
    r.first(src.data(), span, spec.data(), b, blocks, perm);
    const Real sentinel = Real(12345);
    for (int32_t e = 0; e < extent; ++e) back.data()[e] = sentinel;
    r.last(spec.data(), span, back.data(), b, blocks, perm);
    EXPECT_TRUE(spec.guards_intact() && back.guards_intact() && r.scratch.guards_intact());
    std::vector<bool> hit(extent, false);
    for (int32_t i = 0; i < blocks; ++i)
      for (int32_t t = 0; t < b; ++t) {
        ld_vec g(p);
        for (int32_t j = 0; j < p; ++j) {
          const int32_t at = perm[i] + t * span + j * span * b;
          g[j] = x[at];
          hit[at] = true;
          EXPECT_NEAR(static_cast<double>(back.data()[at]), static_cast<double>(p * g[j]),
                      16 * p * std::numeric_limits<Real>::epsilon())
              << "block " << i << " butterfly " << t;
        }
        EXPECT_LE(bvr_test::rel_rms_error_real(spec.data() + (i * b + t) * p, bvr_test::perm_odd_forward(g)), bvr_test::accuracy_bound<Real>(p));
      }
    for (int32_t e = 0; e < extent; ++e) {
      if (!hit[e]) {
        EXPECT_EQ(back.data()[e], sentinel) << "element " << e << " written";
      }
    }
  }
}

// A twiddled stage over 2 blocks gives each block what it gives alone.
template <class Real>
void check_block_count(int build) {
  for (const int32_t p : {3, 5, 7}) {
    SCOPED_TRACE(::testing::Message() << kBuildName[build] << " " << edt::builds<Real>::name << " radix " << p);
    const int32_t m = 5, len = p * m;
    radix_of_build<Real> r(build, p, false);
    const auto tw = stage_twiddles<Real>(p, m, r.generic);
    const auto in = rounded<Real>(bvr_test::random_real(2 * len, 11u));
    for (const bool fwd : {true, false}) {
      canary_buffer<Real> both(2 * len), one(len);
      r.stage(fwd, in.data(), both.data(), m, 2, tw.data());
      for (int32_t blk = 0; blk < 2; ++blk) {
        r.stage(fwd, in.data() + blk * len, one.data(), m, 1, tw.data());
        EXPECT_EQ(std::memcmp(one.data(), both.data() + blk * len, len * sizeof(Real)), 0)
            << (fwd ? "forward" : "backward") << " block " << blk;
      }
      EXPECT_TRUE(both.guards_intact() && one.guards_intact());
    }
  }
}

TEST(RealRadix, BlockGeometryAndCounts) {
  for (int b = 0; b <= spec_test::top_build(); ++b) {
    check_block_geometry<double>(b);
    check_block_geometry<float>(b);
    check_block_count<double>(b);
    check_block_count<float>(b);
  }
}

// ---- Driver ----

// BVR_MIXED_QUICK builds the short program of the 32-bit stage.
std::vector<int32_t> driver_lengths() {
#ifdef BVR_MIXED_QUICK
  return {9, 15, 27, 49, 105, 143, 315, 1155, 2187};
#else
  return {9, 15, 21, 25, 27, 33, 35, 45, 49, 63, 105, 143, 175, 315, 693, 1155, 2187, 3375};
#endif
}

// One build: forward and backward in and out of place against the reference,
// with guards after every buffer, and forward then backward n times x.
template <class Real>
void run_driver(int build, int32_t n, const std::vector<Real>& x, const std::vector<Real>& X) {
  using F = fns<Real>;
  const spec_test::owned_spec<Real> spec(spec_test::kinds<Real>::real(), build, n);
  ASSERT_EQ(spec.status(), 0);
  ASSERT_EQ(spec->mixed_flag, 1);
  ASSERT_EQ(spec->real_odd_mixed_flag, 1);
  // The callers hand the area from a 32-byte boundary, so work_bytes less the
  // alignment slack is what the driver may use.
  canary_buffer<Real> work((spec->work_bytes - 32) / sizeof(Real));
  const long double bound = bvr_test::accuracy_bound<Real>(n);
  std::vector<Real> spectrum;
  for (const bool fwd : {true, false}) {
    const auto& input = fwd ? x : X;
    const auto fn = (fwd ? F::fwd : F::bwd)[build];
    const ld_vec want = fwd ? bvr_test::perm_odd_forward(widened(input.data(), n)) : bvr_test::perm_odd_backward(widened(input.data(), n));
    canary_buffer<Real> src = filled(input), dst(n), inplace = filled(input);
    fn(spec.get(), src.data(), dst.data(), work.data());
    fn(spec.get(), inplace.data(), inplace.data(), work.data());
    const char* dir = fwd ? "forward" : "backward";
    EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && inplace.guards_intact() && work.guards_intact())
        << dir << ": write outside the buffers";
    EXPECT_EQ(std::memcmp(src.data(), input.data(), n * sizeof(Real)), 0) << dir << ": source changed";
    EXPECT_EQ(std::memcmp(dst.data(), inplace.data(), n * sizeof(Real)), 0) << dir << ": in place differs";
    const long double err = bvr_test::rel_rms_error_real(dst.data(), want);
    EXPECT_LE(err, bound) << dir << " relative RMS error " << static_cast<double>(err);
    if (fwd) spectrum.assign(dst.data(), dst.data() + n);
  }
  canary_buffer<Real> back(n);
  F::bwd[build](spec.get(), spectrum.data(), back.data(), work.data());
  EXPECT_LE(bvr_test::rel_rms_error_real(back.data(), widened(x.data(), n), n), 2 * bound) << "forward then backward";
}

// Every build's drivers on one spec (the generic build's: the builds' own
// tables may differ in rounding) give the generic build's bits.
template <class Real>
void check_same_bits(int32_t n, const std::vector<Real>& x) {
  using F = fns<Real>;
  const spec_test::owned_spec<Real> spec(spec_test::kinds<Real>::real(), 0, n);
  ASSERT_EQ(spec.status(), 0);
  std::vector<Real> work(spec->work_bytes / sizeof(Real) + 8);
  Real* w = reinterpret_cast<Real*>((reinterpret_cast<std::uintptr_t>(work.data()) + 31) & ~std::uintptr_t{31});
  std::vector<Real> fwd0(n), bwd0(n), fwd(n), bwd(n);
  F::fwd[0](spec.get(), x.data(), fwd0.data(), w);
  F::bwd[0](spec.get(), fwd0.data(), bwd0.data(), w);
  for (int b = 1; b <= spec_test::top_build(); ++b) {
    F::fwd[b](spec.get(), x.data(), fwd.data(), w);
    F::bwd[b](spec.get(), fwd0.data(), bwd.data(), w);
    EXPECT_TRUE(fwd == fwd0) << kBuildName[b] << " forward differs from the generic build";
    EXPECT_TRUE(bwd == bwd0) << kBuildName[b] << " backward differs from the generic build";
  }
}

template <class Real>
void check_driver() {
  for (const int32_t n : driver_lengths()) {
    const auto x = rounded<Real>(bvr_test::random_real(n, 300u + n));
    const auto X = rounded<Real>(bvr_test::random_real(n, 700u + n));
    for (int b = 0; b <= spec_test::top_build(); ++b) {
      SCOPED_TRACE(::testing::Message() << kBuildName[b] << " " << edt::builds<Real>::name << " n=" << n);
      run_driver<Real>(b, n, x, X);
    }
    SCOPED_TRACE(::testing::Message() << edt::builds<Real>::name << " n=" << n);
    check_same_bits<Real>(n, x);
  }
}

TEST(RealMixed, DriverMatchesReferenceOnEveryBuild) {
  check_driver<double>();
  check_driver<float>();
}

}  // namespace
