// Scrambled-order mixed-radix passes as the SSE3 and SSSE3 scrambled drivers
// call them, each build called directly: the radix-3 and radix-5 first, last
// and twiddled passes of those builds, with the one-copy radix-2, radix-4 and
// generic passes that the same drivers reach, forward and inverse, single and
// double precision. Each pass is checked against a long-double evaluation of
// what it computes (untwiddled transforms over a stride; per-block twiddles
// before the forward butterfly and conjugated after the inverse one), over
// block ranges that start past block 0, with data at element alignment only,
// in place against out of place, and SSE3 against SSSE3 bit for bit. Whole
// transforms strung from the passes, with block twiddles built from the
// digit-reversal rule, check the scrambled output order and the inverse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/mixed_radix/mr_scrambled_passes.h"
#include "tests/engine_mixed_passes/mr_pass_support.h"

namespace {

using bvr_test::canary_buffer;
using bvr_test::cld;
using mrt::aligned_block;
using mrt::radix_table;
using mrt::small_dft;
using mrt::unit_root;

// ---------------------------------------------------------------------------
// The passes of one build and precision, by role.

template <class T>
struct scr_set {
  using untw_fn = void (*)(const T*, T*, int32_t);
  using guntw_fn = void (*)(const T*, T*, int32_t, int32_t, const bvr::fft_direct_table*, T*);
  using tw_fn = void (*)(const T*, T*, int32_t, int32_t, int32_t, const T*);
  using gtw_fn = void (*)(const T*, T*, int32_t, int32_t, int32_t, const bvr::fft_direct_table*, const T*, T*);
  untw_fn untw[2][6] = {};  // [0 forward first, 1 inverse last][radix 3, 5]
  guntw_fn guntw[2] = {};
  tw_fn tw[2][6] = {};  // [0 forward, 1 inverse][radix 2 .. 5]
  gtw_fn gtw[2] = {};
};

#define SCR_SET(T, p, ns, sfx)                                         \
  [] {                                                                 \
    scr_set<T> s;                                                      \
    s.untw[0][3] = &bvr::ns::fft_mr_scr_first_radix3_fwd_##p##_##sfx;  \
    s.untw[0][5] = &bvr::ns::fft_mr_scr_first_radix5_fwd_##p##_##sfx;  \
    s.untw[1][3] = &bvr::ns::fft_mr_scr_last_radix3_inv_##p##_##sfx;   \
    s.untw[1][5] = &bvr::ns::fft_mr_scr_last_radix5_inv_##p##_##sfx;   \
    s.guntw[0] = &bvr::fft_mr_scr_first_generic_fwd_##p;               \
    s.guntw[1] = &bvr::fft_mr_scr_last_generic_inv_##p;                \
    s.tw[0][2] = &bvr::fft_mr_scr_radix2_fwd_##p;                      \
    s.tw[1][2] = &bvr::fft_mr_scr_radix2_inv_##p;                      \
    s.tw[0][3] = &bvr::ns::fft_mr_scr_radix3_fwd_##p##_##sfx;          \
    s.tw[1][3] = &bvr::ns::fft_mr_scr_radix3_inv_##p##_##sfx;          \
    s.tw[0][4] = &bvr::fft_mr_scr_radix4_fwd_##p;                      \
    s.tw[1][4] = &bvr::fft_mr_scr_radix4_inv_##p;                      \
    s.tw[0][5] = &bvr::ns::fft_mr_scr_radix5_fwd_##p##_##sfx;          \
    s.tw[1][5] = &bvr::ns::fft_mr_scr_radix5_inv_##p##_##sfx;          \
    s.gtw[0] = &bvr::fft_mr_scr_generic_fwd_##p;                       \
    s.gtw[1] = &bvr::fft_mr_scr_generic_inv_##p;                       \
    return s;                                                          \
  }()

// Levels 3 (SSE3) and 4 (SSSE3), index level - 3.
template <class T>
const scr_set<T>& passes(int level);
template <>
const scr_set<float>& passes<float>(int level) {
  static const scr_set<float> sets[2] = {SCR_SET(float, c, sse3, sse3), SCR_SET(float, c, ssse3, ssse3)};
  return sets[level - 3];
}
template <>
const scr_set<double>& passes<double>(int level) {
  static const scr_set<double> sets[2] = {SCR_SET(double, z, sse3, sse3), SCR_SET(double, z, ssse3, ssse3)};
  return sets[level - 3];
}

// The builds this processor can run; each test runs every one of them (the
// suite's forced level does not matter, the builds are called directly).
std::vector<int> levels() {
  std::vector<int> v;
  for (int l = 3; l <= 4; ++l)
    if (l <= mrt::runnable_level()) v.push_back(l);
  return v;
}

const char* build_name(int level) { return level == 3 ? "sse3" : "ssse3"; }

template <class T>
std::string tag(int level, const char* what, int32_t r, int32_t s, int32_t g, int32_t count, bool fwd,
                size_t off) {
  char buf[192];
  std::snprintf(buf, sizeof buf, "%s %s %s r=%d s=%d blocks=%d+%d %s off=%zu", build_name(level),
                sizeof(T) == 8 ? "double" : "single", what, r, s, g, count, fwd ? "fwd" : "inv", off);
  return buf;
}

// ---------------------------------------------------------------------------
// Data helpers. Values are rounded to T first, so that the long-double
// references see exactly what the passes see.

template <class T>
std::vector<cld> rounded(const std::vector<cld>& x) {
  std::vector<cld> r(x.size());
  for (size_t k = 0; k < x.size(); ++k)
    r[k] = cld(static_cast<T>(x[k].real()), static_cast<T>(x[k].imag()));
  return r;
}
template <class T>
void store(const std::vector<cld>& x, T* p) {
  for (size_t k = 0; k < x.size(); ++k) {
    p[2 * k] = static_cast<T>(x[k].real());
    p[2 * k + 1] = static_cast<T>(x[k].imag());
  }
}
template <class T>
std::vector<cld> load(const T* p, size_t n) {
  std::vector<cld> x(n);
  for (size_t k = 0; k < n; ++k) x[k] = cld(p[2 * k], p[2 * k + 1]);
  return x;
}
template <class T>
bool same_bits(const T* a, const T* b, size_t complex_count) {
  return std::memcmp(a, b, 2 * complex_count * sizeof(T)) == 0;
}

// Each output is a sum of r terms, some twiddled; the generic butterfly adds
// up to (r - 1)/2 products in sequence.
template <class T>
long double pass_bound(int32_t r) {
  return bvr_test::accuracy_bound<T>(static_cast<size_t>(r) * 4, 6.0L);
}

// Byte offsets from a 64-byte boundary: aligned, 8 bytes off, and (single
// precision) one float off, the weakest alignment the data may have.
template <class T>
std::vector<size_t> offsets() {
  if (sizeof(T) == 4) return {0, 8, 4};
  return {0, 8};
}

template <class T>
void run_untwiddled(const scr_set<T>& ps, bool fwd, int32_t r, const T* src, T* dst, int32_t e,
                    const bvr::fft_direct_table* table, T* work) {
  const int d = fwd ? 0 : 1;
  if (r <= 5) {
    ps.untw[d][r](src, dst, e);
  } else {
    ps.guntw[d](src, dst, r, e, table, work);
  }
}

// A twiddled stage pass over blocks g .. g + count - 1; the generic pass is
// called once per block, as the drivers do.
template <class T>
void run_twiddled(const scr_set<T>& ps, bool fwd, int32_t r, const T* src, T* dst, int32_t s, int32_t g,
                  int32_t count, const T* tw, const bvr::fft_direct_table* table, T* work) {
  const int d = fwd ? 0 : 1;
  if (r <= 5) {
    ps.tw[d][r](src, dst, s, g, count, tw);
    return;
  }
  for (int32_t b = g; b < g + count; ++b) ps.gtw[d](src, dst, r, s, b, table, tw, work);
}

// Twiddle groups of a stage pass of radix r over nb blocks: r - 1 values per
// block for r <= 5, r values (entry 0 unused) for a generic radix.
inline int32_t group_size(int32_t r) { return r <= 5 ? r - 1 : r; }

// ---------------------------------------------------------------------------
// References in long double.

// out[i + u e] = r-point transform of in[i + t e], t < r.
std::vector<cld> ref_untwiddled(const std::vector<cld>& in, int32_t r, int32_t e, bool fwd) {
  std::vector<cld> out(in.size());
  for (size_t i = 0; i < size_t(e); ++i) {
    std::vector<cld> t(r);
    for (size_t k = 0; k < size_t(r); ++k) t[k] = in[i + k * e];
    const auto y = small_dft(t, fwd);
    for (size_t u = 0; u < size_t(r); ++u) out[i + u * e] = y[u];
  }
  return out;
}

// A twiddled pass over blocks g .. g + count - 1 of r*s elements, everything
// else of `out` left as it is. Group b holds v(l) at table entry b*G + l - 1
// (r <= 5) or b*G + l (generic). Forward: t_l = x_l v(l) for l >= 1, except
// that the generic pass leaves block 0 untwiddled; inverse: y = transform of
// x, then y_k conj(v(k)) for k >= 1 in every block.
std::vector<cld> ref_twiddled(const std::vector<cld>& in, std::vector<cld> out, const std::vector<cld>& tw, int32_t r,
                              int32_t s, int32_t g, int32_t count, bool fwd) {
  const size_t G = size_t(group_size(r)), first_entry = r <= 5 ? 1 : 0;
  for (size_t b = size_t(g); b < size_t(g) + size_t(count); ++b) {
    auto v = [&](size_t l) { return tw[b * G + l - first_entry]; };
    const size_t base = b * size_t(r) * size_t(s);
    for (size_t j = 0; j < size_t(s); ++j) {
      std::vector<cld> t(r);
      for (size_t l = 0; l < size_t(r); ++l) t[l] = in[base + j + l * s];
      if (fwd && !(r > 5 && b == 0))
        for (size_t l = 1; l < size_t(r); ++l) t[l] *= v(l);
      auto y = small_dft(t, fwd);
      if (!fwd)
        for (size_t k = 1; k < size_t(r); ++k) y[k] *= std::conj(v(k));
      for (size_t k = 0; k < size_t(r); ++k) out[base + j + k * s] = y[k];
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Untwiddled passes: the forward first pass and the inverse last pass.

std::vector<int32_t> untw_radices() {
#ifdef SCR_QUICK
  return {3, 5, 7};
#else
  return {3, 5, 7, 11, 149};
#endif
}

template <class T>
void check_untwiddled() {
  const T sentinel = T(-1234.5);
  for (int32_t r : untw_radices()) {
    const radix_table<T> rt(r);
    aligned_block<T> work(size_t(2) * r + 16);
    for (int32_t e : {1, 2, 7, 33}) {
      if (r > 11 && e > 2) continue;
      const size_t n = size_t(r) * size_t(e);
      const auto x = rounded<T>(bvr_test::random_complex(n, 41u + 7u * r + e));
      for (bool fwd : {true, false}) {
        const auto want = ref_untwiddled(x, r, e, fwd);
        std::vector<T> first_bits;  // of the first build and offset, for the others
        for (int level : levels()) {
          const auto& ps = passes<T>(level);
          for (size_t off : offsets<T>()) {
            SCOPED_TRACE(tag<T>(level, fwd ? "first pass" : "last pass", r, e, 0, 0, fwd, off));
            canary_buffer<T> src(2 * n, 16, off), dst(2 * n, 16, off);
            store(x, src.data());
            for (size_t k = 0; k < 2 * n; ++k) dst.data()[k] = sentinel;
            run_untwiddled(ps, fwd, r, src.data(), dst.data(), e, rt.get(), work.p);
            EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
            EXPECT_EQ(x, load(src.data(), n)) << "source changed";
            const long double err = bvr_test::rel_rms_error(dst.data(), want);
            EXPECT_LE(err, pass_bound<T>(r)) << "error " << static_cast<double>(err);
            // In place (the inverse drivers' call) gives the same bits.
            run_untwiddled(ps, fwd, r, src.data(), src.data(), e, rt.get(), work.p);
            EXPECT_TRUE(same_bits(src.data(), dst.data(), n)) << "in place differs";
            EXPECT_TRUE(src.guards_intact());
            if (first_bits.empty()) {
              first_bits.assign(dst.data(), dst.data() + 2 * n);
            } else {
              EXPECT_TRUE(same_bits(first_bits.data(), dst.data(), n)) << "differs from the first build or offset";
            }
          }
        }
      }
    }
  }
}

TEST(ScrambledPassesSse3, UntwiddledPasses) {
  if (levels().empty()) GTEST_SKIP() << "processor below SSE3";
  check_untwiddled<double>();
  check_untwiddled<float>();
}

// ---------------------------------------------------------------------------
// Twiddled stage passes.

struct tw_case {
  int32_t s, g, count;
};

std::vector<int32_t> tw_radices() {
#ifdef SCR_QUICK
  return {2, 3, 5, 7};
#else
  return {2, 3, 4, 5, 7, 11};
#endif
}

// Block ranges as the drivers hand them out: one block, a run from block 0,
// and runs that start later (depth-first sub-problems), with step 1 (stage
// 0's contiguous walk) and longer steps.
std::vector<tw_case> tw_cases() {
#ifdef SCR_QUICK
  return {{1, 0, 5}, {1, 3, 2}, {3, 0, 1}, {4, 2, 2}};
#else
  return {{1, 0, 1}, {1, 0, 5}, {1, 3, 4}, {2, 0, 3}, {3, 2, 2}, {6, 1, 1}, {8, 0, 2}, {5, 4, 3}};
#endif
}

template <class T>
void check_twiddled() {
  const T sentinel = T(-1234.5);
  for (int32_t r : tw_radices()) {
    const radix_table<T> rt(r);
    aligned_block<T> work(size_t(2) * r + 16);
    for (const tw_case& c : tw_cases()) {
      // One block past the range, which the pass must not touch.
      const int32_t nb = c.g + c.count + 1;
      const size_t n = size_t(nb) * size_t(r) * size_t(c.s);
      const auto x = rounded<T>(bvr_test::random_complex(n, 7u + 13u * r + 5u * c.s + c.g));
      // Random unit twiddles in every group, block 0 and the generic entry 0
      // included: block 0's group is used by every pass but the generic
      // forward one, and entry 0 of a generic group never.
      const size_t entries = size_t(nb) * size_t(group_size(r));
      std::vector<cld> tw(entries);
      std::mt19937 gen(99u + r * 3u + c.g);
      std::uniform_real_distribution<long double> angle(0, 2 * mrt::kPi);
      for (auto& v : tw) {
        const long double a = angle(gen);
        v = cld(std::cos(a), std::sin(a));
      }
      if (r > 5)
        for (int32_t b = 0; b < nb; ++b) tw[size_t(b) * r] = cld(0.5L, 0.25L);
      tw = rounded<T>(tw);
      aligned_block<T> table(2 * entries + 2);
      store(tw, table.p);
      const std::vector<cld> untouched(n, cld(sentinel, sentinel));
      for (bool fwd : {true, false}) {
        const auto want = ref_twiddled(x, untouched, tw, r, c.s, c.g, c.count, fwd);
        const auto want_in_place = ref_twiddled(x, x, tw, r, c.s, c.g, c.count, fwd);
        std::vector<T> first_bits;
        for (int level : levels()) {
          const auto& ps = passes<T>(level);
          for (size_t off : offsets<T>()) {
            SCOPED_TRACE(tag<T>(level, "twiddled", r, c.s, c.g, c.count, fwd, off));
            canary_buffer<T> src(2 * n, 16, off), dst(2 * n, 16, off);
            store(x, src.data());
            for (size_t k = 0; k < 2 * n; ++k) dst.data()[k] = sentinel;
            run_twiddled(ps, fwd, r, src.data(), dst.data(), c.s, c.g, c.count, table.p, rt.get(), work.p);
            EXPECT_TRUE(src.guards_intact() && dst.guards_intact());
            EXPECT_EQ(x, load(src.data(), n)) << "source changed";
            // Outside the range the destination keeps its sentinel exactly.
            const auto got = load(dst.data(), n);
            const size_t lo = size_t(c.g) * r * c.s, hi = size_t(c.g + c.count) * r * c.s;
            for (size_t k = 0; k < n; ++k) {
              if (k < lo || k >= hi) {
                ASSERT_EQ(want[k], got[k]) << "element " << k << " outside the blocks";
              }
            }
            const long double err = bvr_test::rel_rms_error(dst.data(), want);
            EXPECT_LE(err, pass_bound<T>(r)) << "error " << static_cast<double>(err);
            // In place: the same bits inside the range, the input outside.
            run_twiddled(ps, fwd, r, src.data(), src.data(), c.s, c.g, c.count, table.p, rt.get(), work.p);
            EXPECT_TRUE(src.guards_intact());
            const auto in_place = load(src.data(), n);
            for (size_t k = 0; k < n; ++k) {
              if (k < lo || k >= hi) {
                ASSERT_EQ(x[k], in_place[k]) << "in place, element " << k << " outside the blocks";
              } else {
                ASSERT_EQ(got[k], in_place[k]) << "in place differs at element " << k;
              }
            }
            EXPECT_LE(bvr_test::rel_rms_error(src.data(), want_in_place), pass_bound<T>(r));
            if (first_bits.empty()) {
              first_bits.assign(dst.data(), dst.data() + 2 * n);
            } else {
              EXPECT_TRUE(same_bits(first_bits.data(), dst.data(), n)) << "differs from the first build or offset";
            }
          }
        }
      }
    }
  }
}

TEST(ScrambledPassesSse3, TwiddledPasses) {
  if (levels().empty()) GTEST_SKIP() << "processor below SSE3";
  check_twiddled<double>();
  check_twiddled<float>();
}

// A group of ones turns a twiddled pass into the plain transform of each
// butterfly, in both directions (the plans store ones for block 0).
template <class T>
void check_ones_group() {
  for (int32_t r : {3, 5}) {
    const int32_t s = 4;
    const size_t n = size_t(r) * s;
    const auto x = rounded<T>(bvr_test::random_complex(n, 500u + r));
    std::vector<T> ones(2 * size_t(r - 1));
    for (size_t k = 0; k < ones.size(); k += 2) {
      ones[k] = T(1);
      ones[k + 1] = T(0);
    }
    for (int level : levels()) {
      for (bool fwd : {true, false}) {
        SCOPED_TRACE(tag<T>(level, "ones", r, s, 0, 1, fwd, 0));
        std::vector<T> src(2 * n), dst(2 * n);
        store(x, src.data());
        passes<T>(level).tw[fwd ? 0 : 1][r](src.data(), dst.data(), s, 0, 1, ones.data());
        // Butterfly j: legs j + l*s. The untwiddled pass with stride s computes
        // the same transforms, so its long-double reference applies.
        EXPECT_LE(bvr_test::rel_rms_error(dst.data(), ref_untwiddled(x, r, s, fwd)), pass_bound<T>(r));
      }
    }
  }
}

TEST(ScrambledPassesSse3, GroupOfOnesIsPlainTransform) {
  if (levels().empty()) GTEST_SKIP() << "processor below SSE3";
  check_ones_group<double>();
  check_ones_group<float>();
}

// A stride, step or block count of 0 (or below) writes nothing.
template <class T>
void check_zero_counts() {
  const radix_table<T> rt(7);
  aligned_block<T> work(64);
  std::vector<T> tw(2 * 7 * 4, T(1));
  for (int level : levels()) {
    const auto& ps = passes<T>(level);
    for (int32_t r : {3, 5, 7}) {
      for (bool fwd : {true, false}) {
        std::vector<T> src(2 * 7 * 4, T(1)), dst(2 * 7 * 4, T(-7));
        const std::vector<T> before = dst;
        run_untwiddled(ps, fwd, r, src.data(), dst.data(), 0, rt.get(), work.p);
        run_untwiddled(ps, fwd, r, src.data(), dst.data(), -3, rt.get(), work.p);
        if (r <= 5) {
          ps.tw[fwd ? 0 : 1][r](src.data(), dst.data(), 2, 1, 0, tw.data());
          ps.tw[fwd ? 0 : 1][r](src.data(), dst.data(), 0, 0, 2, tw.data());
        }
        EXPECT_EQ(before, dst) << build_name(level) << " r=" << r << (fwd ? " fwd" : " inv");
      }
    }
  }
}

TEST(ScrambledPassesSse3, ZeroCountsWriteNothing) {
  if (levels().empty()) GTEST_SKIP() << "processor below SSE3";
  check_zero_counts<double>();
  check_zero_counts<float>();
}

// ---------------------------------------------------------------------------
// Whole transforms strung from the passes, breadth first, as the scrambled
// drivers run them below their recursion threshold.
//
// Stage i of factors p_0 .. p_L (last factor q) has span S_i = p_0..p_(i-1)
// and R_i = m/(S_i p_i) blocks; block j's twiddles are
// v_i(k, j) = W_m^(k S_i K_i(j)) with the reversed block index K_L(j) = j and
// K_(i-1)(p_i j + t) = K_i(j) + t R_i. Position P of the forward result holds
// X[K_(-1)(P)].

struct scr_plan {
  int32_t m = 1;
  std::vector<int32_t> p;           // stage radices p_0 .. p_L
  int32_t q = 0;                    // last factor
  std::vector<int32_t> span, rem;   // S_i, R_i
  std::vector<std::vector<cld>> v;  // block twiddles per stage, the pass's layout
  std::vector<int32_t> order;       // K_(-1): frequency index held at each position
};

scr_plan make_plan(const std::vector<int32_t>& factors) {
  scr_plan pl;
  pl.p.assign(factors.begin(), factors.end() - 1);
  pl.q = factors.back();
  for (int32_t f : factors) pl.m *= f;
  const int32_t L = static_cast<int32_t>(pl.p.size()) - 1;
  pl.span.resize(L + 1);
  pl.rem.resize(L + 1);
  pl.v.resize(L + 1);
  int32_t s = 1;
  for (int32_t i = 0; i <= L; ++i) {
    pl.span[i] = s;
    s *= pl.p[i];
    pl.rem[i] = pl.m / s;
  }
  std::vector<int32_t> K(pl.q);
  for (int32_t j = 0; j < pl.q; ++j) K[j] = j;
  for (int32_t i = L; i >= 0; --i) {
    const int32_t r = pl.p[i], first = r <= 5 ? 1 : 0;
    for (int32_t j = 0; j < pl.rem[i]; ++j)
      for (int32_t k = first; k < r; ++k) {
        const int64_t e = int64_t{k} * pl.span[i] * K[j] % pl.m;
        pl.v[i].push_back(unit_root(static_cast<long double>(e), pl.m, true));
      }
    std::vector<int32_t> next(size_t(pl.rem[i]) * r);
    for (int32_t j = 0; j < pl.rem[i]; ++j)
      for (int32_t t = 0; t < r; ++t) next[size_t(r) * j + t] = K[j] + t * pl.rem[i];
    K.swap(next);
  }
  pl.order = K;
  return pl;
}

template <class T>
struct plan_tables {
  std::vector<aligned_block<T>> tw;
  std::vector<radix_table<T>> radix;  // per stage, and the last factor's at the end
  explicit plan_tables(const scr_plan& pl) {
    for (size_t i = 0; i < pl.p.size(); ++i) {
      tw.emplace_back(2 * pl.v[i].size() + 2);
      store(pl.v[i], tw.back().p);
      radix.emplace_back(pl.p[i]);
    }
    radix.emplace_back(pl.q);
  }
};

// Forward: first pass of q over stride m/q, then stages L .. 0 in place.
template <class T>
void forward(const scr_set<T>& ps, const scr_plan& pl, const plan_tables<T>& tb, const T* src, T* dst, T* work) {
  run_untwiddled(ps, true, pl.q, src, dst, pl.m / pl.q, tb.radix.back().get(), work);
  for (size_t i = pl.p.size(); i-- > 0;)
    run_twiddled(ps, true, pl.p[i], dst, dst, pl.span[i], 0, pl.rem[i], tb.tw[i].p, tb.radix[i].get(), work);
}

// Inverse: stages 0 .. L (stage 0 from src into dst), then the last pass of q
// in place.
template <class T>
void inverse(const scr_set<T>& ps, const scr_plan& pl, const plan_tables<T>& tb, const T* src, T* dst, T* work) {
  const T* in = src;
  for (size_t i = 0; i < pl.p.size(); ++i) {
    run_twiddled(ps, false, pl.p[i], in, dst, pl.span[i], 0, pl.rem[i], tb.tw[i].p, tb.radix[i].get(), work);
    in = dst;
  }
  run_untwiddled(ps, false, pl.q, dst, dst, pl.m / pl.q, tb.radix.back().get(), work);
}

const std::vector<std::vector<int32_t>>& plan_factors() {
  static const std::vector<std::vector<int32_t>> v = {
      {3, 5},        {5, 3},         {4, 3, 5},     {2, 5, 3},     {3, 3, 5, 5},
      {4, 7, 5},     {2, 3, 5, 7},   {5, 11, 3},    {4, 4, 3, 5},
#ifndef SCR_QUICK
      {2, 3, 7, 13}, {3, 3, 3, 3, 5, 5}, {4, 5, 5, 5, 3},
#endif
  };
  return v;
}

template <class T>
void check_transforms() {
  for (const auto& factors : plan_factors()) {
    const scr_plan pl = make_plan(factors);
    const plan_tables<T> tb(pl);
    const size_t m = size_t(pl.m);
    const auto x = rounded<T>(bvr_test::random_complex(m, 3000u + pl.m));
    const auto X = bvr_test::reference_dft(x, -1);
    std::vector<cld> want(m), spectrum(m);
    for (size_t P = 0; P < m; ++P) want[P] = X[pl.order[P]];
    spectrum = rounded<T>(want);
    int32_t biggest = pl.q;
    for (int32_t f : pl.p) biggest = std::max(biggest, f);
    aligned_block<T> work(size_t(2) * biggest + 16);
    std::vector<T> first_bits;
    for (int level : levels()) {
      const auto& ps = passes<T>(level);
      for (size_t off : offsets<T>()) {
        char what[96];
        std::snprintf(what, sizeof what, "transform m=%d", pl.m);
        SCOPED_TRACE(tag<T>(level, what, pl.q, 0, 0, 0, true, off));
        canary_buffer<T> src(2 * m, 16, off), dst(2 * m, 16, off), back(2 * m, 16, off);
        store(x, src.data());
        // Forward, out of place: the spectrum in digit-reversed order.
        forward(ps, pl, tb, src.data(), dst.data(), work.p);
        EXPECT_EQ(x, load(src.data(), m)) << "source changed";
        const long double err = bvr_test::rel_rms_error(dst.data(), want);
        EXPECT_LE(err, bvr_test::accuracy_bound<T>(m, 8.0L)) << "forward error " << static_cast<double>(err);
        // Forward in place gives the same bits.
        std::vector<T> in_place(src.data(), src.data() + 2 * m);
        forward(ps, pl, tb, in_place.data(), in_place.data(), work.p);
        EXPECT_TRUE(same_bits(in_place.data(), dst.data(), m)) << "forward in place differs";
        // Inverse of the exact spectrum in that order: m times the input.
        store(spectrum, back.data());
        canary_buffer<T> out(2 * m, 16, off);
        inverse(ps, pl, tb, back.data(), out.data(), work.p);
        EXPECT_EQ(spectrum, load(back.data(), m)) << "inverse source changed";
        const long double ierr = bvr_test::rel_rms_error(out.data(), x, static_cast<long double>(m));
        EXPECT_LE(ierr, bvr_test::accuracy_bound<T>(m, 8.0L)) << "inverse error " << static_cast<double>(ierr);
        // Round trip through the passes' own forward result, in place.
        inverse(ps, pl, tb, dst.data(), dst.data(), work.p);
        EXPECT_LE(bvr_test::rel_rms_error(dst.data(), x, static_cast<long double>(m)),
                  bvr_test::accuracy_bound<T>(m, 16.0L));
        EXPECT_TRUE(src.guards_intact() && dst.guards_intact() && back.guards_intact() && out.guards_intact());
        if (first_bits.empty()) {
          first_bits.assign(out.data(), out.data() + 2 * m);
        } else {
          EXPECT_TRUE(same_bits(first_bits.data(), out.data(), m)) << "differs from the first build or offset";
        }
      }
    }
  }
}

TEST(ScrambledPassesSse3, WholeTransforms) {
  if (levels().empty()) GTEST_SKIP() << "processor below SSE3";
  check_transforms<double>();
  check_transforms<float>();
}

// The order rule on m = 60 with radices 4, 3 and last factor 5: position
// 12 d1 + 4 d2 + d3 holds X[d1 + 5 d2 + 15 d3]; an impulse at input 1 gives
// W_60^k at the position that holds X[k].
TEST(ScrambledPassesSse3, OrderOfSixtyPoints) {
  if (levels().empty()) GTEST_SKIP() << "processor below SSE3";
  const scr_plan pl = make_plan({4, 3, 5});
  EXPECT_EQ(15, pl.order[1]);
  EXPECT_EQ(5, pl.order[4]);
  EXPECT_EQ(1, pl.order[12]);
  for (int32_t P = 0; P < 60; ++P) EXPECT_EQ((P / 12) + 5 * ((P / 4) % 3) + 15 * (P % 4), pl.order[P]);
  const plan_tables<double> tb(pl);
  std::vector<double> x(120, 0.0), y(120);
  x[2] = 1.0;
  aligned_block<double> work(32);
  for (int level : levels()) {
    forward(passes<double>(level), pl, tb, x.data(), y.data(), work.p);
    for (int32_t P = 0; P < 60; ++P) {
      const cld w = unit_root(pl.order[P], 60, true);
      EXPECT_NEAR(static_cast<double>(w.real()), y[2 * P], 1e-15) << build_name(level) << " position " << P;
      EXPECT_NEAR(static_cast<double>(w.imag()), y[2 * P + 1], 1e-15) << build_name(level) << " position " << P;
    }
  }
}

}  // namespace
