/*
 * A C caller of the installed (or included) library: one complex double
 * transform of length 12, forward in place, checked against the defining
 * sum. Exits with 1 when a status or a value is wrong.
 */
#include <math.h>
#include <stdio.h>

#include <brevantix.h>

#define N 12

int main(void) {
  DFTI_DESCRIPTOR_HANDLE handle = NULL;
  const int32_t precision = DFTI_DOUBLE, domain = DFTI_COMPLEX, dimension = 1, n = N;
  const double pi = 3.14159265358979323846;
  double x[2 * N], y[2 * N], worst = 0.0;
  int32_t status;
  int j, k;

  for (j = 0; j < N; ++j) {
    x[2 * j] = y[2 * j] = cos(0.7 * j) + 0.5;
    x[2 * j + 1] = y[2 * j + 1] = 0.125 * j - 0.5;
  }
  status = dfti_create_descriptor_1d(&handle, &precision, &domain, &dimension, &n);
  if (status == DFTI_NO_ERROR) status = dfti_commit_descriptor_external(&handle);
  if (status == DFTI_NO_ERROR) status = dfti_compute_forward_z(&handle, y);
  if (handle) dfti_free_descriptor_external(&handle);
  if (status != DFTI_NO_ERROR) {
    printf("C consumer: status %d (%s)\n", (int)status, DftiErrorMessage(status));
    return 1;
  }
  for (k = 0; k < N; ++k) {
    double re = 0.0, im = 0.0;
    for (j = 0; j < N; ++j) {
      const double a = -2.0 * pi * (double)(j * k % N) / N;
      re += x[2 * j] * cos(a) - x[2 * j + 1] * sin(a);
      im += x[2 * j] * sin(a) + x[2 * j + 1] * cos(a);
    }
    worst = fmax(worst, fmax(fabs(y[2 * k] - re), fabs(y[2 * k + 1] - im)));
  }
  printf("C consumer: largest error %.3g\n", worst);
  return worst < 1e-12 ? 0 : 1;
}
