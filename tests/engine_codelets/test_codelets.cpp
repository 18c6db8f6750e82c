// Short codelets and the complex DFT codelet tables of every build: accuracy
// against the long-double oracle through every table row and for the
// eight-point codelets, plain and scaled, in place and out of place; the
// builds' bit-for-bit agreement; the rounding each length promises; exact
// results for impulses; the tables binding only their own build's code.
//
// Every build runs that the processor can execute, whatever level the process
// was forced to: the tables are constant data, reached here directly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/fft_codelets.h"
#include "services/serv_cpu.h"
#include "tests/support/codelet_forms.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;
using bvr_test::plain_fn;
using bvr_test::same_bits;
using bvr_test::scaled_fn;

// The eight-point codelets of one precision: [0] forward, [1] inverse.
template <class Real>
struct eight_point {
  plain_fn<Real> plain[2];
  scaled_fn<Real> scaled[2];
};

struct build_info {
  const char* name;
  int level;
  const bvr::fft_dft_codelet_row* table;
  eight_point<float> c8;
  eight_point<double> z8;
  std::vector<const void*> own;  // every codelet of the build
};

template <class F>
const void* addr(F* f) {
  return reinterpret_cast<const void*>(f);
}

#define BVR_TEST_OWN(b)                                                                                  \
  {addr(&b::fft_codelet1_c_##b), addr(&b::fft_codelet1_scaled_c_##b), addr(&b::fft_codelet1_z_##b),      \
   addr(&b::fft_codelet1_scaled_z_##b), addr(&b::fft_codelet2_c_##b), addr(&b::fft_codelet2_scaled_c_##b), \
   addr(&b::fft_codelet2_z_##b), addr(&b::fft_codelet2_scaled_z_##b), addr(&b::fft_codelet3_fwd_c_##b),   \
   addr(&b::fft_codelet3_fwd_scaled_c_##b), addr(&b::fft_codelet3_fwd_alt_c_##b),                        \
   addr(&b::fft_codelet3_fwd_alt_scaled_c_##b), addr(&b::fft_codelet3_inv_c_##b),                        \
   addr(&b::fft_codelet3_inv_scaled_c_##b), addr(&b::fft_codelet3_inv_alt_c_##b),                        \
   addr(&b::fft_codelet3_inv_alt_scaled_c_##b), addr(&b::fft_codelet3_fwd_z_##b),                        \
   addr(&b::fft_codelet3_fwd_scaled_z_##b), addr(&b::fft_codelet3_fwd_alt_z_##b),                        \
   addr(&b::fft_codelet3_fwd_alt_scaled_z_##b), addr(&b::fft_codelet3_inv_z_##b),                        \
   addr(&b::fft_codelet3_inv_scaled_z_##b), addr(&b::fft_codelet3_inv_alt_z_##b),                        \
   addr(&b::fft_codelet3_inv_alt_scaled_z_##b), addr(&b::fft_codelet4_fwd_c_##b),                        \
   addr(&b::fft_codelet4_fwd_scaled_c_##b), addr(&b::fft_codelet4_inv_c_##b),                            \
   addr(&b::fft_codelet4_inv_scaled_c_##b), addr(&b::fft_codelet4_fwd_z_##b),                            \
   addr(&b::fft_codelet4_fwd_scaled_z_##b), addr(&b::fft_codelet4_inv_z_##b),                            \
   addr(&b::fft_codelet4_inv_scaled_z_##b), addr(&b::fft_codelet8_fwd_c_##b),                            \
   addr(&b::fft_codelet8_fwd_scaled_c_##b), addr(&b::fft_codelet8_inv_c_##b),                            \
   addr(&b::fft_codelet8_inv_scaled_c_##b), addr(&b::fft_codelet8_fwd_z_##b),                            \
   addr(&b::fft_codelet8_fwd_scaled_z_##b), addr(&b::fft_codelet8_inv_z_##b),                            \
   addr(&b::fft_codelet8_inv_scaled_z_##b)}

#define BVR_TEST_BUILD(b, level)                                                                     \
  build_info {                                                                                       \
    #b, level, b::fft_dft_codelet_table_##b,                                                         \
        {{&b::fft_codelet8_fwd_c_##b, &b::fft_codelet8_inv_c_##b},                                   \
         {&b::fft_codelet8_fwd_scaled_c_##b, &b::fft_codelet8_inv_scaled_c_##b}},                    \
        {{&b::fft_codelet8_fwd_z_##b, &b::fft_codelet8_inv_z_##b},                                   \
         {&b::fft_codelet8_fwd_scaled_z_##b, &b::fft_codelet8_inv_scaled_z_##b}},                    \
        BVR_TEST_OWN(b)                                                                              \
  }

const std::vector<build_info>& all_builds() {
  using namespace bvr;
  static const std::vector<build_info> v = {BVR_TEST_BUILD(gen, 0), BVR_TEST_BUILD(sse, 1),
                                            BVR_TEST_BUILD(sse2, 2), BVR_TEST_BUILD(sse3, 3),
                                            BVR_TEST_BUILD(ssse3, 4)};
  return v;
}

// The builds this processor can execute (level 0, the generic build, always).
std::vector<const build_info*> runnable_builds() {
  std::vector<const build_info*> v;
  const int level = bvr::serv_cpu_level_from_cpuid();
  for (const auto& b : all_builds())
    if (b.level <= level) v.push_back(&b);
  return v;
}

// One codelet pair (plain and scaled) of one build.
template <class Real>
struct member : bvr_test::codelet_forms<Real> {
  std::string name;
  int n;
  int sign;  // -1 forward, +1 inverse
  int row;   // table row, or -1 for the eight-point codelets
};

// Every codelet pair of a precision in a fixed order: the four rows of the
// precision (forward first kind, forward second kind, inverse first kind,
// inverse second kind) with n = 1 .. 4 each, then the eight-point forward and
// inverse codelets.
template <class Real>
std::vector<member<Real>> members_of(const build_info& b) {
  std::vector<member<Real>> v;
  const int first_row = std::is_same_v<Real, float> ? bvr::fft_dft_row_c_fwd : bvr::fft_dft_row_z_fwd;
  for (int r = 0; r < 4; ++r) {
    const int row = first_row + r;
    const auto& half = b.table[row].*bvr::fft_dft_codelet_half_of<Real>::member;
    for (int n = 1; n <= 4; ++n)
      v.push_back({{half.plain[n - 1], half.scaled[n - 1]},
                   std::string(b.name) + " table row " + std::to_string(row) + " n=" + std::to_string(n), n,
                   (r & 2) ? +1 : -1, row});
  }
  const eight_point<Real>* e;
  if constexpr (std::is_same_v<Real, float>) e = &b.c8;
  else e = &b.z8;
  v.push_back({{e->plain[0], e->scaled[0]}, std::string(b.name) + " eight-point forward", 8, -1, -1});
  v.push_back({{e->plain[1], e->scaled[1]}, std::string(b.name) + " eight-point inverse", 8, +1, -1});
  return v;
}

// The first-kind member of length n and direction sign.
template <class Real>
const member<Real>& find_member(const std::vector<member<Real>>& ms, int n, int sign) {
  for (const auto& m : ms)
    if (m.n == n && m.sign == sign && (m.row < 0 || (m.row & 1) == 0)) return m;
  ADD_FAILURE() << "no member n=" << n;
  return ms.front();
}

// Random data of the element type, and the same values for the oracle.
template <class Real>
std::vector<Real> random_data(int n, unsigned seed, long double magnitude = 1.0L) {
  const auto x = bvr_test::random_complex(static_cast<std::size_t>(n), seed);
  std::vector<Real> v(2 * x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    v[2 * i] = static_cast<Real>(x[i].real() * magnitude);
    v[2 * i + 1] = static_cast<Real>(x[i].imag() * magnitude);
  }
  return v;
}

template <class Real>
std::vector<cld> as_complex(const std::vector<Real>& v) {
  std::vector<cld> x(v.size() / 2);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = cld(v[2 * i], v[2 * i + 1]);
  return x;
}

// Output of one call, out of place.
template <class Real>
std::vector<Real> output_of(const member<Real>& m, bool with_factor, const std::vector<Real>& in,
                            Real factor) {
  std::vector<Real> out(in.size());
  m.run(with_factor, in.data(), out.data(), factor);
  return out;
}

template <class Real>
class Codelets : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Codelets, Precisions);

TYPED_TEST(Codelets, MatchTheOracleInAndOutOfPlace) {
  using Real = TypeParam;
  const Real factor = static_cast<Real>(0.3);
  for (const build_info* b : runnable_builds()) {
    for (const auto& m : members_of<Real>(*b)) {
      const std::size_t count = 2 * static_cast<std::size_t>(m.n);
      for (unsigned seed : {11u, 12u, 13u}) {
        const std::vector<Real> in = random_data<Real>(m.n, seed * 17 + static_cast<unsigned>(m.n));
        const std::vector<cld> want = bvr_test::naive_dft(as_complex(in), m.sign);
        for (bool with_factor : {false, true}) {
          SCOPED_TRACE(m.name + (with_factor ? " scaled" : " plain") + " seed " + std::to_string(seed));
          canary_buffer<Real> src(count), dst(count), io(count);
          std::memcpy(src.data(), in.data(), count * sizeof(Real));
          std::memcpy(io.data(), in.data(), count * sizeof(Real));

          m.run(with_factor, src.data(), dst.data(), factor);
          EXPECT_TRUE(same_bits(src.data(), in.data(), count)) << "source written";
          const long double err = bvr_test::rel_rms_error(dst.data(), want, with_factor ? factor : 1.0L);
          EXPECT_LE(err, bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(m.n)));

          m.run(with_factor, io.data(), io.data(), factor);
          EXPECT_TRUE(same_bits(io.data(), dst.data(), count)) << "in place differs from out of place";
          EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && io.guards_intact());
        }
      }
    }
  }
}

// The factor is applied to the first-stage sums and differences (length 3:
// to x0 and the sums and differences), so with a power of two the scaled
// result is exactly the factor times the plain one.
TYPED_TEST(Codelets, PowerOfTwoFactorScalesExactly) {
  using Real = TypeParam;
  for (const build_info* b : runnable_builds()) {
    for (const auto& m : members_of<Real>(*b)) {
      SCOPED_TRACE(m.name);
      const std::vector<Real> in = random_data<Real>(m.n, 5u + static_cast<unsigned>(m.n));
      std::vector<Real> plain = output_of(m, false, in, Real(0));
      for (Real& v : plain) v *= Real(0.125);
      const std::vector<Real> scaled = output_of(m, true, in, Real(0.125));
      EXPECT_TRUE(same_bits(scaled.data(), plain.data(), in.size()));
    }
  }
}

// Lengths 1, 2 and 4 are one computation for every build, and the eight-point
// codelets and the length-3 codelets are the same computation in every build:
// all builds give the same bits. Inputs of several magnitudes exercise
// different roundings; factors include one that is not a power of two.
TYPED_TEST(Codelets, BuildsAgreeBitForBit) {
  using Real = TypeParam;
  const auto builds = runnable_builds();
  const auto reference = members_of<Real>(*builds.front());
  for (std::size_t b = 1; b < builds.size(); ++b) {
    const auto ms = members_of<Real>(*builds[b]);
    for (std::size_t i = 0; i < ms.size(); ++i) {
      for (long double magnitude : {1.0L, 0x1p40L, 0x1p-40L}) {
        for (unsigned seed : {21u, 22u, 23u, 24u}) {
          const std::vector<Real> in = random_data<Real>(ms[i].n, seed, magnitude);
          for (Real factor : {Real(0), static_cast<Real>(1.0 / 3.0), static_cast<Real>(0.7)}) {
            const bool with_factor = factor != Real(0);
            const auto want = output_of(reference[i], with_factor, in, factor);
            const auto got = output_of(ms[i], with_factor, in, factor);
            EXPECT_TRUE(same_bits(got.data(), want.data(), in.size()))
                << ms[i].name << " differs from " << reference[i].name << (with_factor ? " (scaled)" : "");
          }
        }
      }
    }
  }
}

// Each second-kind row computes exactly what the first-kind row of the same
// precision and direction computes.
TYPED_TEST(Codelets, SecondKindRowsMatchFirstKindRows) {
  using Real = TypeParam;
  for (const build_info* b : runnable_builds()) {
    const auto ms = members_of<Real>(*b);
    for (std::size_t i = 0; i < 16; ++i) {
      if ((ms[i].row & 1) == 0) continue;
      const auto& first = ms[i - 4];
      ASSERT_EQ(first.n, ms[i].n);
      const std::vector<Real> in = random_data<Real>(ms[i].n, 31u);
      for (bool with_factor : {false, true}) {
        const auto want = output_of(first, with_factor, in, static_cast<Real>(0.3));
        const auto got = output_of(ms[i], with_factor, in, static_cast<Real>(0.3));
        EXPECT_TRUE(same_bits(got.data(), want.data(), in.size())) << ms[i].name;
      }
    }
  }
}

TYPED_TEST(Codelets, LengthOneKeepsTheInputValue) {
  using Real = TypeParam;
  using lim = std::numeric_limits<Real>;
  const Real values[][2] = {
      {-Real(0), Real(0)},
      {lim::infinity(), -lim::infinity()},
      {lim::denorm_min(), -lim::max()},
      {-lim::min(), static_cast<Real>(0.1)},
      {lim::quiet_NaN(), Real(1)},
  };
  for (const build_info* b : runnable_builds()) {
    for (const auto& m : members_of<Real>(*b)) {
      if (m.n != 1) continue;
      for (const auto& v : values) {
        Real out[2] = {Real(7), Real(7)};
        m.plain(v, out);
        EXPECT_TRUE(same_bits(out, v, 2)) << m.name << " plain: " << v[0] << ", " << v[1];
        Real scaled[2] = {Real(7), Real(7)};
        m.scaled(v, scaled, Real(1));
        for (int k = 0; k < 2; ++k) {
          if (std::isnan(v[k])) EXPECT_TRUE(std::isnan(scaled[k])) << m.name;
          else EXPECT_TRUE(same_bits(&scaled[k], &v[k], 1)) << m.name << " scaled by 1: " << v[k];
        }
      }
    }
  }
}

// The single-precision plain copy moves bits: a signalling NaN stays one.
TEST(CodeletEdges, LengthOneCopiesSinglePrecisionBits) {
  const uint32_t bits[2] = {0x7F800001u, 0xFFA00005u};  // signalling NaNs
  float in[2], out[2];
  std::memcpy(in, bits, sizeof in);
  for (const build_info* b : runnable_builds()) {
    for (const auto& m : members_of<float>(*b)) {
      if (m.n != 1) continue;
      m.plain(in, out);
      EXPECT_EQ(std::memcmp(out, bits, sizeof bits), 0) << m.name;
    }
  }
}

// x_1 = 1, all else 0: y_k = e^(-+2 pi i k/8) with sqrt(1/2) of the data's
// precision, exactly.
TYPED_TEST(Codelets, EightPointImpulseGivesTheRootsOfUnity) {
  using Real = TypeParam;
  const Real c = static_cast<Real>(std::sqrt(0.5L));
  // Forward y_k for k = 0 .. 7; the inverse results are their conjugates.
  const Real fwd[8][2] = {{1, 0}, {c, -c}, {0, -1}, {-c, -c}, {-1, 0}, {-c, c}, {0, 1}, {c, c}};
  for (const build_info* b : runnable_builds()) {
    for (const auto& m : members_of<Real>(*b)) {
      if (m.n != 8) continue;
      Real in[16] = {};
      in[2] = 1;
      Real out[16];
      m.plain(in, out);
      for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(out[2 * k], fwd[k][0]) << m.name << " k=" << k;
        EXPECT_EQ(out[2 * k + 1], m.sign < 0 ? fwd[k][1] : -fwd[k][1]) << m.name << " k=" << k;
      }
    }
  }
}

TYPED_TEST(Codelets, EightPointRoundTripGivesEightTimesTheInput) {
  using Real = TypeParam;
  for (const build_info* b : runnable_builds()) {
    const auto ms = members_of<Real>(*b);
    const auto& fwd = find_member(ms, 8, -1);
    const auto& inv = find_member(ms, 8, +1);
    const std::vector<Real> in = random_data<Real>(8, 41u);
    std::vector<Real> mid(16), out(16);
    fwd.plain(in.data(), mid.data());
    inv.plain(mid.data(), out.data());
    std::vector<cld> want = as_complex(in);
    for (auto& w : want) w *= 8;
    EXPECT_LE(bvr_test::rel_rms_error(out.data(), want), bvr_test::accuracy_bound<Real>(64)) << b->name;
  }
}

// Length 3: x = (1, 0), 0, 0 gives (1, 0) three times; x = 0, (1, 0), 0 gives
// (1, 0), (-0.5, -r), (-0.5, r) forward and the conjugates inverse, with r
// sqrt(3)/2 of the data's precision (bit patterns 0x3F5DB3D7, 0x3FEBB67AE8584CAA).
TYPED_TEST(Codelets, ThreePointImpulses) {
  using Real = TypeParam;
  using Bits = std::conditional_t<std::is_same_v<Real, float>, uint32_t, uint64_t>;
  const Bits r_bits = std::is_same_v<Real, float> ? Bits(0x3F5DB3D7u) : Bits(0x3FEBB67AE8584CAAull);
  Real r;
  std::memcpy(&r, &r_bits, sizeof r);
  for (const build_info* b : runnable_builds()) {
    for (const auto& m : members_of<Real>(*b)) {
      if (m.n != 3) continue;
      SCOPED_TRACE(m.name);
      const Real first[6] = {1, 0, 0, 0, 0, 0};
      Real out[6];
      m.plain(first, out);
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(out[2 * k], Real(1));
        EXPECT_EQ(out[2 * k + 1], Real(0));
      }
      const Real second[6] = {0, 0, 1, 0, 0, 0};
      m.plain(second, out);
      const Real s = static_cast<Real>(m.sign < 0 ? 1 : -1);
      const Real want[6] = {1, 0, Real(-0.5), -s * r, Real(-0.5), s * r};
      EXPECT_TRUE(same_bits(out, want, 6)) << out[2] << ", " << out[3] << ", " << out[4] << ", " << out[5];
    }
  }
}

// Inputs whose exact results lie just off a tie of the element type: the
// outputs show whether each operation was rounded once to the element type
// (lengths 1, 2, 4, 8; a result computed in extended precision and rounded a
// second time lands on the wrong side), and whether length 3 keeps its
// intermediates unrounded. The expected values are exact.
template <class Real>
struct rounding_case {
  const char* what;
  int n;
  bool with_factor;
  std::vector<Real> in;
  Real factor;
  int index;  // output value checked
  Real want;
};

TEST(CodeletRounding, DoubleArithmeticIsRoundedOncePerOperation) {
  const double e = 0x1p-52;  // unit in the last place of 1
  const rounding_case<double> cases[] = {
      {"sum just above a tie", 2, false, {1 + 2 * e, 0, 0x1p-53 + 0x1p-78, 0}, 0, 0, 1 + 3 * e},
      {"difference just below a tie", 2, false, {1 + 2 * e, 0, 0x1p-53 + 0x1p-78, 0}, 0, 2, 1 + e},
      {"product just above a tie", 1, true, {1 + 0x1p-26 + 2 * e, 0}, 1 + 0x1p-27, 0,
       1 + 0x1p-26 + 0x1p-27 + 3 * e},
      {"subnormal product just above a tie", 1, true, {0x1p-1000 * (1 + 0x1p-5 - 0x1p-50), 0},
       0x1p-70 * (1 + 0x1p-50), 0, 17 * 0x1p-1074},
      {"scaled sum rounded before the product", 4, true, {1, 0, 0, 0, 0x1p-53, 0, 0, 0}, 1 + e, 0, 1 + e},
      {"length 3 keeps the sum unrounded", 3, false, {0x1p-53, 0, 1, 0, 0x1p-53, 0}, 0, 0, 1 + e},
  };
  for (const build_info* b : runnable_builds()) {
    const auto ms = members_of<double>(*b);
    for (const auto& c : cases) {
      const auto out = output_of(find_member(ms, c.n, -1), c.with_factor, c.in, c.factor);
      EXPECT_EQ(out[static_cast<std::size_t>(c.index)], c.want) << b->name << ": " << c.what;
    }
  }
}

TEST(CodeletRounding, SingleArithmeticIsRoundedOncePerOperation) {
  const float e = 0x1p-23f;
  const rounding_case<float> cases[] = {
      {"scaled sum rounded before the product", 2, true, {1, 0, 0x1p-24f, 0}, 1 + e, 0, 1 + e},
      {"eight-point sums rounded", 8, true, {1, 0, 0, 0, 0, 0, 0, 0, 0x1p-24f, 0, 0, 0, 0, 0, 0, 0}, 1 + e, 0,
       1 + e},
      {"length 3 keeps the sum unrounded", 3, false, {0x1p-24f, 0, 1, 0, 0x1p-24f, 0}, 0, 0, 1 + e},
  };
  for (const build_info* b : runnable_builds()) {
    const auto ms = members_of<float>(*b);
    for (const auto& c : cases) {
      const auto out = output_of(find_member(ms, c.n, -1), c.with_factor, c.in, c.factor);
      EXPECT_EQ(out[static_cast<std::size_t>(c.index)], c.want) << b->name << ": " << c.what;
    }
  }
}

#if defined(__i386__) || defined(__x86_64__)
unsigned short x87_control_word() {
  unsigned short cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  return cw;
}
void set_x87_control_word(unsigned short cw) { __asm__ __volatile__("fldcw %0" : : "m"(cw) : "memory"); }

// Codelets that set the x87 precision control for their own arithmetic give
// the same bits whatever the caller's setting, and leave it as they found it.
// (Double data is tried with a 53-bit caller setting only: qemu's emulated
// x87 rounds even a load of a double to a 24-bit setting, which real
// processors do not.)
TYPED_TEST(Codelets, IndependentOfTheCallersX87Precision) {
  using Real = TypeParam;
  const unsigned short saved = x87_control_word();
  const std::vector<unsigned> settings =
      std::is_same_v<Real, float> ? std::vector<unsigned>{0u, 2u} : std::vector<unsigned>{2u};  // 24, 53 bits
  for (unsigned pc : settings) {
    const unsigned short caller = static_cast<unsigned short>((saved & ~0x0300u) | (pc << 8));
    for (const build_info* b : runnable_builds()) {
      for (const auto& m : members_of<Real>(*b)) {
        for (bool with_factor : {false, true}) {
          const std::vector<Real> in = random_data<Real>(m.n, 51u);
          const auto want = output_of(m, with_factor, in, static_cast<Real>(0.3));
          std::vector<Real> got(in.size());
          set_x87_control_word(caller);
          m.run(with_factor, in.data(), got.data(), static_cast<Real>(0.3));
          const unsigned short after = x87_control_word();
          set_x87_control_word(saved);
          EXPECT_EQ(after, caller) << m.name;
          EXPECT_TRUE(same_bits(got.data(), want.data(), in.size()))
              << m.name << (with_factor ? " scaled" : " plain") << ", caller precision control " << pc;
        }
      }
    }
  }
  EXPECT_EQ(x87_control_word(), saved);
}
#endif

// A table binds only codelets of its own build: the generic table holding
// another build's code would fault on an older processor, and no result
// would show it (every build computes the same bits).
TEST(CodeletTables, TablesBindOnlyTheirOwnBuildsCodelets) {
  for (const auto& b : all_builds()) {
    for (int row = 0; row < bvr::fft_dft_codelet_rows; ++row) {
      for (int e = 0; e < 4; ++e) {
        const void* entries[2];
        if (row < bvr::fft_dft_row_z_fwd) {
          entries[0] = addr(b.table[row].c.plain[e]);
          entries[1] = addr(b.table[row].c.scaled[e]);
        } else {
          entries[0] = addr(b.table[row].z.plain[e]);
          entries[1] = addr(b.table[row].z.scaled[e]);
        }
        for (const void* p : entries) {
          bool own = false;
          for (const void* q : b.own) own = own || p == q;
          EXPECT_TRUE(own) << b.name << " table row " << row << " entry " << e;
        }
      }
    }
  }
}

}  // namespace
