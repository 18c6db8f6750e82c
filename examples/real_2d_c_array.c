/*
 * A two-dimensional real transform of a C array double x[N1][N0] into the
 * layout of FFTW's r2c transform: double complex y[N1][N0/2 + 1], row k1 of
 * the half spectrum starting at complex element k1 (N0/2 + 1). Then the
 * backward transform from y back into x.
 *
 * C stores the last index contiguously, so the descriptor's dimension 0 is
 * the C array's last index: lengths {N0, N1}, real strides {0, 1, N0}.
 *
 * Which entries give this layout: with DFTI_CONJUGATE_EVEN_STORAGE =
 * DFTI_COMPLEX_COMPLEX,
 *   - the `_out` entries count both sides in reals, and in two dimensions they
 *     store the half spectrum in the CCS two-dimensional layout (N1 + 2 rows
 *     of N0 + 2 reals; the reals 0 and N0 of the rows hold the columns
 *     X(0, k1) and, for even N0, X(N0/2, k1), each packed along dimension 1),
 *     not in complex rows;
 *   - the in-place entries count the conjugate-even side in complex elements
 *     (its offset and strides) and the real side in reals, the two sides each
 *     at its own offset in the one array the entry takes. With
 *     DFTI_NOT_INPLACE the two sides are two separate areas of that array.
 * So this example keeps x and y in one block: x at real 0, y right after it
 * at complex element Y0 = (N0 N1 + 1) / 2, and computes through
 * dfti_compute_forward_d / dfti_compute_backward_d with DFTI_NOT_INPLACE.
 * The strides of the conjugate-even side are {Y0, 1, N0/2 + 1} complex
 * elements.
 *
 * Checks the half spectrum against the defining sum and the backward
 * transform (scale 1/(N0 N1)) against the input; exits with 1 on any
 * unexpected status or value.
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

static void set_int(DFTI_DESCRIPTOR_HANDLE* handle, const char* what, int32_t param, int32_t value) {
  expect_status(what, dfti_set_value_intval(handle, &param, &value), 0);
}

static void set_strides(DFTI_DESCRIPTOR_HANDLE* handle, const char* what, int32_t param, const int32_t* strides) {
  expect_status(what, dfti_set_value_intvec(handle, &param, strides), 0);
}

/* A descriptor for N0 x N1 real data, conjugate-even side in complex
   elements, the two sides at two places of one array. */
static DFTI_DESCRIPTOR_HANDLE make_descriptor(int32_t n0, int32_t n1, const int32_t* in, const int32_t* out) {
  DFTI_DESCRIPTOR_HANDLE handle = NULL;
  const int32_t precision = DFTI_DOUBLE;
  const int32_t domain = DFTI_REAL;
  const int32_t dimension = 2;
  const int32_t lengths[2] = {n0, n1};
  const double backward_scale = 1.0 / ((double)n0 * n1);
  int32_t param = DFTI_BACKWARD_SCALE;

  expect_status("create", dfti_create_descriptor_highd(&handle, &precision, &domain, &dimension, lengths), 0);
  if (handle == NULL) {
    return NULL;
  }
  set_int(&handle, "set complex storage", DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX);
  set_int(&handle, "set placement", DFTI_PLACEMENT, DFTI_NOT_INPLACE);
  set_strides(&handle, "set input strides", DFTI_INPUT_STRIDES, in);
  set_strides(&handle, "set output strides", DFTI_OUTPUT_STRIDES, out);
  expect_status("set backward scale", dfti_set_value_dblval(&handle, &param, &backward_scale), 0);
  expect_status("commit", dfti_commit_descriptor_external(&handle), 0);
  return handle;
}

static void transform(const int32_t N0, const int32_t N1) {
  const double pi = 3.14159265358979323846;
  const int32_t H = N0 / 2 + 1;            /* complex values per row */
  const int32_t Y0 = (N0 * N1 + 1) / 2;    /* first complex element after x */
  const int32_t real_strides[3] = {0, 1, N0};
  const int32_t complex_strides[3] = {Y0, 1, H};
  DFTI_DESCRIPTOR_HANDLE forward = NULL, backward = NULL;
  double* block = malloc(sizeof(double complex) * ((size_t)Y0 + (size_t)N1 * H));
  double* keep = malloc(sizeof(double) * (size_t)N0 * N1);
  double worst = 0.0, size = 0.0;
  int j0, j1, k0, k1;

  if (block == NULL || keep == NULL) {
    printf("%dx%d: out of memory\n", (int)N0, (int)N1);
    ++failures;
    goto done;
  }
  {
    /* The two C arrays of FFTW's r2c, in the one block. */
    double(*x)[N0] = (double(*)[N0])block;
    double complex(*y)[H] = (double complex(*)[H])((double complex*)block + Y0);

    for (j1 = 0; j1 < N1; ++j1) {
      for (j0 = 0; j0 < N0; ++j0) {
        x[j1][j0] = cos(0.3 * j0 + 0.11 * j1 * j1) + 0.05 * j1 - 0.2;
        keep[j1 * N0 + j0] = x[j1][j0];
      }
    }

    forward = make_descriptor(N0, N1, real_strides, complex_strides);
    backward = make_descriptor(N0, N1, complex_strides, real_strides);
    if (forward == NULL || backward == NULL) {
      goto done;
    }
    expect_status("forward", dfti_compute_forward_d(&forward, block), 0);

    /* y[k1][k0] = sum of x[j1][j0] exp(-2 pi i (j0 k0 / N0 + j1 k1 / N1)) */
    for (k1 = 0; k1 < N1; ++k1) {
      for (k0 = 0; k0 < H; ++k0) {
        double complex want = 0;
        double err;
        for (j1 = 0; j1 < N1; ++j1) {
          for (j0 = 0; j0 < N0; ++j0) {
            const double a = -2.0 * pi * ((double)((j0 * k0) % N0) / N0 + (double)((j1 * k1) % N1) / N1);
            want += keep[j1 * N0 + j0] * (cos(a) + I * sin(a));
          }
        }
        err = cabs(y[k1][k0] - want);
        note(&worst, err);
        if (cabs(want) > size) {
          size = cabs(want);
        }
      }
    }
    printf("%dx%d forward into y[%d][%d]: largest deviation %.3g (largest value %.3g)\n", (int)N0, (int)N1,
           (int)N1, (int)H, worst, size);
    if (!(worst <= 1e-14 * size * N0 * N1)) {
      printf("%dx%d: forward half spectrum wrong\n", (int)N0, (int)N1);
      ++failures;
    }

    /* Back from y into x; the scale 1/(N0 N1) gives the input again. */
    for (j1 = 0; j1 < N1; ++j1) {
      for (j0 = 0; j0 < N0; ++j0) {
        x[j1][j0] = 0.0;
      }
    }
    expect_status("backward", dfti_compute_backward_d(&backward, block), 0);
    worst = 0.0;
    for (j1 = 0; j1 < N1; ++j1) {
      for (j0 = 0; j0 < N0; ++j0) {
        note(&worst, fabs(x[j1][j0] - keep[j1 * N0 + j0]));
      }
    }
    printf("%dx%d backward into x[%d][%d]: largest deviation %.3g\n", (int)N0, (int)N1, (int)N1, (int)N0, worst);
    if (!(worst <= 1e-13)) {
      printf("%dx%d: backward transform wrong\n", (int)N0, (int)N1);
      ++failures;
    }
  }

done:
  if (forward != NULL) {
    expect_status("free forward", dfti_free_descriptor_external(&forward), 0);
  }
  if (backward != NULL) {
    expect_status("free backward", dfti_free_descriptor_external(&backward), 0);
  }
  free(block);
  free(keep);
}

int main(void) {
  transform(10, 6);
  transform(9, 5);
  if (failures != 0) {
    printf("%d unexpected results\n", failures);
    return 1;
  }
  printf("real 2-D C array example: all values as expected\n");
  return 0;
}
