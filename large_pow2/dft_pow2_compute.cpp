// Compute callbacks of the large power-of-two kernels, complex single
// precision, in every build.
//
// The group path (every order above the build's group order, so every order
// commit binds): the vector of n = 2^m points is cut into groups of
// 2^lp_group_order_c points and each group into blocks of 2^lp_block_order_c
// points (traits). Forward: the stages across the whole vector stream over it
// once, then each group is finished, its group stages and then its blocks,
// before the next group is touched; the result is in bit-reversed order.
// Backward mirrors it: each group's blocks and then its group stages, the
// stages across the groups last. Ordered data goes through the bit reversal
// after the forward and before the backward kernels.
//
// The builds share this plan and differ in their kernels: which kernel scales
// (the SSE2, SSE3 and SSSE3 kernels in their whole-vector stages, also by 1.0;
// the SSE build's backward whole-vector stages, its forward result scaled here
// unless the scale is 1.0; the generic build's blocks), where the pass twiddles
// lie, and how the bit reversal is done. Each build's kernel list below maps
// the plan's roles to its kernels.
//
// Shorter orders (which commit never binds) take the build's whole-vector and
// 1024-point paths (lp_short.h); n = 0 and n = 1 need no kernel.
#include "large_pow2/dft_pow2_compute.h"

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
#include "large_pow2/lp_kernels_gen.h"
#elif BVR_BUILD_IS_SSE
#include "large_pow2/lp_kernels_sse.h"
#else
#include "large_pow2/lp_kernels_simd.h"
#endif

BVR_BEGIN

namespace {

// Positions per leg of one strip of the pass kernels.
constexpr int32_t strip_width = 256;

// One call's vector, scale and table regions, all addressed from the table
// block's kernel base.
struct lp_call {
  float* v;
  int32_t n;
  int32_t m;
  const float* scale;
  const float* base;       // group records (generic: its block twiddles); bit-reversal data at 8n bytes
  const float* constants;  // base + 6n bytes
};

// base + bytes, in floats.
const float* region(const float* base, ptrdiff_t bytes) { return base + bytes / static_cast<ptrdiff_t>(sizeof(float)); }

#if BVR_BUILD_IS_GEN

// Generic build: interleaved pairs throughout, 1024-point blocks scaled by
// the block kernels, pass pairs at 6n bytes.
struct lp_kernels {
  static constexpr bool forward_scale_after = false;
  static const float* pairs(const lp_call& c) { return c.constants; }
  static void fwd_whole(const lp_call& c, const int32_t* w, const int32_t* e) {
    BVR_SFX(fft_pow2_fwd_pass16384_c)(c.v, &c.n, pairs(c), w, e);
  }
  static void fwd_group(const lp_call& c, float* g, const int32_t* len, const int32_t* w, const int32_t* e,
                        const int32_t* k) {
    if (*k == 0) {
      BVR_SFX(fft_pow2_fwd_pass16384_c)(g, len, pairs(c), w, e);
    } else {
      BVR_SFX(fft_pow2_fwd_pass_group_c)(g, len, pairs(c), w, e, k);
    }
  }
  static void fwd_block(const lp_call& c, float* b, const int32_t* len, const int32_t* e, const int32_t* j) {
    if (*j == 0) {
      BVR_SFX(fft_pow2_fwd_block1024_first_c)(b, len, c.base, e, c.scale);
    } else {
      BVR_SFX(fft_pow2_fwd_block1024_c)(b, len, c.base, e, j, c.scale);
    }
  }
  static void bwd_block(const lp_call& c, float* b, const int32_t* len, const int32_t* e, const int32_t* j) {
    if (*j == 0) {
      BVR_SFX(fft_pow2_bwd_block1024_first_c)(b, len, c.base, e, c.scale);
    } else {
      BVR_SFX(fft_pow2_bwd_block1024_c)(b, len, c.base, e, j, c.scale);
    }
  }
  static void bwd_group(const lp_call& c, float* g, const int32_t* len, const int32_t* w, const int32_t* e,
                        const int32_t* k) {
    if (*k == 0) {
      BVR_SFX(fft_pow2_bwd_passes_c)(g, len, pairs(c), w, e);
    } else {
      BVR_SFX(fft_pow2_bwd_pass_group_c)(g, len, pairs(c), w, e, k);
    }
  }
  static void bwd_whole(const lp_call& c, const int32_t* len, const int32_t* w, const int32_t* e) {
    BVR_SFX(fft_pow2_bwd_passes_c)(c.v, len, pairs(c), w, e);
  }
  static void bitrev(const lp_call& c, bool forward) {
    const int32_t direction = forward ? -1 : 1;
    BVR_SFX(fft_pow2_bitrev_large_c)(c.v, &c.n, &direction, c.base);
  }
};

#else

// SSE, SSE2, SSE3 and SSSE3 builds: one family of group and block kernels
// (the SSE build's groups span 32768 points), pass pairs at 6n + 64 bytes.
// The SSE2, SSE3 and SSSE3 whole-vector stages scale (forward first,
// backward last) and their bit reversal reads the block pair list; the SSE
// build's forward kernels do not scale (the callback does, after them), its
// backward whole-vector stages do, and its bit reversal reads the three-part
// table.
struct lp_kernels {
  static constexpr bool forward_scale_after = BVR_BUILD_IS_SSE;
  static const float* pairs(const lp_call& c) { return region(c.constants, 64); }
  static void fwd_whole(const lp_call& c, const int32_t* w, const int32_t* e) {
#if BVR_BUILD_IS_SSE
    // The kernel takes the pass pairs a second time and does not read them.
    BVR_SFX(fft_pow2_fwd_pass32768_c)(c.v, &c.n, pairs(c), w, e, pairs(c));
#else
    BVR_SFX(fft_pow2_fwd_pass16384_c)(c.v, &c.n, pairs(c), w, e, c.scale);
#endif
  }
  static void fwd_group(const lp_call& c, float* g, const int32_t* len, const int32_t* w, const int32_t* e,
                        const int32_t* k) {
    if (*k == 0) {
      BVR_SFX(fft_pow2_fwd_pass512_first_c)(g, len, pairs(c), w, e);
    } else {
      BVR_SFX(fft_pow2_fwd_pass512_c)(g, len, pairs(c), w, e, k);
    }
  }
  static void fwd_block(const lp_call& c, float* b, const int32_t* len, const int32_t* e, const int32_t* j) {
    if (*j == 0) {
      BVR_SFX(fft_pow2_fwd_block512_first_c)(b, len, c.base, c.constants, e);
    } else {
      BVR_SFX(fft_pow2_fwd_block512_c)(b, len, c.base, e, j);
    }
  }
  static void bwd_block(const lp_call& c, float* b, const int32_t* len, const int32_t* e, const int32_t* j) {
    if (*j == 0) {
      BVR_SFX(fft_pow2_bwd_block512_first_c)(b, len, c.base, c.constants, e);
    } else {
      BVR_SFX(fft_pow2_bwd_block512_c)(b, len, c.base, e, j);
    }
  }
  static void bwd_group(const lp_call& c, float* g, const int32_t* len, const int32_t* w, const int32_t* e,
                        const int32_t* k) {
    if (*k == 0) {
      BVR_SFX(fft_pow2_bwd_pass512_first_c)(g, len, pairs(c), w, e);
    } else {
      BVR_SFX(fft_pow2_bwd_pass512_c)(g, len, pairs(c), w, e, k);
    }
  }
  static void bwd_whole(const lp_call& c, const int32_t* len, const int32_t* w, const int32_t* e) {
#if BVR_BUILD_IS_SSE
    BVR_SFX(fft_pow2_bwd_pass32768_c)(c.v, len, pairs(c), w, e, c.scale);
#else
    BVR_SFX(fft_pow2_bwd_pass16384_c)(c.v, len, pairs(c), w, e, c.scale);
#endif
  }
  static void bitrev(const lp_call& c, bool) {
    const int32_t unit = 1;
#if BVR_BUILD_IS_SSE
    BVR_SFX(fft_pow2_bitrev_c)(c.v, &c.n, &unit, c.base);
#else
    BVR_SFX(fft_pow2_bitrev_large_c)(c.v, &c.n, &unit, c.base);
#endif
  }
};

#endif

// The sizes of the group path for order m, each kept where a kernel can take
// its address.
struct lp_shape {
  int32_t group_points = int32_t{1} << traits::lp_group_order_c;
  int32_t block_points = int32_t{1} << traits::lp_block_order_c;
  int32_t whole_stages;
  int32_t group_stages = traits::lp_group_order_c - traits::lp_block_order_c;
  int32_t block_stages = traits::lp_block_order_c;
  int32_t strip = strip_width;
  int32_t groups;
  int32_t blocks_per_group = int32_t{1} << (traits::lp_group_order_c - traits::lp_block_order_c);
  explicit lp_shape(const lp_call& c)
      : whole_stages(c.m - traits::lp_group_order_c), groups(c.n >> traits::lp_group_order_c) {}
};

// The blocks of group k, in increasing order, with their global indices.
template <class Block>
void run_blocks(const lp_call& c, const lp_shape& s, int32_t k, Block block) {
  for (int32_t i = 0; i < s.blocks_per_group; ++i) {
    const int32_t j = k * s.blocks_per_group + i;
    block(c.v + static_cast<ptrdiff_t>(j) * s.block_points * 2, j);
  }
}

void forward_groups(const lp_call& c) {
  const lp_shape s(c);
  lp_kernels::fwd_whole(c, &s.strip, &s.whole_stages);
  for (int32_t k = 0; k < s.groups; ++k) {
    lp_kernels::fwd_group(c, c.v + static_cast<ptrdiff_t>(k) * s.group_points * 2, &s.group_points, &s.strip,
                          &s.group_stages, &k);
    run_blocks(c, s, k, [&](float* b, int32_t j) { lp_kernels::fwd_block(c, b, &s.block_points, &s.block_stages, &j); });
  }
}

void backward_groups(const lp_call& c) {
  const lp_shape s(c);
  for (int32_t k = 0; k < s.groups; ++k) {
    run_blocks(c, s, k, [&](float* b, int32_t j) { lp_kernels::bwd_block(c, b, &s.block_points, &s.block_stages, &j); });
    lp_kernels::bwd_group(c, c.v + static_cast<ptrdiff_t>(k) * s.group_points * 2, &s.block_points, &s.strip,
                          &s.group_stages, &k);
  }
  lp_kernels::bwd_whole(c, &s.group_points, &s.strip, &s.whole_stages);
}

// Runs the callback of one direction.
int32_t compute(void* input, void* output, const dft_descriptor_rec* r, const float* scale, bool forward) {
  const int32_t n = r->dim_length;
  float* const v = fft_pow2_in_place_vector<float>(input, output, n);
  if (n <= 1) {
    if (n == 1) {
      v[0] *= *scale;
      v[1] *= *scale;
    }
    return DFTI_NO_ERROR;
  }
  // The shorter orders take the build's whole-vector and 1024-point paths.
  if (r->log2_length <= traits::lp_group_order_c) return BVR_SFX(dft_pow2_short_c)(v, r, scale, forward);
  assert(n == (int32_t{1} << r->log2_length));
  assert(fft_pow2_desc_length_c(r->pow2_table_c) == n);
  const float* const base = reinterpret_cast<const float*>(BVR_SFX(fft_pow2_desc_base)(r->pow2_table_c));
  const lp_call c{v, n, r->log2_length, scale, base, region(base, static_cast<ptrdiff_t>(n) * 6)};
  const bool ordered = r->ordering == DFTI_ORDERED;
  if (forward) {
    forward_groups(c);
    if (ordered) lp_kernels::bitrev(c, true);
    if (lp_kernels::forward_scale_after) fft_pow2_scale_after_c(c.v, c.n, *scale);
  } else {
    if (ordered) lp_kernels::bitrev(c, false);
    backward_groups(c);
  }
  return DFTI_NO_ERROR;
}

}  // namespace

int32_t BVR_SFX(dft_pow2_forward_c)(void* input, void* output, dft_descriptor_rec* record, void* /*work*/) {
  return compute(input, output, record, &record->forward_scale_s, true);
}

int32_t BVR_SFX(dft_pow2_backward_c)(void* input, void* output, dft_descriptor_rec* record, void* /*work*/) {
  return compute(input, output, record, &record->backward_scale_s, false);
}

BVR_END
