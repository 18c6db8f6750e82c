// The engine's by-value scaling, conjugate copy and complex zero, in every
// build the processor can run.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/fft_vector.h"
#include "engine_util_support.h"
#include "tests/support/oracle.h"

namespace {

using engine_util_test::exact_product_values;
using engine_util_test::kBuildNames;
using engine_util_test::rounded_product;
using engine_util_test::same_bits;
using engine_util_test::top_build;

using scale_s_fn = void(float, float*, int32_t);
using scale_d_fn = void(double, double*, int32_t);
scale_s_fn* const kScaleS[5] = BVR_BUILD_TABLE(fft_scale_vec_s);
scale_d_fn* const kScaleD[5] = BVR_BUILD_TABLE(fft_scale_vec_d);

template <class T>
struct scale_vec_table;
template <>
struct scale_vec_table<float> {
  static scale_s_fn* get(int b) { return kScaleS[b]; }
};
template <>
struct scale_vec_table<double> {
  static scale_d_fn* get(int b) { return kScaleD[b]; }
};

// A double factor of at most 40 bits keeps every product within the x87
// unit's 64 bits, so the -m32 x87 builds round each product once, like the
// SSE2 builds.
template <class T>
T test_factor();
template <>
float test_factor<float>() {
  return 1.1f;
}
template <>
double test_factor<double>() {
  return std::ldexp(std::round(std::ldexp(1.2345678901, 39)), -39);
}

template <class T>
class ScaleVec : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ScaleVec, Precisions);

TYPED_TEST(ScaleVec, NonPositiveCountLeavesVectorUntouched) {
  using T = TypeParam;
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t count : {0, -1, INT32_MIN}) {
      bvr_test::canary_buffer<T> buf(8);
      const auto values = exact_product_values<T>(8, 1);
      std::memcpy(buf.data(), values.data(), 8 * sizeof(T));
      scale_vec_table<T>::get(b)(test_factor<T>(), buf.data(), count);
      EXPECT_EQ(std::memcmp(buf.data(), values.data(), 8 * sizeof(T)), 0) << kBuildNames[b] << " count " << count;
      EXPECT_TRUE(buf.guards_intact());
    }
  }
}

// Every start alignment the element type allows and every count up to 40 (odd
// counts that end off a 16-byte boundary included): each value is multiplied
// exactly once and nothing around the vector changes.
TYPED_TEST(ScaleVec, ScalesEveryValueOnce) {
  using T = TypeParam;
  const T factor = test_factor<T>();
  std::vector<int32_t> counts;
  for (int32_t n = 1; n <= 40; ++n) counts.push_back(n);
  for (const int32_t n : {63, 64, 65, 1001}) counts.push_back(n);
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t count : counts) {
      for (std::size_t offset = 0; offset < 16; offset += sizeof(T)) {
        bvr_test::canary_buffer<T> buf(static_cast<std::size_t>(count), 8, offset);
        const auto values = exact_product_values<T>(static_cast<std::size_t>(count), static_cast<unsigned>(count));
        std::memcpy(buf.data(), values.data(), values.size() * sizeof(T));
        scale_vec_table<T>::get(b)(factor, buf.data(), count);
        for (int32_t i = 0; i < count; ++i) {
          ASSERT_TRUE(same_bits(buf.data()[i], rounded_product(values[i], factor)))
              << kBuildNames[b] << " count " << count << " offset " << offset << " index " << i;
        }
        ASSERT_TRUE(buf.guards_intact()) << kBuildNames[b] << " count " << count << " offset " << offset;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Conjugate copy

using conj_c_fn = void(const float*, float*, int32_t);
using conj_z_fn = void(const double*, double*, int32_t);
conj_c_fn* const kConjC[5] = BVR_BUILD_TABLE(fft_conj_copy_c);
conj_z_fn* const kConjZ[5] = BVR_BUILD_TABLE(fft_conj_copy_z);

template <class T>
struct conj_table;
template <>
struct conj_table<float> {
  static conj_c_fn* get(int b) { return kConjC[b]; }
  // The builds whose copy flips the sign bit (the others subtract from +0).
  static constexpr bool flips[5] = {true, false, false, true, false};
};
template <>
struct conj_table<double> {
  static conj_z_fn* get(int b) { return kConjZ[b]; }
  static constexpr bool flips[5] = {true, true, false, false, false};
};

template <class T>
class ConjCopy : public ::testing::Test {};
TYPED_TEST_SUITE(ConjCopy, Precisions);

// (1, +0) gives (1, -0) in the sign-flipping builds and (1, +0) in the
// subtracting ones; (1, -0) gives (1, +0) in both; the real part is copied bit
// for bit, -0 included.
TYPED_TEST(ConjCopy, SignOfZeroImaginaryPartByBuild) {
  using T = TypeParam;
  const T pz = T(0), nz = -T(0);
  for (int b = 0; b <= top_build(); ++b) {
    const bool flips = conj_table<T>::flips[b];
    struct Case {
      T re, im, want_re, want_im;
    };
    const Case cases[] = {
        {T(1), pz, T(1), flips ? nz : pz},
        {T(1), nz, T(1), pz},
        {nz, T(2), nz, T(-2)},
        {T(3), T(-5), T(3), T(5)},
    };
    for (const auto& c : cases) {
      const T src[2] = {c.re, c.im};
      T dst[2] = {T(7), T(7)};
      conj_table<T>::get(b)(src, dst, 1);
      EXPECT_TRUE(same_bits(dst[0], c.want_re) && same_bits(dst[1], c.want_im))
          << kBuildNames[b] << ": (" << c.re << ", " << c.im << ") gave (" << dst[0] << ", " << dst[1] << ")";
    }
  }
}

// n values are conjugated and nothing beyond them is written (n 0 writes
// nothing); the same in place.
TYPED_TEST(ConjCopy, CopiesExactlyNValues) {
  using T = TypeParam;
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 17}) {
      const auto src = exact_product_values<T>(2 * static_cast<std::size_t>(n) + 2, static_cast<unsigned>(n) + 7);
      bvr_test::canary_buffer<T> dst(2 * static_cast<std::size_t>(n));
      conj_table<T>::get(b)(src.data(), dst.data(), n);
      bvr_test::canary_buffer<T> inplace(2 * static_cast<std::size_t>(n));
      std::memcpy(inplace.data(), src.data(), 2 * static_cast<std::size_t>(n) * sizeof(T));
      conj_table<T>::get(b)(inplace.data(), inplace.data(), n);
      for (int32_t k = 0; k < n; ++k) {
        const T im = src[2 * k + 1];
        const T want_im = conj_table<T>::flips[b] ? -im : T(0) - im;
        EXPECT_TRUE(same_bits(dst.data()[2 * k], src[2 * k]) && same_bits(dst.data()[2 * k + 1], want_im))
            << kBuildNames[b] << " n " << n << " value " << k;
        EXPECT_TRUE(same_bits(inplace.data()[2 * k], src[2 * k]) && same_bits(inplace.data()[2 * k + 1], want_im))
            << kBuildNames[b] << " in place, n " << n << " value " << k;
      }
      EXPECT_TRUE(dst.guards_intact()) << kBuildNames[b] << " n " << n;
      EXPECT_TRUE(inplace.guards_intact()) << kBuildNames[b] << " n " << n;
    }
  }
}

// ---------------------------------------------------------------------------
// Complex zero

using zero_c_fn = void(float*, int32_t);
using zero_z_fn = void(double*, int32_t);
zero_c_fn* const kZeroC[5] = BVR_BUILD_TABLE(fft_zero_c);
zero_z_fn* const kZeroZ[5] = BVR_BUILD_TABLE(fft_zero_z);

template <class T>
class ComplexZero : public ::testing::Test {
 protected:
  static void call(int b, T* v, int32_t n) {
    if constexpr (sizeof(T) == 4) {
      kZeroC[b](v, n);
    } else {
      kZeroZ[b](v, n);
    }
  }
};
TYPED_TEST_SUITE(ComplexZero, Precisions);

// All 2n reals become +0.0 (all bits zero) over -0.0 and NaN patterns, and
// nothing else is written.
TYPED_TEST(ComplexZero, ClearsExactlyTwoNReals) {
  using T = TypeParam;
  for (int b = 0; b <= top_build(); ++b) {
    for (const int32_t n : {0, 1, 2, 3, 5, 8, 9, 17}) {
      for (const std::size_t offset : {std::size_t{0}, sizeof(T)}) {
        const std::size_t reals = 2 * static_cast<std::size_t>(n);
        bvr_test::canary_buffer<T> buf(reals, 8, offset);
        for (std::size_t i = 0; i < reals; ++i) {
          if (i % 2) {
            buf.data()[i] = -T(0);
          } else {
            std::memset(&buf.data()[i], 0xFF, sizeof(T));
          }
        }
        this->call(b, buf.data(), n);
        for (std::size_t i = 0; i < reals; ++i) {
          EXPECT_TRUE(same_bits(buf.data()[i], T(0))) << kBuildNames[b] << " n " << n << " real " << i;
        }
        EXPECT_TRUE(buf.guards_intact()) << kBuildNames[b] << " n " << n;
      }
    }
  }
}

}  // namespace
