// Split driver of every build: one body, with the form of each precision
// chosen at compile time from the build's traits and capabilities:
// - SIMD form, the builds whose column passes serve every level
//   (traits::pow2_level_simd: SSE2, SSE3, SSSE3, both precisions): plain or
//   tiled bit reversal, rows by the SIMD radix-4 passes in split layout,
//   column groups of 2^g values moved through the work buffer by the SIMD
//   column passes;
// - SSE form, single precision packed while double stays on the x87 unit
//   (the SSE build): pair-table bit reversal, SSE leaf passes, blocks path
//   rows by the SSE form, four columns at a time by the twiddled gather, the
//   SSE radix-4 passes of length R and the transposing scatter;
// - x87 form, the precisions the build does not pack (generic both, SSE
//   double): pair-table bit reversal, x87 leaf passes, blocks path by the x87
//   form, four columns at a time twiddled into the work buffer, transformed
//   by the x87 passes and put back, all interleaved.
// The leaf passes, plain bit reversal and blocks path are the build's entries
// of pow2_kernels.h; the column steps and the SIMD form's bit reversal are
// here.
#include "engine/pow2/pow2_split.h"

#include <cstddef>

#include "engine/pow2/pow2_bitrev_tiled.h"
#include "engine/pow2/pow2_block_copy.h"
#include "engine/pow2/pow2_columns.h"
#include "engine/pow2/pow2_kernels.h"
#include "engine/pow2/pow2_split_tables.h"
#include "services/bvr_build.h"

BVR_BEGIN

namespace {

using pow2::spec_t;

// The SIMD form's kernels move double precision and 16-byte integer units.
static_assert(!traits::pow2_level_simd || BVR_HAS_SSE2, "the SIMD column passes need SSE2");

// The forms of the bit reversal and of the column step (defined below in the
// builds that have their kernels; every build names them in the branches it
// discards).
template <class Real, bool Fwd>
int32_t bitrev_simd(const spec_t<Real>* spec, const Real* src, Real* dst, int32_t order, void* work);
template <class Real, bool Fwd, int depth>
void columns_simd(const spec_t<Real>* spec, Real* data, int32_t s, int32_t g, ptrdiff_t a, void* work);
template <bool Fwd, int depth>
void columns_sse(const fft_pow2_spec_s* spec, float* data, int32_t s, ptrdiff_t a, void* work);

// The SIMD form: its kernels exist in the builds with SSE2.
#if BVR_HAS_SSE2

// SIMD column passes and tiled bit reversal of one precision.
template <class Real, bool Fwd>
struct simd;

template <bool Fwd>
struct simd<float, Fwd> {
  static void gather(const float* s, float* w, int32_t a, int32_t r, int32_t k) {
    BVR_SFX(fft_split_cols_gather_c)(s, w, a, r, k);
  }
  static void scatter(float* d, const float* w, int32_t a, int32_t r, int32_t k, int32_t il) {
    BVR_SFX(fft_split_cols_scatter_c)(d, w, a, r, k, il);
  }
  static void radix4(float* w, int32_t d, int32_t g, const float* t) {
    if constexpr (Fwd) BVR_SFX(fft_split_cols_radix4_fwd_c)(w, w, d, g, t);
    else BVR_SFX(fft_split_cols_radix4_inv_c)(w, w, d, g, t);
  }
  static void radix2(float* w, int32_t d, int32_t g, const float* t) {
    if constexpr (Fwd) BVR_SFX(fft_split_cols_radix2_fwd_c)(w, w, d, g, t);
    else BVR_SFX(fft_split_cols_radix2_inv_c)(w, w, d, g, t);
  }
  static void tiled_inplace(float* p, int32_t n, const int32_t* t, void* w) {
    if constexpr (Fwd) BVR_SFX(fft_bitrev_tiled_c)(p, n, t, w);
    else BVR_SFX(fft_bitrev_tiled_inv_c)(p, n, t, w);
  }
  // The SSE3 build has no tiled copy of single precision (its
  // tiled_copy_max is 0): its strategy copies first and reverses in place.
#if !BVR_BUILD_IS_SSE3
  static void tiled_copy(const float* s, float* d, int32_t n, const int32_t* t, void* w) {
    if constexpr (Fwd) BVR_SFX(fft_bitrev_tiled_copy_c)(s, d, n, t, w);
    else BVR_SFX(fft_bitrev_tiled_copy_inv_c)(s, d, n, t, w);
  }
#endif
  static constexpr int plain_copy_max = traits::pow2_plain_copy_max_c;
  static constexpr int tiled_copy_max = traits::pow2_tiled_copy_max_c;
};

template <bool Fwd>
struct simd<double, Fwd> {
  static void gather(const double* s, double* w, int32_t a, int32_t r, int32_t k) {
    BVR_SFX(fft_split_cols_gather_z)(s, w, a, r, k);
  }
  static void scatter(double* d, const double* w, int32_t a, int32_t r, int32_t k, int32_t il) {
    BVR_SFX(fft_split_cols_scatter_z)(d, w, a, r, k, il);
  }
  static void radix4(double* w, int32_t d, int32_t g, const double* t) {
    if constexpr (Fwd) BVR_SFX(fft_split_cols_radix4_fwd_z)(w, w, d, g, t);
    else BVR_SFX(fft_split_cols_radix4_inv_z)(w, w, d, g, t);
  }
  static void radix2(double* w, int32_t d, int32_t g, const double* t) {
    if constexpr (Fwd) BVR_SFX(fft_split_cols_radix2_fwd_z)(w, w, d, g, t);
    else BVR_SFX(fft_split_cols_radix2_inv_z)(w, w, d, g, t);
  }
  static void tiled_inplace(double* p, int32_t n, const int32_t* t, void* w) {
    if constexpr (Fwd) BVR_SFX(fft_bitrev_tiled_z)(p, n, t, w);
    else BVR_SFX(fft_bitrev_tiled_inv_z)(p, n, t, w);
  }
  static void tiled_copy(const double* s, double* d, int32_t n, const int32_t* t, void* w) {
    if constexpr (Fwd) BVR_SFX(fft_bitrev_tiled_copy_z)(s, d, n, t, w);
    else BVR_SFX(fft_bitrev_tiled_copy_inv_z)(s, d, n, t, w);
  }
  static constexpr int plain_copy_max = traits::pow2_plain_copy_max_z;
  static constexpr int tiled_copy_max = traits::pow2_tiled_copy_max_z;
};

// The whole source copied into the destination by the build's block copy. The
// copy takes a 32-bit byte count, so arrays beyond its range go in pieces. A
// failed copy is the transform's failure: its status is returned.
inline int32_t copy_whole(const void* src, void* dst, int64_t bytes) {
  constexpr int64_t piece = int64_t{1} << 30;
  const auto* s = static_cast<const char*>(src);
  auto* d = static_cast<char*>(dst);
  for (int64_t done = 0; done < bytes; done += piece) {
    const int64_t left = bytes - done;
    const int32_t status =
        BVR_SFX(fft_copy_bytes_checked)(s + done, d + done, static_cast<int32_t>(left < piece ? left : piece));
    if (status != fft_sts_ok) return status;
  }
  return fft_sts_ok;
}

// Bit reversal of the whole array into dst by the build's strategy for the
// order and the placement.
template <class Real, bool Fwd>
int32_t bitrev_simd(const spec_t<Real>* spec, const Real* src, Real* dst, int32_t order, void* work) {
  using k = simd<Real, Fwd>;
  using consts = pow2_split_consts<Real>;
  const int32_t n = int32_t{1} << order;
  const int32_t* table = spec->bitrev_table;
  if (src != dst) {
    if (order <= k::plain_copy_max) {
      pow2::bitrev_copy(src, dst, n, table);
      return fft_sts_ok;
    }
    if constexpr (k::tiled_copy_max > 0) {
      if (order >= consts::tiled_from && order <= k::tiled_copy_max) {
        k::tiled_copy(src, dst, n, table, work);
        return fft_sts_ok;
      }
    }
    const int32_t status = copy_whole(src, dst, (int64_t{n} << 1) * int64_t{sizeof(Real)});
    if (status != fft_sts_ok) return status;
  }
  if (order < consts::tiled_from) pow2::bitrev_inplace(dst, n, table);
  else k::tiled_inplace(dst, n, table, work);
  return fft_sts_ok;
}

#endif  // BVR_HAS_SSE2

// Split levels of one transform at most (depths 0, 1 and 2): the spec has a
// level table slot per depth.
constexpr int max_depths = 3;

// The split tables decide how many levels an order takes (also where a
// description of the decomposition might count otherwise).
static_assert(pow2_split_consts<float>::max_levels() <= max_depths &&
                  pow2_split_consts<double>::max_levels() <= max_depths,
              "a split table asks for more levels than a spec holds");

// ---------------------------------------------------------------------------
// Column steps of one level: R = 2^s rows of A values at `data`, depth d.

#if BVR_HAS_SSE2
// SIMD: groups of K = 2^(g - s) columns, 2^g values, through the work buffer;
// the level table is consumed group after group and never rewound.
template <class Real, bool Fwd, int depth>
void columns_simd(const spec_t<Real>* spec, Real* data, int32_t s, int32_t g, ptrdiff_t a, void* work) {
  using k = simd<Real, Fwd>;
  const int32_t rows = int32_t{1} << s;
  const int32_t cols = int32_t{1} << (g - s);
  const int32_t interleave = depth == 0 ? 1 : 0;
  auto* w = static_cast<Real*>(work);
  const auto* t = static_cast<const Real*>(spec->level_twiddles[depth]);
  for (ptrdiff_t q0 = 0; q0 < a; q0 += cols) {
    k::gather(data + 2 * q0, w, static_cast<int32_t>(a), rows, cols);
    int32_t span = cols;
    for (int32_t l = 1; 2 * l <= s; ++l) {
      k::radix4(w, span, rows >> (2 * l), t);
      t += 6 * ptrdiff_t{span};
      span *= 4;
    }
    if (s % 2 != 0) {
      k::radix2(w, span, 1, t);
      t += 2 * ptrdiff_t{span};
    }
    k::scatter(data + 2 * q0, w, static_cast<int32_t>(a), rows, cols, interleave);
  }
}

#endif  // BVR_HAS_SSE2

#if BVR_BUILD_IS_SSE
// SSE single precision: four columns at a time, twiddled and transposed into
// four column vectors, transformed by the SSE radix-4 passes of length R and
// transposed back; one 32-byte record per row and group of four columns.
template <bool Fwd, int depth>
void columns_sse(const fft_pow2_spec_s* spec, float* data, int32_t s, ptrdiff_t a, void* work) {
  const int32_t rows = int32_t{1} << s;
  const int32_t interleave = depth == 0 ? 1 : 0;
  auto* w = static_cast<float*>(work);
  const auto* t = static_cast<const float*>(spec->level_twiddles[depth]);
  const auto* ct = static_cast<const float*>(spec->column_twiddles[depth]);
  for (ptrdiff_t q0 = 0; q0 < a; q0 += 4) {
    fft_split_cols_gather_twiddle_c_sse(data + 2 * q0, w, t, Fwd ? 1 : 0, static_cast<int32_t>(a), rows);
    for (ptrdiff_t i = 0; i < 4; ++i) pow2::radix4<float, Fwd>(w + 2 * i * rows, rows, ct, nullptr, 0);
    fft_split_cols_scatter_c_sse(data + 2 * q0, w, static_cast<int32_t>(a), rows, interleave);
    t += 8 * ptrdiff_t{rows};
  }
}
#endif  // BVR_BUILD_IS_SSE

// x87 (generic both precisions, SSE double): for four columns at a time, every
// row's four values times their twiddles (interleaved records of four pairs,
// conjugated in the inverse) into four column vectors, the x87 passes of
// length R on each, and the values back into their columns.
template <class Real, bool Fwd, int depth>
void columns_x87(const spec_t<Real>* spec, Real* data, int32_t s, ptrdiff_t a, void* work) {
  const ptrdiff_t rows = ptrdiff_t{1} << s;
  auto* w = static_cast<Real*>(work);
  const auto* t = static_cast<const Real*>(spec->level_twiddles[depth]);
  const void* ct = spec->column_twiddles[depth];
  for (ptrdiff_t q0 = 0; q0 < a; q0 += 4) {
    for (ptrdiff_t u = 0; u < rows; ++u, t += 8) {
      if constexpr (BVR_HAS_SSE) {
        // Non-temporal hints (SSE prefetches) for the next row and the next
        // records; the addresses are never dereferenced.
        const uintptr_t row = reinterpret_cast<uintptr_t>(data + 2 * (u * a + q0));
        __builtin_prefetch(reinterpret_cast<const void*>(row + uintptr_t(2 * a * ptrdiff_t{sizeof(Real)})), 0, 0);
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(t) + 64), 0, 0);
      }
      const Real* x = data + 2 * (u * a + q0);
      for (ptrdiff_t i = 0; i < 4; ++i) {
        const Real xr = x[2 * i], xi = x[2 * i + 1];
        const Real wr = t[2 * i], wi = t[2 * i + 1];
        Real* y = w + 2 * (i * rows + u);
        if constexpr (Fwd) {
          y[0] = xr * wr - xi * wi;
          y[1] = xi * wr + xr * wi;
        } else {
          y[0] = xr * wr + xi * wi;
          y[1] = xi * wr - xr * wi;
        }
      }
    }
    for (ptrdiff_t i = 0; i < 4; ++i) {
      pow2::radix4<Real, Fwd>(w + 2 * i * rows, static_cast<int32_t>(rows), ct, nullptr, 0);
    }
    for (ptrdiff_t u = 0; u < rows; ++u) {
      Real* x = data + 2 * (u * a + q0);
      for (ptrdiff_t i = 0; i < 4; ++i) {
        const Real* y = w + 2 * (i * rows + u);
        x[2 * i] = y[0];
        x[2 * i + 1] = y[1];
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Rows step: the rows of one level, then its column step.
template <class Real, bool Fwd, int depth>
void rows_step(const spec_t<Real>* spec, Real* data, int32_t order, void* work) {
  using consts = pow2_split_consts<Real>;
  const int32_t s = consts::split(order);
  const int32_t row_order = order - s;
  const ptrdiff_t a = ptrdiff_t{1} << row_order;
  const ptrdiff_t rows = ptrdiff_t{1} << s;
  const int32_t row_len = static_cast<int32_t>(a);
  if (row_order <= consts::leaf_max) {
    const bool scaled = (Fwd ? spec->fwd_scale_flag : spec->inv_scale_flag) != 0;
    for (ptrdiff_t i = 0; i < rows; ++i) {
      Real* row = data + 2 * i * a;
      pow2::radix4<Real, Fwd>(row, row_len, spec->twiddles, work, 0);
      if (scaled) pow2::scale(spec->scale, row, 2 * row_len);
    }
  } else if (consts::split(row_order) != 0) {
    // The split tables never ask for more than max_depths levels (checked
    // below at compile time).
    if constexpr (depth + 1 < max_depths) {
      for (ptrdiff_t i = 0; i < rows; ++i) rows_step<Real, Fwd, depth + 1>(spec, data + 2 * i * a, row_order, work);
    }
  } else {
    // Blocks-path rows (SSE and generic builds); their last stage keeps the
    // split layout that the SSE column gather reads.
    for (ptrdiff_t i = 0; i < rows; ++i) pow2::blocks<Real, Fwd>(spec, data + 2 * i * a, row_len, work, 0);
  }

  if constexpr (traits::pow2_level_simd) {
    columns_simd<Real, Fwd, depth>(spec, data, s, consts::group(order), a, work);
  } else if constexpr (simd_precision<Real>) {
    columns_sse<Fwd, depth>(spec, data, s, a, work);
  } else {
    columns_x87<Real, Fwd, depth>(spec, data, s, a, work);
  }
}

// The rows step entered at a depth known at run time.
template <class Real, bool Fwd>
void rows_at_depth(const spec_t<Real>* spec, Real* data, int32_t order, int32_t depth, void* work) {
  switch (depth) {
    case 0:
      rows_step<Real, Fwd, 0>(spec, data, order, work);
      break;
    case 1:
      rows_step<Real, Fwd, 1>(spec, data, order, work);
      break;
    default:
      rows_step<Real, Fwd, 2>(spec, data, order, work);
      break;
  }
}

// Top level: bit reversal of the whole array into dst, then the level of
// depth 0 (or, in the SSE and generic builds, the blocks path when the order's
// split entry is 0).
template <class Real, bool Fwd>
int32_t split_transform(const spec_t<Real>* spec, const Real* src, Real* dst, int32_t order, void* work) {
  using consts = pow2_split_consts<Real>;
  const int32_t n = int32_t{1} << order;
  if constexpr (traits::pow2_level_simd) {
    const int32_t status = bitrev_simd<Real, Fwd>(spec, src, dst, order, work);
    if (status != fft_sts_ok) return status;
  } else {
    if (src == dst) pow2::bitrev_inplace(dst, n, spec->bitrev_table);
    else pow2::bitrev_copy(src, dst, n, spec->bitrev_table);
    if (consts::split(order) == 0) {
      pow2::blocks<Real, Fwd>(spec, dst, n, work, 1);
      return fft_sts_ok;
    }
  }
  rows_step<Real, Fwd, 0>(spec, dst, order, work);
  return fft_sts_ok;
}

}  // namespace

int32_t BVR_SFX(fft_split_fwd_c)(const fft_pow2_spec_s* spec, const float* src, float* dst, int32_t order,
                                 void* work) {
  return split_transform<float, true>(spec, src, dst, order, work);
}
int32_t BVR_SFX(fft_split_inv_c)(const fft_pow2_spec_s* spec, const float* src, float* dst, int32_t order,
                                 void* work) {
  return split_transform<float, false>(spec, src, dst, order, work);
}
int32_t BVR_SFX(fft_split_fwd_z)(const fft_pow2_spec_d* spec, const double* src, double* dst, int32_t order,
                                 void* work) {
  return split_transform<double, true>(spec, src, dst, order, work);
}
int32_t BVR_SFX(fft_split_inv_z)(const fft_pow2_spec_d* spec, const double* src, double* dst, int32_t order,
                                 void* work) {
  return split_transform<double, false>(spec, src, dst, order, work);
}

void BVR_SFX(fft_split_fwd_rows_c)(const fft_pow2_spec_s* spec, float* data, int32_t order, int32_t depth,
                                   void* work) {
  rows_at_depth<float, true>(spec, data, order, depth, work);
}
void BVR_SFX(fft_split_inv_rows_c)(const fft_pow2_spec_s* spec, float* data, int32_t order, int32_t depth,
                                   void* work) {
  rows_at_depth<float, false>(spec, data, order, depth, work);
}
void BVR_SFX(fft_split_fwd_rows_z)(const fft_pow2_spec_d* spec, double* data, int32_t order, int32_t depth,
                                   void* work) {
  rows_at_depth<double, true>(spec, data, order, depth, work);
}
void BVR_SFX(fft_split_inv_rows_z)(const fft_pow2_spec_d* spec, double* data, int32_t order, int32_t depth,
                                   void* work) {
  rows_at_depth<double, false>(spec, data, order, depth, work);
}

BVR_END
