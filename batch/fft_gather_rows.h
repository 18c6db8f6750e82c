// The row scheme shared by every gather and scatter kernel of one build.
//
// Per-build header (include after services/bvr_build.h). Move is a functor
// that copies one element of E bytes, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "batch/fft_move.h"
#include "engine/simd/simd128.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace rows {

// Copies an element of E bytes as E/4 32-bit words: the moves of the kernels
// that promise integer loads and stores only.
template <std::size_t E>
struct words32 {
  static_assert(E % 4 == 0, "whole 32-bit words");
  static void run(void* dst, const void* src) {
    for (std::size_t w = 0; w < E; w += 4) {
      move::bits<4>(static_cast<unsigned char*>(dst) + w, static_cast<const unsigned char*>(src) + w);
    }
  }
};

// Gather (ToBuffer) or scatter of K sequences of n elements of E bytes. The
// user element (t, j) lies t·user_step + j·user_stride bytes from the user
// pointer, the buffer element (t, j) t·row + j·E bytes from the buffer; every
// offset is formed in 64 bits. Four elements of every sequence per step, then
// the rest singly. A gather fills each buffer row four elements at a time; a
// scatter writes the user block element position after element position (t
// ascending within one j), so where user positions coincide the move with
// the largest j wins.
template <int K, std::size_t E, bool ToBuffer, class Move>
inline void move_strided(const void* from, void* to, int64_t user_step, int64_t user_stride, int64_t row,
                         int64_t n) {
  if (n <= 0) return;
  const int64_t n4 = n - n % 4;
  auto one = [&](int64_t t, int64_t j) {
    const int64_t user = t * user_step + j * user_stride;
    const int64_t buf = t * row + j * static_cast<int64_t>(E);
    if constexpr (ToBuffer) {
      Move::run(move::at(to, buf, 1), move::at(from, user, 1));
    } else {
      Move::run(move::at(to, user, 1), move::at(from, buf, 1));
    }
  };
  for (int64_t j = 0; j < n4; j += 4) {
    if constexpr (ToBuffer) {
      for (int64_t t = 0; t < K; ++t) {
        one(t, j);
        one(t, j + 1);
        one(t, j + 2);
        one(t, j + 3);
      }
    } else {
      for (int64_t i = j; i < j + 4; ++i) {
        for (int64_t t = 0; t < K; ++t) one(t, i);
      }
    }
  }
  for (int64_t j = n4; j < n; ++j) {
    for (int64_t t = 0; t < K; ++t) one(t, j);
  }
}

// The interleaved sequences of the complex kernels: user position of (t, j)
// t + j·s elements, buffer position t·N + j.
template <int K, std::size_t E, bool ToBuffer, class Move>
inline void move_block(const void* from, void* to, const int32_t* stride, const int32_t* length) {
  const int64_t s = *stride;
  const int64_t n = *length;
  constexpr int64_t e = static_cast<int64_t>(E);
  move_strided<K, E, ToBuffer, Move>(from, to, e, s * e, n * e, n);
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
