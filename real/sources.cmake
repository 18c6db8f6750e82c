# Real-data transforms: the real codelets (the lengths 1, 2 and 4 and the
# codelet tables once, the lengths 3 and 8 per build).
list(APPEND BVR_COMMON_SOURCES
  real/fft_real_codelets_common.cpp
)
list(APPEND BVR_BUILD_SOURCES
  real/fft_real_codelets.cpp
)
