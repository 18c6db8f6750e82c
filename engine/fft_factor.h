// Factorisation of a transform length into the radices of a mixed-radix plan.
//
// The factoriser decides whether a mixed-radix plan exists for a length n and,
// when it does, writes the factor list into the spec's factor records, where
// the mixed-radix plan builder takes it over:
//   - as many 4s as divide n; a remaining single 2 goes first in the list,
//     the 4s follow it;
//   - then the odd prime factors in non-decreasing order, each as often as it
//     divides n, the largest stored last.
// It succeeds (result 1) exactly when n is composite and every prime factor is
// at most 150; then the records 0 .. stage_last + 1 hold the list (at least
// two factors, at most 19 for a 32-bit length) and only their `radix` words
// and `stage_last` are written. On failure (result 0: n an odd prime, or a
// prime factor above 150) the records may hold partial radix words and
// stage_last is untouched; nothing reads them then.
//
// Callers pass n >= 5 that is not a power of two. One copy serves every build.
#pragma once

#include <cstdint>

#include "records/fft_spec.h"

namespace bvr {

// The largest prime a mixed-radix stage handles.
inline constexpr int32_t fft_factor_max_prime = 150;

int32_t fft_dft_factorize_single(fft_dft_spec_s* spec, int32_t n);
int32_t fft_dft_factorize_double(fft_dft_spec_d* spec, int32_t n);

}  // namespace bvr
