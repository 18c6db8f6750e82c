// A C++ caller of the installed library found by find_package(Brevantix): one
// complex single-precision transform of length 10, backward out of place with
// the backward scale 1/n, checked against the defining sum.
#include <brevantix.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

int main() {
  constexpr int32_t n = 10;
  const int32_t precision = DFTI_SINGLE, domain = DFTI_COMPLEX, dimension = 1, length = n;
  const int32_t scale_param = DFTI_BACKWARD_SCALE, placement_param = DFTI_PLACEMENT, not_inplace = DFTI_NOT_INPLACE;
  // The input is x = (sin 0.3j, 1 - 0.2j) for j = 0 .. 9.
  const float scale = 1.0f / n;
  std::vector<std::complex<float>> x(n), y(n);
  for (int j = 0; j < n; ++j) x[j] = {std::sin(0.3f * j), 1.0f - 0.2f * j};

  DFTI_DESCRIPTOR_HANDLE handle = nullptr;
  // Each step runs only when every earlier one returned DFTI_NO_ERROR, so the first failing status
  // is the one reported.
  int32_t status = dfti_create_descriptor_1d(&handle, &precision, &domain, &dimension, &length);
  if (status == DFTI_NO_ERROR) status = dfti_set_value_sglval(&handle, &scale_param, &scale);
  if (status == DFTI_NO_ERROR) status = dfti_set_value_intval(&handle, &placement_param, &not_inplace);
  if (status == DFTI_NO_ERROR) status = dfti_commit_descriptor_external(&handle);
  if (status == DFTI_NO_ERROR) status = dfti_compute_backward_c_out(&handle, x.data(), y.data());
  // The handle is freed whenever creation set it, including when a later step failed.
  if (handle) dfti_free_descriptor_external(&handle);
  if (status != DFTI_NO_ERROR) {
    std::printf("C++ consumer: status %d (%s)\n", static_cast<int>(status), DftiErrorMessage(status));
    return 1;
  }
  double worst = 0.0;
  for (int k = 0; k < n; ++k) {
    std::complex<double> want = 0.0;
    for (int j = 0; j < n; ++j) {
      // The backward sum uses the positive exponent. Reducing j*k modulo n keeps the angle below 2
      // pi; for example, j = 7 and k = 9 give 63 % 10 = 3.
      want += std::complex<double>(x[j]) * std::polar(1.0, 2.0 * std::acos(-1.0) * (j * k % n) / n);
    }
    // The reference is divided by n to match the backward scale of 1/n set before commit.
    worst = std::fmax(worst, std::abs(std::complex<double>(y[k]) - want / double(n)));
  }
  std::printf("C++ consumer: largest error %.3g\n", worst);
  // The tolerance of 1e-5 suits single-precision output.
  return worst < 1e-5 ? 0 : 1;
}
