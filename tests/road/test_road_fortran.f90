! A Fortran program computes through the exports of the shared library: it
! creates, configures, commits, computes and frees descriptors through the
! interfaces and DFTI numbers of the library's module (include/brevantix.f90)
! and checks the results against a naive DFT. Stops with code 1 on any fault.
program road_fortran
  use brevantix
  use, intrinsic :: iso_c_binding
  implicit none

  integer(c_int32_t), parameter :: n = 13
  type(c_ptr) :: h
  integer(c_int32_t) :: status, value, one
  complex(c_double_complex) :: x(n), y(n), z(n), want(n)
  complex(c_float_complex) :: xs(n)
  character(kind=c_char) :: name(10), message(40)
  character(len=10) :: name_text
  character(len=40) :: message_text
  character(kind=c_char), pointer :: class_name(:)
  integer :: j, k, failures
  real(c_double) :: pi, scale

  failures = 0
  one = 1
  pi = 4.0_c_double * atan(1.0_c_double)
  do j = 1, n
    x(j) = cmplx(cos(0.3_c_double * j), sin(0.7_c_double * j) - 0.25_c_double, kind=c_double_complex)
  end do
  ! The forward transform, times 2.
  do k = 0, n - 1
    want(k + 1) = (0.0_c_double, 0.0_c_double)
    do j = 0, n - 1
      want(k + 1) = want(k + 1) + x(j + 1) * exp(cmplx(0.0_c_double, -2.0_c_double * pi * j * k / n, &
                                                     kind=c_double_complex))
    end do
    want(k + 1) = 2.0_c_double * want(k + 1)
  end do

  ! Double precision: forward in place scaled by 2, then backward out of place
  ! scaled by 1/(2n), which gives the input back.
  h = c_null_ptr
  call expect(dfti_create_descriptor_1d(h, DFTI_DOUBLE, DFTI_COMPLEX, one, n), 0, 'create')
  if (.not. c_associated(h)) stop 1
  scale = 2.0_c_double
  call expect(dfti_set_value_dblval(h, DFTI_FORWARD_SCALE, scale), 0, 'set forward scale')
  scale = 1.0_c_double / (2.0_c_double * n)
  call expect(dfti_set_value_dblval(h, DFTI_BACKWARD_SCALE, scale), 0, 'set backward scale')
  call expect(dfti_set_value_intval(h, DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0, 'set placement')
  call expect(dfti_set_value_chars(h, DFTI_DESCRIPTOR_NAME, 'fortran', 7), 0, 'set name')
  call expect(dfti_commit_descriptor_external(h), 0, 'commit')
  call expect(dfti_get_value_intval(h, DFTI_COMMIT_STATUS, value), 0, 'get commit status')
  call expect(value, DFTI_COMMITTED, 'commit status')
  call expect(dfti_get_value_chars(h, DFTI_DESCRIPTOR_NAME, name, 10), 0, 'get name')
  do j = 1, 10
    name_text(j:j) = name(j)
  end do
  if (name_text /= 'fortran   ') then
    print *, 'name "', name_text, '"'
    failures = failures + 1
  end if

  ! In-place compute on an out-of-place descriptor still works through the
  ! in-place entry (the placement setting picks the entry, not the reverse).
  y = x
  call expect(dfti_compute_forward_z(h, y), 0, 'forward')
  if (maxval(abs(y - want)) > 1.0e-12_c_double * n) then
    print *, 'forward error', maxval(abs(y - want))
    failures = failures + 1
  end if
  z = (0.0_c_double, 0.0_c_double)
  call expect(dfti_compute_backward_z_out(h, y, z), 0, 'backward')
  if (maxval(abs(z - x)) > 1.0e-13_c_double * n) then
    print *, 'round trip error', maxval(abs(z - x))
    failures = failures + 1
  end if
  call expect(dfti_free_descriptor_external(h), 0, 'free')
  if (c_associated(h)) then
    print *, 'handle not cleared'
    failures = failures + 1
  end if

  ! Single precision, defaults: forward in place.
  call expect(dfti_create_descriptor_1d(h, DFTI_SINGLE, DFTI_COMPLEX, one, n), 0, 'create single')
  call expect(dfti_commit_descriptor_external(h), 0, 'commit single')
  xs = cmplx(x, kind=c_float_complex)
  call expect(dfti_compute_forward_c(h, xs), 0, 'forward single')
  if (maxval(abs(xs - cmplx(want / 2.0_c_double, kind=c_float_complex))) > 1.0e-5 * n) then
    print *, 'single forward error', maxval(abs(xs - cmplx(want / 2.0_c_double, kind=c_float_complex)))
    failures = failures + 1
  end if
  ! The wrong precision's entry is refused (3) and its error text is padded.
  status = dfti_compute_forward_z(h, y)
  call expect(status, 3, 'double entry on a single descriptor')
  value = dfti_error_message_external(message, 40, status)
  do j = 1, 40
    message_text(j:j) = message(j)
  end do
  if (message_text /= 'DFTI_INCONSISTENT_CONFIGURATION') then
    print *, 'message "', message_text, '"'
    failures = failures + 1
  end if
  ! The status functions: the class test, and the terminated class name behind
  ! the pointer DftiErrorMessage returns (status passed by value).
  call expect(dfti_error_class_external(status, DFTI_INCONSISTENT_CONFIGURATION), 1, 'class of status')
  call expect(dfti_error_class_external(status, DFTI_NO_ERROR), 0, 'other class of status')
  call c_f_pointer(DftiErrorMessage(status), class_name, [32])
  if (any(class_name(1:31) /= transfer('DFTI_INCONSISTENT_CONFIGURATION', class_name)) .or. &
      class_name(32) /= c_null_char) then
    print *, 'class name "', class_name, '"'
    failures = failures + 1
  end if
  call expect(dfti_free_descriptor_external(h), 0, 'free single')

  if (failures /= 0) then
    print *, failures, ' unexpected results'
    stop 1
  end if
  print *, 'fortran: all results as expected'

contains

  subroutine expect(got, wanted, what)
    integer(c_int32_t), intent(in) :: got
    integer, intent(in) :: wanted
    character(len=*), intent(in) :: what
    if (got /= wanted) then
      print *, what, ': ', got, ' expected ', wanted
      failures = failures + 1
    end if
  end subroutine

end program road_fortran
