/*
 * A batch of one-dimensional complex transforms in one call: five sequences
 * of length 12, out of place. DFTI_NUMBER_OF_TRANSFORMS says how many,
 * DFTI_INPUT_DISTANCE and DFTI_OUTPUT_DISTANCE how far (in complex elements)
 * each sequence starts after the one before it. Here the input sequences are
 * 15 elements apart (a gap of 3 after each) and the output sequences 13 (a
 * gap of 1), so the two arrays have different layouts.
 *
 * Checks every transform against the defining sum, and that the gaps of the
 * output still hold what they held before; exits with 1 on any unexpected
 * status or value.
 */
#include <complex.h>
#include <math.h>
#include <stdio.h>

#include "brevantix.h"

#define LENGTH 12
#define COUNT 5
#define IN_DISTANCE 15
#define OUT_DISTANCE 13
#define GAP_VALUE (-777.0 + 555.0 * I)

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

static void set_int(DFTI_DESCRIPTOR_HANDLE* handle, const char* what, int32_t param, int32_t value) {
  expect_status(what, dfti_set_value_intval(handle, &param, &value), 0);
}

int main(void) {
  static double complex x[COUNT * IN_DISTANCE], y[COUNT * OUT_DISTANCE];
  const double pi = 3.14159265358979323846;
  const int32_t precision = DFTI_DOUBLE;
  const int32_t domain = DFTI_COMPLEX;
  const int32_t dimension = 1;
  const int32_t n = LENGTH;
  DFTI_DESCRIPTOR_HANDLE handle = NULL;
  int i, t, j, k, gaps_changed = 0;

  for (t = 0; t < COUNT; ++t) {
    for (j = 0; j < IN_DISTANCE; ++j) {
      /* Each sequence differs; the gaps hold a value far from any result. */
      x[t * IN_DISTANCE + j] =
          j < LENGTH ? cos(0.4 * j + t) + I * (0.1 * j * t - 0.5) : GAP_VALUE;
    }
  }
  for (i = 0; i < COUNT * OUT_DISTANCE; ++i) {
    y[i] = GAP_VALUE;
  }

  expect_status("create", dfti_create_descriptor_1d(&handle, &precision, &domain, &dimension, &n), 0);
  if (handle == NULL) {
    return 1;
  }
  set_int(&handle, "set transforms", DFTI_NUMBER_OF_TRANSFORMS, COUNT);
  set_int(&handle, "set input distance", DFTI_INPUT_DISTANCE, IN_DISTANCE);
  set_int(&handle, "set output distance", DFTI_OUTPUT_DISTANCE, OUT_DISTANCE);
  set_int(&handle, "set placement", DFTI_PLACEMENT, DFTI_NOT_INPLACE);
  expect_status("commit", dfti_commit_descriptor_external(&handle), 0);
  expect_status("forward", dfti_compute_forward_z_out(&handle, x, y), 0);
  expect_status("free", dfti_free_descriptor_external(&handle), 0);

  for (t = 0; t < COUNT; ++t) {
    const double complex* in = x + t * IN_DISTANCE;
    const double complex* out = y + t * OUT_DISTANCE;
    double worst = 0.0;
    /* out(k) = sum over j of in(j) exp(-2 pi i jk/n) */
    for (k = 0; k < LENGTH; ++k) {
      double complex want = 0;
      for (j = 0; j < LENGTH; ++j) {
        const double a = -2.0 * pi * (double)((j * k) % LENGTH) / LENGTH;
        want += in[j] * (cos(a) + I * sin(a));
      }
      note(&worst, cabs(out[k] - want));
    }
    printf("transform %d: largest deviation %.3g\n", t, worst);
    if (!(worst <= 1e-13)) {
      printf("transform %d wrong\n", t);
      ++failures;
    }
    for (j = LENGTH; j < OUT_DISTANCE; ++j) {
      gaps_changed += out[j] != GAP_VALUE;
    }
  }
  if (gaps_changed != 0) {
    printf("%d places between the output sequences changed\n", gaps_changed);
    ++failures;
  }

  if (failures != 0) {
    printf("%d unexpected results\n", failures);
    return 1;
  }
  printf("batch example: all %d transforms as expected\n", COUNT);
  return 0;
}
