# Engine modules. (Modules are landing in parallel: only existing files are
# compiled until every one of them is present.)
foreach(_f engine/fft_alloc.cpp engine/fft_factor.cpp engine/fft_dft_spec_common.cpp)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${_f})
    list(APPEND BVR_COMMON_SOURCES ${_f})
  endif()
endforeach()
foreach(_f engine/fft_alloc_sse3.cpp engine/fft_vector.cpp engine/fft_scale.cpp engine/fft_codelets.cpp
           engine/fft_tables.cpp engine/fft_direct.cpp
           engine/fft_dft_spec.cpp engine/fft_dft_compute.cpp engine/fft_callbacks.cpp)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${_f})
    list(APPEND BVR_BUILD_SOURCES ${_f})
  endif()
endforeach()
# Bluestein's chirp transform (plan builder and compute) of every build.
list(APPEND BVR_BUILD_SOURCES engine/fft_bluestein.cpp)
