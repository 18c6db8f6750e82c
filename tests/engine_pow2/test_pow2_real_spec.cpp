// Real power-of-two specs (tags 6 and 9) of every build the processor can run,
// both precisions, orders 0 .. 14: the header, the sizes and work, that the
// half-length complex part equals the complex spec of order - 1 that the same
// build makes (same pointer offsets, same bytes), the place and content of the
// two recombination tables, that an init in caller memory writes nothing
// outside the bytes the size query asked for, and the statuses of the inits,
// heap creates, destroys and work queries.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/pow2/pow2_real_tables.h"
#include "engine/pow2/pow2_tables.h"
#include "tests/engine_pow2/pow2_test_support.h"

namespace {

using namespace pow2_test;
using bvr::fft_pow2_spec;
using bvr_test::canary_buffer;

constexpr int32_t kTopOrder = 14;

template <class Real>
using builder_fn = void* (*)(int32_t, const Real*, int32_t, void*);
template <class Real>
using sine_fn = void* (*)(int32_t, Real*);

// The real kind of one precision, with the builders its tables come from.
template <class Real>
struct real_kind;
template <>
struct real_kind<float> {
  static constexpr int32_t tag = bvr::fft_tag_pow2_s;
  static constexpr int32_t other_tag = bvr::fft_tag_pow2_c;  // same layout, another kind
  static size_fn size(int b) { return kRealSizeS[b]; }
  static init_fn init(int b) { return kRealInitS[b]; }
  static create_fn create(int b) { return kCreateS[b]; }
  static free_fn destroy(int b) { return kFreeS[b]; }
  static int32_t work_query(const fft_pow2_spec* s, int32_t* bytes) { return bvr::fft_real_work_size_s(s, bytes); }
  static const float* static_sine() { return bvr::fft_quarter_sine_1024_s; }
  static constexpr sine_fn<float> sine[5] = BVR_BUILD_TABLE(fft_sine_table_c);
  static constexpr builder_fn<float> fwd[5] = BVR_BUILD_TABLE(fft_real_tables_s);
  static constexpr builder_fn<float> bwd[5] = {&bvr::gen::fft_real_twiddles_s_gen, &bvr::sse::fft_real_twiddles_s_sse,
                                               &bvr::fft_real_twiddles_s, &bvr::sse3::fft_real_twiddles_s_sse3,
                                               &bvr::fft_real_twiddles_s};
};
template <>
struct real_kind<double> {
  static constexpr int32_t tag = bvr::fft_tag_pow2_d;
  static constexpr int32_t other_tag = bvr::fft_tag_pow2_z;
  static size_fn size(int b) { return kRealSizeD[b]; }
  static init_fn init(int b) { return kRealInitD[b]; }
  static create_fn create(int b) { return kCreateD[b]; }
  static free_fn destroy(int b) { return kFreeD[b]; }
  static int32_t work_query(const fft_pow2_spec* s, int32_t* bytes) { return bvr::fft_real_work_size_d(s, bytes); }
  static const double* static_sine() { return bvr::fft_quarter_sine_1024_d; }
  static constexpr sine_fn<double> sine[5] = BVR_BUILD_TABLE(fft_sine_table_z);
  static constexpr builder_fn<double> fwd[5] = BVR_BUILD_TABLE(fft_real_tables_d);
  static constexpr builder_fn<double> bwd[5] = {&bvr::gen::fft_real_twiddles_d_gen,
                                                &bvr::sse::fft_real_twiddles_d_sse, &bvr::fft_real_twiddles_d,
                                                &bvr::sse3::fft_real_twiddles_d_sse3, &bvr::fft_real_twiddles_d};
};

template <class Real>
using layout = typename api<Real>::spec_type;

// A heap spec of the real kind, destroyed with its build's destroy.
template <class Real>
struct real_heap {
  real_heap(int b, int32_t order, int32_t norm = bvr::fft_norm_none) : build(b) {
    status = real_kind<Real>::create(b)(&spec, order, norm, 3);
  }
  ~real_heap() {
    if (spec != nullptr) {
      EXPECT_EQ(real_kind<Real>::destroy(build)(spec), 0);
    }
  }
  real_heap(const real_heap&) = delete;
  real_heap& operator=(const real_heap&) = delete;
  const layout<Real>* fields() const { return reinterpret_cast<const layout<Real>*>(spec); }
  int build;
  int32_t status;
  fft_pow2_spec* spec = nullptr;
};

// Byte offset of a table pointer from its spec's start, -1 for null.
template <class Spec>
std::ptrdiff_t offset_of(const Spec* spec, const void* p) {
  return p == nullptr ? -1 : static_cast<const unsigned char*>(p) - reinterpret_cast<const unsigned char*>(spec);
}

// Every table pointer of a header, as offsets from its start.
template <class Spec>
std::vector<std::ptrdiff_t> table_offsets(const Spec* s) {
  std::vector<std::ptrdiff_t> v = {offset_of(s, s->bitrev_table), offset_of(s, s->twiddles),
                                   offset_of(s, s->combine_twiddles), offset_of(s, s->reserved)};
  for (const void* p : s->column_twiddles) v.push_back(offset_of(s, p));
  for (const void* p : s->level_twiddles) v.push_back(offset_of(s, p));
  return v;
}

// Bytes of one recombination table of the real length 2^order: n/4 complex values.
template <class Real>
std::size_t split_bytes(int32_t order) {
  return (std::size_t{1} << order) / 4 * 2 * sizeof(Real);
}

// The recombination tables the builders of build b write for the order, from
// the sine table the spec uses (the static one up to order 10, the build's
// own of the order above).
template <class Real>
struct sine_of {
  sine_of(int b, int32_t order) : store((std::size_t{1} << order) / 4 + 64) {
    if (order <= 10) return;
    Real* at = reinterpret_cast<Real*>((reinterpret_cast<uintptr_t>(store.data()) + 31) & ~uintptr_t{31});
    real_kind<Real>::sine[b](order, at);
    table = at;
    sine_order = order;
  }
  std::vector<Real> store;
  const Real* table = real_kind<Real>::static_sine();
  int32_t sine_order = 10;
};

template <class Real>
std::vector<Real> reference_split(int b, int32_t order, bool forward) {
  const sine_of<Real> sine_table(b, order);
  const Real* sine = sine_table.table;
  const int32_t sine_order = sine_table.sine_order;
  std::vector<Real> out(split_bytes<Real>(order) / sizeof(Real) + 32);
  void* at = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(out.data()) + 31) & ~uintptr_t{31});
  (forward ? real_kind<Real>::fwd[b] : real_kind<Real>::bwd[b])(order, sine, sine_order, at);
  const Real* first = static_cast<const Real*>(at);
  return std::vector<Real>(first, first + split_bytes<Real>(order) / sizeof(Real));
}

template <class Real>
class RealPow2Spec : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(RealPow2Spec, Precisions);

// A spec made by an init in zeroed memory (so that the gaps between tables
// compare equal), with a zeroed init buffer of the bytes its size query asks.
struct zeroed_spec {
  zeroed_spec(size_fn size, init_fn init, int32_t order) {
    int32_t spec_bytes, init_bytes, work_bytes;
    status = size(order, 8, 0, &spec_bytes, &init_bytes, &work_bytes);
    if (status != 0) return;
    memory.assign(static_cast<std::size_t>(spec_bytes) + 32, 0);
    scratch.assign(static_cast<std::size_t>(init_bytes) + 32, 0);
    status = init(&spec, order, 8, 0, memory.data(), scratch.data());
  }
  std::vector<unsigned char> memory, scratch;
  int32_t status;
  fft_pow2_spec* spec = nullptr;
};

template <class Real>
using twiddle_init_fn = void* (*)(fft_pow2_spec*, int32_t, const Real*, int32_t, void*, void*);
const twiddle_init_fn<float> kTwiddleInitC[5] = BVR_BUILD_TABLE(fft_pow2_twiddle_init_c);
const twiddle_init_fn<double> kTwiddleInitZ[5] = BVR_BUILD_TABLE(fft_pow2_twiddle_init_z);

// Every order: the heap spec's header, sizes and table places, and in a spec
// made in zeroed memory the complex half and the recombination tables.
TYPED_TEST(RealPow2Spec, EveryOrderCarriesTheComplexHalfAndTheSplitTables) {
  using Real = TypeParam;
  using K = real_kind<Real>;
  for (int b = 0; b <= top_build(); ++b) {
    for (int32_t order = 0; order <= kTopOrder; ++order) {
      SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " " << api<Real>::name << " order " << order);
      int32_t spec_bytes = -1, init_bytes = -1, work_bytes = -1;
      ASSERT_EQ(K::size(b)(order, 8, 0, &spec_bytes, &init_bytes, &work_bytes), 0);
      real_heap<Real> r(b, order);
      ASSERT_EQ(r.status, 0);
      const layout<Real>* h = r.fields();
      EXPECT_EQ(reinterpret_cast<uintptr_t>(h) % 32, 0u);
      EXPECT_EQ(h->tag, K::tag);
      EXPECT_EQ(h->order, order);
      EXPECT_EQ(h->hint, 3);
      EXPECT_EQ(h->owns_memory, 1);
      EXPECT_EQ(h->fwd_scale_flag, 0);
      EXPECT_EQ(h->inv_scale_flag, 0);
      EXPECT_EQ(h->scale, Real(0));
      int32_t queried = -1;
      ASSERT_EQ(K::work_query(r.spec, &queried), 0);
      EXPECT_EQ(queried, work_bytes);
      EXPECT_EQ(init_bytes == 0, order <= 10);
      if (order <= 3) {
        // Codelet orders: no tables, no work.
        EXPECT_EQ(spec_bytes, bvr::fft_pow2_small_spec_bytes<layout<Real>>);
        EXPECT_EQ(work_bytes, 0);
        for (std::ptrdiff_t off : table_offsets(h)) EXPECT_EQ(off, -1);
        EXPECT_EQ(h->split_fwd, nullptr);
        EXPECT_EQ(h->split_bwd, nullptr);
        continue;
      }
      // The same real spec in zeroed caller memory, and the complex spec of
      // order - 1 of the same build. Two orders take the complex tables from
      // the build's twiddle init instead, as the real init makes them: order
      // 4, whose complex half of order 3 a complex spec keeps no tables for,
      // and order 11, whose complex half of order 10 reads the computed sine
      // table of order 11 (a complex spec of order 10 reads the stored one).
      zeroed_spec real(K::size(b), K::init(b), order);
      ASSERT_EQ(real.status, 0);
      const auto* s = reinterpret_cast<const layout<Real>*>(real.spec);
      zeroed_spec cplx(api<Real>::size(b), api<Real>::init(b), order - 1);
      ASSERT_EQ(cplx.status, 0);
      auto* c = reinterpret_cast<layout<Real>*>(cplx.spec);
      std::vector<unsigned char> made, made_scratch;
      if (order == 4 || order == 11) {
        made.assign(real.memory.size(), 0);
        made_scratch.assign(std::size_t{1} << 20, 0);
        c = reinterpret_cast<layout<Real>*>((reinterpret_cast<uintptr_t>(made.data()) + 31) & ~uintptr_t{31});
        const sine_of<Real> sine(b, order);
        auto* handle = reinterpret_cast<fft_pow2_spec*>(c);
        if constexpr (sizeof(Real) == 4)
          kTwiddleInitC[b](handle, order - 1, sine.table, sine.sine_order, c + 1, made_scratch.data());
        else
          kTwiddleInitZ[b](handle, order - 1, sine.table, sine.sine_order, c + 1, made_scratch.data());
      }
      if (order > 4) {
        int32_t c_spec = -1, c_init = -1, c_work = -1;
        ASSERT_EQ(api<Real>::size(b)(order - 1, 8, 0, &c_spec, &c_init, &c_work), 0);
        EXPECT_EQ(work_bytes, c_work);
        EXPECT_EQ(spec_bytes, c_spec + 2 * static_cast<int32_t>(split_bytes<Real>(order)));
      }
      EXPECT_EQ(h->work_bytes, c->work_bytes);
      EXPECT_EQ(s->work_bytes, c->work_bytes);
      EXPECT_EQ(table_offsets(h), table_offsets(c));
      EXPECT_EQ(table_offsets(s), table_offsets(c));
      EXPECT_EQ(reinterpret_cast<const void*>(s->bitrev_table), reinterpret_cast<const void*>(s + 1));
      const auto* base = reinterpret_cast<const unsigned char*>(s);
      const auto* fwd = static_cast<const unsigned char*>(s->split_fwd);
      ASSERT_GT(fwd, reinterpret_cast<const unsigned char*>(s + 1));
      EXPECT_EQ(std::memcmp(s + 1, c + 1, static_cast<std::size_t>(fwd - base) - sizeof(*s)), 0);
      // The recombination tables: forward at a 32-byte boundary behind the
      // complex tables, backward right behind it, both inside the block.
      EXPECT_EQ(reinterpret_cast<uintptr_t>(fwd) % 32, 0u);
      EXPECT_EQ(offset_of(h, h->split_fwd), offset_of(s, s->split_fwd));
      EXPECT_EQ(static_cast<const unsigned char*>(s->split_bwd), fwd + split_bytes<Real>(order));
      EXPECT_LE(static_cast<const unsigned char*>(h->split_bwd) + split_bytes<Real>(order),
                reinterpret_cast<const unsigned char*>(h) + spec_bytes);
      const std::vector<Real> want_fwd = reference_split<Real>(b, order, true);
      const std::vector<Real> want_bwd = reference_split<Real>(b, order, false);
      EXPECT_EQ(std::memcmp(h->split_fwd, want_fwd.data(), split_bytes<Real>(order)), 0);
      EXPECT_EQ(std::memcmp(h->split_bwd, want_bwd.data(), split_bytes<Real>(order)), 0);
    }
  }
}

// Inits in caller memory of exactly the bytes the size query reports, at
// every misalignment class: the spec starts at the next 32-byte boundary and
// nothing is written outside the spec memory or the init memory.
TYPED_TEST(RealPow2Spec, InitStaysInsideTheMemoryItIsGiven) {
  using Real = TypeParam;
  using K = real_kind<Real>;
  for (int b = 0; b <= top_build(); ++b) {
    for (int32_t order = 4; order <= kTopOrder; ++order) {
      for (std::size_t misalign : {0u, 4u, 17u, 28u}) {
        SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " " << api<Real>::name << " order " << order
                                          << " offset " << misalign);
        int32_t spec_bytes, init_bytes, work_bytes;
        ASSERT_EQ(K::size(b)(order, 8, 0, &spec_bytes, &init_bytes, &work_bytes), 0);
        canary_buffer<unsigned char> memory(static_cast<std::size_t>(spec_bytes), 64, misalign);
        canary_buffer<unsigned char> init(static_cast<std::size_t>(init_bytes) + 1, 64, misalign);
        fft_pow2_spec* spec = nullptr;
        ASSERT_EQ(K::init(b)(&spec, order, 8, 0, memory.data(), init_bytes > 0 ? init.data() : nullptr), 0);
        const auto* s = reinterpret_cast<const layout<Real>*>(spec);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(s), (reinterpret_cast<uintptr_t>(memory.data()) + 31) & ~uintptr_t{31});
        EXPECT_EQ(s->tag, K::tag);
        EXPECT_EQ(s->owns_memory, 0);
        EXPECT_EQ(static_cast<std::ptrdiff_t>(work_bytes), s->work_bytes > 0 ? s->work_bytes + 32 : 0);
        EXPECT_TRUE(memory.guards_intact());
        EXPECT_TRUE(init.guards_intact());
        EXPECT_EQ(std::memcmp(s->split_bwd, reference_split<Real>(b, order, false).data(), split_bytes<Real>(order)),
                  0);
        // Destroy marks it dead and frees nothing.
        EXPECT_EQ(K::destroy(b)(spec), 0);
        EXPECT_EQ(s->tag, 0);
      }
    }
  }
}

// Statuses of the init after its argument checks, and the scaling of the
// real length.
TYPED_TEST(RealPow2Spec, InitStatusesAndScaling) {
  using Real = TypeParam;
  using K = real_kind<Real>;
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    const init_fn init = K::init(b);
    std::vector<unsigned char> memory(1 << 20), scratch(1 << 16);
    void* const mem = memory.data() + 5;
    const auto* start = reinterpret_cast<const layout<Real>*>((reinterpret_cast<uintptr_t>(mem) + 31) & ~uintptr_t{31});
    fft_pow2_spec* spec = nullptr;
    // (The argument checks before the flag are tested with the complex inits.)
    // A bad flag: -16 after the header was written and released.
    EXPECT_EQ(init(&spec, 5, 3, 7, mem, nullptr), bvr::fft_sts_bad_norm);
    EXPECT_EQ(start->tag, 0);
    EXPECT_EQ(start->order, 5);
    EXPECT_EQ(spec, nullptr);
    // Order 11: the init buffer is required; without it -8 and the header
    // stays written.
    EXPECT_EQ(init(&spec, 11, 8, 0, mem, nullptr), bvr::fft_sts_null_ptr);
    EXPECT_EQ(spec, nullptr);
    EXPECT_EQ(start->tag, K::tag);
    EXPECT_EQ(init(&spec, 10, 8, 0, mem, nullptr), 0);  // the static sine table

    struct flag_case {
      int32_t norm, fwd, inv;
      long double scale;
    };
    // Order 6: n = 64 real points.
    const flag_case flags[] = {{8, 0, 0, 0.0L}, {1, 1, 0, 1.0L / 64}, {2, 0, 1, 1.0L / 64}, {4, 1, 1, 1.0L / 8}};
    for (const flag_case& f : flags) {
      spec = nullptr;
      ASSERT_EQ(init(&spec, 6, f.norm, 11, mem, scratch.data()), 0) << f.norm;
      const auto* s = reinterpret_cast<const layout<Real>*>(spec);
      EXPECT_EQ(s, start);
      EXPECT_EQ(s->tag, K::tag);
      EXPECT_EQ(s->order, 6);
      EXPECT_EQ(s->hint, 11);
      EXPECT_EQ(s->fwd_scale_flag, f.fwd);
      EXPECT_EQ(s->inv_scale_flag, f.inv);
      EXPECT_EQ(s->scale, static_cast<Real>(f.scale));
    }
  }
}

// Heap creates, destroys and work queries: statuses, kinds kept apart,
// nothing left allocated.
TYPED_TEST(RealPow2Spec, CreateDestroyAndWorkQueryStatuses) {
  using Real = TypeParam;
  using K = real_kind<Real>;
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    fft_pow2_spec* spec = nullptr;
    EXPECT_EQ(K::create(b)(nullptr, 5, 8, 0), bvr::fft_sts_null_ptr);
    EXPECT_EQ(K::create(b)(&spec, 31, 8, 0), bvr::fft_sts_bad_order);
    EXPECT_EQ(K::create(b)(&spec, -1, 8, 0), bvr::fft_sts_bad_order);
    EXPECT_EQ(K::create(b)(&spec, 5, 3, 0), bvr::fft_sts_bad_norm);
    EXPECT_EQ(K::create(b)(&spec, 30, 8, 0), bvr::fft_sts_no_memory);  // beyond the 32-bit sizes
    EXPECT_EQ(spec, nullptr);
    {
      alloc_spy spy(true);
      EXPECT_EQ(K::create(b)(&spec, 12, 8, 0), bvr::fft_sts_no_memory);
      EXPECT_EQ(spec, nullptr);
      EXPECT_EQ(spy.releases(), 0);
    }
    {
      // Order 12: the spec block and a temporary init buffer, released at once.
      alloc_spy spy;
      ASSERT_EQ(K::create(b)(&spec, 12, 1, 0), 0);
      EXPECT_EQ(spy.allocations(), 2);
      EXPECT_EQ(spy.releases(), 1);
      const auto* s = reinterpret_cast<const layout<Real>*>(spec);
      EXPECT_EQ(s->scale, static_cast<Real>(1.0L / 4096));
      // Another kind's destroy and work query: -17, the spec untouched.
      int32_t bytes = -1;
      EXPECT_EQ(api<Real>::destroy(b)(spec), bvr::fft_sts_bad_tag);
      EXPECT_EQ(api<Real>::work_query(spec, &bytes), bvr::fft_sts_bad_tag);
      EXPECT_EQ(bytes, -1);
      EXPECT_EQ(s->tag, K::tag);
      EXPECT_EQ(K::work_query(spec, nullptr), bvr::fft_sts_null_ptr);
      EXPECT_EQ(K::work_query(nullptr, &bytes), bvr::fft_sts_null_ptr);
      EXPECT_EQ(K::destroy(b)(spec), 0);
      EXPECT_EQ(spy.releases(), 2);
    }
    EXPECT_EQ(K::destroy(b)(nullptr), bvr::fft_sts_null_ptr);
    // A complex spec handed to the real destroy: -17, untouched.
    heap_spec<Real> c(b, 5);
    EXPECT_EQ(K::destroy(b)(c.get()), bvr::fft_sts_bad_tag);
    EXPECT_EQ(c.fields()->tag, K::other_tag);
  }
}

}  // namespace
