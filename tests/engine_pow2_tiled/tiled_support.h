// Helpers of the tiled bit-reversal tests: the three builds' tiled routines
// side by side, element patterns, the index-formula reference and the split
// bit-reversal table.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/pow2/pow2_bitrev_tiled.h"
#include "engine/pow2/pow2_level_tables.h"
#include "services/builds/traits_sse2.h"
#include "services/builds/traits_sse3.h"
#include "services/builds/traits_ssse3.h"
#include "services/serv_cpu.h"
#include "tests/support/oracle.h"

namespace tiled_test {

// The builds that this processor can execute, whatever level the process was
// forced to: the tests call each build directly.
inline int top_build() { return bvr::serv_cpu_level_from_cpuid(); }

template <class Real>
using inplace_fn = void (*)(Real*, int32_t, const int32_t*, void*);
template <class Real>
using copy_fn = void (*)(const Real*, Real*, int32_t, const int32_t*, void*);
template <class Real>
using tile_perm_fn = void (*)(Real*, int32_t, const int32_t*);

// One build's routines of one precision; a null copy form is one the build
// does not have (SSE3 single precision).
template <class Real>
struct tiled_build {
  const char* name;
  int level;
  int32_t tile_bits;
  int32_t tiled_from;  // first order at which the build's driver tiles
  inplace_fn<Real> fwd, inv;
  copy_fn<Real> copy_fwd, copy_inv;
  tile_perm_fn<Real> tile_perm;
};

inline const tiled_build<float> kSingle[] = {
    {"sse2", 2, bvr::sse2::build_traits::pow2_tile_bits_c, bvr::sse2::build_traits::pow2_tiled_from_c,
     &bvr::sse2::fft_bitrev_tiled_c_sse2, &bvr::sse2::fft_bitrev_tiled_inv_c_sse2,
     &bvr::sse2::fft_bitrev_tiled_copy_c_sse2, &bvr::sse2::fft_bitrev_tiled_copy_inv_c_sse2,
     &bvr::sse2::fft_tile_bitrev_c_sse2},
    {"sse3", 3, bvr::sse3::build_traits::pow2_tile_bits_c, bvr::sse3::build_traits::pow2_tiled_from_c,
     &bvr::sse3::fft_bitrev_tiled_c_sse3, &bvr::sse3::fft_bitrev_tiled_inv_c_sse3, nullptr, nullptr,
     &bvr::sse3::fft_tile_bitrev_c_sse3},
    {"ssse3", 4, bvr::ssse3::build_traits::pow2_tile_bits_c, bvr::ssse3::build_traits::pow2_tiled_from_c,
     &bvr::ssse3::fft_bitrev_tiled_c_ssse3, &bvr::ssse3::fft_bitrev_tiled_inv_c_ssse3,
     &bvr::ssse3::fft_bitrev_tiled_copy_c_ssse3, &bvr::ssse3::fft_bitrev_tiled_copy_inv_c_ssse3,
     &bvr::ssse3::fft_tile_bitrev_c_ssse3},
};

inline const tiled_build<double> kDouble[] = {
    {"sse2", 2, bvr::sse2::build_traits::pow2_tile_bits_z, bvr::sse2::build_traits::pow2_tiled_from_z,
     &bvr::sse2::fft_bitrev_tiled_z_sse2, &bvr::sse2::fft_bitrev_tiled_inv_z_sse2,
     &bvr::sse2::fft_bitrev_tiled_copy_z_sse2, &bvr::sse2::fft_bitrev_tiled_copy_inv_z_sse2,
     &bvr::sse2::fft_tile_bitrev_z_sse2},
    {"sse3", 3, bvr::sse3::build_traits::pow2_tile_bits_z, bvr::sse3::build_traits::pow2_tiled_from_z,
     &bvr::sse3::fft_bitrev_tiled_z_sse3, &bvr::sse3::fft_bitrev_tiled_inv_z_sse3,
     &bvr::sse3::fft_bitrev_tiled_copy_z_sse3, &bvr::sse3::fft_bitrev_tiled_copy_inv_z_sse3,
     &bvr::sse3::fft_tile_bitrev_z_sse3},
    {"ssse3", 4, bvr::ssse3::build_traits::pow2_tile_bits_z, bvr::ssse3::build_traits::pow2_tiled_from_z,
     &bvr::ssse3::fft_bitrev_tiled_z_ssse3, &bvr::ssse3::fft_bitrev_tiled_inv_z_ssse3,
     &bvr::ssse3::fft_bitrev_tiled_copy_z_ssse3, &bvr::ssse3::fft_bitrev_tiled_copy_inv_z_ssse3,
     &bvr::ssse3::fft_tile_bitrev_z_ssse3},
};

template <class Real>
inline const auto& builds();
template <>
inline const auto& builds<float>() {
  return kSingle;
}
template <>
inline const auto& builds<double>() {
  return kDouble;
}

inline const char* precision_name(float) { return "single"; }
inline const char* precision_name(double) { return "double"; }

// Element k gets a pattern that names it: real part k (exact below 2^24 in
// single precision), imaginary part a second, different value.
template <class Real>
void fill_pattern(Real* a, int64_t n) {
  for (int64_t k = 0; k < n; ++k) {
    a[2 * k] = static_cast<Real>(k);
    a[2 * k + 1] = -static_cast<Real>(k & 0xFFFF) - Real(0.5);
  }
}

// out[k] = in[rev_L(k)], walking rev_L(k) with a bit-reversed counter.
template <class Real>
std::vector<Real> reversed(const Real* in, int order) {
  const int64_t n = int64_t{1} << order;
  std::vector<Real> out(static_cast<std::size_t>(2 * n));
  int64_t j = 0;
  for (int64_t k = 0; k < n; ++k) {
    out[2 * k] = in[2 * j];
    out[2 * k + 1] = in[2 * j + 1];
    // Add one at the top bit of j, carrying downwards.
    int64_t bit = n >> 1;
    while (bit > 0 && (j & bit) != 0) {
      j ^= bit;
      bit >>= 1;
    }
    j |= bit;
  }
  return out;
}

// Success when the n elements of got equal those of want bit for bit;
// otherwise names the first element that differs.
template <class Real>
::testing::AssertionResult same_elements(const Real* got, const Real* want, int64_t n) {
  if (std::memcmp(got, want, static_cast<std::size_t>(2 * n) * sizeof(Real)) == 0)
    return ::testing::AssertionSuccess();
  for (int64_t k = 0; k < n; ++k) {
    if (std::memcmp(got + 2 * k, want + 2 * k, 2 * sizeof(Real)) != 0)
      return ::testing::AssertionFailure() << "element " << k << " is (" << got[2 * k] << ", " << got[2 * k + 1]
                                           << "), expected (" << want[2 * k] << ", " << want[2 * k + 1] << ")";
  }
  return ::testing::AssertionFailure() << "bytes differ";
}

// The split bit-reversal table of `order` for tiles of 2^tile_bits per side,
// from the engine's builder: partner words, then the in-tile pair table.
inline std::vector<int32_t> split_table(int order, int tile_bits) {
  const int64_t tiles = order >= 2 * tile_bits ? int64_t{1} << (order - 2 * tile_bits) : 0;
  // Room for the builder's rounding of the end to 32 bytes.
  std::vector<int32_t> table(static_cast<std::size_t>(tiles + (int64_t{1} << (2 * tile_bits - 2)) + 1 + 16), -1);
  bvr::fft_bitrev_table_split_sse3(order, tile_bits, table.data());
  return table;
}

// A 16-byte aligned work buffer of exactly `bytes` bytes between guards.
inline bvr_test::canary_buffer<unsigned char> work_buffer(int32_t bytes) {
  return bvr_test::canary_buffer<unsigned char>(static_cast<std::size_t>(bytes), 64);
}

}  // namespace tiled_test
