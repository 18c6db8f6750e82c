// Complex vector scaling by reference (count, factor, vector, increment) in
// every build the processor can run.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "engine/fft_scale.h"
#include "engine_util_support.h"
#include "tests/support/oracle.h"

namespace {

using engine_util_test::exact_product_factor;
using engine_util_test::exact_product_values;
using engine_util_test::kBuildNames;
using engine_util_test::rounded_product;
using engine_util_test::same_bits;
using engine_util_test::top_build;

using scale_c_fn = void(const int32_t*, const float*, float*, const int32_t*);
using scale_z_fn = void(const int32_t*, const double*, double*, const int32_t*);
scale_c_fn* const kScaleC[5] = BVR_BUILD_TABLE(fft_scale_c);
scale_z_fn* const kScaleZ[5] = BVR_BUILD_TABLE(fft_scale_z);

template <class T>
void scale(int b, int32_t count, T factor, T* vec, int32_t inc) {
  if constexpr (sizeof(T) == 4) {
    kScaleC[b](&count, &factor, vec, &inc);
  } else {
    kScaleZ[b](&count, &factor, vec, &inc);
  }
}

template <class T>
class ComplexScale : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ComplexScale, Precisions);

TYPED_TEST(ComplexScale, NonPositiveCountLeavesVectorUntouched) {
  using T = TypeParam;
  const auto v = exact_product_values<T>(12, 3);
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t count : {0, -1, INT32_MIN}) {
      for (const int32_t inc : {1, -1, 2, 0}) {
        std::vector<T> w = v;
        scale(b, count, exact_product_factor<T>(), w.data(), inc);
        EXPECT_EQ(std::memcmp(w.data(), v.data(), v.size() * sizeof(T)), 0)
            << kBuildNames[b] << " count " << count << " inc " << inc;
      }
    }
  }
}

// Which elements a (count, increment) pair scales: each selected one once, the
// others unchanged; a negative increment selects the same elements as its
// magnitude. A huge increment with count 1 touches element 0 only.
TYPED_TEST(ComplexScale, IncrementSelectsTheElements) {
  using T = TypeParam;
  struct Case {
    int32_t count, inc;
    std::set<int> scaled;
  };
  const Case cases[] = {
      {5, 1, {0, 1, 2, 3, 4}}, {5, -1, {0, 1, 2, 3, 4}}, {3, 2, {0, 2, 4}}, {3, -2, {0, 2, 4}},
      {2, 3, {0, 3}},          {2, -3, {0, 3}},          {6, 1, {0, 1, 2, 3, 4, 5}},
      {1, 7, {0}},             {1, INT32_MAX, {0}},      {1, INT32_MIN, {0}},
  };
  constexpr int kElements = 6;
  const T f = exact_product_factor<T>();
  for (int b = 0; b <= top_build(); ++b) {
    for (const auto& c : cases) {
      bvr_test::canary_buffer<T> buf(2 * kElements);
      const auto v = exact_product_values<T>(2 * kElements, 11);
      std::memcpy(buf.data(), v.data(), v.size() * sizeof(T));
      scale(b, c.count, f, buf.data(), c.inc);
      for (int e = 0; e < kElements; ++e) {
        const bool on = c.scaled.count(e) != 0;
        for (int part = 0; part < 2; ++part) {
          const T x = v[2 * e + part];
          EXPECT_TRUE(same_bits(buf.data()[2 * e + part], on ? rounded_product(x, f) : x))
              << kBuildNames[b] << " count " << c.count << " inc " << c.inc << " element " << e;
        }
      }
      EXPECT_TRUE(buf.guards_intact()) << kBuildNames[b] << " count " << c.count << " inc " << c.inc;
    }
  }
}

// Increment 0 with count 3 multiplies element 0 three times, rounding after
// each product; this value shows the difference from one multiplication by the
// cube of the factor.
TYPED_TEST(ComplexScale, IncrementZeroMultipliesCountTimes) {
  using T = TypeParam;
  const T x = T(1) + std::numeric_limits<T>::epsilon();
  const T f = T(1.5);
  const T once = rounded_product(x, T(f * f * f));
  const T thrice = rounded_product(rounded_product(rounded_product(x, f), f), f);
  ASSERT_FALSE(same_bits(once, thrice));
  for (int b = 0; b <= top_build(); ++b) {
    T v[4] = {x, -x, T(9), T(9)};
    scale(b, 3, f, v, 0);
    EXPECT_TRUE(same_bits(v[0], thrice) && same_bits(v[1], T(-thrice))) << kBuildNames[b];
    EXPECT_EQ(v[2], T(9));
    EXPECT_EQ(v[3], T(9));
  }
}

// The contiguous case at every start alignment of the element type (8 bytes
// past a 16-byte boundary included) and every count up to 20: each value is
// scaled once, the first included, and increments 1 and -1 agree bit for bit.
TYPED_TEST(ComplexScale, ContiguousAtEveryAlignment) {
  using T = TypeParam;
  const T f = exact_product_factor<T>();
  std::vector<int32_t> counts;
  for (int32_t n = 1; n <= 20; ++n) counts.push_back(n);
  for (const int32_t n : {33, 64, 257}) counts.push_back(n);
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t count : counts) {
      for (std::size_t offset = 0; offset < 16; offset += sizeof(T)) {
        const std::size_t reals = 2 * static_cast<std::size_t>(count);
        const auto v = exact_product_values<T>(reals, static_cast<unsigned>(count) + 100);
        bvr_test::canary_buffer<T> fwd(reals, 8, offset), bwd(reals, 8, offset);
        std::memcpy(fwd.data(), v.data(), reals * sizeof(T));
        std::memcpy(bwd.data(), v.data(), reals * sizeof(T));
        scale(b, count, f, fwd.data(), 1);
        scale(b, count, f, bwd.data(), -1);
        for (std::size_t i = 0; i < reals; ++i) {
          ASSERT_TRUE(same_bits(fwd.data()[i], rounded_product(v[i], f)))
              << kBuildNames[b] << " count " << count << " offset " << offset << " real " << i;
        }
        EXPECT_EQ(std::memcmp(fwd.data(), bwd.data(), reals * sizeof(T)), 0)
            << kBuildNames[b] << " count " << count << " offset " << offset;
        EXPECT_TRUE(fwd.guards_intact() && bwd.guards_intact())
            << kBuildNames[b] << " count " << count << " offset " << offset;
      }
    }
  }
}

// A factor of 1 changes no bit: signed zeros, subnormals, extremes, infinities
// and a quiet NaN with a payload, contiguous and strided.
TYPED_TEST(ComplexScale, FactorOneIsIdentity) {
  using T = TypeParam;
  using lim = std::numeric_limits<T>;
  const T special[] = {T(0),          -T(0),         lim::denorm_min(), -lim::denorm_min(), lim::min(),
                       lim::max(),    -lim::max(),   lim::infinity(),   -lim::infinity(),   T(1) / T(3),
                       T(-2.5),       lim::epsilon()};
  std::vector<T> v(std::begin(special), std::end(special));
  T nan = lim::quiet_NaN();
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &nan, sizeof(T));
  bytes[0] ^= 0x5;  // a payload in the low mantissa bits
  std::memcpy(&nan, bytes, sizeof(T));
  v.push_back(nan);
  v.push_back(T(7));
  const int32_t elements = static_cast<int32_t>(v.size() / 2);
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t inc : {1, -1, 2}) {
      std::vector<T> w = v;
      const int32_t count = inc == 2 ? elements / 2 : elements;
      scale(b, count, T(1), w.data(), inc);
      EXPECT_EQ(std::memcmp(w.data(), v.data(), v.size() * sizeof(T)), 0) << kBuildNames[b] << " inc " << inc;
    }
  }
}

}  // namespace
