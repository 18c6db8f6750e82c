# Power-of-two complex transforms: the engine's power-of-two spec and drivers
# and their kernels (tables, bit reversal, radix-4 passes, in-cache
# transforms). Paths relative to the repository root.
list(APPEND BVR_COMMON_SOURCES
  engine/fft_pow2_spec_common.cpp
  engine/pow2/pow2_tables_common.cpp
  engine/pow2/pow2_level_tables_common.cpp
)
list(APPEND BVR_BUILD_SOURCES
  engine/fft_pow2_spec.cpp
  engine/fft_pow2_drivers.cpp
  engine/pow2/pow2_tables.cpp
  engine/pow2/pow2_bitrev.cpp
  engine/pow2/pow2_radix4.cpp
  engine/pow2/pow2_incache.cpp
  engine/pow2/pow2_split_sizes.cpp
  engine/pow2/pow2_level_tables.cpp
  engine/pow2/pow2_real_tables.cpp
  engine/pow2/pow2_bitrev_tiled.cpp
  engine/pow2/pow2_block_copy.cpp
  engine/pow2/pow2_columns.cpp
  engine/pow2/pow2_blocks.cpp
  engine/pow2/pow2_split.cpp
)
