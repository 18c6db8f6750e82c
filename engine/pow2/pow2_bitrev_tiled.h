// Tiled bit reversal of n = 2^L complex values (SSE3, SSSE3 and SSE2 builds):
// the same permutation as the plain bit reversal, out[k] = in[rev_L(k)], done
// tile by tile through a work buffer so that both ends of every exchange stay
// in cache. The SSE and generic builds have no tiled form.
//
// Tiles: with tile exponent b (traits pow2_tile_bits_c / _z: 6 single, 5
// double) and side S = 2^b, the array is a matrix of S rows of n/S elements;
// tile t (t < T = n/S^2) is columns t*S .. t*S + S - 1 of every row. The reversal sends every element of tile t
// to tile rev_{L-2b}(t) and reverses its 2b-bit index within the tile (tile
// stored row by row), so the whole permutation is: load tile t and its partner,
// reverse both in-tile indices, store each in the other's place.
//
// Split bit-reversal table (`table`): T partner words, word t =
// rev_{L-2b}(t) * S (the element offset of the partner tile), directly
// followed by the bit-reversal pair table of 2b bits.
//
// Work buffer: 16-byte aligned; tile buffer A at its start, tile buffer B
// S^2 elements further. The in-place form uses A and B (65536 bytes single,
// 32768 double: traits pow2_work_floor_c / _z), the copy form A only (half).
//
// Preconditions (nothing is checked, nothing reported): n = 2^L with L >= 2b
// (below S^2 the tile count is 0 and nothing is done), the table built for L
// and b, the copy form's arrays disjoint. Arrays need only the alignment of
// their element; 16-byte aligned arrays take the faster path. The "inv" names
// are the entries of the inverse driver and run the same permutation.
//
// Tile load / store: S rows of S elements at `row_stride` elements from the
// tile start into the buffer row after row, and back (no layout change): the
// column step's gather and scatter (pow2_columns.h) on a square of S x S.
// In-tile permutation: reverses the 2b-bit index of each of the `count`
// elements of the buffer (count = 2^(2b); below 4 nothing is done) using the
// pair table of 2b bits.
#pragma once

#include <cstdint>

// Members common to the three builds: the in-place forms of both precisions,
// the double-precision copy forms, and the tile helpers.
#define BVR_POW2_BITREV_TILED(sfx)                                                                            \
  void fft_bitrev_tiled_c_##sfx(float* data, int32_t n, const int32_t* table, void* work);                    \
  void fft_bitrev_tiled_inv_c_##sfx(float* data, int32_t n, const int32_t* table, void* work);                \
  void fft_bitrev_tiled_z_##sfx(double* data, int32_t n, const int32_t* table, void* work);                   \
  void fft_bitrev_tiled_inv_z_##sfx(double* data, int32_t n, const int32_t* table, void* work);               \
  void fft_bitrev_tiled_copy_z_##sfx(const double* src, double* dst, int32_t n, const int32_t* table,         \
                                     void* work);                                                             \
  void fft_bitrev_tiled_copy_inv_z_##sfx(const double* src, double* dst, int32_t n, const int32_t* table,     \
                                         void* work);                                                         \
  void fft_tile_load_c_##sfx(const float* tile, float* buffer, int32_t b, int32_t row_stride);               \
  void fft_tile_load_z_##sfx(const double* tile, double* buffer, int32_t b, int32_t row_stride);             \
  void fft_tile_store_c_##sfx(float* tile, const float* buffer, int32_t b, int32_t row_stride);              \
  void fft_tile_store_z_##sfx(double* tile, const double* buffer, int32_t b, int32_t row_stride);            \
  void fft_tile_bitrev_c_##sfx(float* buffer, int32_t count, const int32_t* pair_table);                     \
  void fft_tile_bitrev_z_##sfx(double* buffer, int32_t count, const int32_t* pair_table);

// Single-precision copy forms: SSSE3 and SSE2 only (the SSE3 driver always
// copies with the block copy and then runs the in-place form).
#define BVR_POW2_BITREV_TILED_COPY_C(sfx)                                                                     \
  void fft_bitrev_tiled_copy_c_##sfx(const float* src, float* dst, int32_t n, const int32_t* table,           \
                                     void* work);                                                             \
  void fft_bitrev_tiled_copy_inv_c_##sfx(const float* src, float* dst, int32_t n, const int32_t* table,       \
                                         void* work);

namespace bvr {
namespace sse2 {
BVR_POW2_BITREV_TILED(sse2)
BVR_POW2_BITREV_TILED_COPY_C(sse2)
}  // namespace sse2
namespace sse3 {
BVR_POW2_BITREV_TILED(sse3)
}  // namespace sse3
namespace ssse3 {
BVR_POW2_BITREV_TILED(ssse3)
BVR_POW2_BITREV_TILED_COPY_C(ssse3)
}  // namespace ssse3
}  // namespace bvr

#undef BVR_POW2_BITREV_TILED
#undef BVR_POW2_BITREV_TILED_COPY_C
