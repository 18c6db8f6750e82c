// Helpers shared by the engine utility tests: which builds this processor can
// run, and bit-exact comparisons.
#pragma once

#include <cstdint>
#include <cstring>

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

}  // namespace engine_util_test
