# Real-data one-dimensional transforms: the real codelets and their tables,
# the split steps of the even lengths, the real direct transform, the real
# Bluestein transform, the odd-radix real butterflies and the real
# mixed-radix transform, the drivers' vector scaling, the power-of-two real
# drivers, the per-format kernels and the real transform drivers. Paths
# relative to the repository root.
list(APPEND BVR_BUILD_SOURCES
  real/fft_real_codelets.cpp
  real/fft_real_split.cpp
  real/fft_real_direct.cpp
  real/fft_real_bluestein.cpp
  real/fft_real_radix_fwd.cpp
  real/fft_real_radix_bwd.cpp
  real/fft_real_mixed.cpp
  real/fft_real_scale.cpp
  real/fft_real_pow2.cpp
  real/fft_real_kernels.cpp
  real/dft_real_drivers.cpp
)
