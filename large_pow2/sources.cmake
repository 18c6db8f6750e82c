# Large power-of-two complex transforms of the descriptor, single precision:
# the kernels of the orders 16 and up. Paths relative to the repository root.
list(APPEND BVR_BUILD_SOURCES
  large_pow2/lp_kernels_simd.cpp
)
