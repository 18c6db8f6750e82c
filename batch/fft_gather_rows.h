// The row scheme shared by every gather and scatter kernel of one build.
//
// Per-build header (include after services/bvr_build.h). Move is a functor
// that copies one complex value of E bytes, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "batch/fft_move.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace rows {

// Gather (ToBuffer) or scatter of K sequences: four rows per step, then the
// last rows singly. User position of (t, j): t + j·s; buffer position t·N + j.
template <int K, std::size_t E, bool ToBuffer, class Move>
inline void move_block(const void* from, void* to, const int32_t* stride, const int32_t* length) {
  const int64_t s = *stride;
  const int64_t n = *length;
  if (n <= 0) return;
  const int64_t n4 = n - n % 4;
  auto user_at = [&](int64_t t, int64_t j) { return t + j * s; };
  auto buf_at = [&](int64_t t, int64_t j) { return t * n + j; };
  auto one = [&](int64_t t, int64_t j) {
    if constexpr (ToBuffer) {
      Move::run(move::at(to, buf_at(t, j), E), move::at(from, user_at(t, j), E));
    } else {
      Move::run(move::at(to, user_at(t, j), E), move::at(from, buf_at(t, j), E));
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

}  // namespace rows

BVR_END
