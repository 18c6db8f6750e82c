# Batching and strided data movement: strided copies, gather and scatter
# kernels, the batching loops of complex and real transforms and the column
# passes of two-dimensional real transforms, one unit each, compiled once per
# build.
list(APPEND BVR_BUILD_SOURCES
  batch/fft_copy_c.cpp
  batch/fft_copy_d.cpp
  batch/fft_copy_s.cpp
  batch/fft_copy_z.cpp
  batch/fft_gather_c.cpp
  batch/fft_gather_z.cpp
  batch/fft_gather_d.cpp
  batch/fft_gather_cols_d.cpp
  batch/fft_gather_s.cpp
  batch/fft_gather_cols_s.cpp
  batch/fft_batch.cpp
  batch/fft_batch_real_d.cpp
  batch/fft_batch_real_s.cpp
  batch/fft_cols_2d_d.cpp
  batch/fft_cols_2d_s.cpp
)
