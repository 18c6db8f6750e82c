// The row scheme shared by every gather and scatter kernel of one build.
//
// Per-build header (include after services/bvr_build.h). Move is a functor
// that copies one value of E bytes, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "batch/fft_move.h"
#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace rows {

// The row scheme in byte offsets: value (t, j) stands at t·user_col +
// j·user_row bytes on the user side and at t·buf_col + j·E bytes in the
// buffer; four rows per step, then the last rows singly. Offsets are formed
// in 64 bits.
template <int K, std::size_t E, bool ToBuffer, class Move>
inline void move_rows(const void* from, void* to, int64_t n, int64_t user_col, int64_t user_row, int64_t buf_col) {
  if (n <= 0) return;
  const int64_t n4 = n - n % 4;
  auto one = [&](int64_t t, int64_t j) {
    const int64_t user = t * user_col + j * user_row;
    const int64_t buf = t * buf_col + j * static_cast<int64_t>(E);
    if constexpr (ToBuffer) {
      Move::run(move::at(to, buf, 1), move::at(from, user, 1));
    } else {
      Move::run(move::at(to, user, 1), move::at(from, buf, 1));
    }
  };
  for (int64_t j = 0; j < n4; j += 4) {
    for (int64_t t = 0; t < K; ++t) {
      one(t, j);
      one(t, j + 1);
      one(t, j + 2);
      one(t, j + 3);
    }
  }
  for (int64_t j = n4; j < n; ++j) {
    for (int64_t t = 0; t < K; ++t) one(t, j);
  }
}

// Gather (ToBuffer) or scatter of K interleaved sequences of E-byte values:
// user position t + j·s, buffer position t·N + j.
template <int K, std::size_t E, bool ToBuffer, class Move>
inline void move_block(const void* from, void* to, const int32_t* stride, const int32_t* length) {
  const int64_t s = *stride;
  const int64_t n = *length;
  constexpr int64_t e = static_cast<int64_t>(E);
  move_rows<K, E, ToBuffer, Move>(from, to, n, e, s * e, n * e);
}

// One double, bit for bit: an 8-byte SIMD move where the build has SSE2,
// else an integer copy (the x87 unit would quiet a signalling NaN).
struct move_d {
  static void run(void* dst, const void* src) {
#if BVR_HAS_SSE2
    simd::store_lo(static_cast<double*>(dst), simd::load_lo(static_cast<const double*>(src)));
#else
    move::bits<8>(dst, src);
#endif
  }
};

// A complex double as two doubles moved one at a time.
struct move_d_pair {
  static void run(void* dst, const void* src) {
    move_d::run(dst, src);
    move_d::run(static_cast<unsigned char*>(dst) + 8, static_cast<const unsigned char*>(src) + 8);
  }
};

}  // namespace rows

BVR_END
