// Power-of-two drivers: the one-dimensional complex transform of n = 2^order
// points described by a complex fft_pow2_spec, forward and inverse, in single
// (`_c`, tag 4) and double precision (`_z`, tag 7), in every build.
//
// (src, dst, spec, work) -> engine status. src and dst hold n interleaved
// complex values of any alignment of their element; src == dst is in place,
// partly overlapping arrays are not supported. work is the caller's buffer of
// at least the spec's work query minus one byte, or null (the driver then
// allocates and releases its own when the spec needs one). The result is in
// natural order, multiplied by the spec's scale when the direction's flag is
// set.
//
// Statuses, in the order checked: -8 null spec, -17 a spec of another kind,
// -8 null src or dst, -9 when the driver's own work buffer cannot be
// allocated; for the orders of the split driver, a failure of the block copy
// that starts its out-of-place transforms (dst then holds no result); else 0.
#pragma once

#include <cstdint>

#include "engine/fft_codelets.h"
#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

namespace bvr {

// The power-of-two codelet table of a build: rows single forward, double
// forward, single inverse, double inverse; each row the plain codelets of
// orders 0..3 (lengths 1, 2, 4, 8), then the scaled ones.
struct fft_pow2_codelet_table_rec {
  fft_codelet_half_t<float> single_fwd;
  fft_codelet_half_t<double> double_fwd;
  fft_codelet_half_t<float> single_inv;
  fft_codelet_half_t<double> double_inv;
};

}  // namespace bvr

namespace bvr::gen {
extern const fft_pow2_codelet_table_rec fft_pow2_codelet_table_gen;
}
namespace bvr::sse {
extern const fft_pow2_codelet_table_rec fft_pow2_codelet_table_sse;
}
namespace bvr::sse2 {
extern const fft_pow2_codelet_table_rec fft_pow2_codelet_table_sse2;
}
namespace bvr::sse3 {
extern const fft_pow2_codelet_table_rec fft_pow2_codelet_table_sse3;
}
namespace bvr::ssse3 {
extern const fft_pow2_codelet_table_rec fft_pow2_codelet_table_ssse3;
}

BVR_DECLARE_BUILDS(int32_t, fft_pow2_fwd_c, (const float* src, float* dst, const fft_pow2_spec* spec, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_pow2_inv_c, (const float* src, float* dst, const fft_pow2_spec* spec, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_pow2_fwd_z, (const double* src, double* dst, const fft_pow2_spec* spec, void* work))
BVR_DECLARE_BUILDS(int32_t, fft_pow2_inv_z, (const double* src, double* dst, const fft_pow2_spec* spec, void* work))
