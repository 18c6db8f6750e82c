// Root, direct/radix and real split tables of every build: sizes, layouts,
// exact symmetry bits, entries and failure results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "services/builds/traits_gen.h"
#include "services/builds/traits_sse.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"
#include "tests/engine_direct/engine_direct_support.h"

namespace {

using edt::alloc_spy;
using edt::builds;
using edt::kBuildName;
using edt::kBuilds;
using edt::kLayout;
using edt::owned;

template <class Real>
bool same_bits(Real a, Real b) {
  return std::memcmp(&a, &b, sizeof(Real)) == 0;
}

template <class Real>
::testing::AssertionResult same_entry(const bvr::fft_complex_t<Real>& got, Real re, Real im) {
  if (same_bits(got.re, re) && same_bits(got.im, im)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.re << ", " << got.im << ") want (" << re << ", "
                                       << im << ") bit for bit";
}

constexpr long double kPi = 3.141592653589793238462643383279502884L;

template <class Real>
owned<bvr::fft_root_table> root_table(int build, int32_t length) {
  return owned<bvr::fft_root_table>(builds<Real>::root[build](length));
}

// The traits that the builders and the kernels read hold the layouts of the
// table each build must write.
TEST(TableLayout, TraitsMatchEachBuildsLayout) {
  auto check = [](auto traits, int level) {
    using T = decltype(traits);
    SCOPED_TRACE(kBuildName[level]);
    EXPECT_EQ(T::direct_index_chain_single, kLayout[level].chain_single);
    EXPECT_EQ(T::direct_index_chain_double, kLayout[level].chain_double);
    EXPECT_EQ(T::split_start, kLayout[level].split_start);
    EXPECT_EQ(T::split_double_paired, kLayout[level].split_double_paired);
  };
  check(bvr::gen::build_traits{}, 0);
  check(bvr::sse::build_traits{}, 1);
  check(bvr::sse2::build_traits{}, 2);
  check(bvr::sse3::build_traits{}, 3);
  check(bvr::ssse3::build_traits{}, 4);
}

// cos and sin of 2 pi k/L, k = 0..L-1, in long double: computed once per length
// and shared by every build and precision (the emulated 32-bit stage pays
// dearly for each x87 sine).
const std::vector<std::pair<long double, long double>>& exact_roots(int32_t length) {
  static std::map<int32_t, std::vector<std::pair<long double, long double>>> cache;
  auto& roots = cache[length];
  if (roots.empty()) {
    roots.resize(static_cast<std::size_t>(length));
    for (int32_t k = 0; k < length; ++k) {
      const long double t = 2 * kPi * static_cast<long double>(k) / static_cast<long double>(length);
      roots[static_cast<std::size_t>(k)] = {std::cos(t), std::sin(t)};
    }
  }
  return roots;
}

// Every entry is within a few units of the exact root, and every entry outside
// the evaluated range is the exact sign-and-swap copy that the fills promise.
template <class Real>
void check_root_table(int build, int32_t length) {
  SCOPED_TRACE(::testing::Message() << kBuildName[build] << " " << builds<Real>::name << " L=" << length);
  const auto table = root_table<Real>(build, length);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(reinterpret_cast<std::uintptr_t>(table.get()) % 32, 0u);
  const auto* w = edt::values<Real>(table);
  const long double tol = 4 * static_cast<long double>(std::numeric_limits<Real>::epsilon());
  const std::ptrdiff_t L = length;
  const auto& roots = exact_roots(length);
  for (std::ptrdiff_t k = 0; k < L; ++k) {
    ASSERT_LE(std::fabs(static_cast<long double>(w[k].re) - roots[k].first), tol) << "k=" << k;
    ASSERT_LE(std::fabs(static_cast<long double>(w[k].im) + roots[k].second), tol) << "k=" << k;
  }
  for (std::ptrdiff_t k = L / 2 + 1; k < L; ++k)
    ASSERT_TRUE(same_entry<Real>(w[k], w[L - k].re, -w[L - k].im)) << "half fill k=" << k;
  if (L % 2 == 0) {
    for (std::ptrdiff_t k = L / 4 + 1; k <= L / 2; ++k)
      ASSERT_TRUE(same_entry<Real>(w[k], -w[L / 2 - k].re, w[L / 2 - k].im)) << "quadrant fill k=" << k;
  }
  if (L % 4 == 0) {
    for (std::ptrdiff_t k = L / 8 + 1; k <= L / 4; ++k)
      ASSERT_TRUE(same_entry<Real>(w[k], -w[L / 4 - k].im, -w[L / 4 - k].re)) << "octant fill k=" << k;
    // Entry L/4 is (+0, -1), from entry 0 = (1, -0).
    EXPECT_TRUE(same_entry<Real>(w[L / 4], Real(0), Real(-1)));
  }
  EXPECT_TRUE(same_entry<Real>(w[0], Real(1), -Real(0)));
  if (L % 2 == 0) {
    EXPECT_TRUE(same_entry<Real>(w[L / 2], Real(-1), -Real(0)));
  }
}

TEST(RootTable, AccurateWithExactSymmetryBits) {
  const int32_t larger[] = {360, 1000, 1024, 1026, 2310, 30030, 65536, 100003};
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    for (int32_t L = 1; L <= 200; ++L) {
      check_root_table<float>(b, L);
      check_root_table<double>(b, L);
    }
    for (int32_t L : larger) {
      check_root_table<float>(b, L);
      check_root_table<double>(b, L);
    }
  }
}

// The small lengths of each divisibility class, entry by entry.
TEST(RootTable, SmallLengthsByFill) {
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    SCOPED_TRACE(kBuildName[b]);
    {
      // L = 5: entries 0 to 2 evaluated, 3 and 4 the conjugates of 2 and 1.
      const auto t = root_table<double>(b, 5);
      const auto* w = edt::values<double>(t);
      EXPECT_TRUE(same_entry<double>(w[3], w[2].re, -w[2].im));
      EXPECT_TRUE(same_entry<double>(w[4], w[1].re, -w[1].im));
      EXPECT_NEAR(w[2].re, std::cos(4 * double(kPi) / 5), 1e-15);
      EXPECT_NEAR(w[2].im, -std::sin(4 * double(kPi) / 5), 1e-15);
    }
    {
      // L = 6: 0 and 1 evaluated; 2 and 3 by the quadrant fill (3 is (-1, -0),
      // its imaginary part copied from entry 0); 4 and 5 conjugates of 2 and 1.
      const auto t = root_table<float>(b, 6);
      const auto* w = edt::values<float>(t);
      EXPECT_TRUE(same_entry<float>(w[2], -w[1].re, w[1].im));
      EXPECT_TRUE(same_entry<float>(w[3], -1.0f, -0.0f));
      EXPECT_TRUE(same_entry<float>(w[4], w[2].re, -w[2].im));
      EXPECT_TRUE(same_entry<float>(w[5], w[1].re, -w[1].im));
    }
    {
      // L = 12: 0 and 1 evaluated, 2 and 3 octant, 4 to 6 quadrant, 7 to 11 half.
      const auto t = root_table<double>(b, 12);
      const auto* w = edt::values<double>(t);
      EXPECT_TRUE(same_entry<double>(w[2], -w[1].im, -w[1].re));
      EXPECT_TRUE(same_entry<double>(w[3], 0.0, -1.0));
      EXPECT_TRUE(same_entry<double>(w[4], -w[2].re, w[2].im));
      EXPECT_TRUE(same_entry<double>(w[5], -w[1].re, w[1].im));
      EXPECT_TRUE(same_entry<double>(w[6], -1.0, -0.0));
      for (int k = 7; k < 12; ++k) EXPECT_TRUE(same_entry<double>(w[k], w[12 - k].re, -w[12 - k].im)) << k;
    }
  }
}

// Block sizes, taken through the allocation the engine uses.
struct size_case {
  const char* what;
  int32_t length;
  int64_t single_bytes;  // -1: refused without an allocation request
  int64_t double_bytes;
};

TEST(RootTable, BlockSizesAndRefusals) {
  const size_case cases[] = {
      {"odd", 5, 40, 80},
      {"even", 12, 96, 192},
      {"largest double that fits", 134217727, 1073741816, 2147483632},
      {"beyond the 32-bit range in double", 134217728, 1073741824, -1},
      {"beyond the 32-bit range in single", 268435456, -1, -1},
      {"zero", 0, -1, -1},
      {"negative", -7, -1, -1},
  };
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << kBuildName[b] << " " << c.what);
      // Large requests are made to fail rather than served.
      const bool huge = c.length > 1000;
      for (int prec = 0; prec < 2; ++prec) {
        alloc_spy spy(huge);
        const owned<bvr::fft_root_table> t(prec == 0 ? builds<float>::root[b](c.length)
                                                     : builds<double>::root[b](c.length));
        const int64_t want = prec == 0 ? c.single_bytes : c.double_bytes;
        if (want < 0) {
          EXPECT_EQ(t, nullptr);
          EXPECT_TRUE(alloc_spy::requests().empty());
        } else {
          ASSERT_EQ(alloc_spy::requests().size(), 1u);
          EXPECT_EQ(alloc_spy::requests()[0], want);
          EXPECT_EQ(t == nullptr, huge);
        }
      }
    }
  }
}

// Direct and radix tables: p roots at stride L/p, bit for bit, then the index
// chain 2*(t mod p) in the builds that have it; block 16p/24p with the chain,
// 8p/16p without.
template <class Real>
void check_direct_table(int build, int32_t p, int32_t L) {
  SCOPED_TRACE(::testing::Message() << kBuildName[build] << " " << builds<Real>::name << " p=" << p
                                    << " L=" << L);
  alloc_spy spy;
  const auto root = root_table<Real>(build, L);
  ASSERT_NE(root, nullptr);
  alloc_spy::requests().clear();
  const owned<bvr::fft_direct_table> table(builds<Real>::direct_table[build](p, root.get(), L));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.get()) % 32, 0u);
  const bool chain = builds<Real>::chain(build);
  ASSERT_EQ(alloc_spy::requests().size(), 1u);
  EXPECT_EQ(alloc_spy::requests()[0], int64_t{p} * (chain ? 8 + 2 * int64_t(sizeof(Real)) : 2 * int64_t(sizeof(Real))));

  const auto* w = edt::values<Real>(root);
  const auto* e = bvr::fft_direct_roots<Real>(table.get());
  for (int32_t k = 0; k < p; ++k)
    ASSERT_TRUE(same_entry<Real>(e[k], w[k * (L / p)].re, w[k * (L / p)].im)) << "k=" << k;
  if (chain) {
    const int32_t* c = bvr::fft_direct_chain<Real>(table.get(), p);
    for (int32_t t = 0; t < 2 * p; ++t) ASSERT_EQ(c[t], 2 * (t % p)) << "t=" << t;
  }
}

TEST(DirectTable, RootsAndIndexChain) {
  struct { int32_t p, L; } cases[] = {{3, 6}, {3, 3}, {7, 7}, {7, 21}, {11, 22}, {13, 39}, {149, 149}, {149, 298}, {17, 17 * 19}};
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    for (const auto& c : cases) {
      check_direct_table<float>(b, c.p, c.L);
      check_direct_table<double>(b, c.p, c.L);
    }
  }
}

// p = 3 from L = 6: root[0], root[2], root[4] and the chain 0, 2, 4, 0, 2, 4.
TEST(DirectTable, ThreeFromSix) {
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    SCOPED_TRACE(kBuildName[b]);
    const auto root = root_table<float>(b, 6);
    const owned<bvr::fft_direct_table> table(builds<float>::direct_table[b](3, root.get(), 6));
    ASSERT_NE(table, nullptr);
    const auto* w = edt::values<float>(root);
    const auto* e = bvr::fft_direct_roots<float>(table.get());
    EXPECT_TRUE(same_entry<float>(e[0], w[0].re, w[0].im));
    EXPECT_TRUE(same_entry<float>(e[1], w[2].re, w[2].im));
    EXPECT_TRUE(same_entry<float>(e[2], w[4].re, w[4].im));
    if (kLayout[b].chain_single) {
      const int32_t* c = bvr::fft_direct_chain<float>(table.get(), 3);
      const int32_t want[] = {0, 2, 4, 0, 2, 4};
      for (int t = 0; t < 6; ++t) EXPECT_EQ(c[t], want[t]) << t;
    }
  }
}

// Split tables of even real lengths: e = (n + 3)/4 entries from root
// j = i + split_start; forward (0.5 re w, 0.5 im w + 0.5), backward the root.
template <class Real>
void check_split_tables(int build, int32_t n) {
  SCOPED_TRACE(::testing::Message() << kBuildName[build] << " " << builds<Real>::name << " n=" << n);
  using cpx = bvr::fft_complex_t<Real>;
  alloc_spy spy;
  const auto root = root_table<Real>(build, n);
  ASSERT_NE(root, nullptr);
  const auto* w = edt::values<Real>(root);
  const int32_t e = (n + 3) / 4;
  const bool paired = builds<Real>::paired(build);
  const int start = kLayout[build].split_start;
  // Entries written: e, completed to an even count in the paired layout.
  const int32_t written = paired ? (e + 1) / 2 * 2 : e;
  const int64_t bytes = paired ? (int64_t{e} + 1) * 16 : int64_t{e} * 2 * int64_t(sizeof(Real));

  for (int dir = 0; dir < 2; ++dir) {
    SCOPED_TRACE(dir == 0 ? "forward" : "backward");
    alloc_spy::requests().clear();
    const owned<Real> table(dir == 0 ? builds<Real>::split_fwd[build](n, root.get())
                                     : builds<Real>::split_bwd[build](n, root.get()));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.get()) % 32, 0u);
    ASSERT_EQ(alloc_spy::requests().size(), 1u);
    EXPECT_EQ(alloc_spy::requests()[0], bytes);
    const Real* t = table.get();
    for (int32_t i = 0; i < written; ++i) {
      cpx got;
      if (paired) {
        const Real* q = t + 4 * (i / 2);
        got = {q[i % 2], q[2 + i % 2]};
      } else {
        got = {t[2 * i], t[2 * i + 1]};
      }
      const cpx r = w[(i + start) % n];
      if (dir == 1) {
        ASSERT_TRUE(same_entry<Real>(got, r.re, r.im)) << "i=" << i;
      } else {
        ASSERT_TRUE(same_bits<Real>(got.re, r.re * Real(0.5))) << "i=" << i;
        const long double j = i + start;
        const long double want_im = 0.5L - 0.5L * std::sin(2 * kPi * j / n);
        ASSERT_LE(std::fabs(got.im - want_im), std::numeric_limits<Real>::epsilon()) << "i=" << i;
      }
    }
  }
}

TEST(SplitTable, EntriesAndLayoutPerBuild) {
  const int32_t lengths[] = {6, 10, 12, 14, 18, 22, 26, 298, 300, 302, 1000};
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    for (int32_t n : lengths) {
      check_split_tables<float>(b, n);
      check_split_tables<double>(b, n);
    }
  }
}

// n = 10: e = 3. The paired double builds write four entries (the fourth from
// root[4]) into 64 bytes; the others start at j = 0 with (0.5, 0.5) forward and
// the root (1, -0) backward.
TEST(SplitTable, TenPoints) {
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    SCOPED_TRACE(kBuildName[b]);
    const auto root = root_table<double>(b, 10);
    const auto* w = edt::values<double>(root);
    const owned<double> fwd(builds<double>::split_fwd[b](10, root.get()));
    const owned<double> bwd(builds<double>::split_bwd[b](10, root.get()));
    ASSERT_NE(fwd, nullptr);
    ASSERT_NE(bwd, nullptr);
    if (kLayout[b].split_double_paired) {
      // Second pair: entries 2 and 3 from roots 3 and 4.
      EXPECT_TRUE(same_bits(bwd.get()[4], w[3].re));
      EXPECT_TRUE(same_bits(bwd.get()[5], w[4].re));
      EXPECT_TRUE(same_bits(bwd.get()[6], w[3].im));
      EXPECT_TRUE(same_bits(bwd.get()[7], w[4].im));
      EXPECT_EQ(fwd.get()[5], 0.5 * w[4].re);
    } else {
      EXPECT_EQ(fwd.get()[0], 0.5);
      EXPECT_EQ(fwd.get()[1], 0.5);
      EXPECT_TRUE(same_bits(bwd.get()[0], 1.0));
      EXPECT_TRUE(same_bits(bwd.get()[1], -0.0));
    }
  }
}

// Every builder gives null when the allocation fails, and refuses arguments
// it cannot serve without allocating.
TEST(Tables, NullWhenAllocationFailsOrArgumentsInvalid) {
  for (int b = 0; b <= edt::runnable_level(); ++b) {
    SCOPED_TRACE(kBuildName[b]);
    const auto root_s = root_table<float>(b, 30);
    const auto root_d = root_table<double>(b, 30);
    {
      alloc_spy spy(/*fail=*/true);
      EXPECT_EQ(builds<float>::root[b](30), nullptr);
      EXPECT_EQ(builds<double>::root[b](30), nullptr);
      EXPECT_EQ(builds<float>::direct_table[b](15, root_s.get(), 30), nullptr);
      EXPECT_EQ(builds<double>::direct_table[b](15, root_d.get(), 30), nullptr);
      EXPECT_EQ(builds<float>::split_fwd[b](30, root_s.get()), nullptr);
      EXPECT_EQ(builds<float>::split_bwd[b](30, root_s.get()), nullptr);
      EXPECT_EQ(builds<double>::split_fwd[b](30, root_d.get()), nullptr);
      EXPECT_EQ(builds<double>::split_bwd[b](30, root_d.get()), nullptr);
      EXPECT_EQ(alloc_spy::requests().size(), 8u);
    }
    {
      alloc_spy spy;
      EXPECT_EQ(builds<float>::direct_table[b](0, root_s.get(), 30), nullptr);
      EXPECT_EQ(builds<double>::direct_table[b](5, nullptr, 30), nullptr);
      EXPECT_EQ(builds<float>::split_fwd[b](0, root_s.get()), nullptr);
      EXPECT_EQ(builds<double>::split_bwd[b](30, nullptr), nullptr);
      // e = 2^29 entries of 16 bytes: beyond the 32-bit range.
      EXPECT_EQ(builds<double>::split_fwd[b](INT32_MAX - 3, root_d.get()), nullptr);
      EXPECT_EQ(builds<double>::split_bwd[b](INT32_MAX - 3, root_d.get()), nullptr);
      EXPECT_TRUE(alloc_spy::requests().empty());
    }
  }
}

}  // namespace
