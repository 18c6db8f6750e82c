// Helpers of the batching tests: byte-exact arrays with guard zones, random
// bit patterns that include signalling NaNs, and the builds this processor can
// run.
#pragma once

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

}  // namespace batch_test
