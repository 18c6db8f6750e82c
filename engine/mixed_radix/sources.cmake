# Mixed-radix transforms: the plan builder, the ordered and scrambled drivers
# of the engine, the passes of every build and the pointwise products of
# Bluestein's transform. Paths relative to the repository root.
list(APPEND BVR_BUILD_SOURCES
  engine/fft_mixed_plan.cpp
  engine/fft_mixed_drivers.cpp
  engine/fft_mixed_scrambled.cpp
  engine/mixed_radix/mr_ordered_x87.cpp
  engine/mixed_radix/mr_ordered_sse2.cpp
  engine/mixed_radix/mr_ordered_sse3.cpp
  engine/mixed_radix/mr_scrambled_x87.cpp
  engine/mixed_radix/mr_scrambled_sse3.cpp
  engine/mixed_radix/mr_bluestein.cpp
)
list(APPEND BVR_COMMON_SOURCES
  engine/mixed_radix/mr_swap_pairs.cpp
  engine/mixed_radix/mr_ordered_x87_common.cpp
  engine/mixed_radix/mr_scrambled_common.cpp
)
