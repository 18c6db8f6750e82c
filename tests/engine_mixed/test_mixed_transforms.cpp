// Ordered mixed-radix transforms through the engine's compute entries, every
// build the processor (or BVR_CPU_LEVEL) allows:
// single and double precision, forward and inverse, in place and out of
// place, aligned and 8 bytes off 16-byte alignment, against the long-double
// reference. BVR_MIXED_QUICK selects the subset that the 32-bit stage runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/fft_dft_compute.h"
#include "engine/fft_dft_spec.h"
#include "mixed_support.h"
#include "services/serv_cpu.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;

// Engine entry tables by precision and build: the spec create and free, and the forward and
// inverse compute. The _b set serves second-kind specs.
template <class Real>
struct entries;
template <>
struct entries<float> {
  using spec = bvr::fft_dft_spec_s;
  using create_fn = int32_t (*)(spec**, int32_t, int32_t, int32_t);
  using free_fn = int32_t (*)(spec*);
  using compute_fn = int32_t (*)(const float*, float*, const spec*, void*);
  // Each table holds one function per build in BVR_BUILD_TABLE order and is indexed by b, from 0
  // to top_build().
  static constexpr create_fn create[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_spec_create_c);
  static constexpr free_fn destroy[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_spec_free_c);
  static constexpr compute_fn fwd[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_fwd_c);
  static constexpr compute_fn inv[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_inv_c);
  // A spec made by a _b create must be computed with fwd_b / inv_b and released with destroy_b,
  // which is how check_length pairs them.
  static constexpr create_fn create_b[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_spec_create_c_b);
  static constexpr free_fn destroy_b[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_spec_free_c_b);
  static constexpr compute_fn fwd_b[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_fwd_c_b);
  static constexpr compute_fn inv_b[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_inv_c_b);
};
template <>
struct entries<double> {
  using spec = bvr::fft_dft_spec_d;
  using create_fn = int32_t (*)(spec**, int32_t, int32_t, int32_t);
  using free_fn = int32_t (*)(spec*);
  using compute_fn = int32_t (*)(const double*, double*, const spec*, void*);
  static constexpr create_fn create[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_spec_create_z);
  static constexpr free_fn destroy[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_spec_free_z);
  static constexpr compute_fn fwd[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_fwd_z);
  static constexpr compute_fn inv[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_inv_z);
  static constexpr create_fn create_b[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_spec_create_z_b);
  static constexpr free_fn destroy_b[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_spec_free_z_b);
  static constexpr compute_fn fwd_b[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_fwd_z_b);
  static constexpr compute_fn inv_b[mrt::kBuilds] = BVR_BUILD_TABLE(fft_dft_inv_z_b);
};

// Builds to test: up to the level the suite forces (BVR_CPU_LEVEL) or detects.
int top_build() { return bvr::serv_cpu_type(); }

#ifdef BVR_MIXED_QUICK
// The quick subset still reaches lengths of two, three and more factors, including 2016 (single)
// and 1050 (double).
const std::vector<int32_t> kLengthsC = {6, 12, 15, 20, 28, 60, 100, 105, 2016};
const std::vector<int32_t> kLengthsZ = {10, 20, 30, 45, 100, 504, 1050};
#else
// 139 * 149 = 20711 has two prime factors, both above 5, so it exercises radices far beyond the
// small ones.
const std::vector<int32_t> kLengthsC = {6,   10,  12,  15,  20,   24,   28,   45,   60,   72,  77,
                                        90,  100, 105, 150, 298,  500,  1000, 1050, 2000, 2016, 2025,
                                        4004, 6000, 139 * 149};
const std::vector<int32_t> kLengthsZ = {6,   10,  12,   15,   20,   24,   28,   45,   60,  72,  77,  90,
                                        100, 105, 150, 298, 500, 504, 750, 1000, 1050, 1500, 2000, 4004, 6000, 139 * 149};
#endif

// Packs each complex value as a (re, im) pair of Real, rounding both parts from long double.
template <class Real>
std::vector<Real> interleave(const std::vector<cld>& x) {
  std::vector<Real> v(2 * x.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    v[2 * k] = static_cast<Real>(x[k].real());
    v[2 * k + 1] = static_cast<Real>(x[k].imag());
  }
  return v;
}

// The reference of the values the engine actually received (rounded input).
template <class Real>
std::vector<cld> as_cld(const std::vector<Real>& v) {
  // Widens each (re, im) pair back to long double, which loses nothing, so the reference sees
  // exactly the engine's input.
  std::vector<cld> x(v.size() / 2);
  for (std::size_t k = 0; k < x.size(); ++k) x[k] = cld(v[2 * k], v[2 * k + 1]);
  return x;
}

// Runs one length on one build: create a spec, then test both directions in three modes and two
// offsets, then free the spec.
template <class Real>
void check_length(int b, int32_t n, bool second_kind) {
  using E = entries<Real>;
  SCOPED_TRACE(std::string(mrt::kBuildName[b]) + " " + mrt::builds<Real>::name + " n " + std::to_string(n) +
               (second_kind ? " second kind" : ""));
  typename E::spec* spec = nullptr;
  const auto create = second_kind ? E::create_b[b] : E::create[b];
  ASSERT_EQ(create(&spec, n, bvr::fft_norm_none, 0), 0);
  // The spec must have taken the mixed-radix path; otherwise this length would test some other
  // plan.
  ASSERT_EQ(spec->mixed_flag, 1);
  const std::vector<Real> x = interleave<Real>(bvr_test::random_complex(static_cast<std::size_t>(n), 7u + n));
  const std::vector<cld> xin = as_cld(x);
  const std::vector<cld> want_f = bvr_test::reference_dft(xin, -1);
  const std::vector<cld> want_b = bvr_test::reference_dft(xin, +1);
  const long double bound = bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(n));
  // 64 bytes beyond work_bytes, so that a work area starting 8 bytes into the buffer still has all
  // of its work_bytes.
  std::vector<unsigned char> work(static_cast<std::size_t>(spec->work_bytes) + 64);

  for (int dir = 0; dir < 2; ++dir) {
    const auto entry = dir == 0 ? (second_kind ? E::fwd_b[b] : E::fwd[b]) : (second_kind ? E::inv_b[b] : E::inv[b]);
    const std::vector<cld>& want = dir == 0 ? want_f : want_b;
    // Holds the first of the six results for this direction; every later run must match it bit for
    // bit.
    std::vector<Real> first;
    // Out of place (caller's work, and own work), in place; aligned and 8
    // bytes off a 16-byte boundary.
    for (int mode = 0; mode < 3; ++mode)
      for (std::size_t off : {std::size_t{0}, std::size_t{8}}) {
        SCOPED_TRACE(std::string(dir == 0 ? "forward" : "inverse") + " mode " + std::to_string(mode) + " offset " +
                     std::to_string(off));
        // Both buffers are 16-byte aligned plus off, with guards around them that are checked
        // after the call.
        bvr_test::canary_buffer<Real> src(x.size(), 16, off), dst(x.size(), 16, off);
        std::memcpy(src.data(), x.data(), x.size() * sizeof(Real));
        // Mode 0 runs out of place with the caller's work, mode 1 out of place with null work (the
        // entry's own), and mode 2 in place.
        Real* out = mode == 2 ? src.data() : dst.data();
        // The work area is shifted by the same offset as the data, so the offset-8 runs also
        // misalign the work.
        void* w = mode == 1 ? nullptr : static_cast<void*>(work.data() + off);
        ASSERT_EQ(entry(src.data(), out, spec, w), 0);
        const long double err = bvr_test::rel_rms_error(out, want);
        EXPECT_LE(err, bound) << "relative RMS error " << static_cast<double>(err);
        EXPECT_TRUE(src.guards_intact());
        EXPECT_TRUE(dst.guards_intact());
        // Only the in-place mode may change the source.
        if (mode != 2) {
          EXPECT_EQ(std::memcmp(src.data(), x.data(), x.size() * sizeof(Real)), 0) << "source changed";
        }
        // Every placement and alignment gives the same values.
        std::vector<Real> got(out, out + x.size());
        // memcmp demands identical bits, not just the same error bound, across placements, work
        // choice and alignment.
        if (first.empty()) first = got;
        else EXPECT_EQ(std::memcmp(got.data(), first.data(), got.size() * sizeof(Real)), 0);
      }
  }
  (second_kind ? E::destroy_b[b] : E::destroy[b])(spec);
}

// Tests every build up to top_build() on the given lengths, then one second-kind spec per build:
// 2000 points for single, 5000 for double.
template <class Real>
void run_lengths(const std::vector<int32_t>& lengths) {
  for (int b = 0; b <= top_build(); ++b) {
    for (int32_t n : lengths) check_length<Real>(b, n, false);
    // Second-kind specs of these lengths keep their ordered plans.
    check_length<Real>(b, sizeof(Real) == 4 ? 2000 : 5000, true);
  }
}

TEST(MixedTransforms, Single) { run_lengths<float>(kLengthsC); }
TEST(MixedTransforms, Double) { run_lengths<double>(kLengthsZ); }

// Forward then inverse gives n times the input, with a normalising spec the
// entries scale their results.
TEST(MixedTransforms, RoundTripAndNormalisation) {
  // z is compared with x itself, so the fft_norm_fwd spec must cancel the factor n between the two
  // passes.
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(mrt::kBuildName[b]);
    for (int32_t n : {60, 105, 2016}) {
      bvr::fft_dft_spec_d* spec = nullptr;
      ASSERT_EQ(entries<double>::create[b](&spec, n, bvr::fft_norm_fwd, 0), 0);
      const std::vector<double> x = interleave<double>(bvr_test::random_complex(static_cast<std::size_t>(n), 3u));
      std::vector<double> y(x.size()), z(x.size());
      // Null work makes the entry use its own work area, as in mode 1 of check_length.
      ASSERT_EQ(entries<double>::fwd[b](x.data(), y.data(), spec, nullptr), 0);
      ASSERT_EQ(entries<double>::inv[b](y.data(), z.data(), spec, nullptr), 0);
      EXPECT_LE(bvr_test::rel_rms_error(z.data(), as_cld(x)), bvr_test::accuracy_bound<double>(n)) << n;
      entries<double>::destroy[b](spec);
    }
  }
}

}  // namespace
