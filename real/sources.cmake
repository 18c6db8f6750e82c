# Real-data transforms: the real codelets and their tables.
list(APPEND BVR_BUILD_SOURCES
  real/fft_real_codelets.cpp
)
