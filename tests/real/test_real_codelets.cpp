// Real codelets and the two real codelet tables: every cell of every build
// against the long-double oracle mapped into PERM order, forward and
// backward, plain and scaled, in place and out of place; the builds'
// bit-for-bit agreement; exact values of short inputs; and which function
// each cell holds.
//
// Every build runs that the processor can execute, whatever level the process
// was forced to: the tables are constant data, reached here directly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "real/fft_real_codelets.h"
#include "services/builds/traits_gen.h"
#include "services/builds/traits_sse.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"
#include "services/serv_cpu.h"
#include "tests/support/codelet_forms.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;
using bvr_test::same_bits;

struct slot_info {
  const char* name;
  int level;
};
// The table slots in order, with their builds' traits.
const slot_info kSlots[bvr::fft_real_codelet_slots] = {
    {bvr::sse3::build_traits::name, bvr::sse3::build_traits::level},
    {bvr::ssse3::build_traits::name, bvr::ssse3::build_traits::level},
    {bvr::sse2::build_traits::name, bvr::sse2::build_traits::level},
    {bvr::sse::build_traits::name, bvr::sse::build_traits::level},
    {bvr::gen::build_traits::name, bvr::gen::build_traits::level},
};
static_assert(bvr::sse3::build_traits::real_codelet_slot == 0 && bvr::ssse3::build_traits::real_codelet_slot == 1 &&
              bvr::sse2::build_traits::real_codelet_slot == 2 && bvr::sse::build_traits::real_codelet_slot == 3 &&
              bvr::gen::build_traits::real_codelet_slot == 4);
constexpr int kGenSlot = bvr::gen::build_traits::real_codelet_slot;

// The slots whose build this processor can execute (the generic one always).
std::vector<int> runnable_slots() {
  std::vector<int> v;
  const int level = bvr::serv_cpu_level_from_cpuid();
  for (int s = 0; s < bvr::fft_real_codelet_slots; ++s)
    if (kSlots[s].level <= level) v.push_back(s);
  return v;
}

// One cell pair (plain and scaled) of a table row.
template <class Real>
struct cell : bvr_test::codelet_forms<Real> {
  std::string name;
  int n;
  int dir;  // bvr::fft_real_fwd or bvr::fft_real_bwd
};

// Every cell pair of a precision in one slot, in a fixed order: the six rows
// of the first table (n = 1 .. 4), then the two rows of the second (n = 1, 2,
// 4, 8).
template <class Real>
std::vector<cell<Real>> cells_of(int slot) {
  static const char* const kFormats[] = {"perm", "pack", "ccs"};
  static const char* const kDirs[] = {"fwd", "bwd"};
  const std::string prefix = std::string(kSlots[slot].name) + (std::is_same_v<Real, float> ? " s " : " d ");
  std::vector<cell<Real>> v;
  const auto& rows = bvr::fft_real_codelet_table[slot].*bvr::fft_real_rows_of<Real>::table;
  for (int fmt = 0; fmt < 3; ++fmt)
    for (int dir = 0; dir < 2; ++dir)
      for (int n = 1; n <= 4; ++n) {
        const auto& row = rows[fmt * 2 + dir];
        v.push_back({{row.plain[n - 1], row.scaled[n - 1]},
                     prefix + kFormats[fmt] + " " + kDirs[dir] + " n=" + std::to_string(n), n, dir});
      }
  const auto& pow2 = bvr::fft_real_pow2_codelet_table[slot].*bvr::fft_real_rows_of<Real>::pow2;
  for (int dir = 0; dir < 2; ++dir)
    for (int order = 0; order < 4; ++order)
      v.push_back({{pow2[dir].plain[order], pow2[dir].scaled[order]},
                   prefix + "pow2 " + kDirs[dir] + " order " + std::to_string(order), 1 << order, dir});
  return v;
}

// The half spectrum X(0) .. X(n/2) in PERM order, and back to the whole
// conjugate-even spectrum.
std::vector<long double> to_perm(const std::vector<cld>& x) {
  const std::size_t n = x.size();
  std::vector<long double> p(n);
  p[0] = x[0].real();
  if (n % 2 == 0) {
    if (n > 1) p[1] = x[n / 2].real();
    for (std::size_t k = 1; 2 * k < n; ++k) p[2 * k] = x[k].real(), p[2 * k + 1] = x[k].imag();
  } else {
    for (std::size_t k = 1; 2 * k < n; ++k) p[2 * k - 1] = x[k].real(), p[2 * k] = x[k].imag();
  }
  return p;
}
std::vector<cld> from_perm(const std::vector<long double>& p) {
  const std::size_t n = p.size();
  std::vector<cld> x(n);
  x[0] = p[0];
  if (n % 2 == 0 && n > 1) x[n / 2] = p[1];
  for (std::size_t k = 1; 2 * k < n; ++k) {
    x[k] = n % 2 == 0 ? cld(p[2 * k], p[2 * k + 1]) : cld(p[2 * k - 1], p[2 * k]);
    x[n - k] = std::conj(x[k]);
  }
  return x;
}

// What a cell computes, by the oracle: forward, the PERM half spectrum of the
// real input; backward, the real values of the spectrum the PERM input holds.
template <class Real>
std::vector<long double> oracle(int dir, const std::vector<Real>& in) {
  std::vector<cld> x(in.size());
  if (dir == bvr::fft_real_fwd) {
    for (std::size_t j = 0; j < in.size(); ++j) x[j] = static_cast<long double>(in[j]);
    return to_perm(bvr_test::naive_dft(x, -1));
  }
  const std::vector<cld> y = bvr_test::naive_dft(from_perm(std::vector<long double>(in.begin(), in.end())), +1);
  std::vector<long double> out(y.size());
  for (std::size_t j = 0; j < y.size(); ++j) out[j] = y[j].real();
  return out;
}

template <class Real>
std::vector<Real> random_data(int n, unsigned seed) {
  const auto r = bvr_test::random_real(static_cast<std::size_t>(n), seed);
  return std::vector<Real>(r.begin(), r.end());
}

template <class Real>
class RealCodelets : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(RealCodelets, Precisions);

// Out of place against the oracle, in place bit for bit the same, nothing
// written outside dst[0 .. n-1], src left alone; the scaled form with the
// factor 1 bit for bit the plain one.
TYPED_TEST(RealCodelets, EveryCellMatchesTheOracleInAndOutOfPlace) {
  using Real = TypeParam;
  const Real factor = static_cast<Real>(0.3);
  for (int slot : runnable_slots()) {
    for (const auto& c : cells_of<Real>(slot)) {
      const std::size_t n = static_cast<std::size_t>(c.n);
      for (unsigned seed : {3u, 4u, 5u}) {
        const std::vector<Real> in = random_data<Real>(c.n, seed * 31 + static_cast<unsigned>(c.n));
        const std::vector<long double> want = oracle(c.dir, in);
        std::vector<Real> plain_out;
        for (bool with_factor : {false, true}) {
          SCOPED_TRACE(c.name + (with_factor ? " scaled" : " plain") + " seed " + std::to_string(seed));
          canary_buffer<Real> src(n), dst(n), io(n);
          std::memcpy(src.data(), in.data(), n * sizeof(Real));
          std::memcpy(io.data(), in.data(), n * sizeof(Real));
          c.run(with_factor, src.data(), dst.data(), factor);
          c.run(with_factor, io.data(), io.data(), factor);
          const long double err = bvr_test::rel_rms_error_real(dst.data(), want, with_factor ? static_cast<long double>(factor) : 1.0L);
          EXPECT_LE(err, bvr_test::accuracy_bound<Real>(n)) << "relative RMS error " << static_cast<double>(err);
          EXPECT_TRUE(same_bits(dst.data(), io.data(), n)) << "in place differs from out of place";
          EXPECT_TRUE(same_bits(src.data(), in.data(), n)) << "source changed";
          EXPECT_TRUE(dst.guards_intact() && io.guards_intact() && src.guards_intact()) << "write out of bounds";
          if (!with_factor) {
            plain_out.assign(dst.data(), dst.data() + n);
            std::vector<Real> unit(n);
            c.scaled(in.data(), unit.data(), Real{1});
            EXPECT_TRUE(same_bits(unit.data(), plain_out.data(), n)) << "factor 1 differs from the plain form";
          }
        }
      }
    }
  }
}

// Every build, every format row and both tables give the same bits for the
// same length, direction and form.
TYPED_TEST(RealCodelets, BuildsAndRowsAgreeBitForBit) {
  using Real = TypeParam;
  const Real factor = static_cast<Real>(-1.7);
  const auto reference = cells_of<Real>(kGenSlot);
  auto first_of = [&](int n, int dir) -> const cell<Real>& {
    for (const auto& c : reference)
      if (c.n == n && c.dir == dir) return c;
    return reference.front();
  };
  for (int slot : runnable_slots()) {
    for (const auto& c : cells_of<Real>(slot)) {
      const std::vector<Real> in = random_data<Real>(c.n, 77u + static_cast<unsigned>(c.n));
      const cell<Real>& ref = first_of(c.n, c.dir);
      for (bool with_factor : {false, true}) {
        SCOPED_TRACE(c.name + " against " + ref.name + (with_factor ? " scaled" : " plain"));
        std::vector<Real> got(in.size()), want(in.size());
        c.run(with_factor, in.data(), got.data(), factor);
        ref.run(with_factor, in.data(), want.data(), factor);
        EXPECT_TRUE(same_bits(got.data(), want.data(), in.size()));
      }
    }
  }
}

// Exact and known values of short inputs, through every cell of the length
// and direction.
TYPED_TEST(RealCodelets, KnownValues) {
  using Real = TypeParam;
  const long double r2 = std::sqrt(2.0L);
  struct known {
    int n, dir;
    std::vector<long double> in, want;
    bool exact;
  };
  const int F = bvr::fft_real_fwd, B = bvr::fft_real_bwd;
  const std::vector<known> cases = {
      {1, F, {-2.5}, {-2.5}, true},
      {1, B, {-2.5}, {-2.5}, true},
      {2, F, {3, 5}, {8, -2}, true},
      {2, B, {8, -2}, {6, 10}, true},  // twice (3, 5)
      {3, F, {1, 2, 4}, {7, -2, std::sqrt(3.0L)}, false},
      {3, B, {7, -2, std::sqrt(3.0L)}, {3, 6, 12}, false},
      {4, F, {1, 2, 3, 4}, {10, -2, -2, 2}, true},
      {4, B, {10, -2, -2, 2}, {4, 8, 12, 16}, true},
      {8, F, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 0, 1, 0, 1, 0}, true},
      {8, B, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1}, true},
      {8, B, {0, 1, 0, 0, 0, 0, 0, 0}, {1, -1, 1, -1, 1, -1, 1, -1}, true},
      {8, F, {1, 2, 3, 4, 5, 6, 7, 8}, {36, -4, -4, 4 + 4 * r2, -4, 4, -4, 4 * r2 - 4}, false},
  };
  for (int slot : runnable_slots()) {
    for (const auto& c : cells_of<Real>(slot)) {
      for (const auto& k : cases) {
        if (k.n != c.n || k.dir != c.dir) continue;
        const std::vector<Real> in(k.in.begin(), k.in.end());
        for (const Real factor : {Real{0}, Real{1}, Real{-3}}) {
          const bool scaled = factor != 0;
          const long double f = scaled ? factor : 1;
          SCOPED_TRACE(c.name + " factor " + std::to_string(static_cast<double>(factor)));
          std::vector<Real> out(in.size());
          c.run(scaled, in.data(), out.data(), factor);
          for (std::size_t j = 0; j < out.size(); ++j) {
            if (k.exact) EXPECT_EQ(out[j], static_cast<Real>(f * k.want[j])) << "element " << j;
            else
              EXPECT_NEAR(static_cast<double>(out[j]), static_cast<double>(f * k.want[j]),
                          64 * std::numeric_limits<Real>::epsilon()) << "element " << j;
          }
        }
      }
    }
  }
}

// Forward then backward of the same length gives n times the input.
TYPED_TEST(RealCodelets, ForwardThenBackwardGivesNTimesTheInput) {
  using Real = TypeParam;
  for (int slot : runnable_slots()) {
    const auto cells = cells_of<Real>(slot);
    for (const auto& f : cells) {
      if (f.dir != bvr::fft_real_fwd) continue;
      for (const auto& b : cells) {
        if (b.dir != bvr::fft_real_bwd || b.n != f.n) continue;
        SCOPED_TRACE(f.name + " then " + b.name);
        const std::vector<Real> in = random_data<Real>(f.n, 9u);
        std::vector<Real> io = in;
        f.plain(io.data(), io.data());
        b.plain(io.data(), io.data());
        const std::vector<long double> want(in.begin(), in.end());
        EXPECT_LE(bvr_test::rel_rms_error_real(io.data(), want, f.n), bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(f.n)));
      }
    }
  }
}

// Which function each cell holds: the shared lengths 1, 2 and 4 in every
// build, the build's own copies of the lengths 3 and 8, the format's own
// length-3 copy in each row.
#define BVR_EXPECT_ROW3(b, dir, fmt, p, row)                                                          \
  EXPECT_EQ(row.plain[2], &bvr::b::fft_real_##dir##_3_##fmt##_##p##_##b);                               \
  EXPECT_EQ(row.scaled[2], &bvr::b::fft_real_##dir##_3_##fmt##_scaled_##p##_##b);                       \
  EXPECT_EQ(row.plain[3], &bvr::fft_real_##dir##_4_##p);                                                \
  EXPECT_EQ(row.scaled[3], &bvr::fft_real_##dir##_4_scaled_##p)
#define BVR_EXPECT_SHARED(p, row)                                                                     \
  EXPECT_EQ(row.plain[0], &bvr::fft_real_1_##p);                                                        \
  EXPECT_EQ(row.plain[1], &bvr::fft_real_2_##p);                                                        \
  EXPECT_EQ(row.scaled[0], &bvr::fft_real_1_scaled_##p);                                                \
  EXPECT_EQ(row.scaled[1], &bvr::fft_real_2_scaled_##p)
#define BVR_EXPECT_BUILD_P(b, p)                                                                      \
  do {                                                                                                \
    const auto& t = bvr::fft_real_codelet_table[bvr::b::build_traits::real_codelet_slot].p;           \
    for (int r = 0; r < 6; ++r) { BVR_EXPECT_SHARED(p, t[r]); }                                         \
    BVR_EXPECT_ROW3(b, fwd, perm, p, t[0]);                                                           \
    BVR_EXPECT_ROW3(b, bwd, perm, p, t[1]);                                                           \
    BVR_EXPECT_ROW3(b, fwd, pack, p, t[2]);                                                           \
    BVR_EXPECT_ROW3(b, bwd, pack, p, t[3]);                                                           \
    BVR_EXPECT_ROW3(b, fwd, ccs, p, t[4]);                                                            \
    BVR_EXPECT_ROW3(b, bwd, ccs, p, t[5]);                                                            \
    const auto& q = bvr::fft_real_pow2_codelet_table[bvr::b::build_traits::real_codelet_slot].p;      \
    for (int r = 0; r < 2; ++r) { BVR_EXPECT_SHARED(p, q[r]); }                                         \
    EXPECT_EQ(q[0].plain[2], &bvr::fft_real_fwd_4_##p);                                               \
    EXPECT_EQ(q[0].scaled[2], &bvr::fft_real_fwd_4_scaled_##p);                                       \
    EXPECT_EQ(q[1].plain[2], &bvr::fft_real_bwd_4_##p);                                               \
    EXPECT_EQ(q[1].scaled[2], &bvr::fft_real_bwd_4_scaled_##p);                                       \
    EXPECT_EQ(q[0].plain[3], &bvr::b::fft_real_fwd_8_##p##_##b);                                      \
    EXPECT_EQ(q[0].scaled[3], &bvr::b::fft_real_fwd_8_scaled_##p##_##b);                              \
    EXPECT_EQ(q[1].plain[3], &bvr::b::fft_real_bwd_8_##p##_##b);                                      \
    EXPECT_EQ(q[1].scaled[3], &bvr::b::fft_real_bwd_8_scaled_##p##_##b);                              \
  } while (0)
#define BVR_EXPECT_BUILD(b) \
  BVR_EXPECT_BUILD_P(b, d); \
  BVR_EXPECT_BUILD_P(b, s)

TEST(RealCodeletTables, EveryCellHoldsItsBuildsCodelet) {
  BVR_EXPECT_BUILD(sse3);
  BVR_EXPECT_BUILD(ssse3);
  BVR_EXPECT_BUILD(sse2);
  BVR_EXPECT_BUILD(sse);
  BVR_EXPECT_BUILD(gen);
}

// The flat layout the cell index formulas describe: 480 and 160 code
// pointers, none null.
TEST(RealCodeletTables, FlatLayoutAndNoEmptyCell) {
  using bvr::fft_code_ptr;
  static_assert(sizeof(bvr::fft_real_codelet_table) == 480 * sizeof(fft_code_ptr));
  static_assert(sizeof(bvr::fft_real_pow2_codelet_table) == 160 * sizeof(fft_code_ptr));
  fft_code_ptr flat[480], flat2[160];
  std::memcpy(flat, bvr::fft_real_codelet_table, sizeof flat);
  std::memcpy(flat2, bvr::fft_real_pow2_codelet_table, sizeof flat2);
  for (fft_code_ptr p : flat) EXPECT_NE(p, nullptr);
  for (fft_code_ptr p : flat2) EXPECT_NE(p, nullptr);
  // Cell (build 1, single, CCS, backward, scaled, n = 3) and (build 3, single,
  // backward, scaled, order 3).
  EXPECT_EQ(flat[((1 * 12 + 1 * 6 + 2 * 2 + 1) * 8) + 4 + 2],
            reinterpret_cast<fft_code_ptr>(&bvr::ssse3::fft_real_bwd_3_ccs_scaled_s_ssse3));
  EXPECT_EQ(flat2[((3 * 4 + 3) * 8) + 4 + 3], reinterpret_cast<fft_code_ptr>(&bvr::sse::fft_real_bwd_8_scaled_s_sse));
}

}  // namespace
