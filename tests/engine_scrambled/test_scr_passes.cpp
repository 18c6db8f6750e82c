// Scrambled-order mixed-radix passes at the kernel level, each build's copy
// called directly: the radix-3 and radix-5 first, twiddled and last passes of
// the generic, SSE and SSE2 builds, the SSSE3 build's double-precision inverse
// members, and the one-copy radix-2, radix-4 and generic passes that every
// build shares. Each pass is checked against a long-double evaluation of its
// formula: untwiddled R-point transforms over a stride; per-block twiddles
// (absolute block numbers) before the forward butterfly and conjugated after
// the inverse one; only the blocks named are touched; in place equals out of
// place; counts of 0 write nothing; the generic forward pass ignores block
// 0's group while the inverse multiplies by it. Composite odd radices (9, 15)
// show the generic root walk modulo R. SCR_PASSES_QUICK selects the subset
// that the 32-bit stage runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/mixed_radix/mr_scrambled_passes.h"
#include "tests/engine_mixed_passes/mr_pass_support.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;

// The passes of one build and precision by role; null where the build's
// copy is not tested here (the SSE3 build and the rest of the SSSE3 build).
template <class T>
struct scr_set {
  using untw_fn = void (*)(const T*, T*, int32_t);
  using tw_fn = void (*)(const T*, T*, int32_t, int32_t, int32_t, const T*);
  untw_fn untw[2][6] = {};  // [0 forward first, 1 inverse last][radix 3, 5]
  tw_fn tw[2][6] = {};      // [0 forward, 1 inverse][radix 2 .. 5]
};

#define SCR_SUFFIXED(T, p, ns)                                       \
  [] {                                                               \
    scr_set<T> s;                                                    \
    s.untw[0][3] = &bvr::ns::fft_mr_scr_first_radix3_fwd_##p##_##ns; \
    s.untw[0][5] = &bvr::ns::fft_mr_scr_first_radix5_fwd_##p##_##ns; \
    s.untw[1][3] = &bvr::ns::fft_mr_scr_last_radix3_inv_##p##_##ns;  \
    s.untw[1][5] = &bvr::ns::fft_mr_scr_last_radix5_inv_##p##_##ns;  \
    s.tw[0][3] = &bvr::ns::fft_mr_scr_radix3_fwd_##p##_##ns;         \
    s.tw[1][3] = &bvr::ns::fft_mr_scr_radix3_inv_##p##_##ns;         \
    s.tw[0][5] = &bvr::ns::fft_mr_scr_radix5_fwd_##p##_##ns;         \
    s.tw[1][5] = &bvr::ns::fft_mr_scr_radix5_inv_##p##_##ns;         \
    s.tw[0][2] = &bvr::fft_mr_scr_radix2_fwd_##p;                    \
    s.tw[1][2] = &bvr::fft_mr_scr_radix2_inv_##p;                    \
    s.tw[0][4] = &bvr::fft_mr_scr_radix4_fwd_##p;                    \
    s.tw[1][4] = &bvr::fft_mr_scr_radix4_inv_##p;                    \
    return s;                                                        \
  }()

constexpr int kLevels = 5;
constexpr const char* kName[kLevels] = {"gen", "sse", "sse2", "sse3", "ssse3"};

template <class T>
const scr_set<T>& passes(int level);
template <>
const scr_set<float>& passes<float>(int level) {
  static const scr_set<float> sets[kLevels] = {SCR_SUFFIXED(float, c, gen), SCR_SUFFIXED(float, c, sse),
                                               SCR_SUFFIXED(float, c, sse2), scr_set<float>{}, scr_set<float>{}};
  return sets[level];
}
template <>
const scr_set<double>& passes<double>(int level) {
  static const scr_set<double> sets[kLevels] = {SCR_SUFFIXED(double, z, gen), SCR_SUFFIXED(double, z, sse),
                                                SCR_SUFFIXED(double, z, sse2), scr_set<double>{}, [] {
                                                  // The SSSE3 build's double-precision inverse members.
                                                  scr_set<double> s;
                                                  s.untw[1][3] = &bvr::ssse3::fft_mr_scr_last_radix3_inv_z_ssse3;
                                                  s.untw[1][5] = &bvr::ssse3::fft_mr_scr_last_radix5_inv_z_ssse3;
                                                  s.tw[1][3] = &bvr::ssse3::fft_mr_scr_radix3_inv_z_ssse3;
                                                  s.tw[1][5] = &bvr::ssse3::fft_mr_scr_radix5_inv_z_ssse3;
                                                  return s;
                                                }()};
  return sets[level];
}

// The generic members, one copy for every build.
template <class T>
struct generic_set;
template <>
struct generic_set<float> {
  static constexpr auto first = &bvr::fft_mr_scr_first_generic_fwd_c;
  static constexpr auto last = &bvr::fft_mr_scr_last_generic_inv_c;
  static constexpr auto fwd = &bvr::fft_mr_scr_generic_fwd_c;
  static constexpr auto inv = &bvr::fft_mr_scr_generic_inv_c;
};
template <>
struct generic_set<double> {
  static constexpr auto first = &bvr::fft_mr_scr_first_generic_fwd_z;
  static constexpr auto last = &bvr::fft_mr_scr_last_generic_inv_z;
  static constexpr auto fwd = &bvr::fft_mr_scr_generic_fwd_z;
  static constexpr auto inv = &bvr::fft_mr_scr_generic_inv_z;
};

template <class T>
std::vector<T> to_real(const std::vector<cld>& x) {
  std::vector<T> v(2 * x.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    v[2 * k] = static_cast<T>(x[k].real());
    v[2 * k + 1] = static_cast<T>(x[k].imag());
  }
  return v;
}
template <class T>
std::vector<cld> to_cld(const T* v, std::size_t n) {
  std::vector<cld> x(n);
  for (std::size_t k = 0; k < n; ++k) x[k] = cld(v[2 * k], v[2 * k + 1]);
  return x;
}

// Untwiddled pass: out[i + u e] = sum_t x[i + t e] w^(t u), i < e.
std::vector<cld> ref_untwiddled(const std::vector<cld>& x, int32_t R, int32_t e, bool fwd) {
  std::vector<cld> out(x.size());
  for (int32_t i = 0; i < e; ++i) {
    std::vector<cld> t(R);
    for (int32_t l = 0; l < R; ++l) t[l] = x[i + l * e];
    const auto y = mrt::small_dft(t, fwd);
    for (int32_t u = 0; u < R; ++u) out[i + u * e] = y[u];
  }
  return out;
}

// Twiddled pass over the blocks b0 .. b0 + count - 1 of R*s elements; group
// g(b, l) per block (R - 1 entries from leg 1, or R from leg 0 for a generic
// radix). Forward: legs l >= 1 times g(b, l) (not in block 0 when
// skip_block0), then the DFT; inverse: the inverse DFT, then outputs k >= 1
// times conj g(b, k). Elements outside the range keep `base`.
std::vector<cld> ref_twiddled(const std::vector<cld>& x, const std::vector<cld>& base, int32_t R, int32_t s, int32_t b0,
                              int32_t count, const std::vector<cld>& tw, bool generic, bool fwd, bool skip_block0) {
  std::vector<cld> out(base);
  const int32_t per = generic ? R : R - 1;
  auto g = [&](int32_t b, int32_t l) { return tw[static_cast<std::size_t>(b) * per + (generic ? l : l - 1)]; };
  for (int32_t b = b0; b < b0 + count; ++b)
    for (int32_t j = 0; j < s; ++j) {
      const std::size_t at = static_cast<std::size_t>(b) * R * s + j;
      std::vector<cld> t(R);
      for (int32_t l = 0; l < R; ++l) {
        t[l] = x[at + static_cast<std::size_t>(l) * s];
        if (fwd && l > 0 && !(skip_block0 && b == 0)) t[l] *= g(b, l);
      }
      auto y = mrt::small_dft(t, fwd);
      if (!fwd)
        for (int32_t k = 1; k < R; ++k) y[k] *= std::conj(g(b, k));
      for (int32_t k = 0; k < R; ++k) out[at + static_cast<std::size_t>(k) * s] = y[k];
    }
  return out;
}

// Random unit twiddles for every block, block 0 included (a plan's block 0
// holds ones; other values show whether a pass reads them).
template <class T>
std::vector<cld> random_groups(int32_t entries, unsigned seed) {
  std::vector<cld> r = bvr_test::random_complex(static_cast<std::size_t>(entries), seed);
  for (cld& v : r) {
    const long double a = std::arg(v);
    v = cld(static_cast<T>(std::cos(a)), static_cast<T>(std::sin(a)));
  }
  return r;
}

bool runs(int level) { return level <= mrt::runnable_level(); }

// ---------------------------------------------------------------------------

template <class T>
void check_untwiddled(const std::string& what, int32_t R, int32_t e, bool fwd,
                      const std::function<void(const T*, T*, int32_t)>& pass) {
  SCOPED_TRACE(what + " R " + std::to_string(R) + " e " + std::to_string(e) + (fwd ? " forward" : " inverse"));
  const std::size_t n = static_cast<std::size_t>(R) * (e > 0 ? e : 1);
  const std::vector<T> x = to_real<T>(bvr_test::random_complex(n, 3u + R + e));
  canary_buffer<T> src(x.size()), dst(x.size()), inpl(x.size());
  std::memcpy(src.data(), x.data(), x.size() * sizeof(T));
  std::memcpy(inpl.data(), x.data(), x.size() * sizeof(T));
  for (std::size_t i = 0; i < x.size(); ++i) dst.data()[i] = T(7);
  pass(src.data(), dst.data(), e);
  pass(inpl.data(), inpl.data(), e);
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && inpl.guards_intact());
  EXPECT_EQ(std::memcmp(src.data(), x.data(), x.size() * sizeof(T)), 0) << "source changed";
  if (e <= 0) {
    for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(dst.data()[i], T(7)) << "count 0 wrote";
    EXPECT_EQ(std::memcmp(inpl.data(), x.data(), x.size() * sizeof(T)), 0);
    return;
  }
  const auto want = ref_untwiddled(to_cld(x.data(), n), R, e, fwd);
  const long double err = bvr_test::rel_rms_error(dst.data(), want);
  EXPECT_LE(err, bvr_test::accuracy_bound<T>(static_cast<std::size_t>(R))) << static_cast<double>(err);
  EXPECT_EQ(std::memcmp(inpl.data(), dst.data(), x.size() * sizeof(T)), 0) << "in place differs";
}

// A twiddled pass over blocks b0 .. b0 + count - 1 of `blocks` blocks, out of
// place into a prefilled destination and in place.
template <class T>
void check_twiddled(const std::string& what, int32_t R, int32_t s, int32_t blocks, int32_t b0, int32_t count,
                    bool generic, bool fwd,
                    const std::function<void(const T*, T*, int32_t, int32_t, int32_t, const T*)>& pass) {
  SCOPED_TRACE(what + " R " + std::to_string(R) + " s " + std::to_string(s) + " blocks " + std::to_string(b0) + ".." +
               std::to_string(b0 + count - 1) + (fwd ? " forward" : " inverse"));
  const std::size_t n = static_cast<std::size_t>(R) * (s > 0 ? s : 1) * blocks;
  const int32_t per = generic ? R : R - 1;
  const std::vector<cld> tw = random_groups<T>(per * blocks, 41u + R + s);
  mrt::aligned_block<T> table(2 * tw.size());
  for (std::size_t i = 0; i < tw.size(); ++i) {
    table.p[2 * i] = static_cast<T>(tw[i].real());
    table.p[2 * i + 1] = static_cast<T>(tw[i].imag());
  }
  const std::vector<T> x = to_real<T>(bvr_test::random_complex(n, 5u + R + s));
  const std::vector<T> fill = to_real<T>(bvr_test::random_complex(n, 9u));
  canary_buffer<T> src(x.size()), dst(x.size()), inpl(x.size());
  std::memcpy(src.data(), x.data(), x.size() * sizeof(T));
  std::memcpy(dst.data(), fill.data(), x.size() * sizeof(T));
  std::memcpy(inpl.data(), x.data(), x.size() * sizeof(T));
  pass(src.data(), dst.data(), s, b0, count, table.p);
  pass(inpl.data(), inpl.data(), s, b0, count, table.p);
  EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && inpl.guards_intact());
  EXPECT_EQ(std::memcmp(src.data(), x.data(), x.size() * sizeof(T)), 0) << "source changed";
  const std::vector<cld> xc = to_cld(x.data(), n);
  if (s <= 0 || count <= 0) {
    EXPECT_EQ(std::memcmp(dst.data(), fill.data(), x.size() * sizeof(T)), 0) << "count 0 wrote";
    EXPECT_EQ(std::memcmp(inpl.data(), x.data(), x.size() * sizeof(T)), 0) << "count 0 wrote";
    return;
  }
  const bool skip0 = generic && fwd;
  const auto want = ref_twiddled(xc, to_cld(fill.data(), n), R, s, b0, count, tw, generic, fwd, skip0);
  const long double bound = bvr_test::accuracy_bound<T>(static_cast<std::size_t>(R) * 2);
  const long double err = bvr_test::rel_rms_error(dst.data(), want);
  EXPECT_LE(err, bound) << static_cast<double>(err);
  // Outside the range the destination keeps its bits; in place, the input's.
  const std::size_t lo = static_cast<std::size_t>(b0) * R * s * 2,
                    hi = lo + static_cast<std::size_t>(count) * R * s * 2;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (i >= lo && i < hi) {
      ASSERT_EQ(inpl.data()[i], dst.data()[i]) << "in place differs at " << i;
    } else {
      ASSERT_EQ(dst.data()[i], fill[i]) << "touched outside the blocks at " << i;
      ASSERT_EQ(inpl.data()[i], x[i]) << "touched outside the blocks at " << i;
    }
  }
}

template <class T>
void run_suffixed() {
  for (int level = 0; level < kLevels; ++level) {
    if (!runs(level)) continue;
    const scr_set<T>& ps = passes<T>(level);
    const std::string name = kName[level];
    for (int d = 0; d < 2; ++d)
      for (int32_t R : {3, 5}) {
        if (!ps.untw[d][R]) continue;
        for (int32_t e : {1, 4, 7, 0, -1}) check_untwiddled<T>(name, R, e, d == 0, ps.untw[d][R]);
      }
    for (int d = 0; d < 2; ++d)
      for (int32_t R : {2, 3, 4, 5}) {
        if (!ps.tw[d][R]) continue;
        for (int32_t s : {1, 3}) {
          check_twiddled<T>(name, R, s, 5, 2, 2, false, d == 0, ps.tw[d][R]);
          check_twiddled<T>(name, R, s, 5, 0, 5, false, d == 0, ps.tw[d][R]);
        }
        check_twiddled<T>(name, R, 3, 5, 1, 0, false, d == 0, ps.tw[d][R]);
        check_twiddled<T>(name, R, 0, 5, 1, 3, false, d == 0, ps.tw[d][R]);
      }
  }
}

TEST(ScrambledPasses, RadixPassesSingle) { run_suffixed<float>(); }
TEST(ScrambledPasses, RadixPassesDouble) { run_suffixed<double>(); }

template <class T>
void run_generic() {
  using G = generic_set<T>;
#ifdef SCR_PASSES_QUICK
  const std::vector<int32_t> radices = {3, 7, 15};
#else
  const std::vector<int32_t> radices = {3, 7, 9, 15, 149};
#endif
  for (int32_t R : radices) {
    mrt::radix_table<T> table(R);
    mrt::aligned_block<T> work(2 * static_cast<std::size_t>(R));
    const bvr::fft_direct_table* tb = table.get();
    T* w = work.p;
    for (int d = 0; d < 2; ++d) {
      const auto untw = [&](const T* s, T* o, int32_t e) { (d == 0 ? G::first : G::last)(s, o, R, e, tb, w); };
      for (int32_t e : {1, 5, 0}) check_untwiddled<T>("generic", R, e, d == 0, untw);
      // One block per call: block 0 (the forward pass ignores its group,
      // the inverse multiplies by it) and a later block.
      for (int32_t blk : {0, 3})
        for (int32_t s : {1, 2}) {
          const auto tw = [&](const T* src, T* dst, int32_t st, int32_t b0, int32_t count, const T* t) {
            for (int32_t b = b0; b < b0 + count; ++b) (d == 0 ? G::fwd : G::inv)(src, dst, R, st, b, tb, t, w);
          };
          check_twiddled<T>("generic", R, s, 4, blk, 1, true, d == 0, tw);
        }
    }
  }
}

TEST(ScrambledPasses, GenericPassesSingle) { run_generic<float>(); }
TEST(ScrambledPasses, GenericPassesDouble) { run_generic<double>(); }

}  // namespace
