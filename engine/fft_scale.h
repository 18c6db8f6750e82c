// Complex vector scaling by a real factor, in the by-reference form of the
// classic basic linear algebra routines: (count, factor, vector, increment),
// every argument but the vector passed by address.
//
// count complex elements, |increment| elements apart, are each multiplied once
// (real and imaginary part, each product rounded to the element type); a count
// of 0 or less touches nothing. A negative increment selects the same elements
// as the positive one; an increment of 0 multiplies element 0 count times over.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(void, fft_scale_c,
                   (const int32_t* count, const float* factor, float* vec, const int32_t* increment))
BVR_DECLARE_BUILDS(void, fft_scale_z,
                   (const int32_t* count, const double* factor, double* vec, const int32_t* increment))
