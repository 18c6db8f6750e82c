// Helpers of the batching tests: byte-exact arrays with guard zones, random
// bit patterns that include signalling NaNs, and the builds this processor can
// run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "services/serv_cpu.h"

namespace batch_test {

// Highest build level this processor runs; tests call builds 0..top_level().
inline int top_level() { return bvr::serv_cpu_level_from_cpuid(); }

// Elements of E bytes in one array with `guard` elements of slack on both
// sides and a byte offset from a 64-byte boundary; everything starts with
// random bits (signalling NaN patterns included) so that any stray or
// missing write shows.
class byte_array {
 public:
  byte_array(std::size_t elements, std::size_t elem_bytes, std::size_t byte_offset, unsigned seed,
             std::size_t guard = 8)
      : e_(elem_bytes), guard_(guard), count_(elements) {
    bytes_.resize((elements + 2 * guard) * elem_bytes + 128);
    std::mt19937 gen(seed);
    for (auto& b : bytes_) b = static_cast<unsigned char>(gen());
    // A few signalling NaN patterns (float 0x7f800001, double 0x7ff0000000000001).
    for (std::size_t i = 0; i + 8 <= bytes_.size(); i += 40) {
      const uint32_t f = 0x7f800001u;
      std::memcpy(&bytes_[i], &f, 4);
      const uint64_t d = 0x7ff0000000000001ull;
      if (i + 16 <= bytes_.size()) std::memcpy(&bytes_[i + 8], &d, 8);
    }
    const auto base = reinterpret_cast<uintptr_t>(bytes_.data());
    start_ = ((base + 63) & ~uintptr_t{63}) - base + byte_offset;
  }
  // Address of element i (may be negative down to -guard).
  unsigned char* elem(std::ptrdiff_t i) { return bytes_.data() + start_ + (static_cast<std::ptrdiff_t>(guard_) + i) * static_cast<std::ptrdiff_t>(e_); }
  const std::vector<unsigned char>& raw() const { return bytes_; }
  std::vector<unsigned char>& raw() { return bytes_; }
  std::size_t elem_bytes() const { return e_; }

 private:
  std::size_t e_, guard_, count_;
  std::vector<unsigned char> bytes_;
  std::size_t start_ = 0;
};

// Floats in two dimensions: element (a, b) at a·step_a + b·step_b floats from
// base(), for a < count_a and b < count_b and steps of either sign, inside a
// random-filled byte_array that holds exactly their span.
class strided_floats {
 public:
  strided_floats(int64_t count_a, int64_t step_a, int64_t count_b, int64_t step_b, unsigned seed,
                 std::size_t byte_offset = 0)
      : step_a_(step_a), step_b_(step_b), store(1, 4, byte_offset, seed) {
    int64_t lo = 0, hi = 1;
    for (const int64_t a : {int64_t{0}, count_a - 1}) {
      for (const int64_t b : {int64_t{0}, count_b - 1}) {
        lo = std::min(lo, a * step_a + b * step_b);
        hi = std::max(hi, a * step_a + b * step_b + 1);
      }
    }
    store = byte_array(static_cast<std::size_t>(hi - lo), 4, byte_offset, seed);
    origin_ = -lo;
  }
  float* base() { return reinterpret_cast<float*>(store.elem(origin_)); }
  float& at(int64_t a, int64_t b) { return base()[a * step_a_ + b * step_b_]; }
  // Byte index of element (a, b) within store.raw().
  std::ptrdiff_t byte_of(int64_t a, int64_t b) {
    return reinterpret_cast<unsigned char*>(&at(a, b)) - store.raw().data();
  }

 private:
  int64_t step_a_, step_b_, origin_ = 0;

 public:
  byte_array store;
};

}  // namespace batch_test
