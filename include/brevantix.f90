! Brevantix for Fortran: the module brevantix declares the library's 33
! exports as bind(C) interfaces and gives the DFTI parameter, value, status and
! text-length numbers of brevantix.h. Fortran 2003; compile it with the
! program that uses it, e.g.
!   gfortran <prefix>/include/brevantix.f90 prog.f90 -L<prefix>/lib -lbrevantix
!
! Calling form: the descriptor is a type(c_ptr) handle variable passed by
! reference (create stores into it, free clears it); whole numbers and
! floating-point values are passed by reference; a character argument is the
! buffer followed by its length by value. Every function except
! DftiErrorMessage, dfti_error_message_external and dfti_error_class_external
! returns a DFTI status (DFTI_NO_ERROR on success).
module brevantix
  use, intrinsic :: iso_c_binding, only: c_ptr, c_char, c_int, c_int32_t, c_float, c_double, &
                                         c_float_complex, c_double_complex
  implicit none
  public

  ! Configuration parameters (the param argument of the set and get functions).
  integer(c_int32_t), parameter :: DFTI_FORWARD_DOMAIN = 0
  integer(c_int32_t), parameter :: DFTI_DIMENSION = 1
  integer(c_int32_t), parameter :: DFTI_LENGTHS = 2
  integer(c_int32_t), parameter :: DFTI_PRECISION = 3
  integer(c_int32_t), parameter :: DFTI_FORWARD_SCALE = 4
  integer(c_int32_t), parameter :: DFTI_BACKWARD_SCALE = 5
  integer(c_int32_t), parameter :: DFTI_NUMBER_OF_TRANSFORMS = 7
  integer(c_int32_t), parameter :: DFTI_COMPLEX_STORAGE = 8
  integer(c_int32_t), parameter :: DFTI_REAL_STORAGE = 9
  integer(c_int32_t), parameter :: DFTI_CONJUGATE_EVEN_STORAGE = 10
  integer(c_int32_t), parameter :: DFTI_PLACEMENT = 11
  integer(c_int32_t), parameter :: DFTI_INPUT_STRIDES = 12
  integer(c_int32_t), parameter :: DFTI_OUTPUT_STRIDES = 13
  integer(c_int32_t), parameter :: DFTI_INPUT_DISTANCE = 14
  integer(c_int32_t), parameter :: DFTI_OUTPUT_DISTANCE = 15
  integer(c_int32_t), parameter :: DFTI_ORDERING = 18
  integer(c_int32_t), parameter :: DFTI_TRANSPOSE = 19
  integer(c_int32_t), parameter :: DFTI_DESCRIPTOR_NAME = 20
  integer(c_int32_t), parameter :: DFTI_PACKED_FORMAT = 21
  integer(c_int32_t), parameter :: DFTI_COMMIT_STATUS = 22
  integer(c_int32_t), parameter :: DFTI_VERSION = 23
  integer(c_int32_t), parameter :: DFTI_NUMBER_OF_USER_THREADS = 26

  ! Configuration values.
  integer(c_int32_t), parameter :: DFTI_COMMITTED = 30
  integer(c_int32_t), parameter :: DFTI_UNCOMMITTED = 31
  integer(c_int32_t), parameter :: DFTI_COMPLEX = 32
  integer(c_int32_t), parameter :: DFTI_REAL = 33
  integer(c_int32_t), parameter :: DFTI_SINGLE = 35
  integer(c_int32_t), parameter :: DFTI_DOUBLE = 36
  integer(c_int32_t), parameter :: DFTI_COMPLEX_COMPLEX = 39
  integer(c_int32_t), parameter :: DFTI_COMPLEX_REAL = 40
  integer(c_int32_t), parameter :: DFTI_REAL_REAL = 42
  integer(c_int32_t), parameter :: DFTI_INPLACE = 43
  integer(c_int32_t), parameter :: DFTI_NOT_INPLACE = 44
  integer(c_int32_t), parameter :: DFTI_ORDERED = 48
  integer(c_int32_t), parameter :: DFTI_BACKWARD_SCRAMBLED = 49
  integer(c_int32_t), parameter :: DFTI_NONE = 53
  integer(c_int32_t), parameter :: DFTI_CCS_FORMAT = 54
  integer(c_int32_t), parameter :: DFTI_PACK_FORMAT = 55
  integer(c_int32_t), parameter :: DFTI_PERM_FORMAT = 56
  integer(c_int32_t), parameter :: DFTI_CCE_FORMAT = 57

  ! Statuses. DFTI_MULTITHREADED_ERROR has a class name but is never returned.
  integer(c_int32_t), parameter :: DFTI_NO_ERROR = 0
  integer(c_int32_t), parameter :: DFTI_MEMORY_ERROR = 1
  integer(c_int32_t), parameter :: DFTI_INVALID_CONFIGURATION = 2
  integer(c_int32_t), parameter :: DFTI_INCONSISTENT_CONFIGURATION = 3
  integer(c_int32_t), parameter :: DFTI_MULTITHREADED_ERROR = 4
  integer(c_int32_t), parameter :: DFTI_BAD_DESCRIPTOR = 5
  integer(c_int32_t), parameter :: DFTI_UNIMPLEMENTED = 6
  integer(c_int32_t), parameter :: DFTI_BVR_INTERNAL_ERROR = 7
  integer(c_int32_t), parameter :: DFTI_NUMBER_OF_THREADS_ERROR = 8

  ! Character counts of the text results: the descriptor name, the version
  ! text (blank-padded) and an error message (blank-padded).
  integer(c_int32_t), parameter :: DFTI_DESCRIPTOR_NAME_CHARS = 10
  integer(c_int32_t), parameter :: DFTI_VERSION_CHARS = 198
  integer(c_int32_t), parameter :: DFTI_ERROR_MESSAGE_CHARS = 40

  interface
    ! Life cycle. create stores the new descriptor in handle; free clears it.
    integer(c_int32_t) function dfti_create_descriptor_1d(handle, precision, domain, dimension, length) &
        bind(C, name='dfti_create_descriptor_1d')
      import :: c_ptr, c_int32_t
      type(c_ptr), intent(inout) :: handle
      integer(c_int32_t), intent(in) :: precision, domain, dimension, length
    end function dfti_create_descriptor_1d

    integer(c_int32_t) function dfti_create_descriptor_highd(handle, precision, domain, dimension, lengths) &
        bind(C, name='dfti_create_descriptor_highd')
      import :: c_ptr, c_int32_t
      type(c_ptr), intent(inout) :: handle
      integer(c_int32_t), intent(in) :: precision, domain, dimension
      integer(c_int32_t), intent(in) :: lengths(*)
    end function dfti_create_descriptor_highd

    integer(c_int32_t) function dfti_commit_descriptor_external(handle) &
        bind(C, name='dfti_commit_descriptor_external')
      import :: c_ptr, c_int32_t
      type(c_ptr), intent(inout) :: handle
    end function dfti_commit_descriptor_external

    integer(c_int32_t) function dfti_free_descriptor_external(handle) &
        bind(C, name='dfti_free_descriptor_external')
      import :: c_ptr, c_int32_t
      type(c_ptr), intent(inout) :: handle
    end function dfti_free_descriptor_external

    ! Configuration: set. Vectors hold dimension + 1 strides (offset first) or dimension lengths.
    integer(c_int32_t) function dfti_set_value_intval(handle, param, value) &
        bind(C, name='dfti_set_value_intval')
      import :: c_ptr, c_int32_t
      type(c_ptr), intent(inout) :: handle
      integer(c_int32_t), intent(in) :: param
      integer(c_int32_t), intent(in) :: value
    end function dfti_set_value_intval

    integer(c_int32_t) function dfti_set_value_sglval(handle, param, value) &
        bind(C, name='dfti_set_value_sglval')
      import :: c_ptr, c_int32_t, c_float
      type(c_ptr), intent(inout) :: handle
      integer(c_int32_t), intent(in) :: param
      real(c_float), intent(in) :: value
    end function dfti_set_value_sglval

    integer(c_int32_t) function dfti_set_value_dblval(handle, param, value) &
        bind(C, name='dfti_set_value_dblval')
      import :: c_ptr, c_int32_t, c_double
      type(c_ptr), intent(inout) :: handle
      integer(c_int32_t), intent(in) :: param
      real(c_double), intent(in) :: value
    end function dfti_set_value_dblval

    integer(c_int32_t) function dfti_set_value_intvec(handle, param, values) &
        bind(C, name='dfti_set_value_intvec')
      import :: c_ptr, c_int32_t
      type(c_ptr), intent(inout) :: handle
      integer(c_int32_t), intent(in) :: param
      integer(c_int32_t), intent(in) :: values(*)
    end function dfti_set_value_intvec

    ! A character argument is the buffer, then its length by value.
    integer(c_int32_t) function dfti_set_value_chars(handle, param, text, text_length) &
        bind(C, name='dfti_set_value_chars')
      import :: c_ptr, c_int32_t, c_char, c_int
      type(c_ptr), intent(inout) :: handle
      integer(c_int32_t), intent(in) :: param
      character(kind=c_char), intent(in) :: text(*)
      integer(c_int), value :: text_length
    end function dfti_set_value_chars

    ! Configuration: get.
    integer(c_int32_t) function dfti_get_value_intval(handle, param, value) &
        bind(C, name='dfti_get_value_intval')
      import :: c_ptr, c_int32_t
      type(c_ptr), intent(inout) :: handle
      integer(c_int32_t), intent(in) :: param
      integer(c_int32_t), intent(out) :: value
    end function dfti_get_value_intval

    integer(c_int32_t) function dfti_get_value_sglval(handle, param, value) &
        bind(C, name='dfti_get_value_sglval')
      import :: c_ptr, c_int32_t, c_float
      type(c_ptr), intent(inout) :: handle
      integer(c_int32_t), intent(in) :: param
      real(c_float), intent(out) :: value
    end function dfti_get_value_sglval

    integer(c_int32_t) function dfti_get_value_dblval(handle, param, value) &
        bind(C, name='dfti_get_value_dblval')
      import :: c_ptr, c_int32_t, c_double
      type(c_ptr), intent(inout) :: handle
      integer(c_int32_t), intent(in) :: param
      real(c_double), intent(out) :: value
    end function dfti_get_value_dblval

    integer(c_int32_t) function dfti_get_value_intvec(handle, param, values) &
        bind(C, name='dfti_get_value_intvec')
      import :: c_ptr, c_int32_t
      type(c_ptr), intent(inout) :: handle
      integer(c_int32_t), intent(in) :: param
      integer(c_int32_t), intent(out) :: values(*)
    end function dfti_get_value_intvec

    ! Text results are blank-padded to buffer_length at most, without a terminator.
    integer(c_int32_t) function dfti_get_value_chars(handle, param, buffer, buffer_length) &
        bind(C, name='dfti_get_value_chars')
      import :: c_ptr, c_int32_t, c_char, c_int
      type(c_ptr), intent(inout) :: handle
      integer(c_int32_t), intent(in) :: param
      character(kind=c_char), intent(out) :: buffer(*)
      integer(c_int), value :: buffer_length
    end function dfti_get_value_chars

    ! Computation: _c complex single, _z complex double, _s real single, _d real
    ! double; _out out of place. Real-domain entries take real arrays; a conjugate-even
    ! result is stored as (real, imaginary) pairs in them.
    integer(c_int32_t) function dfti_compute_forward_c(handle, data) &
        bind(C, name='dfti_compute_forward_c')
      import :: c_ptr, c_int32_t, c_float_complex
      type(c_ptr), intent(inout) :: handle
      complex(c_float_complex), intent(inout) :: data(*)
    end function dfti_compute_forward_c

    integer(c_int32_t) function dfti_compute_forward_z(handle, data) &
        bind(C, name='dfti_compute_forward_z')
      import :: c_ptr, c_int32_t, c_double_complex
      type(c_ptr), intent(inout) :: handle
      complex(c_double_complex), intent(inout) :: data(*)
    end function dfti_compute_forward_z

    integer(c_int32_t) function dfti_compute_forward_s(handle, data) &
        bind(C, name='dfti_compute_forward_s')
      import :: c_ptr, c_int32_t, c_float
      type(c_ptr), intent(inout) :: handle
      real(c_float), intent(inout) :: data(*)
    end function dfti_compute_forward_s

    integer(c_int32_t) function dfti_compute_forward_d(handle, data) &
        bind(C, name='dfti_compute_forward_d')
      import :: c_ptr, c_int32_t, c_double
      type(c_ptr), intent(inout) :: handle
      real(c_double), intent(inout) :: data(*)
    end function dfti_compute_forward_d

    integer(c_int32_t) function dfti_compute_backward_c(handle, data) &
        bind(C, name='dfti_compute_backward_c')
      import :: c_ptr, c_int32_t, c_float_complex
      type(c_ptr), intent(inout) :: handle
      complex(c_float_complex), intent(inout) :: data(*)
    end function dfti_compute_backward_c

    integer(c_int32_t) function dfti_compute_backward_z(handle, data) &
        bind(C, name='dfti_compute_backward_z')
      import :: c_ptr, c_int32_t, c_double_complex
      type(c_ptr), intent(inout) :: handle
      complex(c_double_complex), intent(inout) :: data(*)
    end function dfti_compute_backward_z

    integer(c_int32_t) function dfti_compute_backward_s(handle, data) &
        bind(C, name='dfti_compute_backward_s')
      import :: c_ptr, c_int32_t, c_float
      type(c_ptr), intent(inout) :: handle
      real(c_float), intent(inout) :: data(*)
    end function dfti_compute_backward_s

    integer(c_int32_t) function dfti_compute_backward_d(handle, data) &
        bind(C, name='dfti_compute_backward_d')
      import :: c_ptr, c_int32_t, c_double
      type(c_ptr), intent(inout) :: handle
      real(c_double), intent(inout) :: data(*)
    end function dfti_compute_backward_d

    integer(c_int32_t) function dfti_compute_forward_c_out(handle, input, output) &
        bind(C, name='dfti_compute_forward_c_out')
      import :: c_ptr, c_int32_t, c_float_complex
      type(c_ptr), intent(inout) :: handle
      complex(c_float_complex), intent(inout) :: input(*), output(*)
    end function dfti_compute_forward_c_out

    integer(c_int32_t) function dfti_compute_forward_z_out(handle, input, output) &
        bind(C, name='dfti_compute_forward_z_out')
      import :: c_ptr, c_int32_t, c_double_complex
      type(c_ptr), intent(inout) :: handle
      complex(c_double_complex), intent(inout) :: input(*), output(*)
    end function dfti_compute_forward_z_out

    integer(c_int32_t) function dfti_compute_forward_s_out(handle, input, output) &
        bind(C, name='dfti_compute_forward_s_out')
      import :: c_ptr, c_int32_t, c_float
      type(c_ptr), intent(inout) :: handle
      real(c_float), intent(inout) :: input(*), output(*)
    end function dfti_compute_forward_s_out

    integer(c_int32_t) function dfti_compute_forward_d_out(handle, input, output) &
        bind(C, name='dfti_compute_forward_d_out')
      import :: c_ptr, c_int32_t, c_double
      type(c_ptr), intent(inout) :: handle
      real(c_double), intent(inout) :: input(*), output(*)
    end function dfti_compute_forward_d_out

    integer(c_int32_t) function dfti_compute_backward_c_out(handle, input, output) &
        bind(C, name='dfti_compute_backward_c_out')
      import :: c_ptr, c_int32_t, c_float_complex
      type(c_ptr), intent(inout) :: handle
      complex(c_float_complex), intent(inout) :: input(*), output(*)
    end function dfti_compute_backward_c_out

    integer(c_int32_t) function dfti_compute_backward_z_out(handle, input, output) &
        bind(C, name='dfti_compute_backward_z_out')
      import :: c_ptr, c_int32_t, c_double_complex
      type(c_ptr), intent(inout) :: handle
      complex(c_double_complex), intent(inout) :: input(*), output(*)
    end function dfti_compute_backward_z_out

    integer(c_int32_t) function dfti_compute_backward_s_out(handle, input, output) &
        bind(C, name='dfti_compute_backward_s_out')
      import :: c_ptr, c_int32_t, c_float
      type(c_ptr), intent(inout) :: handle
      real(c_float), intent(inout) :: input(*), output(*)
    end function dfti_compute_backward_s_out

    integer(c_int32_t) function dfti_compute_backward_d_out(handle, input, output) &
        bind(C, name='dfti_compute_backward_d_out')
      import :: c_ptr, c_int32_t, c_double
      type(c_ptr), intent(inout) :: handle
      real(c_double), intent(inout) :: input(*), output(*)
    end function dfti_compute_backward_d_out

    ! Errors. DftiErrorMessage returns the address of the terminated class name
    ! of a status (status by value); c_f_pointer makes it readable.
    type(c_ptr) function DftiErrorMessage(status) bind(C, name='DftiErrorMessage')
      import :: c_ptr, c_int32_t
      integer(c_int32_t), value :: status
    end function DftiErrorMessage

    ! Writes the class name blank-padded to 40 characters (no further than
    ! buffer_length); returns the number of name characters written.
    integer(c_int32_t) function dfti_error_message_external(buffer, buffer_length, status) &
        bind(C, name='dfti_error_message_external')
      import :: c_char, c_int, c_int32_t
      character(kind=c_char), intent(out) :: buffer(*)
      integer(c_int), value :: buffer_length
      integer(c_int32_t), intent(in) :: status
    end function dfti_error_message_external

    ! Returns 1 when status equals error_class, else 0.
    integer(c_int32_t) function dfti_error_class_external(status, error_class) &
        bind(C, name='dfti_error_class_external')
      import :: c_int32_t
      integer(c_int32_t), intent(in) :: status, error_class
    end function dfti_error_class_external
  end interface
end module brevantix
