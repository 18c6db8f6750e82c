// Compute callbacks of the large power-of-two kernels, complex double
// precision, in every build.
//
// The block path (orders 14 and up, every order commit binds): the vector of
// n = 2^m points is cut into groups of 8192 points and each group into 16
// blocks of 512 points. Forward: the m - 13 levels across the groups stream
// over the whole vector once, then each group is finished, its 4 splitting
// levels and then its 16 blocks, before the next group is touched; the result
// is in bit-reversed order. Backward mirrors it: each group's 16 blocks and
// then its 4 joining levels, the levels across the groups last. Ordered data
// goes through the large bit reversal after the forward and before the
// backward kernels. Block and group indices passed to the kernels are global
// (block j of group k is block 16k + j): the twiddles depend on them.
//
// The builds share this plan and differ in their kernels. The SSE2, SSE3 and
// SSSE3 kernels keep the vector in the pair-split layout between the first
// and the last kernel of a direction, have kernels of their own for group 0
// and for the levels across the groups, and scale in those across-group
// levels (forward first, backward last). The SSE and generic kernels (x87
// arithmetic) serve group 0 and the levels across the groups with one pass
// kernel per direction and scale in every 512-point block. The pass pairs lie
// at desc_pass_at_z x n bytes from the kernel base (traits).
//
// Shorter orders (which commit never binds) take the build's whole-vector,
// 1024-point or single-group paths (lp_short.h). What needs no kernel is done
// here: n = 0 and n = 1, and in the SSE and generic builds the backward
// two-point butterfly.
#include "large_pow2/dft_pow2_compute_z.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "large_pow2/lp_short.h"
#include "large_pow2/pow2_desc_tables.h"
#include "records/dft_descriptor.h"
#include "services/bvr_build.h"

// The kernels of this build.
#if BVR_BUILD_IS_GEN
#include "large_pow2/lpd_kernels_gen.h"
#elif BVR_BUILD_IS_SSE
#include "large_pow2/lpd_kernels_sse.h"
#else
#include "large_pow2/lpd_kernels_simd.h"
#endif

BVR_BEGIN

namespace {

// The geometry of the block path.
constexpr int32_t block_order = 9;
constexpr int32_t group_order = 13;
constexpr int32_t strip_width = 128;

// One call's vector, scale and table regions, all addressed from the table
// block's kernel base.
struct lpd_call {
  double* v;
  int32_t n;
  int32_t m;
  const double* scale;
  const double* base;  // group records; bit-reversal data at 16n bytes
  const double* pass;  // pass pairs, base + desc_pass_at_z x n bytes
};

#if BVR_SIMD_DOUBLE

// SSE2, SSE3 and SSSE3 builds: separate kernels for group 0 and for the
// levels across the groups, which scale; the blocks do not.
struct lpd_kernels {
  static void fwd_across(const lpd_call& c, const int32_t* w, const int32_t* e) {
    BVR_SFX(fft_pow2_fwd_pass8192_z)(c.v, &c.n, c.pass, w, e, c.scale);
  }
  static void fwd_group(const lpd_call& c, double* g, const int32_t* len, const int32_t* w, const int32_t* e,
                        const int32_t* k) {
    if (*k == 0) {
      BVR_SFX(fft_pow2_fwd_pass512_first_z)(g, len, c.pass, w, e);
    } else {
      BVR_SFX(fft_pow2_fwd_pass512_z)(g, len, c.pass, w, e, k);
    }
  }
  static void fwd_block(const lpd_call& c, double* b, const int32_t* len, const int32_t* e, const int32_t* j) {
    if (*j == 0) {
      BVR_SFX(fft_pow2_fwd_block512_first_z)(b, len, c.base, e);
    } else {
      BVR_SFX(fft_pow2_fwd_block512_z)(b, len, c.base, e, j);
    }
  }
  static void bwd_block(const lpd_call& c, double* b, const int32_t* len, const int32_t* e, const int32_t* j) {
    if (*j == 0) {
      BVR_SFX(fft_pow2_bwd_block512_first_z)(b, len, c.base, e);
    } else {
      BVR_SFX(fft_pow2_bwd_block512_z)(b, len, c.base, e, j);
    }
  }
  static void bwd_group(const lpd_call& c, double* g, const int32_t* span, const int32_t* w, const int32_t* e,
                        const int32_t* k) {
    if (*k == 0) {
      BVR_SFX(fft_pow2_bwd_pass512_first_z)(g, span, c.pass, w, e);
    } else {
      BVR_SFX(fft_pow2_bwd_pass512_z)(g, span, c.pass, w, e, k);
    }
  }
  static void bwd_across(const lpd_call& c, const int32_t* span, const int32_t* w, const int32_t* e) {
    BVR_SFX(fft_pow2_bwd_pass8192_z)(c.v, span, c.pass, w, e, c.scale);
  }
};

#else

// SSE and generic builds: one pass kernel per direction serves group 0 and
// the levels across the groups; every block kernel scales.
struct lpd_kernels {
  static void fwd_across(const lpd_call& c, const int32_t* w, const int32_t* e) {
    BVR_SFX(fft_pow2_fwd_pass_z)(c.v, &c.n, c.pass, w, e);
  }
  static void fwd_group(const lpd_call& c, double* g, const int32_t* len, const int32_t* w, const int32_t* e,
                        const int32_t* k) {
    if (*k == 0) {
      BVR_SFX(fft_pow2_fwd_pass_z)(g, len, c.pass, w, e);
    } else {
      BVR_SFX(fft_pow2_fwd_pass512_z)(g, len, c.pass, w, e, k);
    }
  }
  static void fwd_block(const lpd_call& c, double* b, const int32_t* len, const int32_t* e, const int32_t* j) {
    if (*j == 0) {
      BVR_SFX(fft_pow2_fwd_block512_first_z)(b, len, c.base, e, c.scale);
    } else {
      BVR_SFX(fft_pow2_fwd_block512_z)(b, len, c.base, e, j, c.scale);
    }
  }
  static void bwd_block(const lpd_call& c, double* b, const int32_t* len, const int32_t* e, const int32_t* j) {
    if (*j == 0) {
      BVR_SFX(fft_pow2_bwd_block512_first_z)(b, len, c.base, e, c.scale);
    } else {
      BVR_SFX(fft_pow2_bwd_block512_z)(b, len, c.base, e, j, c.scale);
    }
  }
  static void bwd_group(const lpd_call& c, double* g, const int32_t* span, const int32_t* w, const int32_t* e,
                        const int32_t* k) {
    if (*k == 0) {
      BVR_SFX(fft_pow2_bwd_pass_z)(g, span, c.pass, w, e);
    } else {
      BVR_SFX(fft_pow2_bwd_pass512_z)(g, span, c.pass, w, e, k);
    }
  }
  static void bwd_across(const lpd_call& c, const int32_t* span, const int32_t* w, const int32_t* e) {
    BVR_SFX(fft_pow2_bwd_pass_z)(c.v, span, c.pass, w, e);
  }
};

#endif

// The sizes of the block path for order m, each kept where a kernel can take
// its address.
struct lpd_shape {
  int32_t group_points = int32_t{1} << group_order;
  int32_t block_points = int32_t{1} << block_order;
  int32_t across_levels;
  int32_t group_levels = group_order - block_order;
  int32_t block_levels = block_order;
  int32_t strip = strip_width;
  int32_t groups;
  int32_t blocks_per_group = int32_t{1} << (group_order - block_order);
  explicit lpd_shape(const lpd_call& c) : across_levels(c.m - group_order), groups(c.n >> group_order) {}
};

// The blocks of group k, in increasing order, with their global indices.
template <class Block>
void run_blocks(const lpd_call& c, const lpd_shape& s, int32_t k, Block block) {
  for (int32_t i = 0; i < s.blocks_per_group; ++i) {
    const int32_t j = k * s.blocks_per_group + i;
    block(c.v + static_cast<ptrdiff_t>(j) * s.block_points * 2, j);
  }
}

double* group_start(const lpd_call& c, const lpd_shape& s, int32_t k) {
  return c.v + static_cast<ptrdiff_t>(k) * s.group_points * 2;
}

void forward_groups(const lpd_call& c) {
  const lpd_shape s(c);
  lpd_kernels::fwd_across(c, &s.strip, &s.across_levels);
  for (int32_t k = 0; k < s.groups; ++k) {
    lpd_kernels::fwd_group(c, group_start(c, s, k), &s.group_points, &s.strip, &s.group_levels, &k);
    run_blocks(c, s, k, [&](double* b, int32_t j) { lpd_kernels::fwd_block(c, b, &s.block_points, &s.block_levels, &j); });
  }
}

void backward_groups(const lpd_call& c) {
  const lpd_shape s(c);
  for (int32_t k = 0; k < s.groups; ++k) {
    run_blocks(c, s, k, [&](double* b, int32_t j) { lpd_kernels::bwd_block(c, b, &s.block_points, &s.block_levels, &j); });
    lpd_kernels::bwd_group(c, group_start(c, s, k), &s.block_points, &s.strip, &s.group_levels, &k);
  }
  lpd_kernels::bwd_across(c, &s.group_points, &s.strip, &s.across_levels);
}

void bitrev_large(const lpd_call& c) { BVR_SFX(fft_bitrev_large_z)(c.v, &c.n, c.base); }

// Runs the callback of one direction.
int32_t compute(void* input, void* output, const dft_descriptor_rec* r, double scale, bool forward) {
  const int32_t n = r->dim_length;
  double* const v = fft_pow2_in_place_vector<double>(input, output, n);
  if (n <= 1) {
    if (n == 1) {
      v[0] *= scale;
      v[1] *= scale;
    }
    return DFTI_NO_ERROR;
  }
  // The x87 builds do the backward two-point butterfly themselves, in either
  // ordering (a two-point bit reversal changes nothing).
  if (!BVR_SIMD_DOUBLE && !forward && n == 2) {
    const double a = v[0], b = v[1], c = v[2], d = v[3];
    v[0] = (a + c) * scale;
    v[1] = (b + d) * scale;
    v[2] = (a - c) * scale;
    v[3] = (b - d) * scale;
    return DFTI_NO_ERROR;
  }
  // The shorter orders take the build's whole-vector, 1024-point or
  // single-group paths.
  if (r->log2_length <= group_order) return BVR_SFX(dft_pow2_short_z)(v, r, &scale, forward);
  assert(n == (int32_t{1} << r->log2_length));
  assert(fft_pow2_desc_length_z(r->pow2_table_z) == n);
  const double* const base = reinterpret_cast<const double*>(BVR_SFX(fft_pow2_desc_base)(r->pow2_table_z));
  const double* const pass = base + static_cast<ptrdiff_t>(traits::desc_pass_at_z) * n / 8;
  const lpd_call c{v, n, r->log2_length, &scale, base, pass};
  const bool ordered = r->ordering == DFTI_ORDERED;
  if (forward) {
    forward_groups(c);
    if (ordered) bitrev_large(c);
  } else {
    if (ordered) bitrev_large(c);
    backward_groups(c);
  }
  return DFTI_NO_ERROR;
}

}  // namespace

int32_t BVR_SFX(dft_pow2_forward_z)(void* input, void* output, dft_descriptor_rec* record, void* /*work*/) {
  return compute(input, output, record, record->forward_scale_d, true);
}

int32_t BVR_SFX(dft_pow2_backward_z)(void* input, void* output, dft_descriptor_rec* record, void* /*work*/) {
  return compute(input, output, record, record->backward_scale_d, false);
}

BVR_END
