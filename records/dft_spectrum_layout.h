// The layout of a real descriptor's conjugate-even side, one rule for every
// layer that sizes, reads or writes it. Conjugate-even data in complex storage
// are n/2 + 1 complex values whatever packed format the caller set after
// choosing that storage (commit binds the CCS-layout functions for it); the
// packed format decides otherwise.
//
// Per-build header: included only by the builds' own sources; the code lands
// in the including build's namespace.
#pragma once

#include <cstdint>

#include "records/dft_descriptor.h"
#include "services/bvr_build.h"

BVR_BEGIN

// The packed format whose layout the record's conjugate-even side takes:
// DFTI_CCE_FORMAT for complex storage, else the record's packed format.
inline int32_t dft_spectrum_format(const dft_descriptor_rec* r) {
  return r->conjugate_even_storage == DFTI_COMPLEX_COMPLEX ? DFTI_CCE_FORMAT : r->packed_format;
}

// True when that layout is n/2 + 1 complex values (n + 2 reals, CCS or CCE),
// false for the n reals of PACK and PERM.
inline bool dft_spectrum_ccs_layout(const dft_descriptor_rec* r) {
  const int32_t f = dft_spectrum_format(r);
  return f == DFTI_CCS_FORMAT || f == DFTI_CCE_FORMAT;
}

// Reals of one conjugate-even sequence of n points: n + 2 in that layout,
// n in PACK and PERM.
inline int32_t dft_spectrum_reals(const dft_descriptor_rec* r, int32_t n) {
  return dft_spectrum_ccs_layout(r) ? n + 2 : n;
}

BVR_END
