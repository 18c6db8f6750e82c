# The descriptor's large power-of-two complex kernels, their table block and
# their compute callbacks: the block's shared parts (header, bit-reversal
# lists), its per-build builders and the compute callbacks of every build.
# Paths relative to the repository root.
list(APPEND BVR_COMMON_SOURCES
  large_pow2/pow2_desc_common.cpp
)
list(APPEND BVR_BUILD_SOURCES
  large_pow2/pow2_desc_tables.cpp
  large_pow2/dft_pow2_compute.cpp
)
