// Real vector scaling by reference (count, factor, vector, increment) in
// every build the processor can run: which elements are scaled, exactly once
// each, at every byte offset of the vector, for every walk the builds take.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "real/fft_real_scale.h"
#include "tests/engine_util/engine_util_support.h"
#include "tests/support/oracle.h"

namespace {

using engine_util_test::exact_product_factor;
using engine_util_test::exact_product_values;
using engine_util_test::kBuildNames;
using engine_util_test::rounded_product;
using engine_util_test::same_bits;
using engine_util_test::top_build;

using scale_s_fn = void(const int32_t*, const float*, float*, const int32_t*);
using scale_d_fn = void(const int32_t*, const double*, double*, const int32_t*);
scale_s_fn* const kScaleS[5] = BVR_BUILD_TABLE(fft_scale_s);
scale_d_fn* const kScaleD[5] = BVR_BUILD_TABLE(fft_scale_d);

template <class T>
void scale(int b, int32_t count, T factor, T* vec, int32_t inc) {
  if constexpr (sizeof(T) == 4) {
    kScaleS[b](&count, &factor, vec, &inc);
  } else {
    kScaleD[b](&count, &factor, vec, &inc);
  }
}

// Element i of a vector that may be aligned to less than its element.
template <class T>
T element(const T* v, std::size_t i) {
  T x;
  std::memcpy(&x, reinterpret_cast<const unsigned char*>(v) + i * sizeof(T), sizeof(T));
  return x;
}

// Scales `count` elements |inc| apart in a guarded vector `byte_offset` bytes
// past a 64-byte boundary, and checks that exactly the elements k·|inc| were
// multiplied, once each, and nothing outside the span was touched. Returns
// the whole span for comparisons between increments.
template <class T>
std::vector<T> check_walk(int b, int32_t count, int32_t inc, std::size_t byte_offset) {
  const int64_t mag = inc < 0 ? -static_cast<int64_t>(inc) : inc;
  const std::size_t span = static_cast<std::size_t>((count - 1) * mag + 1);
  const auto v = exact_product_values<T>(span, static_cast<unsigned>(count * 31 + mag));
  bvr_test::canary_buffer<T> buf(span, 8, byte_offset);
  std::memcpy(buf.data(), v.data(), span * sizeof(T));
  scale(b, count, exact_product_factor<T>(), buf.data(), inc);
  std::vector<T> got(span);
  for (std::size_t i = 0; i < span; ++i) {
    got[i] = element(buf.data(), i);
    const bool on = i % static_cast<std::size_t>(mag) == 0;
    EXPECT_TRUE(same_bits(got[i], on ? rounded_product(v[i], exact_product_factor<T>()) : v[i]))
        << kBuildNames[b] << " count " << count << " inc " << inc << " offset " << byte_offset << " element " << i;
  }
  EXPECT_TRUE(buf.guards_intact()) << kBuildNames[b] << " count " << count << " inc " << inc << " offset "
                                   << byte_offset;
  return got;
}

template <class T>
class RealScale : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(RealScale, Precisions);

TYPED_TEST(RealScale, NonPositiveCountLeavesVectorUntouched) {
  using T = TypeParam;
  const auto v = exact_product_values<T>(12, 3);
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t count : {0, -1, INT32_MIN}) {
      for (const int32_t inc : {1, -1, 3, 0}) {
        std::vector<T> w = v;
        scale(b, count, exact_product_factor<T>(), w.data(), inc);
        EXPECT_EQ(std::memcmp(w.data(), v.data(), v.size() * sizeof(T)), 0)
            << kBuildNames[b] << " count " << count << " inc " << inc;
      }
    }
  }
}

// A count of 1 scales the element at the vector address whatever the
// increment, the extremes included.
TYPED_TEST(RealScale, CountOneScalesTheFirstElement) {
  using T = TypeParam;
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t inc : {1, -1, 0, 5, -5, INT32_MAX, INT32_MIN}) {
      T v[3] = {T(3), T(5), T(7)};
      scale(b, 1, exact_product_factor<T>(), v + 1, inc);
      EXPECT_TRUE(same_bits(v[1], rounded_product(T(5), exact_product_factor<T>())) && v[0] == T(3) && v[2] == T(7))
          << kBuildNames[b] << " inc " << inc;
    }
  }
}

// Increment 0 with count 3 multiplies element 0 three times, rounding after
// each product; this value shows the difference from one multiplication by
// the cube of the factor.
TYPED_TEST(RealScale, IncrementZeroMultipliesCountTimes) {
  using T = TypeParam;
  const T x = T(1) + std::numeric_limits<T>::epsilon();
  const T f = T(1.5);
  const T once = rounded_product(x, T(f * f * f));
  const T thrice = rounded_product(rounded_product(rounded_product(x, f), f), f);
  ASSERT_FALSE(same_bits(once, thrice));
  for (int b = 0; b <= top_build(); ++b) {
    T v[3] = {x, T(9), T(9)};
    scale(b, 3, f, v, 0);
    EXPECT_TRUE(same_bits(v[0], thrice)) << kBuildNames[b];
    EXPECT_EQ(v[1], T(9));
    EXPECT_EQ(v[2], T(9));
  }
}

// Increments 1 and -1 at every byte offset modulo 16 (aligned, on the
// element, and not even on the element), over counts that reach every block
// size and remainder of the contiguous walks: each element scaled once, and
// the two increments agree bit for bit.
TYPED_TEST(RealScale, ContiguousAtEveryOffset) {
  using T = TypeParam;
  std::vector<int32_t> counts;
  for (int32_t n = 2; n <= 48; ++n) counts.push_back(n);
  for (const int32_t n : {63, 64, 65, 100, 257}) counts.push_back(n);
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t count : counts) {
      for (std::size_t offset = 0; offset < 16; ++offset) {
        const auto up = check_walk<T>(b, count, 1, offset);
        const auto down = check_walk<T>(b, count, -1, offset);
        ASSERT_EQ(std::memcmp(up.data(), down.data(), up.size() * sizeof(T)), 0)
            << kBuildNames[b] << " count " << count << " offset " << offset;
      }
    }
  }
}

// Increments k and -k select the same elements and give the same results, for
// counts around the unrolling of every strided walk (2, 4 and 5 per pass).
TYPED_TEST(RealScale, StridedPlusAndMinusAgree) {
  using T = TypeParam;
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t k : {2, 3, 7}) {
      for (int32_t count = 2; count <= 12; ++count) {
        for (const std::size_t offset : {std::size_t{0}, sizeof(T), std::size_t{3}}) {
          const auto plus = check_walk<T>(b, count, k, offset);
          const auto minus = check_walk<T>(b, count, -k, offset);
          ASSERT_EQ(std::memcmp(plus.data(), minus.data(), plus.size() * sizeof(T)), 0)
              << kBuildNames[b] << " count " << count << " inc " << k << " offset " << offset;
        }
      }
    }
  }
}

}  // namespace
