// The large double-precision compute callbacks of every build this processor
// runs, called directly on a record and a table block of their own build:
// the paths the exports cannot reach (ordered data through the large bit
// reversal, a separate output, lengths 0 to 2) and the independence of the
// result from where the table block lies.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "large_pow2/dft_pow2_compute_z.h"
#include "large_pow2/pow2_desc_tables.h"
#include "records/dft_descriptor.h"
#include "services/bvr_builds_decl.h"
#include "services/serv_cpu.h"
#include "tests/support/oracle.h"

namespace {

using bvr_test::cld;
using compute_fn = int32_t(void*, void*, dft_descriptor_rec*, void*);

compute_fn* const forward_builds[5] = BVR_BUILD_TABLE(dft_pow2_forward_z);
compute_fn* const backward_builds[5] = BVR_BUILD_TABLE(dft_pow2_backward_z);
void (*const builders[5])(const int32_t*, void*) = BVR_BUILD_TABLE(fft_pow2_twiddles_z);
int64_t (*const block_bytes[5])(int32_t) = BVR_BUILD_TABLE(fft_pow2_desc_bytes_z);

#ifdef BVR_LPD_COMPUTE_QUICK
const std::vector<int> orders = {14, 15};
#else
const std::vector<int> orders = {14, 15, 16};
#endif

// A record of order m with its table block, built by the build's own
// builder `shift` bytes past a 64-byte boundary.
struct prepared {
  std::vector<unsigned char> storage;
  dft_descriptor_rec r{};
  prepared(int level, int m, int32_t ordering, std::size_t shift = 24) {
    r.log2_length = m;
    r.dim_length = m < 0 ? 0 : int32_t{1} << m;
    r.ordering = ordering;
    r.forward_scale_d = 1.0;
    r.backward_scale_d = 1.0;
    if (m < 14) return;
    storage.assign(static_cast<std::size_t>(block_bytes[level](m)) + 64 + shift, 0);
    void* block = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) + shift;
    builders[level](&r.log2_length, block);
    r.pow2_table_z = block;
  }
};

template <class F>
void for_each_build(F f) {
  for (int level = 0; level < 5; ++level) {
    if (level > bvr::serv_cpu_level_from_cpuid()) continue;
    SCOPED_TRACE("level " + std::to_string(level));
    f(level);
  }
}

// Ordered data: the forward result and the backward input in natural order,
// through the large bit reversal; out of place, the output receives the
// result and the input keeps its values.
TEST(LpdCompute, OrderedAndOutOfPlaceMatchTheReference) {
  for_each_build([](int level) {
    for (const int m : orders)
      for (const bool forward : {true, false})
        for (const bool in_place : {true, false}) {
          SCOPED_TRACE("order " + std::to_string(m) + (forward ? " forward" : " backward") +
                       (in_place ? " in place" : " out of place"));
          prepared p(level, m, DFTI_ORDERED);
          const int32_t n = p.r.dim_length;
          const double scale = 1.0 / n;
          (forward ? p.r.forward_scale_d : p.r.backward_scale_d) = scale;
          const bvr_test::oracle_case& o = bvr_test::cached_oracle(static_cast<std::size_t>(n), 90u);
          const std::vector<double> input = bvr_test::to_interleaved<double>(o.x);
          std::vector<double> a = input, b(input.size(), -3.0);
          double* const out = in_place ? a.data() : b.data();
          ASSERT_EQ((forward ? forward_builds : backward_builds)[level](a.data(), out, &p.r, nullptr), 0);
          if (!in_place) {
            EXPECT_EQ(a, input) << "the input was written";
          }
          const long double err = bvr_test::rel_rms_error(out, forward ? o.fwd : o.inv, scale);
          EXPECT_LE(err, bvr_test::accuracy_bound<double>(static_cast<std::size_t>(n)))
              << "relative RMS error " << static_cast<double>(err);
        }
  });
}

// The kernel base moves with the block's address inside its 64-byte line;
// the result does not.
TEST(LpdCompute, TablePositionDoesNotChangeTheResult) {
  for_each_build([](int level) {
    const int m = 14;
    const bvr_test::oracle_case& o = bvr_test::cached_oracle(std::size_t{1} << m, 91u);
    for (const bool forward : {true, false}) {
      std::vector<double> first;
      for (const std::size_t shift : {0, 8, 24, 40, 56}) {
        prepared p(level, m, DFTI_BACKWARD_SCRAMBLED, shift);
        std::vector<double> v = bvr_test::to_interleaved<double>(o.x);
        ASSERT_EQ((forward ? forward_builds : backward_builds)[level](v.data(), v.data(), &p.r, nullptr), 0);
        if (first.empty()) {
          first = v;
        } else {
          EXPECT_EQ(v, first) << (forward ? "forward" : "backward") << ", block shift " << shift;
        }
      }
    }
  });
}

// Lengths 0 and 1 need no kernel: nothing happens, or the scale. The SSE and
// generic builds do the backward two-point butterfly themselves.
TEST(LpdCompute, ShortestLengths) {
  for_each_build([](int level) {
    for (const bool forward : {true, false}) {
      prepared empty(level, -1, DFTI_BACKWARD_SCRAMBLED);
      double untouched[2] = {5.0, 6.0};
      EXPECT_EQ((forward ? forward_builds : backward_builds)[level](untouched, untouched, &empty.r, nullptr), 0);
      EXPECT_EQ(untouched[0], 5.0);
      EXPECT_EQ(untouched[1], 6.0);
      prepared one(level, 0, DFTI_ORDERED);
      (forward ? one.r.forward_scale_d : one.r.backward_scale_d) = 0.5;
      double x[2] = {3.0, -2.0};
      EXPECT_EQ((forward ? forward_builds : backward_builds)[level](x, x, &one.r, nullptr), 0);
      EXPECT_EQ(x[0], 1.5);
      EXPECT_EQ(x[1], -1.0);
    }
    if (level >= 2) return;
    for (const int32_t ordering : {DFTI_ORDERED, DFTI_BACKWARD_SCRAMBLED}) {
      prepared two(level, 1, ordering);
      two.r.backward_scale_d = 2.0;
      double x[4] = {1.0, 2.0, 0.5, -4.0};
      EXPECT_EQ(backward_builds[level](x, x, &two.r, nullptr), 0);
      EXPECT_EQ(std::vector<double>(x, x + 4), (std::vector<double>{3.0, -4.0, 1.0, 12.0}));
    }
  });
}

}  // namespace
