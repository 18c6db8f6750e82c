// The real recombination tables of every build the processor can run, both
// precisions: arrangement (explicit lane orders at N = 16, every entry's place
// at larger N), values (the sine table's own entries, halved or subtracted
// from 0.5 with one rounding, and within two units of cos/sin of 2 pi j/N in
// long double), the returned addresses (each table ends on a 32-byte boundary
// 2N or 4N bytes on) and nothing written past them, for orders 4 .. 14 (the
// static sine table up to 10, a caller-made one above).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/pow2/pow2_real_tables.h"
#include "engine/pow2/pow2_tables.h"
#include "tests/engine_pow2/pow2_test_support.h"

namespace {

using namespace pow2_test;
using bvr_test::canary_buffer;

// How a build arranges its entries: interleaved pairs from j = 0, or j = 1 on
// in 32-byte groups of `lanes` first fields then `lanes` second fields, lanes
// in natural order or pair-swapped (j+1, j, j+3, j+2).
enum class form { pairs, groups, swapped };

template <class Real>
using builder_fn = void* (*)(int32_t, const Real*, int32_t, void*);

template <class Real>
struct build_case {
  builder_fn<Real> fwd, bwd;
  form arrangement;
};

const build_case<float> kSingle[5] = {
    {&bvr::gen::fft_real_tables_s_gen, &bvr::gen::fft_real_twiddles_s_gen, form::pairs},
    {&bvr::sse::fft_real_tables_s_sse, &bvr::sse::fft_real_twiddles_s_sse, form::groups},
    {&bvr::sse2::fft_real_tables_s_sse2, &bvr::fft_real_twiddles_s, form::swapped},
    {&bvr::sse3::fft_real_tables_s_sse3, &bvr::sse3::fft_real_twiddles_s_sse3, form::swapped},
    {&bvr::ssse3::fft_real_tables_s_ssse3, &bvr::fft_real_twiddles_s, form::swapped},
};
const build_case<double> kDouble[5] = {
    {&bvr::gen::fft_real_tables_d_gen, &bvr::gen::fft_real_twiddles_d_gen, form::pairs},
    {&bvr::sse::fft_real_tables_d_sse, &bvr::sse::fft_real_twiddles_d_sse, form::pairs},
    {&bvr::sse2::fft_real_tables_d_sse2, &bvr::fft_real_twiddles_d, form::groups},
    {&bvr::sse3::fft_real_tables_d_sse3, &bvr::sse3::fft_real_twiddles_d_sse3, form::groups},
    {&bvr::ssse3::fft_real_tables_d_ssse3, &bvr::fft_real_twiddles_d, form::groups},
};
template <class Real>
const build_case<Real>& build_of(int b) {
  if constexpr (sizeof(Real) == 4) return kSingle[b];
  else return kDouble[b];
}

template <class Real>
const Real* static_sine() {
  if constexpr (sizeof(Real) == 4) return bvr::fft_quarter_sine_1024_s;
  else return bvr::fft_quarter_sine_1024_d;
}

// Where entry slot i (0 .. N/4 - 1) of an arrangement sits: its j and the
// element indices of its first and second fields.
struct slot {
  int64_t j, first, second;
};
template <class Real>
slot slot_of(form f, int64_t i) {
  if (f == form::pairs) return {i, 2 * i, 2 * i + 1};
  const int64_t lanes = 16 / sizeof(Real), g = i / lanes, v = i % lanes;
  const int64_t j = 1 + g * lanes + (f == form::swapped ? (v ^ 1) : v);
  return {j, 2 * lanes * g + v, 2 * lanes * g + lanes + v};
}

// N = 16: the j of the four first fields and the four second fields, in
// memory order, spelled out for each arrangement.
TEST(Pow2RealTables, LaneOrdersAtSixteen) {
  struct order_case {
    form f;
    bool single;
    int64_t j_at[8];
  };
  const order_case cases[] = {
      {form::pairs, true, {0, 0, 1, 1, 2, 2, 3, 3}},
      {form::pairs, false, {0, 0, 1, 1, 2, 2, 3, 3}},
      {form::groups, true, {1, 2, 3, 4, 1, 2, 3, 4}},
      {form::swapped, true, {2, 1, 4, 3, 2, 1, 4, 3}},
      {form::groups, false, {1, 2, 1, 2, 3, 4, 3, 4}},
  };
  for (const order_case& c : cases) {
    int64_t seen[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    for (int64_t i = 0; i < 4; ++i) {
      const slot s = c.single ? slot_of<float>(c.f, i) : slot_of<double>(c.f, i);
      seen[s.first] = s.j;
      seen[s.second] = s.j;
    }
    for (int k = 0; k < 8; ++k) EXPECT_EQ(seen[k], c.j_at[k]) << "form " << int(c.f) << " element " << k;
  }
}

// Units in the last place of x in Real.
template <class Real>
long double ulp_of(long double x) {
  const Real r = static_cast<Real>(std::fabs(x));
  return static_cast<long double>(std::nextafter(r, std::numeric_limits<Real>::infinity())) - r;
}

template <class Real>
void check_build(int b, int32_t m) {
  SCOPED_TRACE(testing::Message() << kBuildNames[b] << (sizeof(Real) == 4 ? " single" : " double") << " m=" << m);
  const build_case<Real>& c = build_of<Real>(b);
  const int64_t n = int64_t{1} << m, quarter = n / 4;

  // The static table of order 10 up to N = 1024, a table of order m above.
  std::vector<Real> own;
  const Real* sine = static_sine<Real>();
  int32_t sine_order = 10;
  if (m > 10) {
    own.resize(static_cast<size_t>(quarter + 1));
    for (int64_t k = 0; k <= quarter; ++k)
      own[k] = static_cast<Real>(std::sin(6.283185307179586476925L * k / n));
    sine = own.data();
    sine_order = m;
  }
  const int64_t step = int64_t{1} << (sine_order - m);

  // Both tables back to back, N elements, canaries on both sides.
  canary_buffer<Real> buf(static_cast<size_t>(n));
  Real* fwd = buf.data();
  void* fwd_end = c.fwd(m, sine, sine_order, fwd);
  ASSERT_EQ(fwd_end, static_cast<void*>(fwd + n / 2)) << "the forward table takes " << n / 2 << " elements";
  Real* bwd = static_cast<Real*>(fwd_end);
  void* bwd_end = c.bwd(m, sine, sine_order, bwd);
  ASSERT_EQ(bwd_end, static_cast<void*>(bwd + n / 2));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bwd_end) % 32, 0u);
  EXPECT_TRUE(buf.guards_intact());

  const long double two_pi = 6.283185307179586476925L;
  const long double eps = std::numeric_limits<Real>::epsilon();
  int bad = 0;
  for (int64_t i = 0; i < quarter && bad < 5; ++i) {
    const slot s = slot_of<Real>(c.arrangement, i);
    const Real cos_t = sine[step * (quarter - s.j)], sin_t = sine[step * s.j];
    const Real a = fwd[s.first], bb = fwd[s.second], p = bwd[s.first], q = bwd[s.second];
    // Exact copies and halvings of the table's entries; -0.0 for q_0.
    const Real minus_sin = -sin_t, half_cos = cos_t / 2;
    bool ok = std::memcmp(&p, &cos_t, sizeof(Real)) == 0 && std::memcmp(&q, &minus_sin, sizeof(Real)) == 0 &&
              std::memcmp(&a, &half_cos, sizeof(Real)) == 0;
    // b rounded once: its residual against the exact 0.5 - sin/2 (both steps
    // exact in long double) is at most half a unit.
    const long double residual = (0.5L - bb) - static_cast<long double>(sin_t) / 2;
    ok = ok && std::fabs(residual) <= ulp_of<Real>(bb) / 2;
    // Against cos/sin in long double, from angles of at most pi/2.
    const long double rc = std::sin(two_pi * (quarter - s.j) / n), rs = std::sin(two_pi * s.j / n);
    ok = ok && std::fabs(p - rc) <= 2 * eps * std::fabs(rc) && std::fabs(-q - rs) <= 2 * eps * std::fabs(rs) &&
         std::fabs(bb - (0.5L - rs / 2)) <= eps;
    if (!ok) {
      ++bad;
      ADD_FAILURE() << "j=" << s.j << " a=" << a << " b=" << bb << " p=" << p << " q=" << q << " (cos " << rc
                    << ", sin " << rs << ")";
    }
  }

  // The named ends: grouped tables close with j = N/4, (0, 0) and (0, -1);
  // plain ones open with j = 0, (0.5, 0.5) and (1, -0.0).
  const int64_t end_j = c.arrangement == form::pairs ? 0 : quarter;
  slot end{-1, 0, 0};
  for (int64_t i = 0; i < quarter; ++i)
    if (slot_of<Real>(c.arrangement, i).j == end_j) end = slot_of<Real>(c.arrangement, i);
  ASSERT_EQ(end.j, end_j);
  if (c.arrangement == form::pairs) {
    EXPECT_EQ(fwd[end.first], Real(0.5));
    EXPECT_EQ(fwd[end.second], Real(0.5));
    EXPECT_EQ(bwd[end.first], Real(1));
    EXPECT_EQ(bwd[end.second], Real(0));
    EXPECT_TRUE(std::signbit(bwd[end.second]));
  } else {
    EXPECT_EQ(fwd[end.first], Real(0));
    EXPECT_EQ(fwd[end.second], Real(0));
    EXPECT_EQ(bwd[end.first], Real(0));
    EXPECT_EQ(bwd[end.second], Real(-1));
  }
}

TEST(Pow2RealTables, EveryBuildLayoutValuesAndEnds) {
  for (int b = 0; b <= top_build(); ++b)
    for (int32_t m = 4; m <= 14; ++m) {
      check_build<float>(b, m);
      check_build<double>(b, m);
    }
}

}  // namespace
