// Pair-split to interleaved fix-up of the double-precision ordered drivers of
// the SSE2, SSE3 and SSSE3 builds (one copy for the three builds).
#include <cstddef>
#include <cstdint>

#include "engine/mixed_radix/mr_passes.h"

namespace bvr {

void fft_mr_swap_pairs_z(double* data, int32_t m) {
  // Each group of four doubles re(2g), re(2g+1), im(2g), im(2g+1) becomes
  // re(2g), im(2g), re(2g+1), im(2g+1). The values are moved, not computed.
  const std::ptrdiff_t groups = m > 0 ? m / 2 : 0;
  for (std::ptrdiff_t g = 0; g < groups; ++g) {
    double* p = data + 4 * g;
    const double t = p[1];
    p[1] = p[2];
    p[2] = t;
  }
}

}  // namespace bvr
