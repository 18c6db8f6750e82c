// Real Bluestein transform of one build (see fft_real_bluestein.h). Both
// directions and precisions are one procedure: with c(j) = e^(-i pi j^2/n),
// X(k) = c(k) sum_j (x(j) c(j)) conj c(k - j), a circular convolution that
// the M-point transforms compute against the precomputed chirp spectrum
// (which carries the 1/M). The backward transform is the forward transform
// of conj X, whose result is real: the conjugate of the wanted inverse.
#include "real/fft_real_bluestein.h"

#include <cstddef>
#include <cstdint>

#include "engine/fft_dft_ops.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace {

using std::ptrdiff_t;

template <bool Fwd, class Real>
int32_t transform(const fft_dft_spec_t<Real>* spec, const Real* src, Real* dst, void* work) {
  using ops = fft_dft_ops<Real>;
  const int32_t n = spec->length;
  const ptrdiff_t len = n;
  const ptrdiff_t half = (len - 1) / 2;
  const int32_t big = spec->blue_len;
  const Real* chirp = static_cast<const Real*>(spec->chirp);
  const Real* spectrum = static_cast<const Real*>(spec->chirp_spectrum);
  // w: M complex values, then the inner transforms' work area (M >= 512 is a
  // power of two, so the area starts on a 32-byte boundary as well).
  Real* w = static_cast<Real*>(work);
  void* inner = w + 2 * static_cast<ptrdiff_t>(big);
  const auto re = [](const Real* v, ptrdiff_t j) -> const Real& { return v[2 * j]; };
  const auto im = [](const Real* v, ptrdiff_t j) -> const Real& { return v[2 * j + 1]; };

  if constexpr (Fwd) {
    // w(j) = x(j) c(j).
    for (ptrdiff_t j = 0; j < len; ++j) {
      const Real x = src[j];
      w[2 * j] = x * re(chirp, j);
      w[2 * j + 1] = x * im(chirp, j);
    }
  } else {
    // w(k) = conj X(k) over the full length, then w(j) = c(j) w(j).
    w[0] = src[0];
    w[1] = Real(0);
    for (ptrdiff_t k = 1; k <= half; ++k) {
      const Real r = src[2 * k - 1], i = src[2 * k];
      w[2 * k] = r;
      w[2 * k + 1] = -i;
      w[2 * (len - k)] = r;
      w[2 * (len - k) + 1] = i;
    }
    ops::pointwise_mul(chirp, w, w, n);
  }
  if (n < big) ops::zero(w + 2 * len, big - n);

  int32_t status = ops::template pow2<true>(w, w, spec->blue_spec, inner);
  if (status != fft_sts_ok) return status;
  ops::pointwise_mul(spectrum, w, w, big);
  status = ops::template pow2<false>(w, w, spec->blue_spec, inner);
  if (status != fft_sts_ok) return status;

  if constexpr (Fwd) {
    // X(k) = c(k) w(k), kept for k <= (n-1)/2 in PERM order.
    ops::pointwise_mul(chirp, w, w, static_cast<int32_t>(half + 1));
    dst[0] = w[0];
    for (ptrdiff_t k = 1; k <= half; ++k) {
      dst[2 * k - 1] = w[2 * k];
      dst[2 * k] = w[2 * k + 1];
    }
  } else {
    // x(j) = Re(c(j) w(j)); the imaginary parts are not formed.
    for (ptrdiff_t j = 0; j < len; ++j) dst[j] = re(chirp, j) * re(w, j) - im(chirp, j) * im(w, j);
  }
  return fft_sts_ok;
}

}  // namespace

int32_t BVR_SFX(fft_real_fwd_bluestein_d)(const fft_dft_spec_d* spec, const double* src, double* dst, void* work) {
  return transform<true>(spec, src, dst, work);
}
int32_t BVR_SFX(fft_real_bwd_bluestein_d)(const fft_dft_spec_d* spec, const double* src, double* dst, void* work) {
  return transform<false>(spec, src, dst, work);
}
int32_t BVR_SFX(fft_real_fwd_bluestein_s)(const fft_dft_spec_s* spec, const float* src, float* dst, void* work) {
  return transform<true>(spec, src, dst, work);
}
int32_t BVR_SFX(fft_real_bwd_bluestein_s)(const fft_dft_spec_s* spec, const float* src, float* dst, void* work) {
  return transform<false>(spec, src, dst, work);
}

BVR_END
