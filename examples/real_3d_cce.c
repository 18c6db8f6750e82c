/*
 * A three-dimensional real transform, out of place, forward and backward.
 * Three-dimensional real data need the conjugate-even side in complex storage
 * (DFTI_CONJUGATE_EVEN_STORAGE = DFTI_COMPLEX_COMPLEX); through the `_out`
 * entries both sides are counted in reals.
 *
 * Layouts, dimension 0 fastest (a C array double x[N2][N1][N0]):
 *   real side      x(j0, j1, j2) at real j0 + N0 j1 + N0 N1 j2, strides
 *                  {0, 1, N0, N0 N1};
 *   half spectrum  one row of R = N0 + 2 reals for every (k1, k2), the
 *                  complex value k0 = 0 .. N0/2 at reals 2 k0 and 2 k0 + 1 of
 *                  the row: strides {0, 1, R, R N1} (a C array
 *                  double y[N2][N1][N0 + 2]). For odd N0 the last real of
 *                  each row is not part of the spectrum.
 * The backward descriptor swaps the two sides' strides and scales by
 * 1/(N0 N1 N2), so that it gives the input back.
 *
 * Runs an even first length (6x5x4) and an odd one (5x4x3), checks the half
 * spectrum against the defining sum and the backward result against the
 * input; exits with 1 on any unexpected status or value.
 */
#include <complex.h>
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

/* An out-of-place descriptor for n[0] x n[1] x n[2] real data with complex
   storage of the half spectrum. */
static DFTI_DESCRIPTOR_HANDLE make_descriptor(const int32_t* n, const int32_t* in, const int32_t* out) {
  DFTI_DESCRIPTOR_HANDLE handle = NULL;
  const int32_t precision = DFTI_DOUBLE;
  const int32_t domain = DFTI_REAL;
  const int32_t dimension = 3;
  const double backward_scale = 1.0 / ((double)n[0] * n[1] * n[2]);
  int32_t param, value;

  expect_status("create", dfti_create_descriptor_highd(&handle, &precision, &domain, &dimension, n), 0);
  if (handle == NULL) {
    return NULL;
  }
  param = DFTI_CONJUGATE_EVEN_STORAGE;
  value = DFTI_COMPLEX_COMPLEX;
  expect_status("set complex storage", dfti_set_value_intval(&handle, &param, &value), 0);
  param = DFTI_PLACEMENT;
  value = DFTI_NOT_INPLACE;
  expect_status("set placement", dfti_set_value_intval(&handle, &param, &value), 0);
  param = DFTI_INPUT_STRIDES;
  expect_status("set input strides", dfti_set_value_intvec(&handle, &param, in), 0);
  param = DFTI_OUTPUT_STRIDES;
  expect_status("set output strides", dfti_set_value_intvec(&handle, &param, out), 0);
  param = DFTI_BACKWARD_SCALE;
  expect_status("set backward scale", dfti_set_value_dblval(&handle, &param, &backward_scale), 0);
  expect_status("commit", dfti_commit_descriptor_external(&handle), 0);
  return handle;
}

static void transform(int32_t n0, int32_t n1, int32_t n2) {
  const double pi = 3.14159265358979323846;
  const int32_t n[3] = {n0, n1, n2};
  const int32_t r = n0 + 2; /* reals per row of the half spectrum */
  const int32_t real_strides[4] = {0, 1, n0, n0 * n1};
  const int32_t half_strides[4] = {0, 1, r, r * n1};
  const size_t points = (size_t)n0 * n1 * n2;
  DFTI_DESCRIPTOR_HANDLE forward = NULL, backward = NULL;
  double* x = malloc(sizeof(double) * points);
  double* y = malloc(sizeof(double) * (size_t)r * n1 * n2);
  double* z = malloc(sizeof(double) * points);
  double worst = 0.0, size = 0.0;
  int j0, j1, j2, k0, k1, k2;
  size_t i;

  if (x == NULL || y == NULL || z == NULL) {
    printf("%dx%dx%d: out of memory\n", (int)n0, (int)n1, (int)n2);
    ++failures;
    goto done;
  }
  for (i = 0; i < points; ++i) {
    x[i] = sin(0.7 * (double)i) + 0.02 * (double)(i % 7) - 0.1;
  }
  for (i = 0; i < (size_t)r * n1 * n2; ++i) {
    y[i] = 0.0;
  }

  forward = make_descriptor(n, real_strides, half_strides);
  backward = make_descriptor(n, half_strides, real_strides);
  if (forward == NULL || backward == NULL) {
    goto done;
  }
  expect_status("forward", dfti_compute_forward_d_out(&forward, x, y), 0);

  /* X(k0, k1, k2) = sum of x(j0, j1, j2) exp(-2 pi i (j0 k0/n0 + j1 k1/n1 + j2 k2/n2)) */
  for (k2 = 0; k2 < n2; ++k2) {
    for (k1 = 0; k1 < n1; ++k1) {
      for (k0 = 0; k0 <= n0 / 2; ++k0) {
        const double* got = y + ((size_t)k2 * n1 + k1) * r + 2 * k0;
        double complex want = 0;
        for (j2 = 0; j2 < n2; ++j2) {
          for (j1 = 0; j1 < n1; ++j1) {
            for (j0 = 0; j0 < n0; ++j0) {
              const double a = -2.0 * pi *
                               ((double)((j0 * k0) % n0) / n0 + (double)((j1 * k1) % n1) / n1 +
                                (double)((j2 * k2) % n2) / n2);
              want += x[((size_t)j2 * n1 + j1) * n0 + j0] * (cos(a) + I * sin(a));
            }
          }
        }
        note(&worst, cabs(got[0] + I * got[1] - want));
        if (cabs(want) > size) {
          size = cabs(want);
        }
      }
    }
  }
  printf("%dx%dx%d forward: largest deviation %.3g (largest value %.3g)\n", (int)n0, (int)n1, (int)n2, worst,
         size);
  if (!(worst <= 1e-14 * size * (double)points)) {
    printf("%dx%dx%d: forward half spectrum wrong\n", (int)n0, (int)n1, (int)n2);
    ++failures;
  }

  expect_status("backward", dfti_compute_backward_d_out(&backward, y, z), 0);
  worst = 0.0;
  for (i = 0; i < points; ++i) {
    note(&worst, fabs(z[i] - x[i]));
  }
  printf("%dx%dx%d backward: largest deviation %.3g\n", (int)n0, (int)n1, (int)n2, worst);
  if (!(worst <= 1e-13)) {
    printf("%dx%dx%d: backward transform wrong\n", (int)n0, (int)n1, (int)n2);
    ++failures;
  }

done:
  if (forward != NULL) {
    expect_status("free forward", dfti_free_descriptor_external(&forward), 0);
  }
  if (backward != NULL) {
    expect_status("free backward", dfti_free_descriptor_external(&backward), 0);
  }
  free(x);
  free(y);
  free(z);
}

int main(void) {
  transform(6, 5, 4);
  transform(5, 4, 3);
  if (failures != 0) {
    printf("%d unexpected results\n", failures);
    return 1;
  }
  printf("real 3-D complex-storage example: all values as expected\n");
  return 0;
}
