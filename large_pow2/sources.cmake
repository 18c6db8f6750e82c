# The descriptor's large power-of-two complex kernels and their compute
# callbacks. Paths relative to the repository root.
list(APPEND BVR_BUILD_SOURCES
  large_pow2/dft_pow2_compute.cpp
)
