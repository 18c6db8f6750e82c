! A Fortran program using the library's module (include/brevantix.f90): a
! two-dimensional complex transform of a Fortran array x(n0, n1). Fortran
! stores the first index contiguously, which is the descriptor's dimension 0,
! so the lengths are (n0, n1) and the default strides fit the array as it is.
! Forward in place, then backward out of place with the scale 1/(n0 n1),
! which gives the input back. Checks both against the defining sum and stops
! with code 1 when anything is wrong.
program fortran_module
  use brevantix
  use, intrinsic :: iso_c_binding
  implicit none

  integer(c_int32_t), parameter :: n0 = 6, n1 = 5
  integer(c_int32_t), parameter :: lengths(2) = [n0, n1]
  complex(c_double_complex) :: x(n0, n1), y(n0, n1), z(n0, n1), want(n0, n1)
  type(c_ptr) :: h
  integer(c_int32_t) :: two
  integer :: j0, j1, k0, k1, failures
  real(c_double) :: pi, scale, err

  failures = 0
  two = 2
  pi = 4.0_c_double * atan(1.0_c_double)
  do j1 = 1, n1
    do j0 = 1, n0
      x(j0, j1) = cmplx(cos(0.3_c_double * j0 + 0.2_c_double * j1), 0.1_c_double * j0 * j1 - 0.4_c_double, &
                        kind=c_double_complex)
    end do
  end do

  ! want(k0, k1) = sum of x(j0, j1) exp(-2 pi i (j0 k0 / n0 + j1 k1 / n1)),
  ! indices counted from 0.
  do k1 = 0, n1 - 1
    do k0 = 0, n0 - 1
      want(k0 + 1, k1 + 1) = (0.0_c_double, 0.0_c_double)
      do j1 = 0, n1 - 1
        do j0 = 0, n0 - 1
          want(k0 + 1, k1 + 1) = want(k0 + 1, k1 + 1) + x(j0 + 1, j1 + 1) * &
              exp(cmplx(0.0_c_double, -2.0_c_double * pi * (real(mod(j0 * k0, n0), c_double) / n0 + &
                                                           real(mod(j1 * k1, n1), c_double) / n1), &
                        kind=c_double_complex))
        end do
      end do
    end do
  end do

  ! Forward in place through a descriptor left at DFTI_INPLACE.
  h = c_null_ptr
  call expect(dfti_create_descriptor_highd(h, DFTI_DOUBLE, DFTI_COMPLEX, two, lengths), 0, 'create')
  if (.not. c_associated(h)) stop 1
  call expect(dfti_commit_descriptor_external(h), 0, 'commit')
  y = x
  call expect(dfti_compute_forward_z(h, y), 0, 'forward')
  call expect(dfti_free_descriptor_external(h), 0, 'free')
  err = maxval(abs(y - want))
  print '(a, i0, a, i0, a, es10.3)', 'forward ', n0, 'x', n1, ': largest deviation ', err
  if (.not. (err <= 1.0e-13_c_double)) failures = failures + 1

  ! Backward out of place, scaled by 1/(n0 n1).
  h = c_null_ptr
  call expect(dfti_create_descriptor_highd(h, DFTI_DOUBLE, DFTI_COMPLEX, two, lengths), 0, 'create backward')
  if (.not. c_associated(h)) stop 1
  scale = 1.0_c_double / (n0 * n1)
  call expect(dfti_set_value_dblval(h, DFTI_BACKWARD_SCALE, scale), 0, 'set backward scale')
  call expect(dfti_set_value_intval(h, DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0, 'set placement')
  call expect(dfti_commit_descriptor_external(h), 0, 'commit backward')
  z = (0.0_c_double, 0.0_c_double)
  call expect(dfti_compute_backward_z_out(h, y, z), 0, 'backward')
  call expect(dfti_free_descriptor_external(h), 0, 'free backward')
  err = maxval(abs(z - x))
  print '(a, es10.3)', 'forward and back: largest deviation ', err
  if (.not. (err <= 1.0e-13_c_double)) failures = failures + 1

  if (failures /= 0) then
    print '(i0, a)', failures, ' unexpected results'
    stop 1
  end if
  print '(a)', 'Fortran module example: all values as expected'

contains

  subroutine expect(status, want_status, what)
    integer(c_int32_t), intent(in) :: status
    integer, intent(in) :: want_status
    character(len=*), intent(in) :: what
    if (status /= want_status) then
      print '(a, a, i0, a, i0)', what, ': status ', status, ', expected ', want_status
      failures = failures + 1
    end if
  end subroutine expect
end program fortran_module
