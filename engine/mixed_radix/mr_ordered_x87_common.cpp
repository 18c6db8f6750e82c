// The ordered mixed-radix passes that the SSE and generic builds share as one
// copy: radix-2 and radix-4 twiddled passes and the generic odd-radix first
// and twiddled passes, both directions, both precisions. Compiled once for the
// library's baseline target (on -m32: i686 with x87 arithmetic), so the same
// code serves processors of both levels.
#include "engine/mixed_radix/mr_ordered_x87.h"
#include "engine/mixed_radix/mr_passes.h"

namespace bvr {

using namespace mr_common;

// Defines, for element type T and name suffix p, the eight unsuffixed ordered passes as thin
// forwards to the templates of mr_ordered_x87.h. Each _fwd member instantiates Fwd = true and each
// _inv member Fwd = false, and every argument is passed on unchanged and in order: R becomes the
// column count rem, and radix becomes p. The generic members take no block count, so one call
// covers one block. Their scratch receives 4 values of T per root pair, and there are (p - 1)/2
// pairs. For p = 7 that is 12 values, or 96 bytes in double.
#define BVR_MR_SHARED_MEMBERS(T, p)                                                                       \
  void fft_mr_first_generic_fwd_##p(const T* src, int32_t step, T* dst, int32_t radix, int32_t count,     \
                                    const fft_direct_table* radix_table, T* scratch) {                   \
    x87_first_generic<true>(src, step, dst, radix, count, radix_table, scratch);                         \
  }                                                                                                      \
  void fft_mr_first_generic_inv_##p(const T* src, int32_t step, T* dst, int32_t radix, int32_t count,     \
                                    const fft_direct_table* radix_table, T* scratch) {                   \
    x87_first_generic<false>(src, step, dst, radix, count, radix_table, scratch);                        \
  }                                                                                                      \
  void fft_mr_radix2_fwd_##p(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw) {              \
    x87_twiddled<2, true>(src, dst, R, blocks, tw);                                                      \
  }                                                                                                      \
  void fft_mr_radix2_inv_##p(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw) {              \
    x87_twiddled<2, false>(src, dst, R, blocks, tw);                                                     \
  }                                                                                                      \
  void fft_mr_radix4_fwd_##p(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw) {              \
    x87_twiddled<4, true>(src, dst, R, blocks, tw);                                                      \
  }                                                                                                      \
  void fft_mr_radix4_inv_##p(const T* src, T* dst, int32_t R, int32_t blocks, const T* tw) {              \
    x87_twiddled<4, false>(src, dst, R, blocks, tw);                                                     \
  }                                                                                                      \
  void fft_mr_generic_fwd_##p(const T* src, T* dst, int32_t radix, int32_t R,                            \
                              const fft_direct_table* radix_table, const T* tw, T* scratch) {            \
    x87_generic<true>(src, dst, radix, R, radix_table, tw, scratch);                                     \
  }                                                                                                      \
  void fft_mr_generic_inv_##p(const T* src, T* dst, int32_t radix, int32_t R,                            \
                              const fft_direct_table* radix_table, const T* tw, T* scratch) {            \
    x87_generic<false>(src, dst, radix, R, radix_table, tw, scratch);                                    \
  }

// Expands the set once for float (suffix c) and once for double (suffix z), defining what
// BVR_MR_DECLARE_SHARED_PRECISION declares in namespace bvr. A differing signature would define a
// new overload and leave the declared member unresolved at link time. The generic passes read the
// radix table as pairs of T, so each instance needs a table in its own precision. With p = 7,
// column 2 of the generic twiddled pass multiplies inputs 1..6 by stage twiddles 15..20. With
// radix 4 and rem = 8, column 3 reads entries 9, 10 and 11.
BVR_MR_SHARED_MEMBERS(float, c)
BVR_MR_SHARED_MEMBERS(double, z)

#undef BVR_MR_SHARED_MEMBERS

}  // namespace bvr
