// Bodies of the ordered mixed-radix passes of the SSE and generic builds, one
// template per pass kind over the precision (float or double) and the
// direction. The data stays interleaved (re, im) in natural order; the stage
// twiddles are stored column by column (r - 1 entries W(j, 1..r-1) per column
// for radix 2 to 5, r entries W(j, 0..r-1) for a generic radix), and the radix
// tables are read for their p roots (cos 2 pi m/p, -sin 2 pi m/p) only.
//
// Included by the per-build source of the suffixed members (radix 3 and 5, one
// copy per build with its own constants) and by the once-compiled source of
// the members that the SSE and generic builds share. Scalar code: on -m32 it
// runs on the x87 unit in the generic build and, for double, in the SSE build.
//
// Every loop tests its count before its body, so a count of 0 (or below)
// does nothing; offsets are ptrdiff_t.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/mixed_radix/mr_butterfly.h"
#include "records/fft_spec.h"

namespace bvr {
namespace BVR_MR_BODY_NS {
namespace {

template <class Real>
struct mr_cx {
  Real re, im;
  friend mr_cx operator+(const mr_cx& a, const mr_cx& b) { return {a.re + b.re, a.im + b.im}; }
  friend mr_cx operator-(const mr_cx& a, const mr_cx& b) { return {a.re - b.re, a.im - b.im}; }
  friend mr_cx operator*(const mr_cx& a, Real k) { return {a.re * k, a.im * k}; }
  template <bool Fwd>
  static mr_cx ip(const mr_cx& v) {
    if constexpr (Fwd) {
      return {-v.im, v.re};
    } else {
      return {v.im, -v.re};
    }
  }
};

template <class Real>
inline mr_cx<Real> x87_ld(const Real* p, ptrdiff_t k) {
  return {p[2 * k], p[2 * k + 1]};
}
template <class Real>
inline void x87_st(Real* p, ptrdiff_t k, const mr_cx<Real>& v) {
  p[2 * k] = v.re;
  p[2 * k + 1] = v.im;
}

// x times the table entry w (forward) or its conjugate (inverse).
template <bool Fwd, class Real>
inline mr_cx<Real> x87_twiddle(const mr_cx<Real>& x, const Real* w) {
  const Real u = w[0], s = w[1];
  if constexpr (Fwd) {
    return {x.re * u - x.im * s, x.im * u + x.re * s};
  } else {
    return {x.re * u + x.im * s, x.im * u - x.re * s};
  }
}

// First pass of radix F = 3 or 5: for block b and leaf i, the F inputs
// src[perm[b] + i*s + t*e*s] go through the untwiddled F-point transform into
// dst[(b*e + i)*F + u].
template <int F, bool Fwd, class Real>
void x87_first(const Real* src, int32_t s, Real* dst, int32_t e, int32_t blocks, const int32_t* perm) {
  const ptrdiff_t stride = s, leaves = e, leg = ptrdiff_t{e} * s;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const ptrdiff_t base = perm[b];
    for (ptrdiff_t i = 0; i < leaves; ++i) {
      mr_cx<Real> t[F], X[F];
      for (int k = 0; k < F; ++k) t[k] = x87_ld(src, base + i * stride + k * leg);
      mr_bf<F, Fwd, Real>(t, X);
      const ptrdiff_t out = (b * leaves + i) * F;
      for (int k = 0; k < F; ++k) x87_st(dst, out + k, X[k]);
    }
  }
}

// Twiddled pass of radix R = 2 to 5 over `blocks` blocks of R*rem elements.
// Column 0 takes no twiddles; column j > 0 reads its R - 1 entries from entry
// (R - 1)*j on. All inputs of a column are read before its outputs are
// written, so src == dst is safe.
template <int R, bool Fwd, class Real>
void x87_twiddled(const Real* src, Real* dst, int32_t rem, int32_t blocks, const Real* tw) {
  const ptrdiff_t L = rem, N = ptrdiff_t{R} * rem;
  for (ptrdiff_t b = 0; b < blocks; ++b) {
    const ptrdiff_t base = b * N;
    for (ptrdiff_t j = 0; j < L; ++j) {
      mr_cx<Real> t[R], X[R];
      t[0] = x87_ld(src, base + j);
      if (j == 0) {
        for (int q = 1; q < R; ++q) t[q] = x87_ld(src, base + q * L);
      } else {
        const Real* w = tw + 2 * (R - 1) * j;
        for (int q = 1; q < R; ++q) t[q] = x87_twiddle<Fwd>(x87_ld(src, base + j + q * L), w + 2 * (q - 1));
      }
      mr_bf<R, Fwd, Real>(t, X);
      for (int k = 0; k < R; ++k) x87_st(dst, base + j + k * L, X[k]);
    }
  }
}

// Generic butterfly of odd radix p, P = (p - 1)/2. `in(q)` yields the
// (twiddled) input t_q; `put(k, X)` stores output k. The pair sums a_q and
// differences d_q go to the work buffer as records (re a, im a, re d, im d);
// every input is read before the first output is written. Outputs: X_0, then
// X_k and X_(p-k) for k = 1 .. P, with U = t_0 + sum a_q cos(2 pi qk/p) and
// V = sum d_q (-sin(2 pi qk/p)) from root m = qk mod p, found by adding k and
// folding at p; forward X_k = U + iV, X_(p-k) = U - iV, inverse the reverse.
// Shared by the ordered and the scrambled passes.
template <bool Fwd, class Real, class In, class Put>
inline void x87_generic_bf_to(In in, Put put, int32_t p, const Real* roots, Real* work) {
  using C = mr_cx<Real>;
  const ptrdiff_t P = (ptrdiff_t{p} - 1) / 2;
  const C t0 = in(0);
  C sum = t0;
  for (ptrdiff_t q = 1; q <= P; ++q) {
    const C tq = in(q), tr = in(p - q);
    const C a = tq + tr, d = tq - tr;
    Real* rec = work + 4 * (q - 1);
    rec[0] = a.re;
    rec[1] = a.im;
    rec[2] = d.re;
    rec[3] = d.im;
    sum = sum + a;
  }
  put(0, sum);
  for (ptrdiff_t k = 1; k <= P; ++k) {
    C U = t0, V{Real(0), Real(0)};
    ptrdiff_t m = k;
    for (ptrdiff_t q = 1; q <= P; ++q) {
      const Real* rec = work + 4 * (q - 1);
      const Real c = roots[2 * m], sn = roots[2 * m + 1];
      U = U + C{rec[0], rec[1]} * c;
      V = V + C{rec[2], rec[3]} * sn;
      m += k;
      if (m >= p) m -= p;
    }
    const C iv = mr_ip<Fwd>(V);
    put(k, U + iv);
    put(p - k, U - iv);
  }
}

// The generic butterfly with its outputs at out[k*ostride].
template <bool Fwd, class Real, class In>
inline void x87_generic_bf(In in, int32_t p, const Real* roots, Real* work, Real* out, ptrdiff_t ostride) {
  auto put = [&](ptrdiff_t k, const mr_cx<Real>& y) { x87_st(out, k * ostride, y); };
  x87_generic_bf_to<Fwd>(in, put, p, roots, work);
}

// Generic first pass, one block: leaf i transforms src[i*step + k*count*step],
// k < p, into dst[i*p + k].
template <bool Fwd, class Real>
void x87_first_generic(const Real* src, int32_t step, Real* dst, int32_t p, int32_t count,
                       const fft_direct_table* table, Real* work) {
  const Real* roots = reinterpret_cast<const Real*>(table);
  const ptrdiff_t st = step, leg = ptrdiff_t{count} * step;
  for (ptrdiff_t i = 0; i < count; ++i) {
    const Real* leaf = src + 2 * (i * st);
    auto in = [&](ptrdiff_t k) { return x87_ld(leaf, k * leg); };
    x87_generic_bf<Fwd>(in, p, roots, work, dst + 2 * (i * p), 1);
  }
}

// Generic twiddled pass, one block of p*rem elements: column j reads its
// inputs at j + q*rem; for j > 0 input q is multiplied by entry p*j + q (entry
// q read forwards from 1, entry p - q backwards from p - 1).
template <bool Fwd, class Real>
void x87_generic(const Real* src, Real* dst, int32_t p, int32_t rem, const fft_direct_table* table,
                 const Real* tw, Real* work) {
  const Real* roots = reinterpret_cast<const Real*>(table);
  const ptrdiff_t L = rem;
  for (ptrdiff_t j = 0; j < L; ++j) {
    const Real* col = src + 2 * j;
    if (j == 0) {
      auto in = [&](ptrdiff_t q) { return x87_ld(col, q * L); };
      x87_generic_bf<Fwd>(in, p, roots, work, dst + 2 * j, L);
    } else {
      const Real* w = tw + 2 * (ptrdiff_t{p} * j);
      auto in = [&](ptrdiff_t q) {
        const mr_cx<Real> x = x87_ld(col, q * L);
        return q == 0 ? x : x87_twiddle<Fwd>(x, w + 2 * q);
      };
      x87_generic_bf<Fwd>(in, p, roots, work, dst + 2 * j, L);
    }
  }
}

}  // namespace
}  // namespace BVR_MR_BODY_NS
}  // namespace bvr
