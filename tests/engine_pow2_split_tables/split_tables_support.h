// Helpers of the split-order table tests: the five builds' sizers, table
// builders and split constants side by side, the level chain of an order, and
// checkers that walk a spec's tables in their documented layouts against
// twiddles computed in long double.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/fft_pow2_spec.h"
#include "engine/pow2/pow2_level_tables.h"
#include "engine/pow2/pow2_split_tables.h"
#include "engine/pow2/pow2_tables.h"
#include "services/builds/traits_gen.h"
#include "services/builds/traits_sse.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"
#include "services/serv_cpu.h"

namespace split_test {

inline constexpr const char* kBuildNames[5] = {"gen", "sse", "sse2", "sse3", "ssse3"};

// Every build the processor can execute, whatever level the process was forced to.
inline int top_build() { return bvr::serv_cpu_level_from_cpuid(); }
// The build of the level this process runs at (BVR_CPU_LEVEL may lower it).
inline int run_build() { return bvr::serv_cpu_type(); }

// The split constants of one build and precision, read from its traits.
struct split_rec {
  const int* split;  // 24 entries, [order - 9]
  const int* group;
  int entry, leaf, tiled, tile_bits, floor;
  bool simd, gather_split, blocks_runs, work;
  int s(int order) const { return split[order - 9]; }
  int g(int order) const { return group[order - 9]; }
};
#define LARGE_TEST_SPLIT(b, p, single)                                                                            \
  split_rec {                                                                                                     \
    bvr::b::build_traits::pow2_split_##p, bvr::b::build_traits::pow2_group_##p,                                   \
        bvr::b::build_traits::pow2_limit_##p + 1, bvr::b::build_traits::pow2_leaf_max_##p,                        \
        bvr::b::build_traits::pow2_tiled_from_##p, bvr::b::build_traits::pow2_tile_bits_##p,                      \
        bvr::b::build_traits::pow2_work_floor_##p, bvr::b::build_traits::pow2_level_simd,                         \
        (single) && bvr::b::build_traits::pow2_gather_split_c, (single) && bvr::b::build_traits::pow2_blocks_runs_c, \
        bvr::b::build_traits::pow2_work_##p                                                                       \
  }
inline const split_rec kSplitC[5] = {LARGE_TEST_SPLIT(gen, c, true), LARGE_TEST_SPLIT(sse, c, true),
                                     LARGE_TEST_SPLIT(sse2, c, true), LARGE_TEST_SPLIT(sse3, c, true),
                                     LARGE_TEST_SPLIT(ssse3, c, true)};
inline const split_rec kSplitZ[5] = {LARGE_TEST_SPLIT(gen, z, false), LARGE_TEST_SPLIT(sse, z, false),
                                     LARGE_TEST_SPLIT(sse2, z, false), LARGE_TEST_SPLIT(sse3, z, false),
                                     LARGE_TEST_SPLIT(ssse3, z, false)};
#undef LARGE_TEST_SPLIT

// One level of a transform's split decomposition.
struct level_rec {
  int order, s;
};
// The levels of order L, depth 0 first, and what its deepest rows are: leaf
// rows of order `leaf_order`, or blocks-path rows of that order (blocks true).
// A transform that takes the blocks path itself has no level.
struct chain_rec {
  std::vector<level_rec> levels;
  int leaf_order = 0;
  bool blocks = false;
};
inline chain_rec chain_of(const split_rec& k, int order) {
  chain_rec c;
  while (true) {
    const int s = k.s(order);
    if (s == 0) {
      c.leaf_order = order;
      c.blocks = true;
      return c;
    }
    c.levels.push_back({order, s});
    order -= s;
    if (order <= k.leaf) {
      c.leaf_order = order;
      return c;
    }
  }
}

using split_size_fn = void (*)(int32_t, int64_t*, int64_t*, int64_t*);
inline const split_size_fn kSizeSplitC[5] = BVR_BUILD_TABLE(fft_get_size_split_c);
inline const split_size_fn kSizeSplitZ[5] = BVR_BUILD_TABLE(fft_get_size_split_z);

struct size3 {
  int64_t table, init, work;
};
inline size3 split_size(split_size_fn fn, int32_t order) {
  size3 z{-1, -1, -1};
  fn(order, &z.table, &z.init, &z.work);
  return z;
}

// The per-precision functions of the builds.
template <class Real>
struct fns;
template <>
struct fns<float> {
  using spec_type = bvr::fft_pow2_spec_s;
  using size_fn = int32_t (*)(int32_t, int32_t, int32_t, int32_t*, int32_t*, int32_t*);
  using init_fn = int32_t (*)(bvr::fft_pow2_spec**, int32_t, int32_t, int32_t, void*, void*);
  using sine_fn = void* (*)(int32_t, float*);
  using radix4_fn = void* (*)(int32_t, const float*, int32_t, float*);
  using level_fn = void* (*)(bvr::fft_pow2_spec*, int32_t, const float*, int32_t, int32_t, void*, void*);
  static constexpr const char* name = "single";
  static constexpr int64_t e = 8;
  static constexpr int block_order = 10;
  static const split_rec& split(int b) { return kSplitC[b]; }
  static size_fn size(int b) {
    static const size_fn t[5] = BVR_BUILD_TABLE(fft_pow2_get_size_c);
    return t[b];
  }
  static init_fn init(int b) {
    static const init_fn t[5] = BVR_BUILD_TABLE(fft_pow2_init_c);
    return t[b];
  }
  static sine_fn sine(int b) {
    static const sine_fn t[5] = BVR_BUILD_TABLE(fft_sine_table_c);
    return t[b];
  }
  static radix4_fn radix4(int b) {
    static const radix4_fn t[5] = BVR_BUILD_TABLE(fft_twiddles_radix4_c);
    return t[b];
  }
  static level_fn level(int b) {
    static const level_fn t[5] = BVR_BUILD_TABLE(fft_twiddles_split_c);
    return t[b];
  }
  static split_size_fn sizer(int b) { return kSizeSplitC[b]; }
  static const float* static_sine() { return bvr::fft_quarter_sine_1024_s; }
  static int32_t work_query(const bvr::fft_pow2_spec* s, int32_t* bytes) { return bvr::fft_spec_work_size_c(s, bytes); }
  static void* quarter(int32_t m, const float* s, int32_t a, float* out) { return bvr::fft_quarter_twiddles(m, s, a, out); }
};
template <>
struct fns<double> {
  using spec_type = bvr::fft_pow2_spec_d;
  using size_fn = int32_t (*)(int32_t, int32_t, int32_t, int32_t*, int32_t*, int32_t*);
  using init_fn = int32_t (*)(bvr::fft_pow2_spec**, int32_t, int32_t, int32_t, void*, void*);
  using sine_fn = void* (*)(int32_t, double*);
  using radix4_fn = void* (*)(int32_t, const double*, int32_t, double*);
  using level_fn = void* (*)(bvr::fft_pow2_spec*, int32_t, const double*, int32_t, int32_t, void*, void*);
  static constexpr const char* name = "double";
  static constexpr int64_t e = 16;
  static constexpr int block_order = 9;
  static const split_rec& split(int b) { return kSplitZ[b]; }
  static size_fn size(int b) {
    static const size_fn t[5] = BVR_BUILD_TABLE(fft_pow2_get_size_z);
    return t[b];
  }
  static init_fn init(int b) {
    static const init_fn t[5] = BVR_BUILD_TABLE(fft_pow2_init_z);
    return t[b];
  }
  static sine_fn sine(int b) {
    static const sine_fn t[5] = BVR_BUILD_TABLE(fft_sine_table_z);
    return t[b];
  }
  static radix4_fn radix4(int b) {
    static const radix4_fn t[5] = BVR_BUILD_TABLE(fft_twiddles_radix4_z);
    return t[b];
  }
  static level_fn level(int b) {
    static const level_fn t[5] = BVR_BUILD_TABLE(fft_twiddles_split_z);
    return t[b];
  }
  static split_size_fn sizer(int b) { return kSizeSplitZ[b]; }
  static const double* static_sine() { return bvr::fft_quarter_sine_1024_d; }
  static int32_t work_query(const bvr::fft_pow2_spec* s, int32_t* bytes) { return bvr::fft_pow2_work_size_z(s, bytes); }
  static void* quarter(int32_t m, const double* s, int32_t a, double* out) {
    return bvr::fft_twiddles_pairs_z(m, s, a, out);
  }
};

// Tolerance of a stored twiddle against the exact value: the sine table's
// rounding (float, or double from the standard library).
template <class Real>
constexpr long double twiddle_tol() {
  return sizeof(Real) == 4 ? 1.2e-7L : 4.5e-16L;
}

inline long double two_pi() { return 6.283185307179586476925286766559L; }
// cos and -sin of 2 pi x / m, exactly in long double (x reduced mod m).
inline void exact_twiddle(int64_t x, int64_t m, long double& re, long double& im) {
  x %= m;
  const long double t = two_pi() * static_cast<long double>(x) / static_cast<long double>(m);
  re = std::cos(t);
  im = -std::sin(t);
}

inline int64_t bit_reverse(int64_t v, int bits) {
  int64_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1) << (bits - 1 - i);
  return r;
}

// Counts the values of a table checked against their exact twiddles and keeps
// the worst deviation and where it was.
struct twiddle_check {
  explicit twiddle_check(long double tolerance) : tol(tolerance) {}
  long double tol;
  long double worst = 0;
  int64_t checked = 0, bad = 0;
  std::string where;
  template <class Real>
  void value(Real got_re, Real got_im, int64_t x, int64_t m, const char* what, int64_t index) {
    long double re, im;
    exact_twiddle(x, m, re, im);
    const long double d = std::fmax(std::fabs(got_re - re), std::fabs(got_im - im));
    ++checked;
    if (d > worst) worst = d;
    if (!(d <= tol)) {
      if (bad++ == 0)
        where = std::string(what) + " #" + std::to_string(index) + " x " + std::to_string(x) + " / " + std::to_string(m);
    }
  }
};

// The SIMD level table of a level (order, s, g) against its formulas: every
// `stride`-th record (1: all). V lanes per record, Re lanes then Im lanes.
template <class Real>
void check_simd_level(const Real* p, int order, int s, int g, int64_t stride, twiddle_check& c) {
  const int64_t lanes = sizeof(Real) == 4 ? 4 : 2;
  const int64_t a = int64_t{1} << (order - s), k_cols = int64_t{1} << (g - s);
  int64_t rec = 0;
  auto record = [&](int64_t j, int64_t q_first, int64_t k, int64_t m) {
    if (rec % stride == 0)
      for (int64_t v = 0; v < lanes; ++v)
        c.value(p[v], p[lanes + v], k * (j * a + q_first + v), m, "simd record", rec);
    p += 2 * lanes;
    ++rec;
  };
  for (int64_t q0 = 0; q0 < a; q0 += k_cols) {
    for (int l = 1; l <= s / 2; ++l) {
      const int64_t m = a << (2 * l);
      for (int64_t j = 0; j < (int64_t{1} << (2 * (l - 1))); ++j)
        for (int64_t u = 0; u < k_cols; u += lanes)
          for (int64_t k = 1; k <= 3; ++k) record(j, q0 + u, k, m);
    }
    if (s % 2 != 0)
      for (int64_t j = 0; j < (int64_t{1} << (s - 1)); ++j)
        for (int64_t u = 0; u < k_cols; u += lanes) record(j, q0 + u, 1, int64_t{1} << order);
  }
  // The records fill A (R - 1) complex values of the N reserved.
  EXPECT_EQ(rec * lanes, a * ((int64_t{1} << s) - 1));
}

// The SSE / generic gather table of a level: record (group q0, row t) holds
// w^(q rev_s(t)) for the four columns q = q0 .. q0 + 3, split (re x 4, im x 4)
// or interleaved.
template <class Real>
void check_gather_level(const Real* p, int order, int s, bool split_records, int64_t stride, twiddle_check& c) {
  const int64_t a = int64_t{1} << (order - s), rows = int64_t{1} << s, n = int64_t{1} << order;
  int64_t rec = 0;
  for (int64_t q0 = 0; q0 < a; q0 += 4)
    for (int64_t t = 0; t < rows; ++t, ++rec, p += 8) {
      if (rec % stride != 0) continue;
      for (int64_t i = 0; i < 4; ++i) {
        const Real re = split_records ? p[i] : p[2 * i];
        const Real im = split_records ? p[4 + i] : p[2 * i + 1];
        c.value(re, im, (q0 + i) * bit_reverse(t, s), n, "gather record", rec);
      }
    }
}

// Combine tables of a blocks path of order m: the SSE single runs (orders m
// down to 11, split records of four) or one quarter run of interleaved pairs.
template <class Real>
void check_combine(const Real* p, int m, bool runs, twiddle_check& c) {
  if (runs) {
    for (int order = m; order >= 11; --order) {
      const int64_t quarter = (int64_t{1} << order) / 4;
      for (int64_t k = 0; k < quarter; ++k)
        c.value(p[8 * (k / 4) + k % 4], p[8 * (k / 4) + 4 + k % 4], k, int64_t{1} << order, "combine run", k);
      p += 2 * quarter;
    }
  } else {
    const int64_t quarter = (int64_t{1} << m) / 4;
    for (int64_t k = 0; k < quarter; ++k) c.value(p[2 * k], p[2 * k + 1], k, int64_t{1} << m, "combine pair", k);
  }
}


// A 32-byte aligned scratch buffer.
class aligned_bytes {
 public:
  explicit aligned_bytes(int64_t bytes, unsigned char fill = 0) : raw_(static_cast<std::size_t>(bytes) + 64, fill) {}
  void* get() {
    return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(raw_.data()) + 31) & ~uintptr_t{31});
  }

 private:
  std::vector<unsigned char> raw_;
};

inline int64_t ceil32(int64_t x) { return (x + 31) & ~int64_t{31}; }
inline int64_t span(const void* from, const void* to) {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from));
}

// The sine table an initialiser of this order reads: the static table of
// order 10 up to order 10, else the table of the order.
template <class Real>
struct sine_for {
  int32_t order;
  std::vector<Real> own;
  const Real* table;
  sine_for(int b, int32_t spec_order) : order(spec_order <= 10 ? 10 : spec_order) {
    if (spec_order <= 10) {
      table = fns<Real>::static_sine();
    } else {
      own.resize((std::size_t{1} << spec_order) / 4 + 1 + 8);
      fns<Real>::sine(b)(spec_order, own.data());
      table = own.data();
    }
  }
};

// A radix-4 twiddle table of order m as the build's builder writes it from a
// 32-byte boundary into memory filled with `fill`: the bytes up to the address
// it returns (gaps keep the fill).
template <class Real>
std::vector<unsigned char> radix4_bytes(int b, int32_t m, const Real* sine, int32_t sine_order, unsigned char fill) {
  aligned_bytes buf(ceil32(((int64_t{1} << m) + 1) * fns<Real>::e) + 64, fill);
  void* end = fns<Real>::radix4(b)(m, sine, sine_order, static_cast<Real*>(buf.get()));
  const auto* p = static_cast<const unsigned char*>(buf.get());
  return std::vector<unsigned char>(p, p + span(buf.get(), end));
}

// Initialises a spec of a split order in caller memory (odd start addresses,
// exactly the bytes of the size query, guard bytes behind them) and checks
// every table and field the initialiser owns:
// - the sizes against the split-order sizer, nothing written outside the spec
//   and init bytes, every pointer 32-byte aligned, in layout order, inside the
//   block; the work query against the size query;
// - the bit-reversal data, the leaf / block radix-4 tables and the column
//   radix-4 tables byte for byte against their builders;
// - the level tables and combine tables against long-double twiddles, every
//   `stride`-th record of the top level (deeper levels: every record).
template <class Real>
void check_split_spec(int b, int32_t order, int64_t stride) {
  using F = fns<Real>;
  using spec_type = typename F::spec_type;
  const split_rec& k = F::split(b);
  SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " " << F::name << " order " << order);
  const int64_t n = int64_t{1} << order, e = F::e;

  int32_t spec_bytes = -1, init_bytes = -1, work_bytes = -1;
  ASSERT_EQ(F::size(b)(order, bvr::fft_norm_none, 0, &spec_bytes, &init_bytes, &work_bytes), 0);
  const size3 split = split_size(F::sizer(b), order);
  EXPECT_EQ(spec_bytes, split.table + ceil32(n + 4) + bvr::fft_pow2_header_room<spec_type>);
  EXPECT_EQ(init_bytes, order > 10 ? ceil32((n / 4 + 1) * int64_t{sizeof(Real)}) + split.init + 32 : 0);
  EXPECT_EQ(work_bytes, split.work > 0 ? split.work + 32 : 0);

  constexpr unsigned char kSpecFill = 0xA5, kInitFill = 0x5A;
  constexpr std::size_t kGuard = 64, kSpecOff = 5, kInitOff = 3;
  std::vector<unsigned char> mem(static_cast<std::size_t>(spec_bytes) + kSpecOff + kGuard, kSpecFill);
  std::vector<unsigned char> init(static_cast<std::size_t>(init_bytes) + kInitOff + kGuard, kInitFill);
  bvr::fft_pow2_spec* handle = nullptr;
  ASSERT_EQ(F::init(b)(&handle, order, bvr::fft_norm_none, 0, mem.data() + kSpecOff,
                       init_bytes > 0 ? init.data() + kInitOff : nullptr),
            0);
  for (std::size_t i = 0; i < kGuard; ++i) {
    ASSERT_EQ(mem[kSpecOff + static_cast<std::size_t>(spec_bytes) + i], kSpecFill) << "spec block overrun " << i;
    ASSERT_EQ(init[kInitOff + static_cast<std::size_t>(init_bytes) + i], kInitFill) << "init buffer overrun " << i;
  }
  const auto* spec = reinterpret_cast<const spec_type*>(handle);
  const uintptr_t lo = reinterpret_cast<uintptr_t>(mem.data() + kSpecOff);
  const uintptr_t hi = lo + static_cast<uintptr_t>(spec_bytes);
  auto inside = [&](const void* p, int64_t bytes, const char* what) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    EXPECT_EQ(a % 32, 0u) << what;
    EXPECT_TRUE(a >= lo && a + static_cast<uintptr_t>(bytes) <= hi) << what;
  };

  int32_t queried = -1;
  ASSERT_EQ(F::work_query(handle, &queried), 0);
  EXPECT_EQ(queried, work_bytes);
  EXPECT_EQ(int64_t{spec->work_bytes}, split.work);

  // Bit-reversal data behind the header.
  EXPECT_EQ(static_cast<const void*>(spec->bitrev_table), static_cast<const void*>(spec + 1));
  {
    std::vector<int32_t> ref(static_cast<std::size_t>(n / 4 + 8 + 2048), -7);
    int64_t words;
    if (!k.simd) {
      bvr::fft_bitrev_pair_table_sse(order, ref.data());
      words = n / 4 + 1;
    } else if (order < k.tiled) {
      bvr::fft_bitrev_table(order, ref.data());
      words = n / 4 + 1;
    } else {
      bvr::fft_bitrev_table_split_sse3(order, k.tile_bits, ref.data());
      words = (n >> (2 * k.tile_bits)) + (int64_t{1} << (2 * k.tile_bits - 2)) + 1;
    }
    EXPECT_EQ(std::memcmp(spec->bitrev_table, ref.data(), static_cast<std::size_t>(words) * 4), 0);
  }

  const sine_for<Real> sine(b, order);
  const chain_rec chain = chain_of(k, order);
  twiddle_check tw(twiddle_tol<Real>());

  // Leaf rows (or blocks): the radix-4 table right at the table area, which
  // starts behind the bit-reversal room: n bytes, the next 32-byte boundary,
  // 32 more.
  const uintptr_t area = ((reinterpret_cast<uintptr_t>(spec->bitrev_table) + static_cast<uintptr_t>(n) + 31) &
                          ~uintptr_t{31}) + 32;
  EXPECT_EQ(reinterpret_cast<uintptr_t>(spec->twiddles), area);
  const std::vector<unsigned char> leaf =
      radix4_bytes<Real>(b, chain.blocks ? F::block_order : chain.leaf_order, sine.table, sine.order, kSpecFill);
  inside(spec->twiddles, static_cast<int64_t>(leaf.size()), "leaf twiddles");
  EXPECT_EQ(std::memcmp(spec->twiddles, leaf.data(), leaf.size()), 0);
  const void* end = static_cast<const unsigned char*>(spec->twiddles) + leaf.size();
  if (chain.blocks) {
    EXPECT_EQ(spec->combine_twiddles, end);
    const int64_t room = k.blocks_runs ? ceil32(n / 2 * e) : ceil32(n / 4 * e);
    const int64_t rows_room = k.blocks_runs ? ceil32((int64_t{1} << chain.leaf_order) / 2 * e)
                                            : ceil32((int64_t{1} << chain.leaf_order) / 4 * e);
    inside(spec->combine_twiddles, chain.levels.empty() ? room : rows_room, "combine tables");
    check_combine(static_cast<const Real*>(spec->combine_twiddles), chain.leaf_order, k.blocks_runs, tw);
    end = static_cast<const unsigned char*>(spec->combine_twiddles) + (chain.levels.empty() ? room : rows_room);
  } else {
    EXPECT_EQ(spec->combine_twiddles, nullptr);
  }

  // Levels, deepest first, each behind the previous table.
  for (int d = static_cast<int>(chain.levels.size()) - 1; d >= 0; --d) {
    const level_rec lv = chain.levels[static_cast<std::size_t>(d)];
    SCOPED_TRACE(::testing::Message() << "depth " << d << " order " << lv.order << " s " << lv.s);
    if (!k.simd) {
      EXPECT_EQ(spec->column_twiddles[d], end);
      const std::vector<unsigned char> col = radix4_bytes<Real>(b, lv.s, sine.table, sine.order, kSpecFill);
      inside(spec->column_twiddles[d], static_cast<int64_t>(col.size()), "column twiddles");
      EXPECT_EQ(std::memcmp(spec->column_twiddles[d], col.data(), col.size()), 0);
      end = static_cast<const unsigned char*>(spec->column_twiddles[d]) + col.size();
    }
    EXPECT_EQ(spec->level_twiddles[d], end);
    const int64_t level_bytes = e << lv.order;
    inside(spec->level_twiddles[d], level_bytes, "level table");
    const auto* t = static_cast<const Real*>(spec->level_twiddles[d]);
    const int64_t st = d == 0 ? stride : 1;
    if (k.simd) check_simd_level(t, lv.order, lv.s, k.g(lv.order), st, tw);
    else check_gather_level(t, lv.order, lv.s, k.gather_split, st, tw);
    end = static_cast<const unsigned char*>(spec->level_twiddles[d]) + level_bytes;
  }
  EXPECT_LE(reinterpret_cast<uintptr_t>(end), hi);
  const int slots = sizeof(Real) == 4 ? 3 : 4;
  for (int d = static_cast<int>(chain.levels.size()); d < slots; ++d) EXPECT_EQ(spec->level_twiddles[d], nullptr) << d;
  for (int d = k.simd ? 0 : static_cast<int>(chain.levels.size()); d < 3; ++d)
    EXPECT_EQ(spec->column_twiddles[d], nullptr) << d;
  EXPECT_EQ(tw.bad, 0) << "first bad: " << tw.where << ", worst " << static_cast<double>(tw.worst);
  EXPECT_GT(tw.checked, 0);
}

}  // namespace split_test
