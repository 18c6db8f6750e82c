// Power-of-two specs and their tables: the size queries, inits, heap creates,
// destroys and work queries of every build (statuses and their order, the
// sizes the builds report, scaling flags, ownership), the orders of the split
// regime and of the oversize refusal, and the byte-exact examples of the table builders: bit-reversal
// index and pair tables, grouped and k-major radix-4 twiddles, sine tables and
// quarter runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/pow2/pow2_tables.h"
#include "tests/engine_pow2/pow2_test_support.h"

namespace {

using namespace pow2_test;
using bvr::fft_pow2_spec;

// Header room and small-order spec bytes of a layout (128 and 112 / 120 with
// the 32-bit layouts the byte counts of the examples assume).
template <class Spec>
constexpr int32_t room() {
  return static_cast<int32_t>(bvr::fft_pow2_header_room<Spec>);
}
static_assert(sizeof(void*) != 4 || room<bvr::fft_pow2_spec_s>() == 128);
static_assert(sizeof(void*) != 4 || room<bvr::fft_pow2_spec_d>() == 128);
static_assert(sizeof(void*) != 4 || bvr::fft_pow2_small_spec_bytes<bvr::fft_pow2_spec_s> == 112);
static_assert(sizeof(void*) != 4 || bvr::fft_pow2_small_spec_bytes<bvr::fft_pow2_spec_d> == 120);

struct size_result {
  int32_t status, spec, init, work;
};
size_result query(size_fn fn, int32_t order, int32_t norm = 8) {
  size_result r{0, -1, -1, -1};
  r.status = fn(order, norm, 0, &r.spec, &r.init, &r.work);
  return r;
}

// ---------------------------------------------------------------------------
// Size queries.

TEST(Pow2SpecSize, StatusesAndTheirOrderInEveryBuild) {
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    const size_fn fns[4] = {kSizeC[b], kSizeZ[b], kRealSizeS[b], kRealSizeD[b]};
    for (size_fn fn : fns) {
      int32_t s, i, w;
      EXPECT_EQ(fn(31, 8, 0, &s, &i, &w), bvr::fft_sts_bad_order);
      EXPECT_EQ(fn(-1, 8, 0, &s, &i, &w), bvr::fft_sts_bad_order);
      EXPECT_EQ(fn(31, 8, 0, nullptr, &i, &w), bvr::fft_sts_bad_order);  // order before pointers
      EXPECT_EQ(fn(4, 8, 0, &s, nullptr, &w), bvr::fft_sts_null_ptr);
      EXPECT_EQ(fn(4, 8, 0, &s, &i, nullptr), bvr::fft_sts_null_ptr);
      EXPECT_EQ(fn(4, 3, 0, nullptr, &i, &w), bvr::fft_sts_null_ptr);  // pointers before the flag
      for (int32_t bad : {0, 3, 5, 16, -1}) EXPECT_EQ(fn(4, bad, 0, &s, &i, &w), bvr::fft_sts_bad_norm) << bad;
      for (int32_t good : {1, 2, 4, 8}) EXPECT_EQ(fn(4, good, 0, &s, &i, &w), 0) << good;
      // Order 30 is a valid order, but its sizes leave the 32-bit range.
      EXPECT_EQ(fn(30, 8, 0, &s, &i, &w), bvr::fft_sts_no_memory);
    }
  }
}

TEST(Pow2SpecSize, OrdersZeroToThreeHaveNoTables) {
  for (int b = 0; b <= top_build(); ++b) {
    for (int32_t order = 0; order <= 3; ++order) {
      SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " order " << order);
      const size_result c = query(kSizeC[b], order), z = query(kSizeZ[b], order);
      EXPECT_EQ(c.status, 0);
      EXPECT_EQ(c.spec, bvr::fft_pow2_small_spec_bytes<bvr::fft_pow2_spec_s>);
      EXPECT_EQ(c.init, 0);
      EXPECT_EQ(c.work, 0);
      EXPECT_EQ(z.status, 0);
      EXPECT_EQ(z.spec, bvr::fft_pow2_small_spec_bytes<bvr::fft_pow2_spec_d>);
      EXPECT_EQ(z.init, 0);
      EXPECT_EQ(z.work, 0);
      heap_spec<float> sc(b, order);
      heap_spec<double> sz(b, order);
      ASSERT_EQ(sc.status(), 0);
      ASSERT_EQ(sz.status(), 0);
      EXPECT_EQ(sc.fields()->bitrev_table, nullptr);
      EXPECT_EQ(sc.fields()->twiddles, nullptr);
      EXPECT_EQ(sz.fields()->bitrev_table, nullptr);
      EXPECT_EQ(sc.work_query(), 0);
      EXPECT_EQ(sz.work_query(), 0);
    }
  }
}

// The examples, in the SSE3 build (32-bit byte counts; the spec bytes move
// with the header room of the layout).
TEST(Pow2SpecSize, ExamplesOfTheSse3Build) {
  if (top_build() < 3) GTEST_SKIP() << "no SSE3";
  struct row {
    size_fn fn;
    int32_t order, spec32, init, work;
    int32_t room;
  };
  const int32_t rs = room<bvr::fft_pow2_spec_s>(), rd = room<bvr::fft_pow2_spec_d>();
  const row rows[] = {
      {kSizeC[3], 4, 320, 0, 160, rs},        {kSizeC[3], 11, 18624, 2112, 16416, rs},
      {kSizeZ[3], 5, 736, 0, 544, rd},        {kRealSizeS[3], 4, 320, 0, 96, rs},
      {kRealSizeS[3], 10, 8896, 0, 4128, rs}, {kRealSizeS[3], 11, -1, 2112, -1, rs},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "order " << r.order << " spec " << r.spec32);
    const size_result got = query(r.fn, r.order);
    ASSERT_EQ(got.status, 0);
    if (r.spec32 >= 0) {
      EXPECT_EQ(got.spec, r.spec32 - 128 + r.room);
    }
    EXPECT_EQ(got.init, r.init);
    if (r.work >= 0) {
      EXPECT_EQ(got.work, r.work);
    }
  }
}

// Work of the orders up to the limit: 8n or 16n rounded up to 32, plus 32 of
// slack, except in the builds whose kernels need none.
TEST(Pow2SpecSize, WorkOfEveryBuild) {
  for (int b = 0; b <= top_build(); ++b) {
    for (int32_t order = 4; order <= 9; ++order) {
      SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " order " << order);
      const int32_t n = 1 << order;
      EXPECT_EQ(query(kSizeC[b], order).work, kLimits[b].work_c ? 8 * n + 32 : 0);
      EXPECT_EQ(query(kSizeZ[b], order).work, kLimits[b].work_z ? 16 * n + 32 : 0);
    }
  }
  EXPECT_FALSE(kLimits[0].work_c);
  EXPECT_FALSE(kLimits[0].work_z);
  EXPECT_TRUE(kLimits[1].work_c);
  EXPECT_FALSE(kLimits[1].work_z);
}

// The orders of the split regime size and create like the others (their
// tables come from the large-order initialiser); orders whose sizes leave the
// 32-bit range report -9 and create nothing.
TEST(Pow2SpecSize, SplitRegimeSizesAndOversizeIsNoMemory) {
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    for (int32_t order = kLimits[b].limit_c + 1; order <= 30; ++order)
      EXPECT_EQ(query(kSizeC[b], order).status, order >= 28 ? bvr::fft_sts_no_memory : 0) << order;
    for (int32_t order = kLimits[b].limit_z + 1; order <= 30; ++order)
      EXPECT_EQ(query(kSizeZ[b], order).status, order >= 27 ? bvr::fft_sts_no_memory : 0) << order;
    EXPECT_EQ(query(kSizeC[b], kLimits[b].limit_c).status, 0);
    EXPECT_EQ(query(kSizeZ[b], kLimits[b].limit_z).status, 0);
    {
      heap_spec<float> c(b, kLimits[b].limit_c + 1);
      heap_spec<double> z(b, kLimits[b].limit_z + 1);
      EXPECT_EQ(c.status(), 0);
      EXPECT_EQ(z.status(), 0);
    }
    fft_pow2_spec* spec = nullptr;
    EXPECT_EQ(kCreateC[b](&spec, 28, 8, 0), bvr::fft_sts_no_memory);
    EXPECT_EQ(kCreateZ[b](&spec, 27, 8, 0), bvr::fft_sts_no_memory);
    EXPECT_EQ(spec, nullptr);
  }
}

// ---------------------------------------------------------------------------
// Inits in caller memory.

template <class Real>
class Pow2SpecInit : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(Pow2SpecInit, Precisions);

TYPED_TEST(Pow2SpecInit, StatusesScalingAndPlacement) {
  using Real = TypeParam;
  using spec_type = typename api<Real>::spec_type;
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    const init_fn init = api<Real>::init(b);
    std::vector<unsigned char> memory(1 << 16), scratch(1 << 16);
    void* const mem = memory.data() + 5;  // the spec starts at the next 32-byte boundary
    fft_pow2_spec* spec = nullptr;
    // The argument checks and their order, the same in the real kind's init.
    const init_fn real_init = sizeof(Real) == 4 ? kRealInitS[b] : kRealInitD[b];
    for (const init_fn any : {init, real_init}) {
      EXPECT_EQ(any(nullptr, 4, 8, 0, mem, nullptr), bvr::fft_sts_null_ptr);
      EXPECT_EQ(any(&spec, 31, 8, 0, mem, nullptr), bvr::fft_sts_bad_order);
      EXPECT_EQ(any(&spec, -1, 8, 0, nullptr, nullptr), bvr::fft_sts_bad_order);
      EXPECT_EQ(any(&spec, 4, 8, 0, nullptr, nullptr), bvr::fft_sts_null_ptr);
      EXPECT_EQ(spec, nullptr);
    }

    // A bad flag: -16 after the header was written and released.
    std::fill(memory.begin(), memory.end(), 0xEE);
    EXPECT_EQ(init(&spec, 5, 3, 7, mem, nullptr), bvr::fft_sts_bad_norm);
    const auto* start = reinterpret_cast<const spec_type*>((reinterpret_cast<uintptr_t>(mem) + 31) & ~uintptr_t{31});
    EXPECT_EQ(start->tag, 0);
    EXPECT_EQ(start->order, 5);
    EXPECT_EQ(start->hint, 7);
    EXPECT_EQ(spec, nullptr);

    struct flag_case {
      int32_t norm, fwd, inv;
      long double scale;
    };
    const int32_t order = 6;
    const flag_case flags[] = {{8, 0, 0, 0.0L}, {1, 1, 0, 1.0L / 64}, {2, 0, 1, 1.0L / 64}, {4, 1, 1, 1.0L / 8}};
    for (const flag_case& f : flags) {
      spec = nullptr;
      ASSERT_EQ(init(&spec, order, f.norm, 11, mem, nullptr), 0) << f.norm;
      const auto* s = reinterpret_cast<const spec_type*>(spec);
      EXPECT_EQ(reinterpret_cast<const void*>(s), reinterpret_cast<const void*>(start));
      EXPECT_EQ(s->tag, api<Real>::tag);
      EXPECT_EQ(s->order, order);
      EXPECT_EQ(s->hint, 11);
      EXPECT_EQ(s->owns_memory, 0);
      EXPECT_EQ(s->fwd_scale_flag, f.fwd);
      EXPECT_EQ(s->inv_scale_flag, f.inv);
      EXPECT_EQ(s->scale, static_cast<Real>(f.scale));
      // Tables: the bit-reversal data right behind the header, the twiddles at
      // the next 32-byte boundary behind it.
      EXPECT_EQ(reinterpret_cast<const void*>(s->bitrev_table), reinterpret_cast<const void*>(s + 1));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(s->twiddles) % 32, 0u);
      EXPECT_GT(s->twiddles, static_cast<const void*>(s->bitrev_table));
      EXPECT_EQ(s->work_bytes, api<Real>::has_work(b) ? int32_t{sizeof(Real)} * 2 * 64 : 0);
    }
    // The init buffer: not needed up to order 10, required above.
    spec = nullptr;
    EXPECT_EQ(init(&spec, 9, 8, 0, mem, nullptr), 0);
    if (api<Real>::limit(b) >= 10) {
      EXPECT_EQ(init(&spec, 10, 8, 0, mem, nullptr), 0);
    }
    if (api<Real>::limit(b) >= 11) {
      std::vector<unsigned char> big(1 << 20);
      spec = nullptr;
      EXPECT_EQ(init(&spec, 11, 8, 0, big.data(), nullptr), bvr::fft_sts_null_ptr);
      EXPECT_EQ(spec, nullptr);
      EXPECT_EQ(reinterpret_cast<spec_type*>((reinterpret_cast<uintptr_t>(big.data()) + 31) & ~uintptr_t{31})->tag,
                api<Real>::tag);  // the header stays written
      EXPECT_EQ(init(&spec, 11, 8, 0, big.data(), scratch.data() + 3), 0);
    } else {
      EXPECT_EQ(init(&spec, 11, 8, 0, mem, scratch.data()), 0);  // a split order
    }
  }
}

// The spec holds the build's bit-reversal data: the index table in the SIMD
// builds, the pair table in the generic build and in the SSE build's double
// precision and single-precision order 10.
TEST(Pow2SpecInit, BitReversalDataOfEachBuild) {
  for (int b = 0; b <= top_build(); ++b) {
    for (int32_t order = 4; order <= kLimits[b].limit_c; ++order) {
      SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " order " << order);
      heap_spec<float> c(b, order);
      ASSERT_EQ(c.status(), 0);
      std::vector<int32_t> index(1 << 16), pair(1 << 16);
      bvr::fft_bitrev_table(order, index.data());
      bvr::fft_bitrev_pair_table(order, pair.data());
      const bool pair_kind = b == 0 || (b == 1 && order >= 10);
      const std::vector<int32_t>& want = pair_kind ? pair : index;
      const int32_t words = (1 << (order - 2)) + 1;
      EXPECT_TRUE(std::equal(want.begin(), want.begin() + words, c.fields()->bitrev_table));
    }
    heap_spec<double> z(b, 6);
    std::vector<int32_t> index(32), pair(32);
    bvr::fft_bitrev_table(6, index.data());
    bvr::fft_bitrev_pair_table(6, pair.data());
    EXPECT_TRUE(std::equal(index.begin(), index.begin() + 17, z.fields()->bitrev_table) == (b >= 2));
    EXPECT_TRUE(std::equal(pair.begin(), pair.begin() + 17, z.fields()->bitrev_table) == (b <= 1));
  }
}

// ---------------------------------------------------------------------------
// Heap creates, destroys, releases and work queries.

TEST(Pow2SpecLife, CreateDestroyAndOwnership) {
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    fft_pow2_spec* spec = nullptr;
    EXPECT_EQ(kCreateC[b](nullptr, 4, 8, 0), bvr::fft_sts_null_ptr);
    EXPECT_EQ(kCreateC[b](&spec, 31, 8, 0), bvr::fft_sts_bad_order);
    EXPECT_EQ(kCreateZ[b](&spec, 4, 3, 0), bvr::fft_sts_bad_norm);
    EXPECT_EQ(spec, nullptr);
    {
      // A spec of order 11 (above 10: an init buffer, released at once), or
      // the largest order below it.
      alloc_spy spy;
      const int32_t order = std::min(11, kLimits[b].limit_c);
      ASSERT_EQ(kCreateC[b](&spec, order, 8, 0), 0);
      EXPECT_EQ(spy.allocations(), order > 10 ? 2 : 1);
      EXPECT_EQ(spy.releases(), order > 10 ? 1 : 0);
      EXPECT_EQ(bvr::fft_pow2_layout_s(spec)->owns_memory, 1);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(spec) % 32, 0u);
      EXPECT_EQ(kFreeZ[b](spec), bvr::fft_sts_bad_tag);  // another kind: untouched
      EXPECT_EQ(kFreeS[b](spec), bvr::fft_sts_bad_tag);
      EXPECT_EQ(bvr::fft_pow2_layout_s(spec)->tag, bvr::fft_tag_pow2_c);
      EXPECT_EQ(kFreeC[b](spec), 0);
      EXPECT_EQ(spy.releases(), spy.allocations());
    }
    {
      // Allocation failure: -9, nothing left allocated, out pointer untouched.
      alloc_spy spy(true);
      spec = nullptr;
      EXPECT_EQ(kCreateZ[b](&spec, 5, 8, 0), bvr::fft_sts_no_memory);
      EXPECT_EQ(spec, nullptr);
      EXPECT_EQ(spy.releases(), 0);
    }
    EXPECT_EQ(kFreeC[b](nullptr), bvr::fft_sts_null_ptr);
    // A spec in caller memory: destroy marks it dead and frees nothing.
    std::vector<unsigned char> memory(4096);
    {
      alloc_spy spy;
      ASSERT_EQ(kInitZ[b](&spec, 5, 8, 0, memory.data(), nullptr), 0);
      EXPECT_EQ(kFreeZ[b](spec), 0);
      EXPECT_EQ(bvr::fft_pow2_layout_d(spec)->tag, 0);
      EXPECT_EQ(spy.allocations(), 0);
      EXPECT_EQ(spy.releases(), 0);
    }
    // A real-kind header (tag 6) handed to the complex destroy: -17, unchanged;
    // its own destroy releases it.
    auto* fake = reinterpret_cast<bvr::fft_pow2_spec_s*>(memory.data());
    fake->tag = bvr::fft_tag_pow2_s;
    fake->owns_memory = 0;
    EXPECT_EQ(kFreeC[b](reinterpret_cast<fft_pow2_spec*>(fake)), bvr::fft_sts_bad_tag);
    EXPECT_EQ(fake->tag, bvr::fft_tag_pow2_s);
    EXPECT_EQ(kFreeS[b](reinterpret_cast<fft_pow2_spec*>(fake)), 0);
    EXPECT_EQ(fake->tag, 0);
  }
}

TEST(Pow2SpecLife, WorkQueries) {
  int32_t bytes = 0;
  EXPECT_EQ(bvr::fft_spec_work_size_c(nullptr, &bytes), bvr::fft_sts_null_ptr);
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    heap_spec<float> c(b, 7);
    heap_spec<double> z(b, 7);
    EXPECT_EQ(bvr::fft_spec_work_size_c(c.get(), nullptr), bvr::fft_sts_null_ptr);
    EXPECT_EQ(bvr::fft_pow2_work_size_z(c.get(), &bytes), bvr::fft_sts_bad_tag);
    EXPECT_EQ(bvr::fft_real_work_size_s(c.get(), &bytes), bvr::fft_sts_bad_tag);
    EXPECT_EQ(bvr::fft_spec_work_size_c(z.get(), &bytes), bvr::fft_sts_bad_tag);
    EXPECT_EQ(bvr::fft_real_work_size_d(z.get(), &bytes), bvr::fft_sts_bad_tag);
    EXPECT_EQ(c.work_query(), kLimits[b].work_c ? 8 * 128 + 32 : 0);
    EXPECT_EQ(z.work_query(), kLimits[b].work_z ? 16 * 128 + 32 : 0);
  }
}

// ---------------------------------------------------------------------------
// Table builders.

TEST(Pow2Tables, BitReversalIndexTable) {
  using builder = void* (*)(int32_t, int32_t*);
  for (builder fn : {&bvr::fft_bitrev_table, &bvr::fft_bitrev_table_sse}) {
    alignas(32) int32_t t[64];
    std::fill(std::begin(t), std::end(t), -1);
    EXPECT_EQ(fn(4, t), t + 8);  // 5 words, then the next 32-byte boundary
    EXPECT_EQ(std::vector<int32_t>(t, t + 6), (std::vector<int32_t>{0, 4, 2, 6, 0, -1}));
    EXPECT_EQ(fn(5, t), t + 16);
    EXPECT_EQ(std::vector<int32_t>(t, t + 9), (std::vector<int32_t>{0, 8, 4, 12, 2, 10, 6, 14, 0}));
    std::fill(std::begin(t), std::end(t), -1);
    EXPECT_EQ(fn(2, t), t + 8);
    EXPECT_EQ(std::vector<int32_t>(t, t + 3), (std::vector<int32_t>{0, 0, -1}));
    std::fill(std::begin(t), std::end(t), -1);
    EXPECT_EQ(fn(1, t), t);
    EXPECT_EQ(fn(0, t), t);
    EXPECT_EQ(t[0], -1);
  }
}

TEST(Pow2Tables, BitReversalPairTable) {
  using builder = void* (*)(int32_t, int32_t*);
  for (builder fn : {&bvr::fft_bitrev_pair_table, &bvr::fft_bitrev_pair_table_sse}) {
    alignas(32) int32_t t[64];
    std::fill(std::begin(t), std::end(t), -1);
    EXPECT_EQ(fn(5, t), t + 16);
    EXPECT_EQ(std::vector<int32_t>(t, t + 10), (std::vector<int32_t>{4, 16, 12, 24, 0, 28, 20, 8, 0, -1}));
    std::fill(std::begin(t), std::end(t), -1);
    EXPECT_EQ(fn(3, t), t + 8);
    EXPECT_EQ(std::vector<int32_t>(t, t + 4), (std::vector<int32_t>{0, 4, 0, -1}));
    std::fill(std::begin(t), std::end(t), -1);
    EXPECT_EQ(fn(2, t), t + 8);
    EXPECT_EQ(std::vector<int32_t>(t, t + 3), (std::vector<int32_t>{0, 0, -1}));
    EXPECT_EQ(fn(1, t), t);
  }
  // Every pair is a reversed pair, every self word self-reversed, each k once.
  for (int32_t m = 2; m <= 12; ++m) {
    std::vector<int32_t> t((1 << (m - 2)) + 8);
    bvr::fft_bitrev_pair_table(m, t.data());
    const int32_t p = 1 << (m - 2);
    auto rev = [m](int32_t k) {
      int32_t r = 0;
      for (int32_t i = 0; i < m - 2; ++i) r |= ((k >> i) & 1) << (m - 3 - i);
      return r;
    };
    std::vector<int> seen(p, 0);
    std::size_t w = 0;
    for (; t[w] != 0; w += 2) {
      EXPECT_EQ(t[w + 1], 4 * rev(t[w] / 4));
      EXPECT_LT(t[w], t[w + 1]);
      ++seen[t[w] / 4], ++seen[t[w + 1] / 4];
    }
    ++seen[0];
    for (++w; t[w] != 0; ++w) {
      EXPECT_EQ(rev(t[w] / 4), t[w] / 4);
      ++seen[t[w] / 4];
    }
    EXPECT_EQ(w, static_cast<std::size_t>(p)) << m;
    for (int32_t k = 0; k < p; ++k) EXPECT_EQ(seen[k], 1) << m << " " << k;
  }
}

const float kCos8 = static_cast<float>(std::cos(3.14159265358979323846264L / 8));
const float kSin8 = static_cast<float>(std::sin(3.14159265358979323846264L / 8));
const float kH = static_cast<float>(std::sqrt(0.5L));

using twiddle_c_fn = void* (*)(int32_t, const float*, int32_t, float*);
using twiddle_z_fn = void* (*)(int32_t, const double*, int32_t, double*);
const twiddle_c_fn kTwiddlesC[5] = BVR_BUILD_TABLE(fft_twiddles_radix4_c);
const twiddle_z_fn kTwiddlesZ[5] = BVR_BUILD_TABLE(fft_twiddles_radix4_z);

TEST(Pow2Tables, GroupedSingleTables) {
  const float* sine = bvr::fft_quarter_sine_1024_s;
  for (int b = 1; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    alignas(32) float t[512];
    std::fill(std::begin(t), std::end(t), -9.0f);
    for (int32_t m = 0; m <= 3; ++m) EXPECT_EQ(kTwiddlesC[b](m, sine, 10, t), t);
    EXPECT_EQ(t[0], -9.0f);
    // Order 4: one group of level 16.
    EXPECT_EQ(kTwiddlesC[b](4, sine, 10, t), t + 32);
    const std::vector<float> level16 = {1, kCos8, kH, kSin8,   0, -kSin8, -kH, -kCos8, 1, kH,     0,   -kH,
                                        0, -kH,   -1, -kH,     1, kSin8,  -kH, -kCos8, 0, -kCos8, -kH, kSin8};
    EXPECT_EQ(std::vector<float>(t, t + 24), level16);
    EXPECT_EQ(t[24], -9.0f);
    // Order 5: the level-16 group and the radix-2 level of 32 (SSE3, SSSE3),
    // or the two groups of level 32 (SSE2, SSE).
    std::fill(std::begin(t), std::end(t), -9.0f);
    EXPECT_EQ(kTwiddlesC[b](5, sine, 10, t), t + 64);
    const float pi = 3.14159265358979323846f;
    if (b >= 3) {
      EXPECT_EQ(std::vector<float>(t, t + 24), level16);
      for (int k = 0; k < 16; ++k) {
        const float* g = t + 24 + 8 * (k / 4);
        EXPECT_NEAR(g[k % 4], std::cos(2 * pi * k / 32), 1e-6) << k;
        EXPECT_NEAR(g[4 + k % 4], -std::sin(2 * pi * k / 32), 1e-6) << k;
      }
      EXPECT_EQ(t[56], -9.0f);
    } else {
      for (int k = 0; k < 8; ++k)
        for (int p = 1; p <= 3; ++p) {
          const float* g = t + 24 * (k / 4) + 8 * (p - 1);
          EXPECT_NEAR(g[k % 4], std::cos(2 * pi * p * k / 32), 1e-6) << k << " " << p;
          EXPECT_NEAR(g[4 + k % 4], -std::sin(2 * pi * p * k / 32), 1e-6) << k << " " << p;
        }
      EXPECT_EQ(t[48], -9.0f);
    }
  }
}

TEST(Pow2Tables, GroupedDoubleTables) {
  const double* sine = bvr::fft_quarter_sine_1024_d;
  for (int b = 2; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    alignas(32) double t[64];
    std::fill(std::begin(t), std::end(t), -9.0);
    for (int32_t m = 0; m <= 3; ++m) EXPECT_EQ(kTwiddlesZ[b](m, sine, 10, t), t);
    EXPECT_EQ(kTwiddlesZ[b](4, sine, 10, t), t + 32);
    // Two groups of level 16, the first for k = 0 and 1.
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < 4; ++k)
      for (int p = 1; p <= 3; ++p) {
        const double* g = t + 12 * (k / 2) + 4 * (p - 1);
        EXPECT_NEAR(g[k % 2], std::cos(2 * pi * p * k / 16), 1e-15);
        EXPECT_NEAR(g[2 + k % 2], -std::sin(2 * pi * p * k / 16), 1e-15);
      }
    EXPECT_EQ(t[0], 1.0);
    EXPECT_EQ(t[1], bvr::fft_quarter_sine_1024_d[192]);  // cos(pi/8)
    EXPECT_EQ(t[24], -9.0);
  }
}

// The k-major tables of the x87 kernels: records 0 .. n/4, each w^k, w^2k, w^3k.
TEST(Pow2Tables, KMajorTables) {
  alignas(32) float c[64];
  alignas(32) double z[64];
  std::fill(std::begin(c), std::end(c), -9.0f);
  std::fill(std::begin(z), std::end(z), -9.0);
  EXPECT_EQ(kTwiddlesC[0](4, bvr::fft_quarter_sine_1024_s, 10, c), c + 32);  // 120 bytes, then +128
  EXPECT_EQ(c[30], -9.0f);
  const float rec4c[6] = {0, -1, -1, 0, 0, 1};  // -i, -1, i
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c[24 + i], rec4c[i]) << i;
  EXPECT_EQ(c[6], kCos8);
  EXPECT_EQ(c[7], -kSin8);
  for (int b = 0; b <= std::min(1, top_build()); ++b) {
    EXPECT_EQ(kTwiddlesZ[b](4, bvr::fft_quarter_sine_1024_d, 10, z), z + 32);  // 240 bytes, then +256
    const double rec4z[6] = {0, -1, -1, 0, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(z[24 + i], rec4z[i]) << i;
    EXPECT_EQ(z[30], -9.0);
  }
}

TEST(Pow2Tables, SineTables) {
  // The static tables: sin(2 pi j/1024), correctly rounded in single, within
  // two units in the last place in double.
  const long double two_pi = 6.283185307179586476925286766559L;
  for (int j = 0; j <= 256; ++j) {
    const long double exact = std::sin(two_pi * j / 1024);
    EXPECT_EQ(bvr::fft_quarter_sine_1024_s[j], static_cast<float>(exact)) << j;
    EXPECT_LE(std::fabs(bvr::fft_quarter_sine_1024_d[j] - exact), 2 * std::numeric_limits<double>::epsilon() * 0.5)
        << j;
  }
  EXPECT_EQ(bvr::fft_quarter_sine_1024_s[256], 1.0f);
  EXPECT_EQ(bvr::fft_quarter_sine_1024_d[0], 0.0);
  // Computed tables of order 11: 513 values, the first 257 from the sine, the
  // rest from the cosine; the last exactly 1.
  using sine_c_fn = void* (*)(int32_t, float*);
  using sine_z_fn = void* (*)(int32_t, double*);
  const sine_c_fn sc[5] = BVR_BUILD_TABLE(fft_sine_table_c);
  const sine_z_fn sz[5] = BVR_BUILD_TABLE(fft_sine_table_z);
  const double step = 6.283185307179586 / 2048;
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    alignas(32) float c[520 + 32];
    alignas(32) double z[520 + 32];
    EXPECT_EQ(sc[b](11, c), c + 520);
    EXPECT_EQ(sz[b](11, z), z + 516);
    for (int k = 0; k <= 512; ++k) {
      const double want = k <= 256 ? std::sin(k * step) : std::cos((512 - k) * step);
      EXPECT_EQ(z[k], want) << k;
      EXPECT_EQ(c[k], static_cast<float>(want)) << k;
    }
    EXPECT_EQ(c[512], 1.0f);
    EXPECT_EQ(z[512], 1.0);
  }
}

TEST(Pow2Tables, QuarterRuns) {
  alignas(32) float c[16];
  alignas(32) double z[16];
  std::fill(std::begin(c), std::end(c), -9.0f);
  EXPECT_EQ(bvr::fft_quarter_twiddles(4, bvr::fft_quarter_sine_1024_s, 10, c), c + 8);
  const float want[8] = {1, 0, kCos8, -kSin8, kH, -kH, kSin8, -kCos8};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c[i], want[i]) << i;
  EXPECT_EQ(bvr::fft_twiddles_pairs_z(4, bvr::fft_quarter_sine_1024_d, 10, z), z + 8);
  EXPECT_EQ(z[2], bvr::fft_quarter_sine_1024_d[192]);
  EXPECT_EQ(z[7], -bvr::fft_quarter_sine_1024_d[192]);
}

}  // namespace
