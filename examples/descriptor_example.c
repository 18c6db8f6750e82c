/*
 * Creates a two-dimensional complex descriptor, configures it, reads the
 * configuration back, prints the version text and frees the descriptor. Then
 * computes a one-dimensional complex transform forward and back and checks it
 * against the defining sum. Exits with 1 on any unexpected status or value.
 */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "brevantix.h"

/* Counts every unexpected status or value in both main and transform_example; main returns 1
   whenever it is nonzero. */
static int failures = 0;

/* Prints the library's message text for the status received, next to both numbers. Most calls want
   0, but some checks pass an error code they expect instead. */
static void expect_status(const char* what, int32_t status, int32_t want) {
  if (status != want) {
    printf("%s: status %d (%s), expected %d\n", what, (int)status, DftiErrorMessage(status), (int)want);
    ++failures;
  }
}

static void expect_int(const char* what, int32_t got, int32_t want) {
  if (got != want) {
    printf("%s: %d, expected %d\n", what, (int)got, (int)want);
    ++failures;
  }
}

/* A complex double transform of length 11, forward out of place, then back
   in place with the backward scale 1/n, which gives the input again. */
#define EXAMPLE_N 11

static void transform_example(void) {
  DFTI_DESCRIPTOR_HANDLE handle = NULL;
  const int32_t precision = DFTI_DOUBLE;
  const int32_t domain = DFTI_COMPLEX;
  const int32_t dimension = 1;
  const int32_t n = EXAMPLE_N;
  const double pi = 3.14159265358979323846;
  /* Complex values are interleaved: element j has its real part at 2j and its imaginary part at
     2j+1, so 11 elements take 22 doubles. */
  double x[2 * EXAMPLE_N], y[2 * EXAMPLE_N];
  double scale = 1.0 / EXAMPLE_N;
  double worst = 0.0;
  int32_t param, value;
  int j, k;

  for (j = 0; j < EXAMPLE_N; ++j) {
    x[2 * j] = cos(0.5 * j);
    x[2 * j + 1] = 0.25 * j - 1.0;
  }
  expect_status("create 1-D", dfti_create_descriptor_1d(&handle, &precision, &domain, &dimension, &n), 0);
  if (handle == NULL) {
    return;
  }
  param = DFTI_PLACEMENT;
  value = DFTI_NOT_INPLACE;
  expect_status("set placement", dfti_set_value_intval(&handle, &param, &value), 0);
  param = DFTI_BACKWARD_SCALE;
  expect_status("set backward scale", dfti_set_value_dblval(&handle, &param, &scale), 0);
  expect_status("commit", dfti_commit_descriptor_external(&handle), 0);
  expect_status("forward", dfti_compute_forward_z_out(&handle, x, y), 0);

  /* y(k) = sum over j of x(j) exp(-2 pi i jk/n) */
  for (k = 0; k < EXAMPLE_N; ++k) {
    double re = 0.0, im = 0.0, err;
    for (j = 0; j < EXAMPLE_N; ++j) {
      /* Reducing j*k modulo n first keeps the angle within (-2π, 0]. For example, j=7 and k=9 give
         63 % 11 = 8, so the angle is -16π/11 instead of -126π/11, which keeps rounding in cos and
         sin small. */
      const double a = -2.0 * pi * (double)((j * k) % EXAMPLE_N) / EXAMPLE_N;
      /* These two lines expand the complex product (xr + i·xi)(cos a + i·sin a). */
      re += x[2 * j] * cos(a) - x[2 * j + 1] * sin(a);
      im += x[2 * j] * sin(a) + x[2 * j + 1] * cos(a);
    }
    /* hypot gives the modulus of the complex difference between the computed and the summed value. */
    err = hypot(y[2 * k] - re, y[2 * k + 1] - im);
    if (err > worst) {
      worst = err;
    }
  }
  printf("forward transform of length %d: largest deviation %.3g\n", EXAMPLE_N, worst);
  if (worst > 1e-12) {
    ++failures;
  }

  /* The in-place backward entry overwrites y and is expected to return 0 on this out-of-place
     descriptor. With the scale 1/11 it should reproduce x, which the next loop compares component
     by component. */
  expect_status("backward", dfti_compute_backward_z(&handle, y), 0);
  worst = 0.0;
  for (j = 0; j < 2 * EXAMPLE_N; ++j) {
    if (fabs(y[j] - x[j]) > worst) {
      worst = fabs(y[j] - x[j]);
    }
  }
  printf("forward and back: largest deviation %.3g\n", worst);
  if (worst > 1e-13) {
    ++failures;
  }
  expect_status("free 1-D", dfti_free_descriptor_external(&handle), 0);
}

int main(void) {
  DFTI_DESCRIPTOR_HANDLE handle = NULL;
  const int32_t precision = DFTI_DOUBLE;
  const int32_t domain = DFTI_COMPLEX;
  const int32_t dimension = 2;
  /* The input distance below is 64·48 = 3072 elements, so the five 64×48 transforms sit back to
     back. */
  const int32_t lengths[2] = {64, 48};
  int32_t param, value, got;
  /* Index 0 receives the offset, and indices 1 and 2 receive the stride of each dimension. */
  int32_t strides[3];
  double scale = 1.0 / (64.0 * 48.0), scale_back = 0.0;
  char name[DFTI_DESCRIPTOR_NAME_CHARS];
  char version[DFTI_VERSION_CHARS + 1];
  char message[DFTI_ERROR_MESSAGE_CHARS + 1];
  int32_t length;

  expect_status("create", dfti_create_descriptor_highd(&handle, &precision, &domain, &dimension, lengths), 0);
  if (handle == NULL) {
    return 1;
  }

  /* Five transforms, stored one after the other, out of place. */
  param = DFTI_NUMBER_OF_TRANSFORMS;
  value = 5;
  expect_status("set transforms", dfti_set_value_intval(&handle, &param, &value), 0);
  param = DFTI_INPUT_DISTANCE;
  value = 64 * 48;
  expect_status("set input distance", dfti_set_value_intval(&handle, &param, &value), 0);
  param = DFTI_PLACEMENT;
  value = DFTI_NOT_INPLACE;
  expect_status("set placement", dfti_set_value_intval(&handle, &param, &value), 0);
  param = DFTI_BACKWARD_SCALE;
  expect_status("set backward scale", dfti_set_value_dblval(&handle, &param, &scale), 0);
  param = DFTI_DESCRIPTOR_NAME;
  expect_status("set name", dfti_set_value_chars(&handle, &param, "example", 7), 0);

  /* The precision is fixed at creation. */
  param = DFTI_PRECISION;
  value = DFTI_SINGLE;
  /* The precision was fixed at creation, so changing it is expected to be refused with
     DFTI_UNIMPLEMENTED. */
  expect_status("set precision", dfti_set_value_intval(&handle, &param, &value), DFTI_UNIMPLEMENTED);

  param = DFTI_NUMBER_OF_TRANSFORMS;
  expect_status("get transforms", dfti_get_value_intval(&handle, &param, &got), 0);
  expect_int("transforms", got, 5);
  param = DFTI_PLACEMENT;
  expect_status("get placement", dfti_get_value_intval(&handle, &param, &got), 0);
  expect_int("placement", got, DFTI_NOT_INPLACE);
  param = DFTI_COMMIT_STATUS;
  expect_status("get commit status", dfti_get_value_intval(&handle, &param, &got), 0);
  /* The descriptor has not been committed yet, so its commit status is expected to read
     DFTI_UNCOMMITTED. */
  expect_int("commit status", got, DFTI_UNCOMMITTED);
  param = DFTI_INPUT_STRIDES;
  expect_status("get input strides", dfti_get_value_intvec(&handle, &param, strides), 0);
  expect_int("input offset", strides[0], 0);
  expect_int("stride 0", strides[1], 1);
  /* The first dimension is contiguous (stride 1), and the second steps over one full first
     dimension (stride 64). */
  expect_int("stride 1", strides[2], 64);
  param = DFTI_BACKWARD_SCALE;
  expect_status("get backward scale", dfti_get_value_dblval(&handle, &param, &scale_back), 0);
  /* An exact comparison: the scale that was set is expected to come back bit for bit. */
  if (scale_back != scale) {
    printf("backward scale %.17g, expected %.17g\n", scale_back, scale);
    ++failures;
  }
  param = DFTI_DESCRIPTOR_NAME;
  expect_status("get name", dfti_get_value_chars(&handle, &param, name, (int)sizeof name), 0);
  /* The name is compared as raw bytes, with no terminator. The 7 characters set should come back
     as "example" padded with blanks, and %.10s keeps the print within bounds. */
  if (memcmp(name, "example   ", sizeof name) != 0) {
    printf("name \"%.10s\", expected \"example   \"\n", name);
    ++failures;
  }

  param = DFTI_VERSION;
  expect_status("get version", dfti_get_value_chars(&handle, &param, version, DFTI_VERSION_CHARS), 0);
  /* version has one extra byte so that this terminator fits after the DFTI_VERSION_CHARS
     characters that were read. */
  version[DFTI_VERSION_CHARS] = '\0';
  /* The text is blank-padded; print it without the padding. */
  length = DFTI_VERSION_CHARS;
  /* Steps back over trailing blanks. If the text is "v 1  ", length goes from 5 to 3. */
  while (length > 0 && version[length - 1] == ' ') {
    --length;
  }
  printf("%.*s\n", (int)length, version);

  expect_status("free", dfti_free_descriptor_external(&handle), 0);
  /* Freeing is expected to clear the caller's handle to NULL. */
  if (handle != NULL) {
    printf("handle not cleared by free\n");
    ++failures;
  }
  /* A second free through the cleared handle is refused. */
  value = dfti_free_descriptor_external(&handle);
  /* The returned length marks where the message text ends, and message has a spare byte for the
     terminator. */
  length = dfti_error_message_external(message, DFTI_ERROR_MESSAGE_CHARS, &value);
  message[length] = '\0';
  printf("second free: %s\n", message);
  expect_status("second free", value, DFTI_INCONSISTENT_CONFIGURATION);

  transform_example();

  if (failures != 0) {
    printf("%d unexpected results\n", failures);
    return 1;
  }
  printf("descriptor example: all values as expected\n");
  return 0;
}
