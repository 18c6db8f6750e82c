# The descriptor's large power-of-two complex kernels and their table block:
# the block's shared parts (header, bit-reversal lists), its per-build
# builders, and the kernels of each build. Paths relative to the repository
# root.
list(APPEND BVR_COMMON_SOURCES
  large_pow2/pow2_desc_common.cpp
)
list(APPEND BVR_BUILD_SOURCES
  large_pow2/pow2_desc_tables.cpp
  large_pow2/pow2_desc_short.cpp
  large_pow2/dft_pow2_compute.cpp
  large_pow2/lp_kernels_simd.cpp
  large_pow2/lp_kernels_sse.cpp
  large_pow2/lp_kernels_gen.cpp
  large_pow2/lpd_kernels_gen.cpp
  large_pow2/lpd_kernels_sse.cpp
  large_pow2/lpd_kernels_simd.cpp
  large_pow2/dft_pow2_compute_z.cpp
  large_pow2/lp_short_simd.cpp
  large_pow2/lp_static_tables_c.cpp
  large_pow2/lp_1024_simd.cpp
  large_pow2/lp_short_gen.cpp
  large_pow2/lpd_short_simd.cpp
  large_pow2/lpd_short_x87.cpp
)
