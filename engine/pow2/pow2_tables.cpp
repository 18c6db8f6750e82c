// Per-build table builders of the power-of-two specs: the quarter-wave sine
// table of a split order and the radix-4 twiddle table in the build's layout.
#include "engine/pow2/pow2_tables.h"

#include <cmath>

#include "engine/pow2/pow2_twiddle_rule.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

// Quarter-wave sine table of order m: the first eighth from the sine, the
// second from the cosine, so that no argument exceeds pi/4 and the last entry
// is cos(0) = 1 exactly.
template <class Real>
void* sine_table(int32_t m, Real* out) {
  const int64_t n = int64_t{1} << m;
  const int64_t q = n / 4;
  const double step = 6.283185307179586 / static_cast<double>(n);
  for (int64_t k = 0; k <= n / 8; ++k) out[k] = static_cast<Real>(std::sin(static_cast<double>(k) * step));
  for (int64_t k = n / 8 + 1; k <= q; ++k)
    out[k] = static_cast<Real>(std::cos(static_cast<double>(q - k) * step));
  return pow2_align32(out + q + 1);
}

// One grouped radix-4 level of size d = 2^i with `lanes` lanes: d/(4 lanes)
// groups of six vectors (re w^k, im w^k, re w^2k, im w^2k, re w^3k, im w^3k),
// lane j of group g holding k = g lanes + j. Returns the end of the level.
template <class Real>
Real* grouped_level(int32_t i, int32_t lanes, const Real* sine, int32_t sine_order, Real* out) {
  const int64_t quarter = (int64_t{1} << i) / 4;
  for (int64_t g = 0; g < quarter / lanes; ++g) {
    for (int32_t j = 0; j < lanes; ++j) {
      const int64_t k = g * lanes + j;
      for (int32_t p = 0; p < 3; ++p)
        pow2_twiddle_pair(sine, sine_order, i, (p + 1) * k, out[(2 * p) * lanes + j], out[(2 * p + 1) * lanes + j]);
    }
    out += 6 * lanes;
  }
  return out;
}

// Radix-2 level of size n = 2^m (four lanes): n/8 groups of the four real parts
// of w^k, then their four imaginary parts, k = 4g .. 4g + 3.
template <class Real>
Real* radix2_level(int32_t m, const Real* sine, int32_t sine_order, Real* out) {
  const int64_t half = (int64_t{1} << m) / 2;
  for (int64_t g = 0; g < half / 4; ++g) {
    for (int32_t j = 0; j < 4; ++j) pow2_twiddle_pair(sine, sine_order, m, 4 * g + j, out[j], out[4 + j]);
    out += 8;
  }
  return out;
}

// k-major table of order m: records k = 0 .. n/4, each (w^k, w^2k, w^3k) as
// interleaved pairs.
template <class Real>
void* kmajor_table(int32_t m, const Real* sine, int32_t sine_order, Real* out) {
  const int64_t q = (int64_t{1} << m) / 4;
  for (int64_t k = 0; k <= q; ++k)
    for (int32_t p = 0; p < 3; ++p) pow2_twiddle_pair(sine, sine_order, m, (p + 1) * k, out[6 * k + 2 * p], out[6 * k + 2 * p + 1]);
  return pow2_align32(out + 6 * (q + 1));
}

// Grouped table of order m: the levels 2^first, 2^(first+2), ... up to 2^m.
template <class Real>
void* grouped_table(int32_t m, int32_t lanes, const Real* sine, int32_t sine_order, Real* out) {
  if (m <= 3) return out;
  Real* p = out;
  for (int32_t i = (m % 2 == 0) ? 4 : 5; i <= m; i += 2) p = grouped_level(i, lanes, sine, sine_order, p);
  (void)p;
  return pow2_align32(out + 2 * (int64_t{1} << m));
}

}  // namespace

void* BVR_SFX(fft_sine_table_c)(int32_t m, float* out) { return sine_table(m, out); }
void* BVR_SFX(fft_sine_table_z)(int32_t m, double* out) { return sine_table(m, out); }

void* BVR_SFX(fft_twiddles_radix4_c)(int32_t m, const float* sine, int32_t sine_order, float* out) {
  if constexpr (traits::pow2_twiddles_kmajor_c) {
    return kmajor_table(m, sine, sine_order, out);
  } else if constexpr (traits::pow2_radix2_last_c) {
    // Levels 16, 64, ... up to 4^floor(m/2), then for odd m the radix-2 level.
    if (m <= 3) return out;
    float* p = out;
    for (int32_t i = 4; i <= m; i += 2) p = grouped_level(i, 4, sine, sine_order, p);
    if (m % 2 != 0) p = radix2_level(m, sine, sine_order, p);
    return pow2_align32(out + 2 * (int64_t{1} << m));
  } else {
    return grouped_table(m, 4, sine, sine_order, out);
  }
}

void* BVR_SFX(fft_twiddles_radix4_z)(int32_t m, const double* sine, int32_t sine_order, double* out) {
  if constexpr (traits::pow2_twiddles_kmajor_z) {
    return kmajor_table(m, sine, sine_order, out);
  } else {
    return grouped_table(m, 2, sine, sine_order, out);
  }
}

BVR_END
