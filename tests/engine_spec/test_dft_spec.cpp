// Creation, work queries, destruction and teardown of the arbitrary-length
// spec in all six kinds and every build the processor can run: the algorithm
// each length gets (codelets, inner power-of-two spec, direct transform with
// its tables cut from the right root table), the work sizes, the scaling fields, the argument
// checks, and that every failure releases all it took.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/engine_spec/spec_test_support.h"

namespace {

using namespace spec_test;

enum class road { no_plan, pow2, direct, mixed, bluestein, no_memory };

struct create_case {
  int32_t n;
  road expect;
};

const std::vector<create_case> kComplexCases = {
    {1, road::no_plan},   {2, road::no_plan},   {3, road::no_plan},     {4, road::no_plan},
    {8, road::pow2},      {16, road::pow2},     {512, road::pow2},     {5, road::direct},
    {7, road::direct},    {149, road::direct},  // primes up to 150: direct
    {6, road::mixed},     {12, road::mixed},    {150, road::mixed},     // mixed radix (150 factorises)
    {298, road::mixed},   {500, road::mixed},                           // mixed radix
    {151, road::bluestein}, {302, road::bluestein},                        // Bluestein
    {2147483647, road::no_memory},  // no plan within the 32-bit sizes
};

const std::vector<create_case> kRealCases = {
    {1, road::no_plan},   {2, road::no_plan},   {3, road::no_plan},   {4, road::no_plan},
    {8, road::pow2},      {16, road::pow2},     {4096, road::pow2},  // a real power-of-two spec
    {5, road::direct},    {179, road::direct},  // odd: direct up to 180
    {181, road::bluestein},                     // odd prime above 180: Bluestein
    {175, road::mixed},   {187, road::mixed},   // 5 x 5 x 7, 11 x 17: mixed radix
    {6, road::direct},    {10, road::direct},   {298, road::direct},  // even: direct on n/2 = 3, 5, 149
    {300, road::mixed},                         // mixed radix on 150
    {302, road::bluestein},                     // Bluestein on 151
};

template <class Real>
std::string label(const kind_rec<Real>& kind, int build, int32_t n) {
  return std::string(kBuildNames[build]) + " kind " + kind.name + " n " + std::to_string(n);
}

// The inner power-of-two spec's header, read through the layout of its tag.
template <class Real>
const bvr::fft_pow2_spec_t<Real, sizeof(Real) == 4 ? 3 : 4>* pow2_header(const bvr::fft_pow2_spec* p) {
  return reinterpret_cast<const bvr::fft_pow2_spec_t<Real, sizeof(Real) == 4 ? 3 : 4>*>(p);
}

template <class Real>
void check_direct_tables(int b, const spec_of<Real>* spec, bool real_kind) {
  const int32_t n = spec->length;
  const bool even_real = real_kind && n % 2 == 0;
  const int32_t m = even_real ? n / 2 : n;
  bvr::fft_root_table* root = tables<Real>::root[b](n);
  ASSERT_NE(root, nullptr);
  // The direct table of m points cut from the n-point root table.
  bvr::fft_direct_table* want = tables<Real>::direct[b](m, root, n);
  ASSERT_NE(want, nullptr);
  ASSERT_NE(spec->direct_table, nullptr);
  EXPECT_EQ(std::memcmp(spec->direct_table, want, static_cast<std::size_t>(tables<Real>::direct_bytes(b, m))), 0);
  // Its roots are every (n/m)-th root of the n-point table, bit for bit.
  const auto* roots = bvr::fft_direct_roots<Real>(spec->direct_table);
  const auto* all = bvr::fft_root_values<Real>(root);
  for (int32_t k = 0; k < m; ++k) {
    EXPECT_EQ(std::memcmp(&roots[k], &all[k * (n / m)], sizeof roots[k]), 0) << "root " << k;
  }
  if (even_real) {
    void* fwd = tables<Real>::split_fwd[b](n, root);
    void* bwd = tables<Real>::split_bwd[b](n, root);
    ASSERT_NE(spec->split_fwd, nullptr);
    ASSERT_NE(spec->split_bwd, nullptr);
    const auto bytes = static_cast<std::size_t>(tables<Real>::split_bytes(b, n));
    EXPECT_EQ(std::memcmp(spec->split_fwd, fwd, bytes), 0);
    EXPECT_EQ(std::memcmp(spec->split_bwd, bwd, bytes), 0);
    bvr::fft_aligned_free(fwd);
    bvr::fft_aligned_free(bwd);
  } else {
    EXPECT_EQ(spec->split_fwd, nullptr);
    EXPECT_EQ(spec->split_bwd, nullptr);
  }
  bvr::fft_aligned_free(want);
  bvr::fft_aligned_free(root);
}

template <class Real>
void run_create_cases(const kind_rec<Real>& kind, const std::vector<create_case>& cases) {
  for (int b = 0; b <= top_build(); ++b) {
    for (const create_case& c : cases) {
      SCOPED_TRACE(label(kind, b, c.n));
      alloc_spy spy;
      spec_of<Real>* const sentinel = reinterpret_cast<spec_of<Real>*>(&spy);
      spec_of<Real>* spec = sentinel;
      const int32_t status = kind.create[b](&spec, c.n, bvr::fft_norm_none, 5);
      if (c.expect == road::mixed) {
        // The plan itself is tested with the mixed-radix tests.
        ASSERT_EQ(status, bvr::fft_sts_ok);
        EXPECT_EQ(spec->mixed_flag, 1);
        EXPECT_EQ(spec->real_odd_mixed_flag, !kind.complex && c.n % 2 != 0 ? 1 : 0);
        EXPECT_EQ(kind.destroy[b](spec), bvr::fft_sts_ok);
        EXPECT_EQ(spy.releases(), spy.allocations()) << "destroy leaves blocks behind";
        continue;
      }
      if (c.expect == road::no_memory) {
        EXPECT_EQ(status, bvr::fft_sts_no_memory);
        EXPECT_EQ(spec, sentinel);
        EXPECT_EQ(spy.releases(), spy.granted()) << "a refused create leaks";
        continue;
      }
      ASSERT_EQ(status, bvr::fft_sts_ok);
      ASSERT_NE(spec, sentinel);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(spec) % 32, 0u);
      EXPECT_EQ(spec->tag, kind.tag);
      EXPECT_EQ(spec->length, c.n);
      EXPECT_EQ(spec->hint, 5);
      EXPECT_EQ(spec->fwd_scale_flag, 0);
      EXPECT_EQ(spec->inv_scale_flag, 0);
      EXPECT_EQ(spec->scale, Real(0));
      // Paths without a mixed-radix plan leave the kind flags clear, second
      // kind included.
      EXPECT_EQ(spec->second_kind_flag, 0);
      EXPECT_EQ(spec->real_odd_mixed_flag, 0);
      EXPECT_EQ(spec->mixed_flag, 0);
      if (c.expect != road::bluestein) {
        EXPECT_EQ(spec->chirp, nullptr);
        EXPECT_EQ(spec->chirp_spectrum, nullptr);
        EXPECT_EQ(spec->blue_spec, nullptr);
      }
      EXPECT_EQ(spec->digit_perm, nullptr);
      const int64_t esize = int64_t{sizeof(Real)};
      switch (c.expect) {
        case road::no_plan:
          EXPECT_EQ(spec->work_bytes, 0);
          EXPECT_EQ(spec->pow2_flag, 0);
          EXPECT_EQ(spec->pow2_spec, nullptr);
          EXPECT_EQ(spec->direct_table, nullptr);
          EXPECT_EQ(spec->split_fwd, nullptr);
          EXPECT_EQ(spec->split_bwd, nullptr);
          EXPECT_EQ(spy.allocations(), 1) << "only the record";
          break;
        case road::pow2: {
          EXPECT_EQ(spec->pow2_flag, 1);
          ASSERT_NE(spec->pow2_spec, nullptr);
          const auto* inner = pow2_header<Real>(spec->pow2_spec);
          const int32_t want_tag = kind.complex ? (sizeof(Real) == 4 ? bvr::fft_tag_pow2_c : bvr::fft_tag_pow2_z)
                                                : (sizeof(Real) == 4 ? bvr::fft_tag_pow2_s : bvr::fft_tag_pow2_d);
          EXPECT_EQ(inner->tag, want_tag);
          EXPECT_EQ(int64_t{1} << inner->order, c.n);  // the real length for the real kinds
          EXPECT_EQ(inner->hint, 5);
          EXPECT_EQ(inner->fwd_scale_flag, 0);
          EXPECT_EQ(inner->inv_scale_flag, 0);
          EXPECT_EQ(inner->owns_memory, 1);
          int32_t inner_work = -1;
          if constexpr (sizeof(Real) == 4) {
            EXPECT_EQ((kind.complex ? bvr::fft_spec_work_size_c : bvr::fft_real_work_size_s)(spec->pow2_spec,
                                                                                             &inner_work), 0);
          } else {
            EXPECT_EQ((kind.complex ? bvr::fft_pow2_work_size_z : bvr::fft_real_work_size_d)(spec->pow2_spec,
                                                                                            &inner_work), 0);
          }
          EXPECT_EQ(spec->work_bytes, inner_work);
          EXPECT_EQ(spec->direct_table, nullptr);
          // A real spec's recombination tables live in the inner spec's block,
          // not in the record.
          EXPECT_EQ(spec->split_fwd, nullptr);
          EXPECT_EQ(spec->split_bwd, nullptr);
          // The real inner spec has them from order 4 (orders up to 3 run
          // as codelets and have no tables).
          EXPECT_EQ(inner->split_fwd != nullptr, !kind.complex && c.n >= 16);
          EXPECT_EQ(inner->split_bwd != nullptr, !kind.complex && c.n >= 16);
          break;
        }
        case road::direct: {
          EXPECT_EQ(spec->pow2_flag, 0);
          EXPECT_EQ(spec->pow2_spec, nullptr);
          const bool even_real = !kind.complex && c.n % 2 == 0;
          const int64_t values = even_real ? 2 * (c.n / 2) : (kind.complex ? 2 * c.n : c.n);
          EXPECT_EQ(spec->work_bytes, values * esize + 32);
          check_direct_tables<Real>(b, spec, !kind.complex);
          break;
        }
        case road::bluestein: {
          // The plan itself is tested with the Bluestein tests.
          const int32_t m = !kind.complex && c.n % 2 == 0 ? c.n / 2 : c.n;
          int32_t big = 1;
          while (big < 2 * m - 1) big *= 2;
          EXPECT_EQ(spec->blue_len, big);
          EXPECT_EQ(spec->pow2_flag, 0);
          EXPECT_EQ(spec->pow2_spec, nullptr);
          EXPECT_EQ(spec->direct_table, nullptr);
          EXPECT_NE(spec->chirp, nullptr);
          EXPECT_NE(spec->chirp_spectrum, nullptr);
          EXPECT_NE(spec->blue_spec, nullptr);
          EXPECT_EQ(spec->split_fwd != nullptr, !kind.complex && c.n % 2 == 0);
          break;
        }
        case road::mixed:
        case road::no_memory:
          break;
      }
      int32_t work = -1;
      EXPECT_EQ(kind.work(spec, &work), bvr::fft_sts_ok);
      EXPECT_EQ(work, spec->work_bytes);
      EXPECT_EQ(kind.destroy[b](spec), bvr::fft_sts_ok);
      EXPECT_EQ(spy.releases(), spy.allocations()) << "destroy leaves blocks behind";
    }
  }
}

TEST(DftSpecCreate, ComplexKindsChooseTheirRoad) {
  run_create_cases(kKindC, kComplexCases);
  run_create_cases(kKindCB, kComplexCases);
  run_create_cases(kKindZ, kComplexCases);
  run_create_cases(kKindZB, kComplexCases);
}

TEST(DftSpecCreate, RealKindsChooseTheirRoad) {
  run_create_cases(kKindS, kRealCases);
  run_create_cases(kKindD, kRealCases);
}

// The work sizes the choice table names.
TEST(DftSpecCreate, WorkSizesOfTheDirectRoads) {
  struct work_case {
    const kind_rec<float>* single;
    const kind_rec<double>* dbl;
    int32_t n;
    int32_t work_single, work_double;
  };
  const work_case table[] = {
      {&kKindC, &kKindZ, 149, 1224, 2416},   // complex: 8n + 32, 16n + 32
      {&kKindCB, &kKindZB, 5, 72, 112},      //
      {&kKindS, &kKindD, 6, 56, 80},         // real even, m = 3: 8m + 32, 16m + 32
      {&kKindS, &kKindD, 298, 1224, 2416},   // real even, m = 149
      {&kKindS, &kKindD, 179, 748, 1464},    // real odd: 4n + 32, 8n + 32
  };
  for (int b = 0; b <= top_build(); ++b)
    for (const work_case& w : table) {
      SCOPED_TRACE(label(*w.single, b, w.n));
      owned_spec<float> s(*w.single, b, w.n);
      owned_spec<double> d(*w.dbl, b, w.n);
      ASSERT_EQ(s.status(), 0);
      ASSERT_EQ(d.status(), 0);
      EXPECT_EQ(s->work_bytes, w.work_single);
      EXPECT_EQ(d->work_bytes, w.work_double);
    }
}

// Power-of-two orders: the inner spec is built up to each build's last
// in-cache order and in the split regime above it (for the real kinds, of the
// half-length complex part); an order whose sizes leave the 32-bit range is -9.
template <class Real>
void check_pow2_orders(const kind_rec<Real>& kind) {
  for (int b = 0; b <= top_build(); ++b) {
    const int limit = tables<Real>::pow2_limit(b) + (kind.complex ? 0 : 1);
    SCOPED_TRACE(label(kind, b, 1 << limit));
    alloc_spy spy;
    {
      owned_spec<Real> top(kind, b, int32_t{1} << limit);
      EXPECT_EQ(top.status(), bvr::fft_sts_ok);
      owned_spec<Real> split(kind, b, int32_t{1} << (limit + 1));
      EXPECT_EQ(split.status(), bvr::fft_sts_ok);
      owned_spec<Real> huge(kind, b, int32_t{1} << 30);
      EXPECT_EQ(huge.status(), bvr::fft_sts_no_memory);
    }
    EXPECT_EQ(spy.releases(), spy.granted());
  }
}

TEST(DftSpecCreate, PowerOfTwoOrdersInCacheAndSplit) {
  check_pow2_orders(kKindC);
  check_pow2_orders(kKindCB);
  check_pow2_orders(kKindZ);
  check_pow2_orders(kKindZB);
  check_pow2_orders(kKindS);
  check_pow2_orders(kKindD);
}

// Scaling flags and factor; the inner power-of-two spec gets the same norm.
template <class Real>
void check_norms(const kind_rec<Real>& kind) {
  const int32_t lengths_complex[] = {1, 3, 5, 8, 64};
  const int32_t lengths_real[] = {1, 3, 5, 6, 8, 64};
  const int32_t* lengths = kind.complex ? lengths_complex : lengths_real;
  const int count = kind.complex ? 5 : 6;
  for (int b = 0; b <= top_build(); ++b)
    for (int i = 0; i < count; ++i) {
      const int32_t n = lengths[i];
      struct norm_case {
        int32_t norm, fwd, inv;
        double scale;
      };
      const norm_case norms[] = {{bvr::fft_norm_fwd, 1, 0, 1.0 / n},
                                 {bvr::fft_norm_inv, 0, 1, 1.0 / n},
                                 {bvr::fft_norm_sqrt, 1, 1, 1.0 / std::sqrt(double(n))},
                                 {bvr::fft_norm_none, 0, 0, 0.0}};
      for (const norm_case& nc : norms) {
        SCOPED_TRACE(label(kind, b, n) + " norm " + std::to_string(nc.norm));
        owned_spec<Real> spec(kind, b, n, nc.norm);
        ASSERT_EQ(spec.status(), 0);
        EXPECT_EQ(spec->fwd_scale_flag, nc.fwd);
        EXPECT_EQ(spec->inv_scale_flag, nc.inv);
        if (nc.scale == 0) EXPECT_EQ(spec->scale, Real(0));
        else if constexpr (sizeof(Real) == 4) EXPECT_FLOAT_EQ(spec->scale, static_cast<float>(nc.scale));
        else EXPECT_DOUBLE_EQ(spec->scale, nc.scale);
        if (spec->pow2_spec != nullptr) {
          const auto* inner = pow2_header<Real>(spec->pow2_spec);
          EXPECT_EQ(inner->fwd_scale_flag, nc.fwd);
          EXPECT_EQ(inner->inv_scale_flag, nc.inv);
          // 1/n or 1/sqrt(n) of the same (real) length
          if (nc.scale == 0) EXPECT_EQ(inner->scale, Real(0));
          else if constexpr (sizeof(Real) == 4) EXPECT_FLOAT_EQ(inner->scale, static_cast<float>(nc.scale));
          else EXPECT_DOUBLE_EQ(inner->scale, nc.scale);
        }
      }
    }
}

TEST(DftSpecCreate, ScalingFlagsInEveryKind) {
  check_norms(kKindC);
  check_norms(kKindCB);
  check_norms(kKindZ);
  check_norms(kKindZB);
  check_norms(kKindS);
  check_norms(kKindD);
}

// Argument faults before anything is allocated; a bad norm after the record
// was allocated, which is released again. The caller's pointer stays.
template <class Real>
void check_refused_arguments(const kind_rec<Real>& kind) {
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(std::string(kBuildNames[b]) + " kind " + kind.name);
    alloc_spy spy;
    spec_of<Real>* const sentinel = reinterpret_cast<spec_of<Real>*>(&spy);
    spec_of<Real>* spec = sentinel;
    EXPECT_EQ(kind.create[b](nullptr, 0, bvr::fft_norm_none, 0), bvr::fft_sts_null_ptr);
    EXPECT_EQ(kind.create[b](nullptr, 5, bvr::fft_norm_none, 0), bvr::fft_sts_null_ptr);
    EXPECT_EQ(kind.create[b](&spec, 0, bvr::fft_norm_none, 0), bvr::fft_sts_bad_size);
    EXPECT_EQ(kind.create[b](&spec, -7, 99, 0), bvr::fft_sts_bad_size);
    EXPECT_EQ(spy.allocations(), 0);
    for (int32_t norm : {0, 3, 16, -1, 7}) {
      for (int32_t n : {3, 5, 8}) {
        const int before = spy.allocations();
        EXPECT_EQ(kind.create[b](&spec, n, norm, 0), bvr::fft_sts_bad_norm) << "norm " << norm << " n " << n;
        EXPECT_EQ(spy.allocations() - before, 1) << "the record only";
      }
    }
    EXPECT_EQ(spec, sentinel);
    EXPECT_EQ(spy.releases(), spy.allocations());
  }
}

TEST(DftSpecCreate, ArgumentFaultsAndBadNorms) {
  check_refused_arguments(kKindC);
  check_refused_arguments(kKindCB);
  check_refused_arguments(kKindZ);
  check_refused_arguments(kKindZB);
  check_refused_arguments(kKindS);
  check_refused_arguments(kKindD);
}

// Every allocation of a create may fail: each failure gives -9, leaves the
// caller's pointer alone and releases everything taken before it.
template <class Real>
void check_allocation_failures(const kind_rec<Real>& kind, std::initializer_list<int32_t> lengths) {
  for (int b = 0; b <= top_build(); ++b)
    for (int32_t n : lengths) {
      SCOPED_TRACE(label(kind, b, n));
      int total;
      {
        alloc_spy spy;
        owned_spec<Real> spec(kind, b, n);
        ASSERT_EQ(spec.status(), 0);
        total = spy.allocations();
      }
      ASSERT_GE(total, 1);
      for (int k = 0; k < total; ++k) {
        alloc_spy spy(k);
        spec_of<Real>* const sentinel = reinterpret_cast<spec_of<Real>*>(&spy);
        spec_of<Real>* spec = sentinel;
        EXPECT_EQ(kind.create[b](&spec, n, bvr::fft_norm_none, 0), bvr::fft_sts_no_memory) << "failing request " << k;
        EXPECT_EQ(spec, sentinel);
        EXPECT_EQ(spy.releases(), spy.granted()) << "failing request " << k;
      }
    }
}

TEST(DftSpecCreate, EveryAllocationFailureIsCleanedUp) {
  check_allocation_failures(kKindC, {3, 64, 149});
  check_allocation_failures(kKindZB, {4, 512, 97});
  check_allocation_failures(kKindS, {2, 179, 6, 298, 8, 4096});
  check_allocation_failures(kKindD, {5, 10, 16, 4096});
}

// Destroys and work queries refuse a null spec and a record of another kind
// without touching it.
TEST(DftSpecDestroy, RefusesNullAndOtherKinds) {
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(kBuildNames[b]);
    owned_spec<float> c(kKindC, b, 149);
    owned_spec<double> z(kKindZ, b, 16);
    owned_spec<float> s(kKindS, b, 6);
    ASSERT_EQ(c.status(), 0);
    ASSERT_EQ(z.status(), 0);
    ASSERT_EQ(s.status(), 0);
    alloc_spy spy;
    // A first-kind spec to the second-kind destroy, a complex spec to the real
    // destroy and the other way round, a single spec to a double destroy.
    EXPECT_EQ(kKindCB.destroy[b](c.get()), bvr::fft_sts_bad_tag);
    EXPECT_EQ(kKindZB.destroy[b](z.get()), bvr::fft_sts_bad_tag);
    EXPECT_EQ(kKindS.destroy[b](c.get()), bvr::fft_sts_bad_tag);
    EXPECT_EQ(kKindC.destroy[b](s.get()), bvr::fft_sts_bad_tag);
    EXPECT_EQ(kKindZ.destroy[b](reinterpret_cast<spec_of<double>*>(c.get())), bvr::fft_sts_bad_tag);
    EXPECT_EQ(kKindD.destroy[b](reinterpret_cast<spec_of<double>*>(s.get())), bvr::fft_sts_bad_tag);
    for (const auto* k : {&kKindC, &kKindCB, &kKindS}) EXPECT_EQ(k->destroy[b](nullptr), bvr::fft_sts_null_ptr);
    for (const auto* k : {&kKindZ, &kKindZB, &kKindD}) EXPECT_EQ(k->destroy[b](nullptr), bvr::fft_sts_null_ptr);
    EXPECT_EQ(spy.releases(), 0);
    EXPECT_EQ(c->tag, bvr::fft_tag_dft_c);
    EXPECT_EQ(z->tag, bvr::fft_tag_dft_z);
    EXPECT_EQ(s->tag, bvr::fft_tag_dft_s);
  }
}

TEST(DftSpecWorkQuery, RefusesNullAndOtherKinds) {
  owned_spec<float> c(kKindC, 0, 149);
  owned_spec<double> z(kKindZ, 0, 7);
  ASSERT_EQ(c.status(), 0);
  ASSERT_EQ(z.status(), 0);
  int32_t bytes = -5;
  EXPECT_EQ(bvr::fft_dft_spec_work_size_c(nullptr, &bytes), bvr::fft_sts_null_ptr);
  EXPECT_EQ(bvr::fft_dft_spec_work_size_c(c.get(), nullptr), bvr::fft_sts_null_ptr);
  EXPECT_EQ(bvr::fft_dft_spec_work_size_c_b(c.get(), &bytes), bvr::fft_sts_bad_tag);
  EXPECT_EQ(bvr::fft_dft_spec_work_size_s(c.get(), &bytes), bvr::fft_sts_bad_tag);
  EXPECT_EQ(bvr::fft_dft_spec_work_size_z_b(z.get(), &bytes), bvr::fft_sts_bad_tag);
  EXPECT_EQ(bvr::fft_dft_spec_work_size_d(z.get(), &bytes), bvr::fft_sts_bad_tag);
  EXPECT_EQ(bytes, -5);
  EXPECT_EQ(bvr::fft_dft_spec_work_size_c(c.get(), &bytes), bvr::fft_sts_ok);
  EXPECT_EQ(bytes, 1224);
  EXPECT_EQ(bvr::fft_dft_spec_work_size_z(z.get(), &bytes), bvr::fft_sts_ok);
  EXPECT_EQ(bytes, 16 * 7 + 32);
}

// Teardown of a record with every kind of owned table, as the plan builders
// will leave it: mixed-radix stages whose radix tables are shared by
// neighbouring stages are released once, every other block once, the
// Bluestein inner spec through its destroy.
template <class Real>
void run_teardown(int b, void (*teardown)(spec_of<Real>*),
                  int32_t (*pow2_create)(bvr::fft_pow2_spec**, int32_t, int32_t, int32_t)) {
  alloc_spy spy;
  auto* spec = static_cast<spec_of<Real>*>(bvr::fft_aligned_alloc(sizeof(spec_of<Real>)));
  ASSERT_NE(spec, nullptr);
  std::memset(spec, 0, sizeof *spec);
  spec->tag = sizeof(Real) == 4 ? bvr::fft_tag_dft_c : bvr::fft_tag_dft_z;
  auto block = [] { return bvr::fft_aligned_alloc(64); };
  spec->direct_table = static_cast<bvr::fft_direct_table*>(block());
  spec->split_fwd = block();
  spec->split_bwd = block();
  spec->chirp = block();
  spec->chirp_spectrum = block();
  spec->digit_perm = static_cast<int32_t*>(block());
  ASSERT_EQ(pow2_create(&spec->blue_spec, 9, bvr::fft_norm_none, 0), 0);
  // Five records (stage_last 3): radix tables shared by records 0-1 and 3-4,
  // record 2 without one; twiddles on the twiddled stages 0..3.
  spec->mixed_flag = 1;
  spec->stage_last = 3;
  auto* shared_a = static_cast<bvr::fft_direct_table*>(block());
  auto* shared_b = static_cast<bvr::fft_direct_table*>(block());
  spec->stages[0].radix_table = shared_a;
  spec->stages[1].radix_table = shared_a;
  spec->stages[3].radix_table = shared_b;
  spec->stages[4].radix_table = shared_b;
  for (int i = 0; i <= 3; ++i) spec->stages[i].stage_twiddles = block();
  teardown(spec);
  EXPECT_EQ(spy.releases(), spy.allocations()) << kBuildNames[b];
  teardown(nullptr);  // does nothing
}

TEST(DftSpecTeardown, ReleasesEveryOwnedBlockOnce) {
  using pow2_create_fn = int32_t (*)(bvr::fft_pow2_spec**, int32_t, int32_t, int32_t);
  const pow2_create_fn create_c[5] = BVR_BUILD_TABLE(fft_spec_create_c);
  const pow2_create_fn create_z[5] = BVR_BUILD_TABLE(fft_spec_create_z);
  void (*const single[5])(spec_of<float>*) = BVR_BUILD_TABLE(fft_dft_spec_teardown_single);
  void (*const dbl[5])(spec_of<double>*) = BVR_BUILD_TABLE(fft_dft_spec_teardown_double);
  for (int b = 0; b <= top_build(); ++b) {
    run_teardown<float>(b, single[b], create_c[b]);
    run_teardown<double>(b, dbl[b], create_z[b]);
  }
}

}  // namespace
