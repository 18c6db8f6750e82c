// The scrambled-order mixed-radix passes that every build shares as one copy:
// radix-2 and radix-4 twiddled passes and the generic odd-radix first,
// twiddled and last passes, both directions, both precisions. Compiled once
// for the library's baseline target (on -m32: i686 with x87 arithmetic), so
// the same code serves processors of every level.
#include "engine/mixed_radix/mr_scrambled_passes.h"
#include "engine/mixed_radix/mr_scrambled_x87.h"

namespace bvr {

using namespace mr_common;

// Defines, for element type T and suffix p, the eight unsuffixed scrambled passes as forwards to
// the templates of mr_scrambled_x87.h, with every argument passed on unchanged and in order. The
// _fwd members instantiate Fwd = true and the _inv members Fwd = false. The radix-2 and radix-4
// twiddled passes take a stride s and a run of blocks counted from first_block, while the generic
// twiddled pass takes a single block index per call. One untwiddled generic template serves two
// members: with Fwd = true it is the forward first pass, and with Fwd = false the inverse last
// pass. No inverse first or forward last generic member is defined here.
#define BVR_MR_SCR_SHARED_MEMBERS(T, p)                                                                               \
  void fft_mr_scr_radix2_fwd_##p(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, const T* tw) { \
    scr_twiddled<2, true>(src, dst, s, first_block, blocks, tw);                                                      \
  }                                                                                                                   \
  void fft_mr_scr_radix2_inv_##p(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, const T* tw) { \
    scr_twiddled<2, false>(src, dst, s, first_block, blocks, tw);                                                     \
  }                                                                                                                   \
  void fft_mr_scr_radix4_fwd_##p(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, const T* tw) { \
    scr_twiddled<4, true>(src, dst, s, first_block, blocks, tw);                                                      \
  }                                                                                                                   \
  void fft_mr_scr_radix4_inv_##p(const T* src, T* dst, int32_t s, int32_t first_block, int32_t blocks, const T* tw) { \
    scr_twiddled<4, false>(src, dst, s, first_block, blocks, tw);                                                     \
  }                                                                                                                   \
  void fft_mr_scr_first_generic_fwd_##p(const T* src, T* dst, int32_t radix, int32_t e,                               \
                                        const fft_direct_table* radix_table, T* work) {                               \
    scr_untwiddled_generic<true>(src, dst, radix, e, radix_table, work);                                              \
  }                                                                                                                   \
  void fft_mr_scr_last_generic_inv_##p(const T* src, T* dst, int32_t radix, int32_t e,                                \
                                       const fft_direct_table* radix_table, T* work) {                                \
    scr_untwiddled_generic<false>(src, dst, radix, e, radix_table, work);                                             \
  }                                                                                                                   \
  void fft_mr_scr_generic_fwd_##p(const T* src, T* dst, int32_t radix, int32_t s, int32_t block,                      \
                                  const fft_direct_table* radix_table, const T* tw, T* work) {                        \
    scr_twiddled_generic<true>(src, dst, radix, s, block, radix_table, tw, work);                                     \
  }                                                                                                                   \
  void fft_mr_scr_generic_inv_##p(const T* src, T* dst, int32_t radix, int32_t s, int32_t block,                      \
                                  const fft_direct_table* radix_table, const T* tw, T* work) {                        \
    scr_twiddled_generic<false>(src, dst, radix, s, block, radix_table, tw, work);                                    \
  }

// Expands the set for float (suffix c) and double (suffix z) in namespace bvr. The two copies are
// separate functions that differ only in suffix, so callers choose the precision by name. Each
// definition must match the declaration its callers see exactly. A differing parameter list would
// create a separate overload and leave the declared member undefined when linking.
BVR_MR_SCR_SHARED_MEMBERS(float, c)
BVR_MR_SCR_SHARED_MEMBERS(double, z)

#undef BVR_MR_SCR_SHARED_MEMBERS

}  // namespace bvr
