// Real vector scaling by a real factor, in the by-reference form of the
// library's vector routines: (count, factor, vector, increment), every
// argument but the vector passed by address. The real transform drivers use it
// to apply a descriptor's scale factor to a transform's output.
//
// count real elements, |increment| elements apart from the vector address,
// are each multiplied by the factor in place (a product rounded to the
// element type); a count of 0 or less touches nothing. A negative increment
// scales the same elements as its magnitude (by the usual convention its
// logical first element is the far one); an increment of 0 multiplies the
// element at the vector address count times in succession. Every build gives
// the same results; the builds differ only in how they walk the vector (see
// fft_real_scale.cpp).
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

BVR_DECLARE_BUILDS(void, fft_scale_d,
                   (const int32_t* count, const double* factor, double* vec, const int32_t* increment))
BVR_DECLARE_BUILDS(void, fft_scale_s,
                   (const int32_t* count, const float* factor, float* vec, const int32_t* increment))
