// Conversions between the packed layouts of the real half spectrum
// (fft_real_kernels.h), in place on d or from s into d (one array or apart).
// The pairs of the layouts differ by a shift of one element, so each
// conversion is one block move (memmove) and a value or two at the ends; the
// values are moved, never computed. The kernels and the real power-of-two
// driver of even n >= 6 place PACK in their split steps instead; these serve
// the other lengths and formats.
//
// Per-build header: included only by the builds' own sources; the code lands
// in the including build's namespace.
#pragma once

#include <cstddef>
#include <cstring>

#include "services/bvr_build.h"

BVR_BEGIN
namespace real_formats {

using std::ptrdiff_t;

// count elements from s to d, a no-op when they are one place.
template <class Real>
void move_block(const Real* s, Real* d, ptrdiff_t count) {
  if (s != d && count > 0) std::memmove(d, s, static_cast<std::size_t>(count) * sizeof(Real));
}

// PERM to PACK: R(n/2) moves from element 1 to the end, the pairs move down.
template <class Real>
void perm_to_pack(Real* d, ptrdiff_t n) {
  if (n % 2 != 0 || n < 4) return;
  const Real middle = d[1];
  move_block(d + 2, d + 1, n - 2);
  d[n - 1] = middle;
}

// PERM to CCS: the zero imaginary parts of X(0) and (even n) X(n/2) take
// their places.
template <class Real>
void perm_to_ccs(Real* d, ptrdiff_t n) {
  if (n % 2 == 0) {
    d[n] = d[1];
    d[n + 1] = Real(0);
  } else {
    move_block(d + 1, d + 2, n - 1);
  }
  d[1] = Real(0);
}

// PACK to PERM, from src into dst (one array or apart): the pairs move up.
template <class Real>
void pack_to_perm(const Real* s, Real* d, ptrdiff_t n) {
  if (n % 2 != 0) {
    move_block(s, d, n);
    return;
  }
  const Real first = s[0], middle = s[n - 1];
  move_block(s + 1, d + 2, n - 2);
  d[0] = first;
  d[1] = middle;
}

// CCS to PERM, from src into dst: elements 1 and (even n) n+1 of src are
// never read.
template <class Real>
void ccs_to_perm(const Real* s, Real* d, ptrdiff_t n) {
  d[0] = s[0];
  if (n % 2 != 0) {
    move_block(s + 2, d + 1, n - 1);
    return;
  }
  d[1] = s[n];
  move_block(s + 2, d + 2, n - 2);
}

}  // namespace real_formats
BVR_END
