/*
 * A one-dimensional real transform in the CCS format, out of place: the
 * forward transform of n reals gives the n/2 + 1 complex values X(0) ..
 * X(n/2) of its conjugate-even spectrum as (real, imaginary) pairs, n + 2
 * reals for even n (n + 1 for odd n); the imaginary parts of X(0) and, for
 * even n, X(n/2) are 0. The backward transform with the scale 1/n turns the
 * spectrum back into the input.
 *
 * A real descriptor computes through the entries of its placement: the `_out`
 * entries need DFTI_NOT_INPLACE (the in-place entries DFTI_INPLACE); the other
 * pairing returns DFTI_INCONSISTENT_CONFIGURATION.
 *
 * Checks the spectrum against the defining sum and the round trip against the
 * input; exits with 1 on any unexpected status or value.
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "brevantix.h"

static int failures = 0;

/* Keeps the largest deviation; a NaN, once seen, stays. */
static void note(double* worst, double err) {
  if (!isnan(*worst) && (isnan(err) || err > *worst)) {
    *worst = err;
  }
}

static void expect_status(const char* what, int32_t status, int32_t want) {
  if (status != want) {
    printf("%s: status %d (%s), expected %d\n", what, (int)status, DftiErrorMessage(status), (int)want);
    ++failures;
  }
}

static void transform(int32_t n) {
  const double pi = 3.14159265358979323846;
  const int32_t precision = DFTI_DOUBLE;
  const int32_t domain = DFTI_REAL;
  const int32_t dimension = 1;
  const int32_t spectrum = 2 * (n / 2 + 1); /* reals of the CCS output */
  const double scale = 1.0 / n;
  DFTI_DESCRIPTOR_HANDLE handle = NULL;
  double* x = malloc(sizeof(double) * (size_t)n);
  double* y = malloc(sizeof(double) * (size_t)spectrum);
  double* z = malloc(sizeof(double) * (size_t)n);
  double worst = 0.0, size = 0.0;
  int32_t param, value;
  int j, k;

  if (x == NULL || y == NULL || z == NULL) {
    printf("n = %d: out of memory\n", (int)n);
    ++failures;
    goto done;
  }
  for (j = 0; j < n; ++j) {
    x[j] = sin(0.37 * j) + 0.5 * cos(0.011 * j * j) - 0.25;
  }

  expect_status("create", dfti_create_descriptor_1d(&handle, &precision, &domain, &dimension, &n), 0);
  if (handle == NULL) {
    goto done;
  }
  param = DFTI_PACKED_FORMAT;
  value = DFTI_CCS_FORMAT;
  expect_status("set packed format", dfti_set_value_intval(&handle, &param, &value), 0);
  param = DFTI_PLACEMENT;
  value = DFTI_NOT_INPLACE;
  expect_status("set placement", dfti_set_value_intval(&handle, &param, &value), 0);
  param = DFTI_BACKWARD_SCALE;
  expect_status("set backward scale", dfti_set_value_dblval(&handle, &param, &scale), 0);
  expect_status("commit", dfti_commit_descriptor_external(&handle), 0);

  /* The in-place entry does not go with DFTI_NOT_INPLACE. */
  expect_status("in-place entry on an out-of-place descriptor", dfti_compute_forward_d(&handle, y),
                DFTI_INCONSISTENT_CONFIGURATION);

  expect_status("forward", dfti_compute_forward_d_out(&handle, x, y), 0);
  /* X(k) = sum over j of x(j) exp(-2 pi i jk/n), k = 0 .. n/2 */
  for (k = 0; k <= n / 2; ++k) {
    double re = 0.0, im = 0.0, err;
    for (j = 0; j < n; ++j) {
      const double a = -2.0 * pi * (double)(((long)j * k) % n) / n;
      re += x[j] * cos(a);
      im += x[j] * sin(a);
    }
    err = hypot(y[2 * k] - re, y[2 * k + 1] - im);
    note(&worst, err);
    if (hypot(re, im) > size) {
      size = hypot(re, im);
    }
  }
  printf("n = %3d forward: largest deviation %.3g (largest value %.3g)\n", (int)n, worst, size);
  if (!(worst <= 1e-14 * size * n)) {
    printf("n = %d: forward spectrum wrong\n", (int)n);
    ++failures;
  }

  expect_status("backward", dfti_compute_backward_d_out(&handle, y, z), 0);
  worst = 0.0;
  for (j = 0; j < n; ++j) {
    note(&worst, fabs(z[j] - x[j]));
  }
  printf("n = %3d forward and back: largest deviation %.3g\n", (int)n, worst);
  if (!(worst <= 1e-13)) {
    printf("n = %d: round trip wrong\n", (int)n);
    ++failures;
  }

done:
  if (handle != NULL) {
    expect_status("free", dfti_free_descriptor_external(&handle), 0);
  }
  free(x);
  free(y);
  free(z);
}

int main(void) {
  transform(12);
  transform(100);
  transform(15);
  if (failures != 0) {
    printf("%d unexpected results\n", failures);
    return 1;
  }
  printf("real 1-D CCS example: all values as expected\n");
  return 0;
}
