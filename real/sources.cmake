# Real-data transforms: the split steps of the even lengths. Paths relative to
# the repository root.
list(APPEND BVR_BUILD_SOURCES
  real/fft_real_split.cpp
)
