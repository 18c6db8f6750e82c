# Real-data transforms: the real codelets and their tables, and the split steps
# of the even lengths. Paths relative to the repository root.
list(APPEND BVR_BUILD_SOURCES
  real/fft_real_codelets.cpp
  real/fft_real_split.cpp
)
