// Real codelets of the lengths 1, 2, 3, 4 and 8 and the two real codelet
// tables.
//
// A forward codelet turns n real values into the half spectrum
// X_k = sum_j x_j e^(-2 pi i jk/n) in PERM order; a backward codelet takes a
// half spectrum in PERM order, completes it by X_(n-k) = conj(X_k) and writes
// y_j = sum_k X_k e^(+2 pi i jk/n), unnormalised. PERM positions:
//   n = 1: R0    n = 2: R0 R1    n = 3: R0 R1 I1    n = 4: R0 R2 R1 I1
//   n = 8: R0 R4 R1 I1 R2 I2 R3 I3
// Every codelet writes (forward) or reads (backward) PERM order whatever the
// format of the table row it sits in; the format kernels convert.
//
// Forms: plain (src, dst); scaled (src, dst, factor), the factor by value in
// the data's precision (_s: float, _d: double), multiplied into the first
// sums and differences, so a factor of 1 gives the plain values bit for bit.
// A codelet reads all of src before it writes dst, so src may equal dst;
// nothing at dst[n] or beyond is written. Nothing is checked.
//
// Arithmetic: scalar code in every build, intermediate values carried in long
// double (the x87 unit) and rounded to the element type once, when stored.
//
// Copies: the lengths 1, 2 and 4 are one function per precision, form and
// (length 4) direction, shared by every build and every row (namespace bvr;
// the generic build compiles them, and the tables, once).
// The lengths 3 and 8 have a copy per build (bvr::<build>, build suffix); the
// length-3 copies exist once per packed format too, all computing the same
// values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/fft_codelets.h"

namespace bvr {

// ---- Shared codelets (lengths 1, 2 and 4) ----
// Lengths 1 and 2 are their own inverse up to the factor n and serve both
// directions.
void fft_real_1_d(const double* src, double* dst);
void fft_real_1_scaled_d(const double* src, double* dst, double factor);
void fft_real_1_s(const float* src, float* dst);
void fft_real_1_scaled_s(const float* src, float* dst, float factor);
void fft_real_2_d(const double* src, double* dst);
void fft_real_2_scaled_d(const double* src, double* dst, double factor);
void fft_real_2_s(const float* src, float* dst);
void fft_real_2_scaled_s(const float* src, float* dst, float factor);
void fft_real_fwd_4_d(const double* src, double* dst);
void fft_real_fwd_4_scaled_d(const double* src, double* dst, double factor);
void fft_real_bwd_4_d(const double* src, double* dst);
void fft_real_bwd_4_scaled_d(const double* src, double* dst, double factor);
void fft_real_fwd_4_s(const float* src, float* dst);
void fft_real_fwd_4_scaled_s(const float* src, float* dst, float factor);
void fft_real_bwd_4_s(const float* src, float* dst);
void fft_real_bwd_4_scaled_s(const float* src, float* dst, float factor);

// ---- Tables ----
// A row is eight cells: plain[n - 1] and scaled[n - 1] for n = 1 .. 4
// (fft_real_codelet_table), or plain[order] and scaled[order] for the orders
// 0 .. 3, n = 1, 2, 4, 8 (fft_real_pow2_codelet_table); the cell type is the
// complex tables' fft_codelet_half_t<Real>.
enum : int32_t {
  fft_real_fmt_perm = 0,
  fft_real_fmt_pack = 1,
  fft_real_fmt_ccs = 2,
  fft_real_fwd = 0,
  fft_real_bwd = 1,
  fft_real_codelet_slots = 5,
};

// The twelve rows of one build: double then single precision, each with the
// rows format x 2 + direction (PERM forward, PERM backward, PACK forward,
// PACK backward, CCS forward, CCS backward).
struct fft_real_codelet_rows {
  fft_codelet_half_t<double> d[6];
  fft_codelet_half_t<float> s[6];
};
// The four rows of one build: double forward, double backward, single
// forward, single backward.
struct fft_real_pow2_codelet_rows {
  fft_codelet_half_t<double> d[2];
  fft_codelet_half_t<float> s[2];
};

// One entry per build, in the order SSE3, SSSE3, SSE2, SSE, generic; a
// build's entry is its traits' real_codelet_slot. Laid out as flat arrays of
// 480 and 160 code pointers: cell (slot x 12 + precision x 6 + format x 2 +
// direction) x 8 + scaled x 4 + (n - 1), and (slot x 4 + precision x 2 +
// direction) x 8 + scaled x 4 + order, precision 0 double, 1 single.
extern const fft_real_codelet_rows fft_real_codelet_table[fft_real_codelet_slots];
extern const fft_real_pow2_codelet_rows fft_real_pow2_codelet_table[fft_real_codelet_slots];

// The rows of a precision within a build's entry:
//   (fft_real_codelet_table[slot].*fft_real_rows_of<Real>::table)[format * 2 + direction]
//   (fft_real_pow2_codelet_table[slot].*fft_real_rows_of<Real>::pow2)[direction]
template <class Real>
struct fft_real_rows_of;
template <>
struct fft_real_rows_of<double> {
  static constexpr auto table = &fft_real_codelet_rows::d;
  static constexpr auto pow2 = &fft_real_pow2_codelet_rows::d;
};
template <>
struct fft_real_rows_of<float> {
  static constexpr auto table = &fft_real_codelet_rows::s;
  static constexpr auto pow2 = &fft_real_pow2_codelet_rows::s;
};

using fft_code_ptr = void (*)();
static_assert(sizeof(fft_real_codelet_rows) == 96 * sizeof(fft_code_ptr));
static_assert(offsetof(fft_real_codelet_rows, s) == 48 * sizeof(fft_code_ptr));
static_assert(sizeof(fft_real_pow2_codelet_rows) == 32 * sizeof(fft_code_ptr));
static_assert(offsetof(fft_real_pow2_codelet_rows, s) == 16 * sizeof(fft_code_ptr));

}  // namespace bvr

// The codelets that each build has a copy of, declared with the build's
// suffix.
#define BVR_FFT_REAL3_DECLARE(dir, fmt, sfx)                                                      \
  void fft_real_##dir##_3_##fmt##_d##sfx(const double* src, double* dst);                        \
  void fft_real_##dir##_3_##fmt##_scaled_d##sfx(const double* src, double* dst, double factor);  \
  void fft_real_##dir##_3_##fmt##_s##sfx(const float* src, float* dst);                          \
  void fft_real_##dir##_3_##fmt##_scaled_s##sfx(const float* src, float* dst, float factor);
#define BVR_FFT_REAL8_DECLARE(dir, sfx)                                                   \
  void fft_real_##dir##_8_d##sfx(const double* src, double* dst);                        \
  void fft_real_##dir##_8_scaled_d##sfx(const double* src, double* dst, double factor);  \
  void fft_real_##dir##_8_s##sfx(const float* src, float* dst);                          \
  void fft_real_##dir##_8_scaled_s##sfx(const float* src, float* dst, float factor);
#define BVR_FFT_REAL_CODELETS_DECLARE(sfx)                                         \
  BVR_FFT_REAL3_DECLARE(fwd, perm, sfx) BVR_FFT_REAL3_DECLARE(bwd, perm, sfx)      \
  BVR_FFT_REAL3_DECLARE(fwd, pack, sfx) BVR_FFT_REAL3_DECLARE(bwd, pack, sfx)      \
  BVR_FFT_REAL3_DECLARE(fwd, ccs, sfx) BVR_FFT_REAL3_DECLARE(bwd, ccs, sfx)        \
  BVR_FFT_REAL8_DECLARE(fwd, sfx) BVR_FFT_REAL8_DECLARE(bwd, sfx)

namespace bvr::gen { BVR_FFT_REAL_CODELETS_DECLARE(_gen) }
namespace bvr::sse { BVR_FFT_REAL_CODELETS_DECLARE(_sse) }
namespace bvr::sse2 { BVR_FFT_REAL_CODELETS_DECLARE(_sse2) }
namespace bvr::sse3 { BVR_FFT_REAL_CODELETS_DECLARE(_sse3) }
namespace bvr::ssse3 { BVR_FFT_REAL_CODELETS_DECLARE(_ssse3) }

#undef BVR_FFT_REAL_CODELETS_DECLARE
#undef BVR_FFT_REAL8_DECLARE
#undef BVR_FFT_REAL3_DECLARE
