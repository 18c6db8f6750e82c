// Table builders of the split orders that one copy serves for
// several builds: the split bit-reversal table of the tiled bit reversal
// (SSE3, SSSE3, SSE2) and the combine tables of the SSE build's
// single-precision blocks path. Both are plain scalar code.
#include <cstddef>

#include "engine/pow2/pow2_level_tables.h"
#include "engine/pow2/pow2_tables.h"

namespace bvr {

// T = 2^(L - 2b) partner words rev_{L-2b}(k) * 2^b, stepped with a
// bit-reversed counter, then the pair table of the 2b in-tile bits.
void* fft_bitrev_table_split_sse3(int32_t order, int32_t tile_bits, int32_t* table) {
  const int32_t tiles = int32_t{1} << (order - 2 * tile_bits);
  table[0] = 0;
  int32_t d = 0;
  for (int32_t k = 1; k < tiles; ++k) {
    int32_t e = tiles / 2;
    while (e <= d) {
      d -= e;
      e /= 2;
    }
    d += e;
    table[k] = d << tile_bits;
  }
  return fft_bitrev_pair_table(2 * tile_bits, table + tiles);
}

// One run per order m = M, M - 1, ..., 11 of the 2^m / 4 values
// (cos, -sin)(2 pi k / 2^m), in records of four real parts then four
// imaginary parts; the room of 2^M / 2 values is reserved whatever M.
void* fft_twiddles_blocks_c_sse(int32_t order, const float* sine, int32_t sine_order, void* area) {
  float* p = static_cast<float*>(area);
  for (int32_t m = order; m >= 11; --m) {
    const int64_t quarter = (int64_t{1} << m) / 4;
    const int64_t h = int64_t{1} << (sine_order - m);
    for (int64_t k0 = 0; k0 < quarter; k0 += 4) {
      for (int64_t v = 0; v < 4; ++v) {
        p[v] = sine[(quarter - k0 - v) * h];
        p[4 + v] = -sine[(k0 + v) * h];
      }
      p += 8;
    }
  }
  const int64_t bytes = ((int64_t{4} << order) + 31) & ~int64_t{31};
  return static_cast<unsigned char*>(area) + static_cast<ptrdiff_t>(bytes);
}

}  // namespace bvr
