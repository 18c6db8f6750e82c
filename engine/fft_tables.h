// Root, direct/radix and real split tables of the arbitrary-length spec.
//
// When a spec is created for a length that is not a power of two, the engine
// first builds a temporary table of all L-th roots of unity (fft_root_table)
// and cuts every other table of the spec from it: the direct table of the
// direct transform and the radix tables of the generic-radix stages
// (fft_direct_table), and for even real lengths the two split tables. The
// root table is released once the spec is built; the other tables belong to
// the spec. Every table comes from fft_aligned_alloc (32-byte aligned) and is
// released with fft_aligned_free.
//
// Layouts (Real is float for the _c/_s builders, double for _z/_d):
//
// fft_root_table of length L: L values w_k = (cos 2 pi k/L, -sin 2 pi k/L),
//   interleaved (re, im). About an eighth, a quarter or a half of them (as L
//   is a multiple of 4, even, or odd) are evaluated; the others are exact
//   sign-and-swap copies, so the table is bitwise symmetric:
//     w[L-k]   = ( re w[k],     -im w[k])      k = 1 .. L/2 - 1 (half fill)
//     w[L/2-k] = (-re w[k],      im w[k])      L even, k < L/4  (quadrant fill)
//     w[L/4-k] = (-im w[k],     -re w[k])      L = 0 mod 4, k < L/8 (octant fill)
//
// fft_direct_table of length p cut from a root table of length L (p divides
//   L): p values root[k * (L/p)] = exp(-2 pi i k/p), bit for bit; then, in the
//   builds whose traits say direct_index_chain_single / _double, the index
//   chain: 2p int32 values 2*(t mod p), t = 0 .. 2p-1 (offsets in reals).
//
// Split tables of an even real length n, e = (n + 3)/4 entries: entry i is
//   taken from root j = i + traits::split_start; forward (0.5 re w,
//   0.5 im w + 0.5), backward the root itself. Interleaved (re, im) pairs,
//   except the double tables of the builds with traits::split_double_paired,
//   which hold (re i, re i+1, im i, im i+1) for i = 0, 2, ... (an odd e is
//   completed with one more entry) in a block of (e + 1) * 16 bytes.
//
// Builds. Every builder exists once per build with the build suffix. Where
// one procedure serves several builds, it is one templated body that each of
// those builds instantiates under its own name, reading its layout from its
// own traits:
//   fft_factor_table_c_*: the SSSE3 procedure (with chain) serves the SSSE3,
//     SSE2 and SSE builds; the SSE3 and generic builds have their own (with /
//     without chain).
//   fft_factor_table_z_*: one procedure with chain serves the SSSE3 and SSE2
//     builds (fft_factor_table_z_ssse3 / _sse2), the SSE3 build has its own,
//     and the SSE procedure (no chain) serves the SSE and generic builds.
//   fft_real_split_twiddles_inv_s_*: one procedure serves the SSE and generic
//     builds (j from 0); fft_real_split_twiddles_inv_d_*: one serves the
//     SSSE3 and SSE2 builds (paired), another the SSE and generic builds.
//   The root table builders and the forward split builders are per build.
// A build's kernels read the tables of its own builders only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

namespace bvr {

// One complex table value.
template <class Real>
struct fft_complex_t {
  Real re;
  Real im;
};

// The temporary L-point root table: a block of L fft_complex_t<Real> values.
struct fft_root_table;
// fft_direct_table (declared in fft_spec.h): p roots, then the optional chain.

// Accessors of the blocks. Internal linkage: each build and each test keeps
// its own copy.
template <class Real>
static inline const fft_complex_t<Real>* fft_root_values(const fft_root_table* table) {
  return reinterpret_cast<const fft_complex_t<Real>*>(table);
}
template <class Real>
static inline const fft_complex_t<Real>* fft_direct_roots(const fft_direct_table* table) {
  return reinterpret_cast<const fft_complex_t<Real>*>(table);
}
// The index chain behind the p roots (tables with a chain only).
template <class Real>
static inline const int32_t* fft_direct_chain(const fft_direct_table* table, int32_t p) {
  return reinterpret_cast<const int32_t*>(reinterpret_cast<const unsigned char*>(table) +
                                          static_cast<std::ptrdiff_t>(p) *
                                              static_cast<std::ptrdiff_t>(sizeof(fft_complex_t<Real>)));
}

// Block sizes in bytes, in 64 bits; a size above INT32_MAX is not allocated.
template <class Real>
static constexpr int64_t fft_root_table_bytes(int64_t length) {
  return length * static_cast<int64_t>(sizeof(fft_complex_t<Real>));
}
template <class Real>
static constexpr int64_t fft_direct_table_bytes(int64_t p, bool with_chain) {
  return p * static_cast<int64_t>(sizeof(fft_complex_t<Real>)) +
         (with_chain ? 2 * p * static_cast<int64_t>(sizeof(int32_t)) : 0);
}
// Entries e of the split tables of an even real length n.
static constexpr int64_t fft_split_table_entries(int64_t n) { return (n + 3) / 4; }
template <class Real>
static constexpr int64_t fft_split_table_bytes(int64_t n, bool paired) {
  return paired ? (fft_split_table_entries(n) + 1) * static_cast<int64_t>(sizeof(fft_complex_t<Real>))
                : fft_split_table_entries(n) * static_cast<int64_t>(sizeof(fft_complex_t<Real>));
}

}  // namespace bvr

// Root tables of length L: a new table, or null when L is not positive, its
// size exceeds the 32-bit range or the allocation fails.
BVR_DECLARE_BUILDS(fft_root_table*, fft_twiddles_c, (int32_t length))
BVR_DECLARE_BUILDS(fft_root_table*, fft_twiddles_z, (int32_t length))

// Direct and radix tables of length p from a root table of length
// root_length (root stride root_length / p): a new table, or null when p is
// not positive, the root table is null, the size exceeds the 32-bit range or
// the allocation fails.
BVR_DECLARE_BUILDS(fft_direct_table*, fft_factor_table_c,
                   (int32_t p, const fft_root_table* root, int32_t root_length))
BVR_DECLARE_BUILDS(fft_direct_table*, fft_factor_table_z,
                   (int32_t p, const fft_root_table* root, int32_t root_length))

// Forward and backward split tables of an even real length n from the n-point
// root table: a new table, or null as above.
BVR_DECLARE_BUILDS(float*, fft_real_split_twiddles_s, (int32_t n, const fft_root_table* root))
BVR_DECLARE_BUILDS(double*, fft_real_split_twiddles_d, (int32_t n, const fft_root_table* root))
BVR_DECLARE_BUILDS(float*, fft_real_split_twiddles_inv_s, (int32_t n, const fft_root_table* root))
BVR_DECLARE_BUILDS(double*, fft_real_split_twiddles_inv_d, (int32_t n, const fft_root_table* root))
