// The table block of the large power-of-two kernels (fft_pow2_desc_plan), every
// build the processor runs, both precisions: every stored twiddle of every
// region against the long-double root rounded once, the build's constant row
// and record-0 changes, the kernel base rule for several block misalignments,
// bytes the layout leaves unwritten, guards after the block's size, and the
// bit-reversal lists against a brute-force reversal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "large_pow2/pow2_desc_tables.h"
#include "services/serv_cpu.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::canary_buffer;

constexpr const char* kBuildNames[5] = {"gen", "sse", "sse2", "sse3", "ssse3"};

// Every build the processor can execute, whatever level the process was forced to.
int top_build() { return bvr::serv_cpu_level_from_cpuid(); }

#ifdef BVR_DESC_QUICK
constexpr int kMaxOrderC = 16;
constexpr int kMaxOrderZ = 14;
#else
constexpr int kMaxOrderC = 20;
constexpr int kMaxOrderZ = 18;
#endif
// The orders commit binds to the large kernels start here.
constexpr int kBoundFromC = 16;
constexpr int kBoundFromZ = 14;

// The layout of each build's block, as the kernels of that build read it.
struct layout {
  int slack;  // P, 8-byte units of slack in the block size
  int align;  // A, alignment of the kernel base
  // single precision
  int group_from_c;  // first order with group records
  bool const_row_c;  // constant row at 6n, pass pairs at 6n + 64, pair 0 = four rho
  int pass_shift_c;  // n >> shift pass pairs
  bool n_in_record0_c;
  bool block_pairs_c;  // bit-reversal data: block pair list, else three-part table
  // double precision
  int group_from_z;
  bool n_in_record0_z;
  bool rho_in_record0_z;
  int pass_at_z;  // pass pairs at pass_at_z * n bytes
  bool working_list_z;
  bool block_pairs_z;
};
constexpr layout kLayouts[5] = {
    {16, 16, 15, false, 11, true, false, 10, false, false, 20, false, false},  // gen
    {32, 32, 16, true, 10, false, false, 10, true, false, 20, false, false},   // sse
    {64, 64, 15, true, 10, false, true, 14, true, true, 12, true, true},       // sse2
    {64, 64, 15, true, 10, false, true, 14, true, true, 12, true, true},       // sse3
    {64, 64, 15, true, 10, false, true, 14, true, true, 12, true, true},       // ssse3
};

using builder_fn = void (*)(const int32_t*, void*);
using bytes_fn = int64_t (*)(int32_t);
using base_fn = unsigned char* (*)(void*);
constexpr builder_fn kBuildC[5] = BVR_BUILD_TABLE(fft_pow2_twiddles_c);
constexpr builder_fn kBuildZ[5] = BVR_BUILD_TABLE(fft_pow2_twiddles_z);
constexpr bytes_fn kBytesC[5] = BVR_BUILD_TABLE(fft_pow2_desc_bytes_c);
constexpr bytes_fn kBytesZ[5] = BVR_BUILD_TABLE(fft_pow2_desc_bytes_z);
constexpr base_fn kBase[5] = BVR_BUILD_TABLE(fft_pow2_desc_base);

int64_t rev(int64_t v, int bits) {
  int64_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1) << (bits - 1 - i);
  return r;
}

// ---- Long-double roots ----

// cos and sin of 2 pi d / n for d = 0 .. n/8, one table per n for the program.
const std::vector<long double>& octant(int64_t n) {
  static std::map<int64_t, std::vector<long double>> cache;
  auto& t = cache[n];
  if (t.empty()) {
    const long double two_pi = 2.0L * std::acos(-1.0L);
    t.resize(2 * (n / 8 + 1));
    for (int64_t d = 0; d <= n / 8; ++d) {
      const long double phi = two_pi * static_cast<long double>(d) / static_cast<long double>(n);
      t[2 * d] = std::cos(phi);
      t[2 * d + 1] = std::sin(phi);
    }
  }
  return t;
}

// w^e = (cos 2 pi e/n, -sin 2 pi e/n): the angle measured from the nearest
// multiple of a quarter turn, so the long-double value keeps its relative
// accuracy near the zeros of cosine and sine.
void ref_root(int64_t n, int64_t e, long double& re, long double& im) {
  const int64_t a = ((e % n) + n) % n;
  const int64_t k = (a + n / 8) / (n / 4);
  const int64_t d = a - k * (n / 4);
  const auto& t = octant(n);
  const long double c0 = t[2 * (d < 0 ? -d : d)];
  const long double s0 = (d < 0 ? -1 : 1) * t[2 * (d < 0 ? -d : d) + 1];
  long double c = 0, s = 0;
  switch (k % 4) {
    case 0: c = c0; s = s0; break;
    case 1: c = -s0; s = c0; break;
    case 2: c = -c0; s = -s0; break;
    default: c = s0; s = -c0; break;
  }
  re = c;
  im = -s;
}

// Collects mismatches of one block and reports the first few.
struct checker {
  explicit checker(std::string w) : where(std::move(w)) {}
  std::string where;
  int64_t bad = 0;
  std::ostringstream first;

  void fail(const std::string& what) {
    if (bad++ < 5) first << "  " << what << "\n";
  }
  // got is want rounded once to Real: within half a unit in the last place
  // (with a margin for the long double's own last bit); an exact zero only
  // as zero. `what` and `index` name the value in a report.
  template <class Real>
  void value(Real got, long double want, const char* what, int64_t index = -1) {
    long double tol = 0;
    if (want != 0) {
      int ex = 0;
      std::frexp(want, &ex);
      tol = std::ldexp(0.5L, ex - std::numeric_limits<Real>::digits) * (1.0L + 1.0L / 1024);
    }
    if (!(std::fabs(static_cast<long double>(got) - want) <= tol)) {
      std::ostringstream s;
      s.precision(21);
      s << what;
      if (index >= 0) s << " " << index;
      s << ": got " << static_cast<long double>(got) << " want " << want;
      fail(s.str());
    }
  }
  // got[0], got[1] are w^e.
  template <class Real>
  void root(const Real* got, int64_t n, int64_t e, const char* what, int64_t index = -1) {
    long double re, im;
    ref_root(n, e, re, im);
    value(got[0], re, what, index);
    value(got[1], im, what, index);
  }
  void words(const int32_t* got, const std::vector<int32_t>& want, const std::string& what) {
    for (size_t i = 0; i < want.size(); ++i) {
      if (want[i] != -1 && got[i] != want[i]) {
        fail(what + " word " + std::to_string(i) + ": got " + std::to_string(got[i]) + " want " +
             std::to_string(want[i]));
      }
    }
  }
  void untouched(const unsigned char* p, int64_t count, const std::string& what) {
    for (int64_t i = 0; i < count; ++i) {
      if (p[i] != canary_buffer<unsigned char>::kCanary) {
        fail(what + " byte " + std::to_string(i) + " written");
        return;
      }
    }
  }
  void report() { EXPECT_EQ(bad, 0) << where << ": " << bad << " mismatches\n" << first.str(); }
};

// ---- Brute-force bit-reversal lists (-1: a word the writer leaves alone) ----

std::vector<int32_t> brute_block_pairs(int m) {
  const int64_t groups = int64_t{1} << (m - 4);
  std::vector<int32_t> w = {0, 0};
  for (int64_t j = 0; j < groups; ++j) {
    if (j <= rev(j, m - 4)) {
      w.push_back(static_cast<int32_t>(j));
      w.push_back(static_cast<int32_t>(rev(j, m - 4)));
    }
  }
  w[1] = static_cast<int32_t>((w.size() - 2) / 2);
  return w;
}

std::vector<int32_t> brute_three_part(int m, bool double_form) {
  const int64_t n = int64_t{1} << m, groups = n / 16;
  std::vector<int32_t> w = {0, static_cast<int32_t>(groups)};
  for (int64_t k = 0; k < 3 * groups; ++k) {
    w.push_back(k < groups || double_form ? static_cast<int32_t>(rev(k, m - 2)) : -1);
  }
  w.push_back(0);
  w.push_back(0);
  const size_t second = w.size() - 1;
  for (int64_t j = 0; j < groups; ++j) {
    if (j < rev(j, m - 4)) w.push_back(static_cast<int32_t>(j));
  }
  w[second] = static_cast<int32_t>(w.size() - second - 1);
  w.push_back(0);
  w.push_back(0);
  const size_t third = w.size() - 1;
  for (int64_t j = 3 * n / 4; j < n; ++j) {
    if (j < rev(j, m)) {
      w.push_back(static_cast<int32_t>(j));
      w.push_back(static_cast<int32_t>(rev(j, m)));
    }
  }
  w[third] = static_cast<int32_t>((w.size() - third - 1) / 2);
  return w;
}

// ---- Blocks ----

struct precision_c {
  using real = float;
  static const builder_fn* build() { return kBuildC; }
};
struct precision_z {
  using real = double;
  static const builder_fn* build() { return kBuildZ; }
};

// Builds the block of one build, order and misalignment inside a guarded
// buffer and checks the parts every build shares: size, guards, base, header
// and the group records. Returns the base; the caller checks the rest.
template <class P>
unsigned char* build_block(int b, int m, canary_buffer<unsigned char>& buf, checker& chk) {
  using Real = typename P::real;
  const layout& lay = kLayouts[b];
  const int64_t n = int64_t{1} << m;
  unsigned char* block = buf.data();
  const int32_t order = m;
  P::build()[b](&order, block);
  EXPECT_TRUE(buf.guards_intact()) << chk.where << ": write outside the block";

  const uintptr_t addr = reinterpret_cast<uintptr_t>(block);
  unsigned char* base = reinterpret_cast<unsigned char*>((addr & ~uintptr_t(lay.align - 1)) + lay.align);
  EXPECT_EQ(kBase[b](block), base) << chk.where;
  EXPECT_GT(base, block) << chk.where;

  Real head[2];
  std::memcpy(head, block, sizeof head);
  EXPECT_EQ(head[0], static_cast<Real>(n)) << chk.where;
  // The generic double base may fall on the header's second value, which
  // record 0 then covers.
  if (base != block + sizeof(Real)) {
    EXPECT_EQ(head[1], Real(0)) << chk.where;
  }

  const Real* rec = reinterpret_cast<const Real*>(base);
  for (int64_t t = 0; t < n / 4; ++t) {
    const int64_t u = rev(t, m - 2);
    if (t != 0) {
      chk.root(rec + 6 * t, n, 2 * u, "record, first value", t);
      chk.root(rec + 6 * t + 2, n, u, "record, second value", t);
      chk.root(rec + 6 * t + 4, n, 3 * u, "record, third value", t);
    }
  }
  return base;
}

std::vector<int> offsets_for(int b, int m, int first_order) {
  const int a = kLayouts[b].align;
  if (m <= first_order + 1) return {0, 8, a - 8};
  return {a - 8};
}

std::string where(const char* prec, int b, int m, int offset) {
  return std::string(prec) + " " + kBuildNames[b] + " order " + std::to_string(m) + " offset " +
         std::to_string(offset);
}

TEST(Pow2DescTables, SizesFollowTheBuildsSlack) {
  const struct {
    int m;
  } cases[] = {{10}, {14}, {16}, {22}, {30}};
  for (int b = 0; b < 5; ++b) {
    for (const auto& c : cases) {
      const int64_t n = int64_t{1} << c.m, p = kLayouts[b].slack;
      EXPECT_EQ(kBytesC[b](c.m), (3 * n / 2 + p) * 8) << kBuildNames[b] << " " << c.m;
      EXPECT_EQ(kBytesZ[b](c.m), (3 * n + p) * 8) << kBuildNames[b] << " " << c.m;
    }
  }
}

TEST(Pow2DescTables, SingleBlocksEveryBuild) {
  for (int b = 0; b <= top_build(); ++b) {
    const layout& lay = kLayouts[b];
    const int first = std::min(lay.group_from_c, kBoundFromC);
    for (int m = first; m <= kMaxOrderC; ++m) {
      const int64_t n = int64_t{1} << m;
      for (int offset : offsets_for(b, m, kBoundFromC)) {
        canary_buffer<unsigned char> buf(static_cast<size_t>(kBytesC[b](m)), 64, offset);
        checker chk{where("single", b, m, offset)};
        unsigned char* base = build_block<precision_c>(b, m, buf, chk);
        const float* rec = reinterpret_cast<const float*>(base);

        // Record 0: (1, 0) three times, or (n, 0), (1, 0), (1, 0).
        chk.value(rec[0], lay.n_in_record0_c ? n : 1.0L, "record 0 first re");
        chk.value(rec[1], 0.0L, "record 0 first im");
        chk.root(rec + 2, n, 0, "record 0 second");
        chk.root(rec + 4, n, 0, "record 0 third");

        long double rho, tmp, c16, s16;
        ref_root(n, n / 8, rho, tmp);
        ref_root(n, n / 16, c16, s16);
        const float* pairs = reinterpret_cast<const float*>(base + 6 * n + (lay.const_row_c ? 64 : 0));
        if (lay.const_row_c) {
          const float* row = reinterpret_cast<const float*>(base + 6 * n);
          for (int i = 0; i < 4; ++i) {
            chk.value(row[i], rho, "constant rho");
            chk.value(row[4 + i], c16, "constant cos(pi/8)");
            chk.value(row[8 + i], s16, "constant -sin(pi/8)");
            chk.value(pairs[i], rho, "pass pair 0");
          }
          chk.untouched(base + 6 * n + 48, 16, "constant row tail");
        } else {
          chk.root(pairs, n, 0, "pass pair 0 first");
          chk.root(pairs + 2, n, 0, "pass pair 0 second");
        }
        for (int64_t e = 1; e < (n >> lay.pass_shift_c); ++e) {
          const int64_t u = rev(e, m - 2);
          chk.root(pairs + 4 * e, n, 2 * u, "pass pair, first value", e);
          chk.root(pairs + 4 * e + 2, n, u, "pass pair, second value", e);
        }

        const int32_t* bitrev = reinterpret_cast<const int32_t*>(base + 8 * n);
        const auto want = lay.block_pairs_c ? brute_block_pairs(m) : brute_three_part(m, false);
        chk.words(bitrev, want, "bit-reversal data");
        if (!lay.block_pairs_c) {
          chk.untouched(base + 8 * n + 4 * (2 + n / 16), 4 * (n / 8), "three-part unwritten words");
        }
        EXPECT_LE(8 * n + 4 * static_cast<int64_t>(want.size()), 10 * n) << chk.where;
        chk.report();
      }
    }
  }
}

TEST(Pow2DescTables, DoubleBlocksEveryBuild) {
  for (int b = 0; b <= top_build(); ++b) {
    const layout& lay = kLayouts[b];
    const int first = std::min(lay.group_from_z, kBoundFromZ);
    for (int m = first; m <= kMaxOrderZ; ++m) {
      const int64_t n = int64_t{1} << m;
      for (int offset : offsets_for(b, m, kBoundFromZ)) {
        canary_buffer<unsigned char> buf(static_cast<size_t>(kBytesZ[b](m)), 64, offset);
        checker chk{where("double", b, m, offset)};
        unsigned char* base = build_block<precision_z>(b, m, buf, chk);
        const double* rec = reinterpret_cast<const double*>(base);

        long double rho, tmp;
        ref_root(n, n / 8, rho, tmp);
        chk.value(rec[0], lay.n_in_record0_z ? n : 1.0L, "record 0 first re");
        chk.value(rec[1], 0.0L, "record 0 first im");
        chk.root(rec + 2, n, 0, "record 0 second");
        if (lay.rho_in_record0_z) {
          chk.value(rec[4], rho, "record 0 third re");
          chk.value(rec[5], rho, "record 0 third im");
        } else {
          chk.root(rec + 4, n, 0, "record 0 third");
        }

        // Pass pairs: records' first two values as built, pair 0 = (1, 0), (1, 0).
        const double* pairs = reinterpret_cast<const double*>(base + lay.pass_at_z * n);
        for (int64_t e = 0; e < n / 1024; ++e) {
          const int64_t u = rev(e, m - 2);
          chk.root(pairs + 4 * e, n, 2 * u, "pass pair, first value", e);
          chk.root(pairs + 4 * e + 2, n, u, "pass pair, second value", e);
        }
        if (lay.working_list_z) {
          const double* list = reinterpret_cast<const double*>(base + 12 * n);
          for (int64_t k = n / 512; k < n / 4; ++k) {
            chk.root(list + 2 * k, n, rev(k, m - 2), "working list", k);
          }
        } else {
          chk.untouched(base + 12 * n, 4 * n, "bytes 12n .. 16n");
        }

        const int32_t* bitrev = reinterpret_cast<const int32_t*>(base + 16 * n);
        const auto want = lay.block_pairs_z ? brute_block_pairs(m) : brute_three_part(m, true);
        chk.words(bitrev, want, "bit-reversal data");
        EXPECT_LE(16 * n + 4 * static_cast<int64_t>(want.size()),
                  lay.pass_at_z > 16 ? lay.pass_at_z * n : 24 * n)
            << chk.where;
        chk.report();
      }
    }
  }
}

// Shorter orders than the build's group layout: the header holds n and the
// short layouts stay inside the block's size.
TEST(Pow2DescTables, OrdersBelowTheGroupLayoutStayInsideTheBlock) {
  for (int b = 0; b <= top_build(); ++b) {
    const struct {
      const builder_fn* build;
      const bytes_fn* bytes;
      int below;
      bool single;
    } cases[] = {{kBuildC, kBytesC, kLayouts[b].group_from_c, true}, {kBuildZ, kBytesZ, kLayouts[b].group_from_z, false}};
    for (const auto& c : cases) {
      for (int m = 0; m < c.below; ++m) {
        canary_buffer<unsigned char> buf(static_cast<size_t>(c.bytes[b](m)), 64, 8);
        c.build[b](&m, buf.data());
        EXPECT_TRUE(buf.guards_intact()) << kBuildNames[b] << " order " << m;
        EXPECT_EQ(c.single ? bvr::fft_pow2_desc_length_c(buf.data()) : bvr::fft_pow2_desc_length_z(buf.data()), 1 << m)
            << kBuildNames[b] << " order " << m;
      }
    }
  }
}

// ---- Bit-reversal lists on their own ----

// Applies the block pair list as the large permutation does (groups a and b
// trade places transposed) to the identity; the result must be the bit
// reversal, each group must appear in exactly one pair, and the pairs must
// rise.
TEST(Pow2DescTables, BlockPairsMoveEveryIndexOnce) {
  for (int m = 8; m <= kMaxOrderC; ++m) {
    const int32_t n = 1 << m;
    const int64_t groups = n / 16, quarter = n / 4;
    std::vector<int32_t> table(2 + 2 * groups + 2, -7);
    bvr::fft_bitrev_block_pairs(table.data(), n);
    ASSERT_EQ(table[0], 0) << m;
    const int32_t count = table[1];
    ASSERT_EQ(count, bvr::fft_bitrev_block_pair_count(n)) << m;
    ASSERT_EQ(count, (groups + (int64_t{1} << ((m - 3) / 2))) / 2) << m;

    const int rev2[4] = {0, 2, 1, 3};
    std::vector<int64_t> v(n), seen(groups, 0);
    for (int64_t i = 0; i < n; ++i) v[i] = i;
    int64_t last = -1;
    for (int32_t p = 0; p < count; ++p) {
      const int64_t a = table[2 + 2 * p], bb = table[3 + 2 * p];
      EXPECT_GT(a, last) << m;
      last = a;
      ++seen[a];
      if (bb != a) ++seen[bb];
      int64_t old_a[16], old_b[16];  // [quarter * 4 + offset]
      for (int q = 0; q < 4; ++q) {
        for (int j = 0; j < 4; ++j) {
          old_a[4 * q + j] = v[q * quarter + 4 * a + j];
          old_b[4 * q + j] = v[q * quarter + 4 * bb + j];
        }
      }
      for (int q = 0; q < 4; ++q) {
        for (int j = 0; j < 4; ++j) {
          v[q * quarter + 4 * a + j] = old_b[4 * rev2[j] + rev2[q]];
          v[q * quarter + 4 * bb + j] = old_a[4 * rev2[j] + rev2[q]];
        }
      }
    }
    for (int64_t g = 0; g < groups; ++g) EXPECT_EQ(seen[g], 1) << "order " << m << " group " << g;
    int64_t wrong = 0;
    for (int64_t i = 0; i < n; ++i) wrong += v[i] != rev(i, m);
    EXPECT_EQ(wrong, 0) << "order " << m;
    EXPECT_EQ(table[2 + 2 * count], -7) << "word after the list written, order " << m;
  }
}

TEST(Pow2DescTables, BlockPairsOfOrder16) {
  std::vector<int32_t> t(2 + 2 * 4096);
  bvr::fft_bitrev_block_pairs(t.data(), 65536);
  EXPECT_EQ(t[1], 2080);
  const int32_t head[] = {0, 0, 1, 2048, 2, 1024, 3, 3072, 4, 512};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(t[2 + i], head[i]) << i;
  const int32_t tail[] = {4031, 4063, 4095, 4095};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t[2 + 2 * 2080 - 4 + i], tail[i]) << i;
}

// The three-part lists against the brute force, and the sizes of the second
// and third parts, (N - 2^ceil((m-4)/2)) / 2 each.
TEST(Pow2DescTables, ThreePartTables) {
  for (int m = 5; m <= 18; ++m) {
    const int32_t n = 1 << m;
    const int64_t groups = n / 16;
    for (bool dbl : {false, true}) {
      const auto want = brute_three_part(m, dbl);
      std::vector<int32_t> got(want.size() + 1, -1);
      (dbl ? bvr::fft_bitrev_tables_blocked_z : bvr::fft_bitrev_tables_blocked_c)(got.data(), n);
      checker chk{std::string(dbl ? "double" : "single") + " three-part order " + std::to_string(m)};
      chk.words(got.data(), want, "table");
      chk.report();
      if (!dbl) {
        for (int64_t w = groups + 2; w < 3 * groups + 2; ++w) ASSERT_EQ(got[w], -1) << m << " word " << w;
      }
      EXPECT_EQ(got[want.size()], -1) << "word after the table written, order " << m;
      const int64_t k = (groups - (int64_t{1} << ((m - 3) / 2))) / 2;
      EXPECT_EQ(got[3 * groups + 3], k) << m;
      EXPECT_EQ(got[3 * groups + 5 + k], k) << m;
    }
  }
}

}  // namespace
