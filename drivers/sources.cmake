# Complex and real multi-transform, two-dimensional and conjugate-even drivers:
# the build dispatchers (compiled once) and the drivers of each build.
list(APPEND BVR_COMMON_SOURCES
  drivers/complex/dft_driver_dispatch.cpp
  drivers/real/dft_driver_dispatch.cpp
)
list(APPEND BVR_BUILD_SOURCES
  drivers/complex/dft_driver_2d.cpp
  drivers/complex/dft_driver_inplace.cpp
  drivers/complex/dft_driver_out.cpp
  drivers/real/dft_cce_cols.cpp
  drivers/real/dft_cce_md.cpp
  drivers/real/dft_driver_cce_backward.cpp
  drivers/real/dft_driver_cce_forward.cpp
  drivers/real/dft_driver_real_2d.cpp
  drivers/real/dft_driver_real_3d.cpp
  drivers/real/dft_driver_real_inplace.cpp
  drivers/real/dft_driver_real_out.cpp
  drivers/real/dft_cce_2d.cpp
  drivers/real/dft_cce_2d_cols.cpp
)
