// The arithmetic of one pair (k, m - k) of the half-length method, shared by
// the even-length split steps (fft_real_split.cpp) and the power-of-two ones
// (fft_real_pow2.cpp), which differ only in how they find the table entry.
//
// Forward, in place at pa = Z(k), pb = Z(m-k) with the entry (A, B):
//   D = (A (ai + bi) + B (ar - br), B (ai + bi) - A (ar - br))
//   X(k) = (br + Dre, Dim - bi),  X(m-k) = (ar - Dre, Dim - ai)
// Backward, from pa = X(k), pb = X(m-k) into qa, qb with the entry (U, V):
//   g = V (ar - br) - U (ai + bi),  h = U (ar - br) + V (ai + bi)
//   Y(k) = (ar + br + g, ai - bi + h),  Y(m-k) = (ar + br - g, h - (ai - bi))
// Both read their four values before writing, so pa may equal qa.
//
// Per-build header: included only by the builds' own sources; the code lands
// in the including build's namespace.
#pragma once

#include "services/bvr_build.h"

BVR_BEGIN
namespace real_split {

template <class Real>
inline void fwd_pair(Real* pa, Real* pb, Real a_w, Real b_w) {
  const Real ar = pa[0], ai = pa[1], br = pb[0], bi = pb[1];
  const Real s = ai + bi;
  const Real d = ar - br;
  const Real dre = a_w * s + b_w * d;
  const Real dim = b_w * s - a_w * d;
  pa[0] = br + dre;
  pa[1] = dim - bi;
  pb[0] = ar - dre;
  pb[1] = dim - ai;
}

template <class Real>
inline void bwd_pair(const Real* pa, const Real* pb, Real* qa, Real* qb, Real u_w, Real v_w) {
  const Real ar = pa[0], ai = pa[1], br = pb[0], bi = pb[1];
  const Real d = ar - br;
  const Real s = ai + bi;
  const Real g = v_w * d - u_w * s;
  const Real h = u_w * d + v_w * s;
  const Real c = ar + br;
  const Real e = ai - bi;
  qa[0] = c + g;
  qa[1] = e + h;
  qb[0] = c - g;
  qb[1] = h - e;
}

}  // namespace real_split
BVR_END
