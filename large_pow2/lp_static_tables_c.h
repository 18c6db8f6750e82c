// Static twiddle tables of the single-precision whole-vector and 1024-point
// kernels of the SSE to SSSE3 builds: initialised constant data, generated
// by the compiler from their definitions (lp_static_tables_c.cpp), one copy
// per build, every table on a 16-byte boundary.
//
// Two list forms build them (w_N = exp(-2 pi i / N), every value the exact
// one rounded once to single precision, exact zeros +0.0):
// - R(N), N >= 16, the radix-4 records: N/16 blocks of three records
//   p = 1, 2, 3, record (t, p) holding cos(2 pi pk/N) for k = 4t .. 4t + 3,
//   then -sin(2 pi pk/N) for the same k; 3N/2 floats.
// - Q(N), N >= 32, the quarter list: N/16 groups, group t holding
//   cos(2 pi k/N) for k = 4t .. 4t + 3, then -sin(2 pi k/N); N/2 floats.
// The w8 tail is the pairs (cos, -sin) of w_8^0, w_8^1, w_8^0, w_8^2, w_8^0,
// w_8^3 (the sine of 0 negated, -0.0), then sqrt(1/2). The lane mask is three
// zero words and the sign bit: exclusive-or with it negates lane 3.
//
// The tables, levels back to back:
//   fft_fwd_small_twiddles_c         R(4096), R(1024), R(256), R(64), R(16)
//   fft_fwd_small_radix2_twiddles_c  Q(2048), Q(512), Q(128), Q(32), the w8
//                                    tail, three zero floats
//   fft_rising_twiddles_c            R(16), R(64), R(256), R(1024), R(4096),
//                                    then the radix-2 table above
//   fft_block1024_twiddles_c         R(1024), R(512), ..., R(16), the first
//                                    12 floats of the w8 tail (12240 bytes),
//                                    then the lane mask (SSE2, SSE3, SSSE3)
// The SSE build has only the 1024-point table, without the lane mask: the
// same 12240 bytes. Each build keeps one copy of each table, which all the
// build's readers share.
//
// The offsets below (in floats, indexed by log2 N, -1 where a table has no
// such level) are constant data; the header holds no code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace bvr {
namespace lp_tables_c {

inline constexpr ptrdiff_t kLevels = 13;  // log2 N = 0 .. 12
using level_offsets = std::array<int32_t, kLevels>;

consteval ptrdiff_t records_floats(int log2n) { return ptrdiff_t{3} << (log2n - 1); }
consteval ptrdiff_t quarter_floats(int log2n) { return ptrdiff_t{1} << (log2n - 1); }

// Offsets of the levels from..to (log2 N, stepping by step) laid back to
// back from `start`, each records_floats or quarter_floats long.
consteval level_offsets offsets(int from, int to, int step, bool records, int32_t start = 0) {
  level_offsets at{};
  for (int32_t& a : at) a = -1;
  int32_t pos = start;
  for (int j = from; step > 0 ? j <= to : j >= to; j += step) {
    at[j] = pos;
    pos += static_cast<int32_t>(records ? records_floats(j) : quarter_floats(j));
  }
  return at;
}

inline constexpr level_offsets fwd_small_records = offsets(12, 4, -2, true);
inline constexpr ptrdiff_t kFwdSmallFloats = 8184;
inline constexpr level_offsets radix2_quarters = offsets(11, 5, -2, false);
inline constexpr ptrdiff_t kRadix2TailAt = 1360;
inline constexpr ptrdiff_t kW8TailFloats = 13;
inline constexpr ptrdiff_t kRadix2Floats = kRadix2TailAt + kW8TailFloats + 3;
inline constexpr level_offsets rising_records = offsets(4, 12, 2, true);
inline constexpr ptrdiff_t kRisingRadix2At = 8184;
inline constexpr level_offsets rising_quarters = offsets(11, 5, -2, false, kRisingRadix2At);
inline constexpr ptrdiff_t kRisingFloats = kRisingRadix2At + kRadix2Floats;
inline constexpr level_offsets block1024_records = offsets(10, 4, -1, true);
inline constexpr ptrdiff_t kBlock1024TailAt = 3048;
inline constexpr ptrdiff_t kBlock1024SseFloats = kBlock1024TailAt + 12;  // 12240 bytes
inline constexpr ptrdiff_t kBlock1024Floats = kBlock1024SseFloats + 4;  // and the lane mask

static_assert(fwd_small_records[4] + records_floats(4) == kFwdSmallFloats);
static_assert(radix2_quarters[5] + quarter_floats(5) == kRadix2TailAt);
static_assert(rising_records[12] + records_floats(12) == kRisingRadix2At);
static_assert(block1024_records[4] + records_floats(4) == kBlock1024TailAt);

}  // namespace lp_tables_c

namespace sse {
extern const std::array<float, lp_tables_c::kBlock1024SseFloats> fft_block1024_twiddles_c_sse;
}
#define BVR_LP_TABLES_C_DECLARE(ns)                                                                      \
  namespace ns {                                                                                         \
  extern const std::array<float, lp_tables_c::kFwdSmallFloats> fft_fwd_small_twiddles_c_##ns;           \
  extern const std::array<float, lp_tables_c::kRadix2Floats> fft_fwd_small_radix2_twiddles_c_##ns;      \
  extern const std::array<float, lp_tables_c::kRisingFloats> fft_rising_twiddles_c_##ns;                \
  extern const std::array<float, lp_tables_c::kBlock1024Floats> fft_block1024_twiddles_c_##ns;          \
  }
BVR_LP_TABLES_C_DECLARE(sse2)
BVR_LP_TABLES_C_DECLARE(sse3)
BVR_LP_TABLES_C_DECLARE(ssse3)
#undef BVR_LP_TABLES_C_DECLARE

}  // namespace bvr
