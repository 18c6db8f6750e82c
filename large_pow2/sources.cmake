# Large power-of-two complex transforms, single precision: the per-build
# kernels of the descriptor's own in-place transforms. Paths relative to the
# repository root.
list(APPEND BVR_BUILD_SOURCES
  large_pow2/lp_kernels_sse.cpp
)
