// The factoriser: the factor lists it writes for the lengths it accepts, the
// lengths it refuses, and the longest lists a 32-bit length can have. Also the
// spec record's second-kind tags as they lie in memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/engine_spec/spec_test_support.h"

namespace {

struct factor_case {
  int32_t n;
  std::vector<int32_t> list;  // empty: no mixed-radix plan
};

std::vector<int32_t> repeat(std::vector<int32_t> head, int32_t value, int count) {
  for (int i = 0; i < count; ++i) head.push_back(value);
  return head;
}

const std::vector<factor_case>& cases() {
  static const std::vector<factor_case> table = {
      {6, {2, 3}},
      {9, {3, 3}},
      {10, {2, 5}},
      {12, {4, 3}},
      {24, {2, 4, 3}},
      {48, {4, 4, 3}},
      {96, {2, 4, 4, 3}},  // one 2 and several 4s: the 2 leads
      {100, {4, 5, 5}},
      {120, {2, 4, 3, 5}},
      {150, {2, 3, 5, 5}},
      {180, {4, 3, 3, 5}},
      {187, {11, 17}},
      {298, {2, 149}},
      {360, {2, 4, 3, 3, 5}},
      {500, {4, 5, 5, 5}},
      {1000, {2, 4, 5, 5, 5}},
      {1001, {7, 11, 13}},
      {149 * 149, {149, 149}},  // the divisor 149 is tried before it passes 150
      {150 * 150, {4, 3, 3, 5, 5, 5, 5}},
      {2 * 3 * 5 * 7 * 11 * 13, {2, 3, 5, 7, 11, 13}},
      {2 * 387420489, repeat({2}, 3, 18)},  // 2 x 3^18: 19 records
      {1162261467, repeat({}, 3, 19)},      // 3^19: 19 records
      {4 * 387420489, repeat({4}, 3, 18)},  // 4 x 3^18
      {3 * (1 << 28), repeat(repeat({}, 4, 14), 3, 1)},     // fourteen 4s, then the 3
      {3 * (1 << 29), repeat(repeat({2}, 4, 14), 3, 1)},    // the 2, fourteen 4s, the 3
      // Refused: odd primes, and lengths with a prime factor above 150.
      {5, {}},
      {7, {}},
      {149, {}},
      {151, {}},
      {2147483647, {}},
      {302, {}},
      {604, {}},
      {151 * 151, {}},  // the trial divisor reaches 151
      {3 * 151, {}},
      {2 * 3 * 157, {}},
  };
  return table;
}

template <class Real>
void check_case(int32_t (*factorize)(bvr::fft_dft_spec_t<Real>*, int32_t), const factor_case& c) {
  SCOPED_TRACE(::testing::Message() << "n = " << c.n << (sizeof(Real) == 4 ? " single" : " double"));
  bvr::fft_dft_spec_t<Real> spec;
  std::memset(&spec, 0, sizeof spec);
  spec.stage_last = -77;  // a failure leaves it alone
  const int32_t result = factorize(&spec, c.n);
  if (c.list.empty()) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(spec.stage_last, -77);
    return;
  }
  ASSERT_EQ(result, 1);
  ASSERT_EQ(spec.stage_last, static_cast<int32_t>(c.list.size()) - 2);
  int64_t product = 1;
  for (std::size_t i = 0; i < c.list.size(); ++i) {
    EXPECT_EQ(spec.stages[i].radix, c.list[i]) << "record " << i;
    product *= spec.stages[i].radix;
    // Only the radix words are written.
    EXPECT_EQ(spec.stages[i].remaining, 0);
    EXPECT_EQ(spec.stages[i].radix_table, nullptr);
  }
  EXPECT_EQ(product, c.n);
  for (std::size_t i = c.list.size(); i < bvr::fft_max_stages; ++i) EXPECT_EQ(spec.stages[i].radix, 0) << i;
}

TEST(DftFactorize, ListsAndRefusalsInBothLayouts) {
  for (const factor_case& c : cases()) {
    check_case<float>(&bvr::fft_dft_factorize_single, c);
    check_case<double>(&bvr::fft_dft_factorize_double, c);
  }
}

// Every list the factoriser accepts satisfies the plan's rules: product n, at
// least two factors, 4s before the odd factors, at most one 2 and only in
// front, odd factors non-decreasing and at most 150; every refusal has a
// prime factor above 150 or is an odd prime.
TEST(DftFactorize, RulesHoldOverARangeOfLengths) {
  auto largest_prime = [](int32_t n) {
    int32_t largest = 1;
    for (int32_t d = 2; d * d <= n; ++d)
      while (n % d == 0) {
        largest = d;
        n /= d;
      }
    return n > 1 ? (n > largest ? n : largest) : largest;
  };
  auto is_prime = [](int32_t n) {
    for (int32_t d = 2; d * d <= n; ++d)
      if (n % d == 0) return false;
    return n > 1;
  };
  for (int32_t n = 5; n < 40000; ++n) {
    if ((n & (n - 1)) == 0) continue;
    bvr::fft_dft_spec_d spec;
    std::memset(&spec, 0, sizeof spec);
    const bool expected = !(n % 2 == 1 && is_prime(n)) && largest_prime(n) <= 150;
    const int32_t result = bvr::fft_dft_factorize_double(&spec, n);
    ASSERT_EQ(result, expected ? 1 : 0) << n;
    if (!expected) continue;
    const int count = spec.stage_last + 2;
    ASSERT_GE(count, 2) << n;
    int64_t product = 1;
    int32_t previous_odd = 0;
    bool odd_seen = false;
    for (int i = 0; i < count; ++i) {
      const int32_t r = spec.stages[i].radix;
      product *= r;
      if (r == 2) {
        EXPECT_EQ(i, 0) << n;
      } else if (r == 4) {
        EXPECT_FALSE(odd_seen) << n;
      } else {
        ASSERT_EQ(r % 2, 1) << n;
        EXPECT_LE(r, 150) << n;
        EXPECT_GE(r, previous_odd) << n;
        previous_odd = r;
        odd_seen = true;
      }
    }
    EXPECT_EQ(product, n);
  }
}

// The second-kind tags, stored as 32-bit words, read "JAMC" and "KAMC" in
// memory order.
TEST(DftSpecRecord, SecondKindTagBytes) {
  const int32_t tags[2] = {bvr::fft_tag_dft_c_b, bvr::fft_tag_dft_z_b};
  const char* texts[2] = {"JAMC", "KAMC"};
  for (int i = 0; i < 2; ++i) {
    bvr::fft_dft_spec_s spec{};
    spec.tag = tags[i];
    EXPECT_EQ(std::memcmp(&spec, texts[i], 4), 0) << texts[i];
  }
}

}  // namespace
