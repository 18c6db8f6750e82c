# The descriptor's large power-of-two complex kernels. Paths relative to the
# repository root.
list(APPEND BVR_BUILD_SOURCES
  large_pow2/lp_kernels_gen.cpp
)
