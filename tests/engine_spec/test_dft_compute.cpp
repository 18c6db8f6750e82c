// The complex compute entries of every build the processor can run, on specs
// made by the creates: lengths 1 to 4 (codelets), powers of two (inner
// power-of-two spec) and every odd prime from 5 to 149 (direct transform), in
// single and double precision, forward and inverse, first and second kind, in
// place and out of place, with the caller's work area (4 bytes past a 32-byte
// boundary) and without one, under each scaling flag, against the long-double
// oracle. Then the statuses, the work-area handling and the length-3 codelet
// values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine_spec/spec_test_support.h"

namespace {

using namespace spec_test;
using bvr_test::canary_buffer;
using bvr_test::cld;

// SPEC_QUICK builds the short program of the 32-bit stage.
std::vector<int32_t> lengths(int pow2_limit) {
  std::vector<int32_t> out = {1, 2, 3, 4};
#ifdef SPEC_QUICK
  const int top_order = std::min(pow2_limit, 7);
  const std::vector<int32_t> primes = {5, 7, 11, 13, 17, 31, 37, 61, 97, 127, 139, 149};
#else
  const int top_order = std::min(pow2_limit, 12);
  std::vector<int32_t> primes;
  for (int32_t p = 5; p < 150; p += 2) {
    bool prime = true;
    for (int32_t d = 3; d * d <= p; d += 2)
      if (p % d == 0) prime = false;
    if (prime) primes.push_back(p);
  }
#endif
  for (int k = 3; k <= top_order; ++k) out.push_back(int32_t{1} << k);
  out.insert(out.end(), primes.begin(), primes.end());
  return out;
}

using bvr_test::oracle_case;
const oracle_case& oracle_of(int32_t n) {
  return bvr_test::cached_oracle(static_cast<std::size_t>(n), 7000u + static_cast<unsigned>(n));
}


// The factor the spec's norm asks for in one direction.
long double norm_factor(int32_t norm, bool forward, int32_t n) {
  if (norm == bvr::fft_norm_sqrt) return 1.0L / std::sqrt(static_cast<long double>(n));
  if ((norm == bvr::fft_norm_fwd && forward) || (norm == bvr::fft_norm_inv && !forward))
    return 1.0L / static_cast<long double>(n);
  return 1.0L;
}

// One transform; returns the first fault found, or "".
template <class Real>
std::string run_case(const kind_rec<Real>& kind, int b, const spec_of<Real>* spec, int32_t norm, bool forward,
                     bool in_place, bool caller_work) {
  const int32_t n = spec->length;
  const oracle_case& d = oracle_of(n);
  const std::vector<Real> x = bvr_test::to_interleaved<Real>(d.x);
  canary_buffer<Real> src(2 * static_cast<std::size_t>(n)), dst(2 * static_cast<std::size_t>(n));
  std::memcpy(src.data(), x.data(), x.size() * sizeof(Real));
  // The caller's area: exactly work_bytes bytes, starting 4 bytes past a
  // 32-byte boundary, so the entry's own use starts 28 bytes further on.
  const std::size_t work_size = spec->work_bytes > 0 ? static_cast<std::size_t>(spec->work_bytes) : 1;
  canary_buffer<unsigned char> work(work_size, 64, 4);
  Real* out = in_place ? src.data() : dst.data();
  const auto fn = forward ? kind.fwd[b] : kind.inv[b];
  int32_t status;
  int allocations, releases;
  {
    alloc_spy spy;
    status = fn(src.data(), out, spec, caller_work ? work.data() : nullptr);
    allocations = spy.allocations();
    releases = spy.releases();
  }
  char where[200];
  std::snprintf(where, sizeof where, "%s kind %s n %d norm %d %s %s %s work: ", kBuildNames[b], kind.name, n, norm,
                forward ? "forward" : "inverse", in_place ? "in place" : "out of place",
                caller_work ? "caller's" : "no");
  if (status != 0) return std::string(where) + "status " + std::to_string(status);
  const long double err = bvr_test::rel_rms_error(out, forward ? d.fwd : d.inv, norm_factor(norm, forward, n));
  const long double bound = bvr_test::accuracy_bound<Real>(static_cast<std::size_t>(n));
  if (!(err <= bound))
    return std::string(where) + "error " + std::to_string(static_cast<double>(err)) + " above " +
           std::to_string(static_cast<double>(bound));
  if (!in_place && std::memcmp(src.data(), x.data(), x.size() * sizeof(Real)) != 0)
    return std::string(where) + "source changed";
  if (!src.guards_intact() || !dst.guards_intact()) return std::string(where) + "data guard overwritten";
  if (!work.guards_intact()) return std::string(where) + "work guard overwritten";
  const std::size_t untouched = spec->work_bytes > 0 ? 28 : work_size;
  for (std::size_t i = 0; i < untouched; ++i)
    if (work.data()[i] != canary_buffer<unsigned char>::kCanary)
      return std::string(where) + "work area written below its first 32-byte boundary (or when not needed)";
  if (releases != allocations) return std::string(where) + "own work area not released";
  if ((caller_work || spec->work_bytes <= 0) && allocations != 0)
    return std::string(where) + "allocated although it needed no own work area";
  return "";
}

template <class Real>
void run_transforms(const kind_rec<Real>& kind) {
  int failures = 0, cases = 0;
  for (int b = 0; b <= top_build(); ++b)
    for (int32_t n : lengths(tables<Real>::pow2_limit(b)))
      for (int32_t norm : {bvr::fft_norm_fwd, bvr::fft_norm_inv, bvr::fft_norm_sqrt, bvr::fft_norm_none}) {
        owned_spec<Real> spec(kind, b, n, norm);
        ASSERT_EQ(spec.status(), 0) << kBuildNames[b] << " n " << n;
        for (bool forward : {true, false})
          for (bool in_place : {false, true})
            for (bool caller_work : {true, false}) {
              ++cases;
              const std::string fault = run_case(kind, b, spec.get(), norm, forward, in_place, caller_work);
              if (!fault.empty() && ++failures <= 20) ADD_FAILURE() << fault;
            }
      }
  EXPECT_EQ(failures, 0) << "of " << cases << " transforms";
}

TEST(DftCompute, SingleFirstKind) { run_transforms(kKindC); }
TEST(DftCompute, SingleSecondKind) { run_transforms(kKindCB); }
TEST(DftCompute, DoubleFirstKind) { run_transforms(kKindZ); }
TEST(DftCompute, DoubleSecondKind) { run_transforms(kKindZB); }

// A record of a kind, zero-filled, with the fields a forged spec needs: for
// the paths that creates never build yet.
template <class Real>
struct forged_spec {
  explicit forged_spec(int32_t tag, int32_t n) {
    std::memset(&spec, 0, sizeof spec);
    spec.tag = tag;
    spec.length = n;
  }
  spec_of<Real> spec;
};

// Statuses in their order: -8 null spec (before the data pointers), -17 a
// spec of another kind (before the data pointers), -8 null data; nothing
// written in either case.
template <class Real, class Other>
void check_statuses(const kind_rec<Real>& first, const kind_rec<Real>& second, const kind_rec<Other>& other_first) {
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(std::string(kBuildNames[b]) + " " + kinds<Real>::name);
    owned_spec<Real> f(first, b, 5), s(second, b, 5);
    owned_spec<Other> o(other_first, b, 5);
    owned_spec<Real> r(kinds<Real>::real(), b, 5);
    ASSERT_EQ(f.status(), 0);
    ASSERT_EQ(s.status(), 0);
    ASSERT_EQ(o.status(), 0);
    ASSERT_EQ(r.status(), 0);
    std::vector<Real> data(10, Real(3)), out(10, Real(7));
    const auto* foreign = reinterpret_cast<const spec_of<Real>*>(o.get());
    for (const kind_rec<Real>* k : {&first, &second}) {
      const spec_of<Real>* mine = k == &first ? f.get() : s.get();
      const spec_of<Real>* wrong = k == &first ? s.get() : f.get();
      for (auto fn : {k->fwd[b], k->inv[b]}) {
        EXPECT_EQ(fn(nullptr, nullptr, nullptr, nullptr), bvr::fft_sts_null_ptr);
        EXPECT_EQ(fn(data.data(), out.data(), nullptr, nullptr), bvr::fft_sts_null_ptr);
        EXPECT_EQ(fn(nullptr, nullptr, wrong, nullptr), bvr::fft_sts_bad_tag);
        EXPECT_EQ(fn(data.data(), out.data(), wrong, nullptr), bvr::fft_sts_bad_tag);
        EXPECT_EQ(fn(data.data(), out.data(), foreign, nullptr), bvr::fft_sts_bad_tag);
        EXPECT_EQ(fn(data.data(), out.data(), r.get(), nullptr), bvr::fft_sts_bad_tag);
        EXPECT_EQ(fn(nullptr, out.data(), mine, nullptr), bvr::fft_sts_null_ptr);
        EXPECT_EQ(fn(data.data(), nullptr, mine, nullptr), bvr::fft_sts_null_ptr);
        // A record claiming a length below 1 has nothing to compute.
        forged_spec<Real> empty(k->tag, 0);
        EXPECT_EQ(fn(data.data(), out.data(), &empty.spec, nullptr), bvr::fft_sts_bad_size);
      }
    }
    for (Real v : out) EXPECT_EQ(v, Real(7));
    for (Real v : data) EXPECT_EQ(v, Real(3));
  }
}

TEST(DftComputeStatus, OrderOfTheChecks) {
  check_statuses(kKindC, kKindCB, kKindZ);
  check_statuses(kKindZ, kKindZB, kKindC);
}

// Codelet lengths need no work area: a null work pointer, no allocation even
// when every allocation would fail.
template <class Real>
void check_codelets_allocate_nothing(const kind_rec<Real>& kind) {
  for (int b = 0; b <= top_build(); ++b)
    for (int32_t n = 1; n <= 4; ++n) {
      owned_spec<Real> spec(kind, b, n);
      ASSERT_EQ(spec.status(), 0);
      ASSERT_EQ(spec->work_bytes, 0);
      std::vector<Real> data(2 * n, Real(1));
      alloc_spy spy(0);
      EXPECT_EQ(kind.fwd[b](data.data(), data.data(), spec.get(), nullptr), 0);
      EXPECT_EQ(kind.inv[b](data.data(), data.data(), spec.get(), nullptr), 0);
      EXPECT_EQ(spy.allocations(), 0) << kBuildNames[b] << " n " << n;
    }
}

TEST(DftComputeWork, CodeletLengthsAllocateNothing) {
  check_codelets_allocate_nothing(kKindC);
  check_codelets_allocate_nothing(kKindCB);
  check_codelets_allocate_nothing(kKindZ);
  check_codelets_allocate_nothing(kKindZB);
}

// With a null work pointer and an allocation that fails: -9, destination
// untouched.
template <class Real>
void check_work_allocation_failure(const kind_rec<Real>& kind) {
  for (int b = 0; b <= top_build(); ++b)
    for (int32_t n : {149, 5, 64, 512}) {
      owned_spec<Real> spec(kind, b, n);
      ASSERT_EQ(spec.status(), 0);
      if (spec->work_bytes <= 0) continue;  // power-of-two kernels of this build need none
      std::vector<Real> src(2 * n, Real(1)), dst(2 * n, Real(9));
      alloc_spy spy(0);
      EXPECT_EQ(kind.fwd[b](src.data(), dst.data(), spec.get(), nullptr), bvr::fft_sts_no_memory)
          << kBuildNames[b] << " n " << n;
      EXPECT_EQ(kind.inv[b](src.data(), src.data(), spec.get(), nullptr), bvr::fft_sts_no_memory);
      for (Real v : dst) ASSERT_EQ(v, Real(9));
      for (Real v : src) ASSERT_EQ(v, Real(1));
    }
}

TEST(DftComputeWork, OwnWorkAreaAllocationFailure) {
  check_work_allocation_failure(kKindC);
  check_work_allocation_failure(kKindZB);
}

// The length-3 codelets through the entries: impulses give the exact roots.
template <class Real>
void check_length3(const kind_rec<Real>& kind) {
  const Real r = static_cast<Real>(std::sqrt(3.0L) / 2);
  for (int b = 0; b <= top_build(); ++b) {
    owned_spec<Real> spec(kind, b, 3);
    ASSERT_EQ(spec.status(), 0);
    SCOPED_TRACE(std::string(kBuildNames[b]) + " kind " + kind.name);
    for (bool forward : {true, false}) {
      const auto fn = forward ? kind.fwd[b] : kind.inv[b];
      Real first[6] = {1, 0, 0, 0, 0, 0};
      Real out[6];
      ASSERT_EQ(fn(first, out, spec.get(), nullptr), 0);
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(out[2 * k], Real(1));
        EXPECT_EQ(out[2 * k + 1], Real(0));
      }
      Real second[6] = {0, 0, 1, 0, 0, 0};  // in place
      ASSERT_EQ(fn(second, second, spec.get(), nullptr), 0);
      const Real s = forward ? -r : r;
      const Real want[6] = {1, 0, Real(-0.5), s, Real(-0.5), -s};
      for (int i = 0; i < 6; ++i) EXPECT_EQ(second[i], want[i]) << i << (forward ? " forward" : " inverse");
    }
  }
}

TEST(DftComputeCodelets, LengthThreeImpulses) {
  check_length3(kKindC);
  check_length3(kKindCB);
  check_length3(kKindZ);
  check_length3(kKindZB);
}

}  // namespace
