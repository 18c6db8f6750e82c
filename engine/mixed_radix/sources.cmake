# Mixed-radix transforms: the plan builder and the ordered drivers of the
# engine, and the passes of every build. Paths relative to the repository
# root. Passes of the builds still landing are compiled once their files exist.
list(APPEND BVR_BUILD_SOURCES engine/fft_mixed_plan.cpp)
foreach(_f engine/fft_mixed_drivers.cpp
           engine/mixed_radix/mr_ordered_sse3.cpp
           engine/mixed_radix/mr_ordered_sse2.cpp
           engine/mixed_radix/mr_ordered_x87.cpp
           engine/fft_mixed_scrambled.cpp
           engine/mixed_radix/mr_scrambled_x87.cpp
           engine/mixed_radix/mr_scrambled_sse3.cpp)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${_f})
    list(APPEND BVR_BUILD_SOURCES ${_f})
  endif()
endforeach()
foreach(_f engine/mixed_radix/mr_swap_pairs.cpp
           engine/mixed_radix/mr_ordered_x87_common.cpp
           engine/mixed_radix/mr_scrambled_common.cpp)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${_f})
    list(APPEND BVR_COMMON_SOURCES ${_f})
  endif()
endforeach()
# Pointwise products of Bluestein's transform, every build.
list(APPEND BVR_BUILD_SOURCES engine/mixed_radix/mr_bluestein.cpp)
