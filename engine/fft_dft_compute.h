// The engine's complex compute entries for one-dimensional transforms of
// arbitrary length: forward or inverse, single (_c) or double (_z) precision,
// first kind or second kind (_b), in every build.
//
// (src, dst, spec, work) -> engine status. src and dst hold n interleaved
// complex values; dst may equal src (in place). spec is a complex fft_dft_spec
// of the entry's kind (fft_dft_spec.h), read only. work is null or the
// caller's area of at least the spec's work bytes; the entry uses it from its
// first 32-byte boundary on and, given null, allocates and releases its own
// area when the spec needs one.
//
// The entry runs what the spec prepared: a codelet of the build's complex DFT
// codelet table for n <= 4 (work not looked at), the power-of-two driver, the
// mixed-radix driver (the scrambled one, fft_mixed_scrambled.h, for a
// second-kind spec whose plan kept its scrambled form: digit-reversed
// spectrum out of the forward transform and into the inverse), Bluestein's
// algorithm above the direct limit, or the direct transform.
// It then applies the spec's normalisation of its direction (the power-of-two
// driver applies its own). Forward X(k) = sum x(j) exp(-2 pi i jk/n), inverse
// with exp(+2 pi i jk/n).
//
// Statuses, in the order checked: -8 null spec, -17 a spec of another kind or
// precision, -8 null src or dst, -9 when the entry's own work area cannot be
// allocated (dst untouched); then the status of the power-of-two driver or
// of Bluestein's inner power-of-two transforms (dst untouched, no scaling);
// else 0.
#pragma once

#include <cstdint>

#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"

#define BVR_DECLARE_DFT_ENTRY(name, Real, Spec) \
  BVR_DECLARE_BUILDS(int32_t, name, (const Real* src, Real* dst, const Spec* spec, void* work))

BVR_DECLARE_DFT_ENTRY(fft_dft_fwd_c, float, fft_dft_spec_s)
BVR_DECLARE_DFT_ENTRY(fft_dft_fwd_c_b, float, fft_dft_spec_s)
BVR_DECLARE_DFT_ENTRY(fft_dft_inv_c, float, fft_dft_spec_s)
BVR_DECLARE_DFT_ENTRY(fft_dft_inv_c_b, float, fft_dft_spec_s)
BVR_DECLARE_DFT_ENTRY(fft_dft_fwd_z, double, fft_dft_spec_d)
BVR_DECLARE_DFT_ENTRY(fft_dft_fwd_z_b, double, fft_dft_spec_d)
BVR_DECLARE_DFT_ENTRY(fft_dft_inv_z, double, fft_dft_spec_d)
BVR_DECLARE_DFT_ENTRY(fft_dft_inv_z_b, double, fft_dft_spec_d)

#undef BVR_DECLARE_DFT_ENTRY
