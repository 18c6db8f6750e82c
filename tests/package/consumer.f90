! A Fortran caller of the installed library through its module: one real
! double-precision transform of length 16, forward out of place into the
! conjugate-even half (n/2 + 1 complex values as (real, imaginary) pairs),
! checked against the defining sum. Stops with code 1 when anything is wrong.
program consumer
  use brevantix
  use, intrinsic :: iso_c_binding
  implicit none
  integer(c_int32_t), parameter :: n = 16
  type(c_ptr) :: h
  integer(c_int32_t) :: status
  real(c_double) :: x(n), y(n + 2), pi, worst, re, im
  integer :: j, k

  pi = 4.0_c_double * atan(1.0_c_double)
  do j = 1, n
    x(j) = cos(0.4_c_double * j) + 0.01_c_double * j * j
  end do
  h = c_null_ptr
  status = dfti_create_descriptor_1d(h, DFTI_DOUBLE, DFTI_REAL, 1_c_int32_t, n)
  if (status == DFTI_NO_ERROR) status = dfti_set_value_intval(h, DFTI_PLACEMENT, DFTI_NOT_INPLACE)
  if (status == DFTI_NO_ERROR) status = dfti_set_value_intval(h, DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX)
  if (status == DFTI_NO_ERROR) status = dfti_commit_descriptor_external(h)
  if (status == DFTI_NO_ERROR) status = dfti_compute_forward_d_out(h, x, y)
  if (c_associated(h)) status = max(status, dfti_free_descriptor_external(h))
  if (status /= DFTI_NO_ERROR) then
    print *, 'Fortran consumer: status ', status
    stop 1
  end if
  worst = 0.0_c_double
  do k = 0, n / 2
    re = 0.0_c_double
    im = 0.0_c_double
    do j = 0, n - 1
      re = re + x(j + 1) * cos(2.0_c_double * pi * mod(j * k, n) / n)
      im = im - x(j + 1) * sin(2.0_c_double * pi * mod(j * k, n) / n)
    end do
    worst = max(worst, abs(y(2 * k + 1) - re), abs(y(2 * k + 2) - im))
  end do
  print '(a, es10.3)', ' Fortran consumer: largest error ', worst
  if (worst > 1.0e-12_c_double) stop 1
end program consumer
