# Fixed-length real transforms of 2 to 64 points, one unit per length, each
# compiled once per build. Paths relative to the repository root.
list(APPEND BVR_BUILD_SOURCES
  real/fixed/dft_codelet_2.cpp
  real/fixed/dft_codelet_4.cpp
  real/fixed/dft_codelet_8.cpp
  real/fixed/dft_codelet_16.cpp
  real/fixed/dft_codelet_32.cpp
  real/fixed/dft_codelet_64.cpp
)
