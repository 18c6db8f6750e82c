// Helpers shared by the engine utility tests: which builds this processor can
// run, and bit-exact comparisons.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "services/serv_cpu.h"

namespace engine_util_test {

inline constexpr const char* kBuildNames[5] = {"gen", "sse", "sse2", "sse3", "ssse3"};

// Every build the processor can execute (all five on an SSSE3 machine; fewer
// under an emulated older processor). The forced level does not matter: the
// tests call each build directly.
inline int top_build() { return bvr::serv_cpu_level_from_cpuid(); }

template <class T>
bool same_bits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The product rounded once to T (the store through volatile drops any excess
// precision of the x87 unit).
template <class T>
T rounded_product(T a, T b) {
  volatile T r = a * b;
  return r;
}

// Values of at most 24 significant bits from a fixed seed and a factor of at
// most 24 (single) or 40 (double) bits: every product fits the x87 unit's 64
// bits, so it is rounded once on every target and all builds of a scaling
// routine must give the same bits.
template <class T>
std::vector<T> exact_product_values(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(-4.0f, 4.0f);
  std::vector<T> v(n);
  for (auto& x : v) x = static_cast<T>(dist(gen));
  return v;
}
template <class T>
T exact_product_factor() {
  if constexpr (sizeof(T) == 4) {
    return 1.1f;
  } else {
    return std::ldexp(std::round(std::ldexp(0.7654321987, 40)), -40);
  }
}

}  // namespace engine_util_test
