// In-cache transforms of the SIMD builds: single precision from the SSE build,
// double precision from the SSE2 build. The generic build (and the SSE build in
// double precision) has none: its drivers use the bit reversal and the radix-4
// passes from order 4 on.
#include "engine/pow2/pow2_incache.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/pow2/pow2_direct_z.h"
#include "engine/pow2/pow2_passes_c.h"
#include "engine/pow2/pow2_passes_z.h"
#include "services/bvr_build.h"

#if BVR_SIMD_SINGLE

BVR_BEGIN

namespace {

// log2 of a power of two.
inline int order_of(ptrdiff_t n) { return std::countr_zero(static_cast<uint64_t>(n)); }

// The first passes read the source in bit-reversed order: step k of a pass
// reads values whose index has the step's top two bits as its lowest bits.
// Taking the steps in the order k = i + t count/4 (t = 0 .. 3 fastest) reads
// each 64-byte source line in four consecutive steps, so a source larger than
// the first-level cache is fetched into it once instead of four times. The
// steps are independent, so the order changes no result. Taken from the
// build's order `from` on: smaller sources stay in that cache, and there the
// plain order, writing one output stream, is faster.
struct line_order {
  int shift;       // 2 in line order, else 0
  ptrdiff_t mask;  // 3 in line order, else 0
  ptrdiff_t quarter;
  line_order(ptrdiff_t count, ptrdiff_t n, int from) {
    const bool on = order_of(n) >= from;
    shift = on ? 2 : 0;
    mask = on ? 3 : 0;
    quarter = count / 4;
  }
  ptrdiff_t operator()(ptrdiff_t k) const { return (k >> shift) + (k & mask) * quarter; }
};

// ---------------------------------------------------------------------------
// Single precision. Position p of the bit-reversed order holds x[rev_L(p)];
// the quad of positions 4i .. 4i + 3 is x[e], x[e + n/2], x[e + n/4],
// x[e + 3n/4] with e = rev_{L-2}(i), half of table entry i. For i < n/8, e is
// even and the neighbour e + 1 starts the quad of positions n/2 + 4i.

namespace c {
using namespace pow2c;

#if BVR_HAS_SSE3
// quad_pair from an aligned p with the parts of x[e] and x[e + n/2] loaded
// duplicated (movsldup, movshdup: loads, no shuffle): with a, b, c, d the
// values at e, e + n/2, e + n/4, e + 3n/4 and s = a + b, dd = a - b, t = c + d,
// u = c - d, the lane pairs L = (s, dd) and M = (t, u_i or -u_i) of the real
// parts and L' = (s_i, dd_i), M' = (t_i, -u_r or u_r) give X0, X1 as L + M and
// X2, X3 as L - M in one vector each, so four shuffles split the element from
// its neighbour and a fifth turns (u_r, t_i) round: the same sums and
// differences as the shuffle form, on the same operands, in five shuffles
// instead of nine.
template <bool Fwd>
inline void quad_pair_dup(const float* p, ptrdiff_t n, v4& gr, v4& gi, v4& hr, v4& hi) {
  const v4 odd = sign_mask<false, true, false, true>();
  const v4 c = _mm_load_ps(p + n / 2), d = _mm_load_ps(p + 3 * n / 2);
  const v4 dn = _mm_xor_ps(d, odd);
  const v4 lr = add(load_dup_re_sse3(p), _mm_xor_ps(load_dup_re_sse3(p + n), odd));
  const v4 li = add(load_dup_im_sse3(p), _mm_xor_ps(load_dup_im_sse3(p + n), odd));
  const v4 mr = Fwd ? add(c, dn) : _mm_xor_ps(add(c, dn), odd);  // (t_r, u_i) or (t_r, -u_i)
  const v4 ut = swap_parts(sub(c, dn));                           // (t_i, u_r)
  const v4 mi = Fwd ? _mm_xor_ps(ut, odd) : ut;
  const v4 pr = add(lr, mr), qr = sub(lr, mr), pi = add(li, mi), qi = sub(li, mi);
  gr = _mm_movelh_ps(pr, qr);
  gi = _mm_movelh_ps(pi, qi);
  hr = _mm_movehl_ps(qr, pr);
  hi = _mm_movehl_ps(qi, pi);
}
#endif

// The two bit-reversed quads starting at element e (p = src + 2e) and at its
// neighbour, as split groups (g: positions 4i.., h: positions n/2 + 4i..).
// The four loads fetch an element and its neighbour at once (the SSE3 builds
// take quad_pair_dup where p is aligned).
template <bool Fwd, bool Aligned>
inline void quad_pair(const float* p, ptrdiff_t n, v4& gr, v4& gi, v4& hr, v4& hi) {
#if BVR_HAS_SSE3
  if constexpr (Aligned) {
    quad_pair_dup<Fwd>(p, n, gr, gi, hr, hi);
    return;
  }
#endif
  const v4 a = load<Aligned>(p), b = load<Aligned>(p + n);  // x[e], x[e + n/2] (and neighbours)
  const v4 c = load<Aligned>(p + n / 2), d = load<Aligned>(p + 3 * n / 2);
  const v4 s = add(a, b), dd = sub(a, b), t = add(c, d), u = sub(c, d);
  const v4 v = cx2f::ip<false>(cx2f{u}).v;  // -i u
  const v4 x0 = add(s, t), x2 = sub(s, t);
  const v4 x1 = Fwd ? add(dd, v) : sub(dd, v);
  const v4 x3 = Fwd ? sub(dd, v) : add(dd, v);
  // Transpose: lanes of the element (low halves) and of the neighbour (high).
  const v4 t0 = _mm_unpacklo_ps(x0, x1), t1 = _mm_unpacklo_ps(x2, x3);
  const v4 t2 = _mm_unpackhi_ps(x0, x1), t3 = _mm_unpackhi_ps(x2, x3);
  gr = _mm_movelh_ps(t0, t1);
  gi = _mm_movehl_ps(t1, t0);
  hr = _mm_movelh_ps(t2, t3);
  hi = _mm_movehl_ps(t3, t2);
}

// One bit-reversed quad from element e, each value loaded by itself.
template <bool Fwd>
inline void quad_single(const float* src, ptrdiff_t e, ptrdiff_t n, v4& xr, v4& xi) {
  const float* p = src + 2 * e;
  quad_split<Fwd>(load_pair(p, p + n), load_pair(p + n / 2, p + 3 * n / 2), xr, xi);
}

// Radix-4 form: the first butterflies of positions 4b.. and n/2 + 4b.. for
// 4b from position p0 up to p1 (at most n/2), element index from table entry
// 2b. From traits::pow2_line_order_from_c on the range is the whole, taken in
// line order.
template <bool Fwd, bool Aligned>
void gather4(const float* src, float* out, ptrdiff_t n, const int32_t* rev, ptrdiff_t p0, ptrdiff_t p1) {
  const line_order step(n / 8, n, traits::pow2_line_order_from_c);
  for (ptrdiff_t k = p0 / 4; k < p1 / 4; ++k) {
    const ptrdiff_t b = step(k);
    v4 gr, gi, hr, hi;
    quad_pair<Fwd, Aligned>(src + 2 * ptrdiff_t{rev[2 * b]}, n, gr, gi, hr, hi);
    float* o = out + 8 * b;
    _mm_store_ps(o, gr), _mm_store_ps(o + 4, gi);
    _mm_store_ps(o + n, hr), _mm_store_ps(o + n + 4, hi);
  }
}

// One step of gather16_pairs: the groups of 16 at positions 16c and
// n/2 + 16c.
template <bool Fwd, bool Aligned>
inline void group16_pair(const float* src, float* out, ptrdiff_t n, const int32_t* rev, const float* w, ptrdiff_t c) {
  v4 g0r, g0i, g1r, g1i, g2r, g2i, g3r, g3i, h0r, h0i, h1r, h1i, h2r, h2i, h3r, h3i;
  const int32_t* e = rev + 8 * c;
  quad_pair<Fwd, Aligned>(src + 2 * ptrdiff_t{e[0]}, n, g0r, g0i, h0r, h0i);
  quad_pair<Fwd, Aligned>(src + 2 * ptrdiff_t{e[2]}, n, g1r, g1i, h1r, h1i);
  quad_pair<Fwd, Aligned>(src + 2 * ptrdiff_t{e[4]}, n, g2r, g2i, h2r, h2i);
  quad_pair<Fwd, Aligned>(src + 2 * ptrdiff_t{e[6]}, n, g3r, g3i, h3r, h3i);
  float* o = out + 32 * c;
  r4<Fwd>(g0r, g0i, g1r, g1i, g2r, g2i, g3r, g3i, _mm_load_ps(w), _mm_load_ps(w + 4), _mm_load_ps(w + 8),
          _mm_load_ps(w + 12), _mm_load_ps(w + 16), _mm_load_ps(w + 20));
  _mm_store_ps(o, g0r), _mm_store_ps(o + 4, g0i), _mm_store_ps(o + 8, g1r), _mm_store_ps(o + 12, g1i);
  _mm_store_ps(o + 16, g2r), _mm_store_ps(o + 20, g2i), _mm_store_ps(o + 24, g3r), _mm_store_ps(o + 28, g3i);
  r4<Fwd>(h0r, h0i, h1r, h1i, h2r, h2i, h3r, h3i, _mm_load_ps(w), _mm_load_ps(w + 4), _mm_load_ps(w + 8),
          _mm_load_ps(w + 12), _mm_load_ps(w + 16), _mm_load_ps(w + 20));
  o += n;
  _mm_store_ps(o, h0r), _mm_store_ps(o + 4, h0i), _mm_store_ps(o + 8, h1r), _mm_store_ps(o + 12, h1i);
  _mm_store_ps(o + 16, h2r), _mm_store_ps(o + 20, h2i), _mm_store_ps(o + 24, h3r), _mm_store_ps(o + 28, h3i);
}

// Radix-16 form with neighbours (the radix-2-last builds, orders from
// traits::pow2_gather16_from_c), positions 16c from p0 up to p1 (at most
// n/2): the quads of gather4's steps 4c .. 4c + 3 are the quarters of the
// group of 16 at position 16c, and their neighbours' quads those of the group
// at n/2 + 16c; both groups go through the level-16 butterflies (w, that
// level's table group) before they are stored. The same operations on the
// same operands as gather4 followed by the level-16 pass, without that pass's
// loads and stores; in line order as gather4.
template <bool Fwd, bool Aligned>
void gather16_pairs(const float* src, float* out, ptrdiff_t n, const int32_t* rev, const float* w, ptrdiff_t p0,
                    ptrdiff_t p1) {
  const line_order step(n / 32, n, traits::pow2_line_order_from_c);
  for (ptrdiff_t k = p0 / 16; k < p1 / 16; ++k) group16_pair<Fwd, Aligned>(src, out, n, rev, w, step(k));
}

// Radix-8 form with neighbours: octets of positions 8c.. from the
// quads at entries 4c and 4c + 2 (element indices), and their neighbours'
// octets at n/2 + 8c.
template <bool Fwd, bool Aligned>
void gather8_pairs(const float* src, float* out, ptrdiff_t n, const int32_t* rev) {
  const v4 w8r = w8_re(), w8i = w8_im();
  for (ptrdiff_t c = 0; c < n / 16; ++c) {
    v4 er, ei, er2, ei2, orr, oi, or2, oi2;
    quad_pair<Fwd, Aligned>(src + 2 * ptrdiff_t{rev[4 * c]}, n, er, ei, er2, ei2);
    quad_pair<Fwd, Aligned>(src + 2 * ptrdiff_t{rev[4 * c + 2]}, n, orr, oi, or2, oi2);
    radix8_store<Fwd>(er, ei, orr, oi, out + 16 * c, w8r, w8i);
    radix8_store<Fwd>(er2, ei2, or2, oi2, out + n + 16 * c, w8r, w8i);
  }
}

// Radix-8 form with single loads: octet c from the element indices half
// of entries 2c and 2c + 1.
template <bool Fwd>
void gather8_single(const float* src, float* out, ptrdiff_t n, const int32_t* rev) {
  const v4 w8r = w8_re(), w8i = w8_im();
  for (ptrdiff_t c = 0; c < n / 8; ++c) {
    v4 er, ei, orr, oi;
    quad_single<Fwd>(src, rev[2 * c] / 2, n, er, ei);
    quad_single<Fwd>(src, rev[2 * c + 1] / 2, n, orr, oi);
    radix8_store<Fwd>(er, ei, orr, oi, out + 16 * c, w8r, w8i);
  }
}

// Radix-16 form (even orders from traits::pow2_gather16_from_c): positions 16c.. from
// the four quads at half of entries 4c .. 4c + 3, combined with the level-16
// twiddles.
template <bool Fwd>
void gather16_single(const float* src, float* out, ptrdiff_t n, const int32_t* rev, const float* w) {
  const v4 w1r = _mm_load_ps(w), w1i = _mm_load_ps(w + 4), w2r = _mm_load_ps(w + 8);
  const v4 w2i = _mm_load_ps(w + 12), w3r = _mm_load_ps(w + 16), w3i = _mm_load_ps(w + 20);
  for (ptrdiff_t c = 0; c < n / 16; ++c) {
    v4 q0r, q0i, q1r, q1i, q2r, q2i, q3r, q3i;
    quad_single<Fwd>(src, rev[4 * c] / 2, n, q0r, q0i);
    quad_single<Fwd>(src, rev[4 * c + 1] / 2, n, q1r, q1i);
    quad_single<Fwd>(src, rev[4 * c + 2] / 2, n, q2r, q2i);
    quad_single<Fwd>(src, rev[4 * c + 3] / 2, n, q3r, q3i);
    r4<Fwd>(q0r, q0i, q1r, q1i, q2r, q2i, q3r, q3i, w1r, w1i, w2r, w2i, w3r, w3i);
    float* o = out + 32 * c;
    _mm_store_ps(o, q0r), _mm_store_ps(o + 4, q0i), _mm_store_ps(o + 8, q1r), _mm_store_ps(o + 12, q1i);
    _mm_store_ps(o + 16, q2r), _mm_store_ps(o + 20, q2i), _mm_store_ps(o + 24, q3r), _mm_store_ps(o + 28, q3i);
  }
}

// n = 8: y = DFT4(x0, x2, x4, x6), z = DFT4(x1, x3, x5, x7), X_k = y_k + w^k z_k,
// X_k+4 = y_k - w^k z_k. Every input is read before dst is written.
template <bool Fwd>
void eight_point(const float* src, float* dst) {
  v4 yr, yi, zr, zi, tr, ti;
  quad_single<Fwd>(src, 0, 8, yr, yi);
  quad_single<Fwd>(src, 1, 8, zr, zi);
  cmul<Fwd>(zr, zi, w8_re(), w8_im(), tr, ti);
  const v4 ar = add(yr, tr), ai = add(yi, ti), br = sub(yr, tr), bi = sub(yi, ti);
  put_interleaved(dst, ar, ai);
  put_interleaved(dst + 8, br, bi);
}

// n = 16: four four-point transforms of the bit-reversed quads and the
// level-16 butterflies, straight from src into dst (the inverse of the builds
// with traits::pow2_direct16_inv_c).
template <bool Fwd>
void sixteen_point(const float* src, float* dst, const float* w) {
  v4 q0r, q0i, q1r, q1i, q2r, q2i, q3r, q3i;
  quad_single<Fwd>(src, 0, 16, q0r, q0i);
  quad_single<Fwd>(src, 2, 16, q1r, q1i);
  quad_single<Fwd>(src, 1, 16, q2r, q2i);
  quad_single<Fwd>(src, 3, 16, q3r, q3i);
  r4<Fwd>(q0r, q0i, q1r, q1i, q2r, q2i, q3r, q3i, _mm_load_ps(w), _mm_load_ps(w + 4), _mm_load_ps(w + 8),
          _mm_load_ps(w + 12), _mm_load_ps(w + 16), _mm_load_ps(w + 20));
  put_interleaved(dst, q0r, q0i);
  put_interleaved(dst + 8, q1r, q1i);
  put_interleaved(dst + 16, q2r, q2i);
  put_interleaved(dst + 24, q3r, q3i);
}

// The kernel of the radix-2-last builds: levels 16 .. n/2 after a first pass
// that gathers the source in bit-reversed order (the radix-16 form, which
// folds level 16 in, from traits::pow2_gather16_from_c; the radix-4 form
// below), then the radix-4 level n (even orders) or the radix-2 level n (odd).
// Above the block size the first pass fills the blocks at base and n/2 + base
// together (it writes both halves at once), and the levels whose groups fit a
// block follow at once on both, while they are still in cache.
template <bool Fwd>
void small_radix2_last(const float* src, float* dst, ptrdiff_t n, const float* tw, const int32_t* rev, float* b) {
  constexpr ptrdiff_t block = traits::pow2_block_c;
  const int order = order_of(n);
  const bool src_aligned = aligned16(src);
  const bool fold16 = order >= traits::pow2_gather16_from_c;
  const auto first_pass = [&](ptrdiff_t p0, ptrdiff_t p1) {
    if (fold16) {
      if (src_aligned) gather16_pairs<Fwd, true>(src, b, n, rev, tw, p0, p1);
      else gather16_pairs<Fwd, false>(src, b, n, rev, tw, p0, p1);
    } else {
      if (src_aligned) gather4<Fwd, true>(src, b, n, rev, p0, p1);
      else gather4<Fwd, false>(src, b, n, rev, p0, p1);
    }
  };
  const ptrdiff_t m0 = fold16 ? 16 : 4;  // span of the first level after the first pass
  const float* const t0 = fold16 ? tw + 24 : tw;
  ptrdiff_t m = m0;
  const float* t = t0;
  // The levels whose groups fit the block at position `at`; m and t end past
  // them.
  const auto block_levels = [&](ptrdiff_t at) {
    t = t0;
    for (m = m0; 4 * m <= block; m *= 4) {
      r4_level<Fwd>(b + 2 * at, block, m, t);
      t += 6 * m;
    }
  };
  if (n > block && order >= traits::pow2_line_order_from_c) {
    // A source beyond the first-level cache: the first pass over all of it in
    // line order, then the levels of each block.
    first_pass(0, n / 2);
    for (ptrdiff_t base = 0; base < n; base += block) block_levels(base);
  } else if (n > block) {
    for (ptrdiff_t base = 0; base < n / 2; base += block) {
      first_pass(base, base + block);
      block_levels(base);  // the blocks at base and n/2 + base
      block_levels(n / 2 + base);
    }
  } else {
    first_pass(0, n / 2);
  }
  for (; 4 * m <= n / 2; m *= 4) {
    r4_level<Fwd>(b, n, m, t);
    t += 6 * m;
  }
  if (order % 2 == 0) r4_last<Fwd>(b, dst, n, t, 1);
  else r2_last<Fwd>(b, dst, n, t, 1);
}

template <bool Fwd>
void small(const float* src, float* dst, int32_t count, const float* tw, const int32_t* rev, float* work) {
  const ptrdiff_t n = count;
  if constexpr (traits::pow2_direct8_c) {
    if (n == 8) return eight_point<Fwd>(src, dst);
    if constexpr (traits::pow2_direct16_inv_c && !Fwd) {
      if (n == 16) return sixteen_point<Fwd>(src, dst, tw);
    }
  }
  // The intermediate area: dst when it is a distinct aligned array.
  float* const b = (src != dst && aligned16(dst)) ? dst : work;
  if constexpr (traits::pow2_radix2_last_c) {
    small_radix2_last<Fwd>(src, dst, n, tw, rev, b);
    return;
  }
  const int order = order_of(n);
  const bool src_aligned = aligned16(src);
  const float* t = tw;
  ptrdiff_t m;  // span of the next radix-4 level (level size 4m)

  // First pass, gathering the source in bit-reversed order: odd orders the
  // radix-8 form, even orders the radix-16 form from the build's first order
  // for it and the radix-4 form below.
  if (order % 2 != 0) {
    if constexpr (traits::pow2_gather_pairs_c) {
      if (src_aligned) gather8_pairs<Fwd, true>(src, b, n, rev);
      else gather8_pairs<Fwd, false>(src, b, n, rev);
    } else {
      gather8_single<Fwd>(src, b, n, rev);
    }
    m = 8;
  } else if (traits::pow2_gather16_from_c <= 4 || order >= traits::pow2_gather16_from_c) {
    // (from 4: every even order of the kernel)
    gather16_single<Fwd>(src, b, n, rev, t);
    t += 24;
    m = 16;
  } else {
    if (src_aligned) gather4<Fwd, true>(src, b, n, rev, 0, n / 2);
    else gather4<Fwd, false>(src, b, n, rev, 0, n / 2);
    m = 4;
  }

  if constexpr (!traits::pow2_interleave_pass_c) {
    for (; 4 * m < n; m *= 4) {
      r4_level<Fwd>(b, n, m, t);
      t += 6 * m;
    }
    r4_last<Fwd>(b, dst, n, t, 1);
  } else {
    for (; 4 * m <= n; m *= 4) {
      r4_level<Fwd>(b, n, m, t);
      t += 6 * m;
    }
    interleave_groups(b, dst, n);
  }
}

}  // namespace c

// ---------------------------------------------------------------------------
// Double precision (the builds that pack it).
#if BVR_SIMD_DOUBLE

namespace z {
using namespace pow2z;


#if BVR_HAS_SSE3
// The quartet at p (values a, b, c, d at r, r + n/2, r + n/4, r + 3n/4) as
// the two split blocks at o, with the parts of a and b loaded duplicated
// (movddup: loads, no shuffle): with s = a + b, dd = a - b, t = c + d,
// u = c - d, the real pairs L = (s_r, dd_r) and M = (t_r, u_i or -u_i) give
// the real parts of W[4m], W[4m + 1] as L + M and of W[4m + 2], W[4m + 3] as
// L - M, and likewise the imaginary pairs (s_i, dd_i) and (t_i, -u_r or u_r):
// the sums and differences of four() on the same operands, with one shuffle
// instead of five.
template <bool Fwd, bool Aligned>
inline void quartet_dup(const double* p, ptrdiff_t n, cx2d& y01, cx2d& y23) {
  const v2 hi = sign_mask_d<false, true>();
  const v2 c = load<Aligned>(p + n / 2), d = load<Aligned>(p + 3 * n / 2), dn = _mm_xor_pd(d, hi);
  const v2 lr = add(dup_sse3(p), _mm_xor_pd(dup_sse3(p + n), hi));          // (s_r, dd_r)
  const v2 li = add(dup_sse3(p + 1), _mm_xor_pd(dup_sse3(p + n + 1), hi));  // (s_i, dd_i)
  const v2 mr = Fwd ? add(c, dn) : _mm_xor_pd(add(c, dn), hi);               // (t_r, u_i) or (t_r, -u_i)
  const v2 ut = swap_parts(sub(c, dn));                                        // (t_i, u_r)
  const v2 mi = Fwd ? _mm_xor_pd(ut, hi) : ut;
  y01 = {add(lr, mr), add(li, mi)};
  y23 = {sub(lr, mr), sub(li, mi)};
}
#endif

// Even orders, one group per table entry: group m from r = entry m / 2 gives
// W[4m .. 4m + 3] = DFT4 of the bit-reversed quartet src[r], src[r + n/2],
// src[r + n/4], src[r + 3n/4].
template <bool Fwd, bool Aligned>
void gather4_one(const double* src, double* out, ptrdiff_t n, const int32_t* rev) {
  const line_order step(n / 4, n, traits::pow2_line_order_from_z);
  for (ptrdiff_t k = 0; k < n / 4; ++k) {
    const ptrdiff_t m = step(k);
    const double* p = src + ptrdiff_t{rev[m]};  // 2 r doubles
#if BVR_HAS_SSE3
    cx2d y01, y23;
    quartet_dup<Fwd, Aligned>(p, n, y01, y23);
    store_cx2d<true>(out + 8 * m, y01);
    store_cx2d<true>(out + 8 * m + 4, y23);
#else
    v2 y0, y1, y2, y3;
    four<Fwd>(load<Aligned>(p), load<Aligned>(p + n), load<Aligned>(p + n / 2), load<Aligned>(p + 3 * n / 2), y0, y1,
              y2, y3);
    store_block(out + 8 * m, y0, y1);
    store_block(out + 8 * m + 4, y2, y3);
#endif
  }
}

#if BVR_HAS_SSE3
// Even orders from traits::pow2_gather16_from_z, the first pass with the
// level-16 pass folded in: the quartets of entries 4g .. 4g + 3 are the
// quarters of the group of 16 at position 16g, and each of their two split
// blocks goes through the level's radix-4 butterfly with its table records
// (w, the level's sub-table) before it is stored. The same operations on the
// same operands as gather4_one followed by the level-16 pass, without that
// pass's loads and stores.
template <bool Fwd, bool Aligned>
void gather16_dup(const double* src, double* out, ptrdiff_t n, const int32_t* rev, const double* w) {
  const line_order step(n / 16, n, traits::pow2_line_order_from_z);
  for (ptrdiff_t k = 0; k < n / 16; ++k) {
    const ptrdiff_t g = step(k);
    // W[16g + 4i .. 16g + 4i + 1] (a_i) and W[16g + 4i + 2 .. 16g + 4i + 3] (b_i)
    cx2d a0, a1, a2, a3, b0, b1, b2, b3;
    const int32_t* e = rev + 4 * g;
    quartet_dup<Fwd, Aligned>(src + ptrdiff_t{e[0]}, n, a0, b0);
    quartet_dup<Fwd, Aligned>(src + ptrdiff_t{e[1]}, n, a1, b1);
    quartet_dup<Fwd, Aligned>(src + ptrdiff_t{e[2]}, n, a2, b2);
    quartet_dup<Fwd, Aligned>(src + ptrdiff_t{e[3]}, n, a3, b3);
    double* o = out + 32 * g;
    r4<Fwd>(a0.re, a0.im, a1.re, a1.im, a2.re, a2.im, a3.re, a3.im, w);
    store_cx2d<true>(o, a0), store_cx2d<true>(o + 8, a1), store_cx2d<true>(o + 16, a2), store_cx2d<true>(o + 24, a3);
    r4<Fwd>(b0.re, b0.im, b1.re, b1.im, b2.re, b2.im, b3.re, b3.im, w + 12);
    store_cx2d<true>(o + 4, b0), store_cx2d<true>(o + 12, b1), store_cx2d<true>(o + 20, b2), store_cx2d<true>(o + 28, b3);
  }
}
#endif

// Odd orders: the quartets at r_a = entry 2j / 2 and r_b = r_a + n/8 (entry
// 2j + 1 / 2) give the eight-point transform W[8j .. 8j + 7].
template <bool Fwd, bool Aligned>
void gather8(const double* src, double* out, ptrdiff_t n, const int32_t* rev) {
  const line_order step(n / 8, n, traits::pow2_line_order_from_z);
  for (ptrdiff_t k = 0; k < n / 8; ++k) {
    const ptrdiff_t j = step(k);
    const double* pa = src + ptrdiff_t{rev[2 * j]};
    const double* pb;
    if constexpr (traits::pow2_gather8_neighbour_z) pb = pa + n / 4;  // r_a + n/8 elements
    else pb = src + ptrdiff_t{rev[2 * j + 1]};
    double* o = out + 16 * j;
#if BVR_HAS_SSE3
    // The quartets as split blocks; the odd half takes the eight-point roots
    // (1, W8) and (W8^2, W8^3) as split products.
    const v2 h = half_sqrt2(), nh = neg(h);
    cx2d a01, a23, b01, b23;
    quartet_dup<Fwd, Aligned>(pa, n, a01, a23);
    quartet_dup<Fwd, Aligned>(pb, n, b01, b23);
    const cx2d t01 = twiddle<Fwd>(b01, _mm_unpacklo_pd(_mm_set1_pd(1.0), h), _mm_unpacklo_pd(_mm_setzero_pd(), nh));
    const cx2d t23 = twiddle<Fwd>(b23, _mm_unpacklo_pd(_mm_setzero_pd(), nh), _mm_unpacklo_pd(_mm_set1_pd(-1.0), nh));
    store_cx2d<true>(o, a01 + t01);
    store_cx2d<true>(o + 4, a23 + t23);
    store_cx2d<true>(o + 8, a01 - t01);
    store_cx2d<true>(o + 12, a23 - t23);
#else
    v2 a0, a1, a2, a3, b0, b1, b2, b3, y[8];
    four<Fwd>(load<Aligned>(pa), load<Aligned>(pa + n), load<Aligned>(pa + n / 2), load<Aligned>(pa + 3 * n / 2), a0,
              a1, a2, a3);
    four<Fwd>(load<Aligned>(pb), load<Aligned>(pb + n), load<Aligned>(pb + n / 2), load<Aligned>(pb + 3 * n / 2), b0,
              b1, b2, b3);
    eight<Fwd>(a0, a1, a2, a3, b0, b1, b2, b3, y);
    store_block(o, y[0], y[1]);
    store_block(o + 4, y[2], y[3]);
    store_block(o + 8, y[4], y[5]);
    store_block(o + 12, y[6], y[7]);
#endif
  }
}

// n = 8 straight from src into dst, every input read before dst is written.
template <bool Fwd, bool Aligned>
void eight_point_to(const double* src, double* dst) {
  v2 a0, a1, a2, a3, b0, b1, b2, b3, y[8];
  four<Fwd>(load<Aligned>(src), load<Aligned>(src + 8), load<Aligned>(src + 4), load<Aligned>(src + 12), a0, a1, a2,
            a3);
  four<Fwd>(load<Aligned>(src + 2), load<Aligned>(src + 10), load<Aligned>(src + 6), load<Aligned>(src + 14), b0, b1,
            b2, b3);
  eight<Fwd>(a0, a1, a2, a3, b0, b1, b2, b3, y);
  for (int k = 0; k < 8; ++k) store<Aligned>(dst + 2 * k, y[k]);
}

template <bool Fwd>
void small(const double* src, double* dst, int32_t count, const double* tw, const int32_t* rev, double* work) {
  const ptrdiff_t n = count;
  const bool src_aligned = aligned16(src);
  if (n == 8) {
    if (traits::pow2_direct8_aligned_z && src_aligned && aligned16(dst)) eight_point_to<Fwd, true>(src, dst);
    else eight_point_to<Fwd, false>(src, dst);
    return;
  }
  // The short lengths of the build: two register passes, neither table read.
  if (pow2z_direct::run<Fwd>(src, dst, n, traits::pow2_direct_max_z)) return;
  double* const w = (src != dst && aligned16(dst)) ? dst : work;
  const bool odd = order_of(n) % 2 != 0;
  ptrdiff_t q0 = odd ? 8 : 4;  // quarter span of the first radix-4 pass
  const double* t0 = tw;       // and its twiddles
  if (odd) {
    if (src_aligned) gather8<Fwd, true>(src, w, n, rev);
    else gather8<Fwd, false>(src, w, n, rev);
#if BVR_HAS_SSE3
  } else if (order_of(n) >= traits::pow2_gather16_from_z) {
    // The level-16 pass is folded in: skip its table.
    if (src_aligned) gather16_dup<Fwd, true>(src, w, n, rev, tw);
    else gather16_dup<Fwd, false>(src, w, n, rev, tw);
    q0 = 16;
    t0 += 6 * 4;
#endif
  } else {
    if (src_aligned) gather4_one<Fwd, true>(src, w, n, rev);
    else gather4_one<Fwd, false>(src, w, n, rev);
  }
  ptrdiff_t q = q0;
  const double* t = t0;
  constexpr ptrdiff_t block = traits::pow2_block_z;
  if (block > 0 && n > block) {
    // The passes whose groups fit a block, block by block.
    for (ptrdiff_t base = 0; base < n; base += block) {
      t = t0;
      for (q = q0; 4 * q <= block; q *= 4) {
        r4_pass<Fwd>(w + 2 * base, block, q, t);
        t += 6 * q;
      }
    }
  }
  for (; 4 * q < n; q *= 4) {
    r4_pass<Fwd>(w, n, q, t);
    t += 6 * q;
  }
  r4_last<Fwd>(w, dst, n, t, 1);
}

}  // namespace z

#endif  // BVR_SIMD_DOUBLE

}  // namespace

void BVR_SFX(fft_small_fwd_c)(const float* src, float* dst, int32_t n, const float* tw, const int32_t* rev,
                              float* work) {
  c::small<true>(src, dst, n, tw, rev, work);
}
void BVR_SFX(fft_small_inv_c)(const float* src, float* dst, int32_t n, const float* tw, const int32_t* rev,
                              float* work) {
  c::small<false>(src, dst, n, tw, rev, work);
}

#if BVR_SIMD_DOUBLE
void BVR_SFX(fft_small_fwd_z)(const double* src, double* dst, int32_t n, const double* tw, const int32_t* rev,
                              double* work) {
  z::small<true>(src, dst, n, tw, rev, work);
}
void BVR_SFX(fft_small_inv_z)(const double* src, double* dst, int32_t n, const double* tw, const int32_t* rev,
                              double* work) {
  z::small<false>(src, dst, n, tw, rev, work);
}
#endif

BVR_END

#endif  // BVR_SIMD_SINGLE
