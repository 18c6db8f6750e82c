# Real-data one-dimensional transforms: the real kernels' building blocks.
# Paths relative to the repository root.
list(APPEND BVR_BUILD_SOURCES
  real/fft_real_scale.cpp
  real/fft_real_direct.cpp
)
