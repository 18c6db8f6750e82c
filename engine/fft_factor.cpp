// Factorisation of a transform length (see fft_factor.h).
#include "engine/fft_factor.h"

namespace bvr {

namespace {

template <class Real>
int32_t factorize(fft_dft_spec_t<Real>* spec, int32_t n) {
  // A length of 0 or below has no factor list (and would never leave the loop
  // of fours).
  if (n <= 0) return 0;
  fft_factor_rec* const rec = spec->stages;
  int32_t count = 0;

  // Store one radix; a list longer than the records is no plan. (A 32-bit
  // length has at most 19 factors, so this never refuses one.)
  auto store = [&](int32_t radix) {
    if (count >= fft_max_stages) return false;
    rec[count++].radix = radix;
    return true;
  };

  while (n % 4 == 0) {
    if (!store(4)) return 0;
    n /= 4;
  }
  if (n % 2 == 0) {
    // One factor 2 is left: the list gets one more 4 at its end and record 0
    // becomes the 2, so the 2 leads and the 4s follow it.
    if (!store(4)) return 0;
    n /= 2;
    rec[0].radix = 2;
  }
  if (n >= 9) {
    int32_t d = 3;
    do {
      if (n % d == 0) {
        if (!store(d)) return 0;
        n /= d;
      } else {
        d += 2;
        if (d > fft_factor_max_prime) return 0;
      }
    } while (n >= d * d);
  }
  // Nothing split off (n an odd prime), or a prime cofactor too large.
  if (count == 0 || n > fft_factor_max_prime) return 0;
  if (count >= fft_max_stages) return 0;
  spec->stage_last = count - 1;
  rec[count].radix = n;
  return 1;
}

}  // namespace

int32_t fft_dft_factorize_single(fft_dft_spec_s* spec, int32_t n) { return factorize(spec, n); }
int32_t fft_dft_factorize_double(fft_dft_spec_d* spec, int32_t n) { return factorize(spec, n); }

}  // namespace bvr
