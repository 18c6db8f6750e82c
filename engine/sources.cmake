# Engine modules: the aligned allocation and its SSE3 prefetching copy, vector
# utilities, scaling, codelets, tables, the direct DFT, the arbitrary-length
# spec with its compute entries and callbacks, and Bluestein's chirp transform.
list(APPEND BVR_COMMON_SOURCES
  engine/fft_aligned.cpp
  engine/fft_factor.cpp
  engine/fft_dft_spec_common.cpp
)
list(APPEND BVR_BUILD_SOURCES
  engine/fft_vector.cpp
  engine/fft_alloc_sse3.cpp
  engine/fft_scale.cpp
  engine/fft_codelets.cpp
  engine/fft_tables.cpp
  engine/fft_direct.cpp
  engine/fft_dft_spec.cpp
  engine/fft_dft_compute.cpp
  engine/fft_callbacks.cpp
  engine/fft_bluestein.cpp
)
