// The table block of the descriptor's own large power-of-two complex kernels
// (fft_pow2_desc_plan): one block per dimension, allocated by commit's table
// planner without alignment, filled once by the builder of commit's build and
// only read afterwards.
//
// Notation: n = 2^m, w = exp(-2 pi i / n), rev_b(v) reverses the b low bits of
// v. A stored twiddle is the pair (cos phi, -sin phi) of the stored precision.
//
// - The block starts with a header: n and 0, as two floats (single) or two
//   doubles (double).
// - Everything else is addressed from the kernel base: the block address
//   rounded down to the build's alignment A and moved up by A, so the base lies
//   1 to A bytes above the block start. The slack of the block size covers
//   that distance.
// - From the build's group order on (traits desc_group_from_c/_z) the block
//   holds n/4 group records (w^(2u), w^u, w^(3u)), u = rev_(m-2)(record), at
//   the base, a short list of pass pairs (the first two values of records 0,
//   1, ...), in some builds a row of constant vectors and changes to record 0,
//   and the bit-reversal data of the kernels' ordered variants. The layout per
//   build is described by its traits (services/builds/traits_fields.h).
//
// Every twiddle is computed in long double from its angle reduced to the first
// octant and rounded once to the stored precision, so a stored value is the
// correctly rounded root, and the symmetries of the roots hold exactly between
// stored values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "services/bvr_builds_decl.h"

namespace bvr {

// Header of a block of length n: n and 0 in the block's precision.
void fft_pow2_desc_header_c(void* block, int32_t n);
void fft_pow2_desc_header_z(void* block, int32_t n);
// The length a block was built for, read back from its header (0 for a null
// block), for the readers' consistency checks.
int32_t fft_pow2_desc_length_c(const void* block);
int32_t fft_pow2_desc_length_z(const void* block);

// Bit-reversal data, int32 words. All writers take n = 2^m, m >= 4.
//
// Block pair list, read by the large permutations of the SIMD builds:
//   word 0: 0; word 1: K, the number of pairs;
//   K pairs (j, rev_(m-4)(j)) for every group j in 0 .. n/16 - 1 with
//   j <= rev_(m-4)(j), j increasing (self-reversed groups included).
// K = (n/16 + 2^ceil((m-4)/2)) / 2.
int32_t fft_bitrev_block_pair_count(int32_t n);
void fft_bitrev_block_pairs(int32_t* table, int32_t n);

// Three-part table, N = n/16:
//   words 0, 1: 0, N;
//   words 2 .. N+1: rev_(m-2)(k), k = 0 .. N-1; words N+2 .. 3N+1 are not
//   written by the single form, and hold rev_(m-2)(k), k = N .. 3N-1, in the
//   double form;
//   words 3N+2, 3N+3: 0, A; then the A groups j in 0 .. N-2 with
//   j < rev_(m-4)(j), increasing;
//   then 0, B; then B pairs (j, rev_m(j)) for j in 3n/4 .. n-2 with
//   j < rev_m(j), increasing.
// One writer serves every build that uses the form: it is integer code,
// compiled once for the default target.
void fft_bitrev_tables_blocked_c(int32_t* table, int32_t n);
void fft_bitrev_tables_blocked_z(int32_t* table, int32_t n);

// Swap pair lists of the short bit reversals (n >= 32): word 0: 0; word 1: a
// count; then the pairs (2i, 2 rev_m(i)), the offsets of the two elements in
// reals, for every i with i < rev_m(i), increasing i. The count is the number
// of pairs P in the SSE build's form and the number of words that follow, 2P,
// in the generic build's form. P = (n - 2^ceil(m/2)) / 2.
void fft_bitrev_pairs_sse(int32_t* list, int32_t n);
void fft_bitrev_pairs_gen(int32_t* list, int32_t n);

// The vector the in-place large kernels transform for a call with input and
// output: the output, holding a copy of the n complex values of the input,
// when the caller hands a separate one; else the input itself.
template <class Real>
inline Real* fft_pow2_in_place_vector(void* input, void* output, int32_t n) {
  if (output == nullptr || output == input) return static_cast<Real*>(input);
  std::memmove(output, input, static_cast<std::size_t>(n) * 2 * sizeof(Real));
  return static_cast<Real*>(output);
}

}  // namespace bvr

// Bytes of the block of order m, in 64 bits: (3n/2 + P) x 8 single,
// (3n + P) x 8 double, P the build's slack (traits commit_pow2_table_slack).
BVR_DECLARE_BUILDS(int64_t, fft_pow2_desc_bytes_c, (int32_t order))
BVR_DECLARE_BUILDS(int64_t, fft_pow2_desc_bytes_z, (int32_t order))
// The kernel base of a block in the build's layout.
BVR_DECLARE_BUILDS(unsigned char*, fft_pow2_desc_base, (void* block))
// Builders: (address of the order m, the allocated block). They fill the block
// of their build and precision, return nothing and cannot fail: the block is
// sized by fft_pow2_desc_bytes_c/_z. Orders below the build's group order
// take the build's short layout.
BVR_DECLARE_BUILDS(void, fft_pow2_twiddles_c, (const int32_t* order, void* block))
BVR_DECLARE_BUILDS(void, fft_pow2_twiddles_z, (const int32_t* order, void* block))
// The layouts of the orders below the build's group order (the whole-vector
// and 1024-point kernels' twiddles and the short bit-reversal lists), written
// after the header by the builders above (pow2_desc_short.cpp).
BVR_DECLARE_BUILDS(void, fft_pow2_desc_short_c, (int32_t order, void* block))
BVR_DECLARE_BUILDS(void, fft_pow2_desc_short_z, (int32_t order, void* block))
