// The static twiddle tables of the single-precision whole-vector and
// 1024-point kernels (layouts in lp_static_tables_c.h), generated at compile
// time from their definitions with the compile-time roots of unity: constant
// data of each build, never written. The file is compiled with every build;
// the SSE build has the 1024-point table, the SSE2, SSE3 and SSSE3 builds all
// four tables.
#include "large_pow2/lp_static_tables_c.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/pow2/lp_const_roots.h"
#include "services/bvr_build.h"

#if BVR_HAS_SSE
BVR_BEGIN

namespace {

namespace tc = lp_tables_c;

// Appends the lists of a table in order.
template <std::size_t Count>
struct table_writer {
  std::array<float, Count> t{};
  std::size_t at = 0;

  // Every level of every table divides 4096.
  lp_roots::octant_roots<4096> roots{};

  constexpr void put(float v) { t[at++] = v; }
  // cos and -sin of 2 pi e / N for e = step k, k = 4g .. 4g + 3.
  constexpr void group(int64_t g, int64_t step, int64_t size) {
    lp_roots::cos_sin w[4];
    for (int64_t l = 0; l < 4; ++l) w[l] = roots(step * (4 * g + l), size);
    for (const lp_roots::cos_sin& v : w) put(lp_roots::stored_re<float>(v));
    for (const lp_roots::cos_sin& v : w) put(lp_roots::stored_im<float>(v));
  }
  constexpr void records(int64_t size) {
    for (int64_t g = 0; g < size / 16; ++g)
      for (int64_t p = 1; p <= 3; ++p) group(g, p, size);
  }
  constexpr void quarter(int64_t size) {
    for (int64_t g = 0; g < size / 16; ++g) group(g, 1, size);
  }
  // The w8 tail's first `count` floats (the sine of 0 keeps its sign: -0.0).
  constexpr void w8_tail(std::size_t count) {
    const int64_t powers[6] = {0, 1, 0, 2, 0, 3};
    float tail[tc::kW8TailFloats] = {};
    for (int i = 0; i < 6; ++i) {
      const lp_roots::cos_sin r = roots(powers[i], 8);
      tail[2 * i] = static_cast<float>(r.c);
      tail[2 * i + 1] = static_cast<float>(-r.s);
    }
    tail[12] = lp_roots::stored_re<float>(roots(1, 8));
    for (std::size_t i = 0; i < count; ++i) put(tail[i]);
  }
  // Q(2048), Q(512), Q(128), Q(32), the w8 tail and three zeros.
  constexpr void radix2_lists() {
    for (int64_t size = 2048; size >= 32; size /= 4) quarter(size);
    w8_tail(tc::kW8TailFloats);
    for (int i = 0; i < 3; ++i) put(0.0f);
  }
  // R(1024) .. R(16) and the w8 tail's first 12 floats.
  constexpr void block1024() {
    for (int64_t size = 1024; size >= 16; size /= 2) records(size);
    w8_tail(12);
  }
  constexpr std::array<float, Count> done() const {
    if (at != Count) throw "table size";  // not a constant expression: a compile error
    return t;
  }
};

#if BVR_BUILD_IS_SSE
constexpr auto block1024_table = [] {
  table_writer<tc::kBlock1024SseFloats> w;
  w.block1024();
  return w.done();
};
#else
constexpr auto block1024_table = [] {
  table_writer<tc::kBlock1024Floats> w;
  w.block1024();
  for (int i = 0; i < 3; ++i) w.put(0.0f);
  w.put(std::bit_cast<float>(0x80000000u));
  return w.done();
};
constexpr auto fwd_small_table = [] {
  table_writer<tc::kFwdSmallFloats> w;
  for (int64_t size = 4096; size >= 16; size /= 4) w.records(size);
  return w.done();
};
constexpr auto radix2_table = [] {
  table_writer<tc::kRadix2Floats> w;
  w.radix2_lists();
  return w.done();
};
constexpr auto rising_table = [] {
  table_writer<tc::kRisingFloats> w;
  for (int64_t size = 16; size <= 4096; size *= 4) w.records(size);
  w.radix2_lists();
  return w.done();
};
#endif

}  // namespace

#if BVR_BUILD_IS_SSE
alignas(16) constexpr std::array<float, tc::kBlock1024SseFloats> BVR_SFX(fft_block1024_twiddles_c) = block1024_table();
#else
alignas(16) constexpr std::array<float, tc::kBlock1024Floats> BVR_SFX(fft_block1024_twiddles_c) = block1024_table();
alignas(16) constexpr std::array<float, tc::kFwdSmallFloats> BVR_SFX(fft_fwd_small_twiddles_c) = fwd_small_table();
alignas(16) constexpr std::array<float, tc::kRadix2Floats> BVR_SFX(fft_fwd_small_radix2_twiddles_c) =
    radix2_table();
alignas(16) constexpr std::array<float, tc::kRisingFloats> BVR_SFX(fft_rising_twiddles_c) = rising_table();
#endif

BVR_END
#endif
