// Gather and scatter kernels for interleaved complex sequences.
//
// A block of K sequences of length N whose element j of sequence t stands at
// complex position t + j·s of the caller's array (s the stride, any sign):
// a gather copies it into a buffer where element j of sequence t is at
// t·N + j; a scatter copies the buffer back. Arguments: (caller's array,
// stride by reference, length by reference, buffer); the integers are read
// once and never written; N <= 0 moves nothing. Rows are moved four at a
// time, then singly; only the K·N values on either side are touched. Values
// are moved bit for bit.
//
// Widths: single precision 16, 8, 4, 2; double precision 8, 4, 2. One build
// per processor level.
//
// Real double-precision sequences (fft_gather<K>_d, fft_scatter<K>_d, K = 2..8):
// the same scheme with one double per value and a fifth argument, the buffer
// spacing by value: element j of sequence t moves between user[t + j·s] and
// buffer[t·spacing + j].
//
// Complex columns of packed real rows (fft_gather<K>_cols_d,
// fft_scatter<K>_cols_d, K = 1..8): row j of the block starts j·s doubles
// from the user pointer and holds the K complex values as 2K adjacent doubles;
// complex value t of row j moves between user[j·s + 2t], user[j·s + 2t + 1]
// and buffer complex value t·N + j.
#pragma once

#include <cstdint>

#include "services/bvr_builds_decl.h"

#define BVR_DECLARE_GATHER_C(name) \
  BVR_DECLARE_BUILDS(void, name, (const float* user, const int32_t* stride, const int32_t* n, float* buffer))
#define BVR_DECLARE_SCATTER_C(name) \
  BVR_DECLARE_BUILDS(void, name, (float* user, const int32_t* stride, const int32_t* n, const float* buffer))
#define BVR_DECLARE_GATHER_Z(name) \
  BVR_DECLARE_BUILDS(void, name, (const double* user, const int32_t* stride, const int32_t* n, double* buffer))
#define BVR_DECLARE_SCATTER_Z(name) \
  BVR_DECLARE_BUILDS(void, name, (double* user, const int32_t* stride, const int32_t* n, const double* buffer))

BVR_DECLARE_GATHER_C(fft_gather16_c)
BVR_DECLARE_GATHER_C(fft_gather8_c)
BVR_DECLARE_GATHER_C(fft_gather4_c)
BVR_DECLARE_GATHER_C(fft_gather2_c)
BVR_DECLARE_SCATTER_C(fft_scatter16_c)
BVR_DECLARE_SCATTER_C(fft_scatter8_c)
BVR_DECLARE_SCATTER_C(fft_scatter4_c)
BVR_DECLARE_SCATTER_C(fft_scatter2_c)
BVR_DECLARE_GATHER_Z(fft_gather8_z)
BVR_DECLARE_GATHER_Z(fft_gather4_z)
BVR_DECLARE_GATHER_Z(fft_gather2_z)
BVR_DECLARE_SCATTER_Z(fft_scatter8_z)
BVR_DECLARE_SCATTER_Z(fft_scatter4_z)
BVR_DECLARE_SCATTER_Z(fft_scatter2_z)

#define BVR_DECLARE_REAL_D(K)                                                                             \
  BVR_DECLARE_BUILDS(void, fft_gather##K##_d,                                                                 \
                     (const double* user, const int32_t* stride, const int32_t* n, int32_t spacing,           \
                      double* buffer))                                                                        \
  BVR_DECLARE_BUILDS(void, fft_scatter##K##_d,                                                                \
                     (double* user, const int32_t* stride, const int32_t* n, int32_t spacing,                 \
                      const double* buffer))                                                                  \
  BVR_DECLARE_GATHER_Z(fft_gather##K##_cols_d)                                                                \
  BVR_DECLARE_SCATTER_Z(fft_scatter##K##_cols_d)

BVR_DECLARE_REAL_D(8)
BVR_DECLARE_REAL_D(7)
BVR_DECLARE_REAL_D(6)
BVR_DECLARE_REAL_D(5)
BVR_DECLARE_REAL_D(4)
BVR_DECLARE_REAL_D(3)
BVR_DECLARE_REAL_D(2)
BVR_DECLARE_GATHER_Z(fft_gather1_cols_d)
BVR_DECLARE_SCATTER_Z(fft_scatter1_cols_d)

#undef BVR_DECLARE_REAL_D
#undef BVR_DECLARE_GATHER_C
#undef BVR_DECLARE_SCATTER_C
#undef BVR_DECLARE_GATHER_Z
#undef BVR_DECLARE_SCATTER_Z

namespace bvr {
using fft_gather_c_fn = void(const float*, const int32_t*, const int32_t*, float*);
using fft_scatter_c_fn = void(float*, const int32_t*, const int32_t*, const float*);
using fft_gather_z_fn = void(const double*, const int32_t*, const int32_t*, double*);
using fft_scatter_z_fn = void(double*, const int32_t*, const int32_t*, const double*);
using fft_gather_d_fn = void(const double*, const int32_t*, const int32_t*, int32_t, double*);
using fft_scatter_d_fn = void(double*, const int32_t*, const int32_t*, int32_t, const double*);
}  // namespace bvr
