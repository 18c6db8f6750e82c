// Root, direct/radix and real split table builders, one set per build. The
// layouts and the sharing of procedures between builds are described in
// fft_tables.h; every layout choice is read from the build's traits.
#include "engine/fft_tables.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/fft_alloc.h"
#include "services/bvr_build.h"

BVR_BEGIN
namespace {

template <class Real>
fft_root_table* build_root_table(int32_t length) {
  using cpx = fft_complex_t<Real>;
  if (length <= 0) return nullptr;
  auto* w = static_cast<cpx*>(fft_engine_alloc(fft_root_table_bytes<Real>(length)));
  if (w == nullptr) return nullptr;

  const std::ptrdiff_t len = length;
  // 2 pi / L: the quotient in extended precision, rounded to double.
  const double step = static_cast<double>(6.283185307179586L / static_cast<long double>(length));

  // Evaluate the first eighth, quarter or half; the rest is exact symmetry.
  std::ptrdiff_t last_evaluated;
  if (len % 2 != 0) {
    last_evaluated = (len - 1) / 2;
  } else if (len % 4 == 2) {
    last_evaluated = len / 4;
  } else {
    last_evaluated = len / 8;
  }
  for (std::ptrdiff_t k = 0; k <= last_evaluated; ++k) {
    const double t = static_cast<double>(k) * step;
    w[k].re = static_cast<Real>(std::cos(t));
    w[k].im = -static_cast<Real>(std::sin(t));
  }
  if (len % 4 == 0) {  // octant: w(L/4 - k) = (-im w(k), -re w(k))
    for (std::ptrdiff_t k = len / 8 + 1; k <= len / 4; ++k) {
      const cpx src = w[len / 4 - k];
      w[k].re = -src.im;
      w[k].im = -src.re;
    }
  }
  if (len % 2 == 0) {  // quadrant: w(L/2 - k) = (-re w(k), im w(k))
    for (std::ptrdiff_t k = len / 4 + 1; k <= len / 2; ++k) {
      const cpx src = w[len / 2 - k];
      w[k].re = -src.re;
      w[k].im = src.im;
    }
  }
  for (std::ptrdiff_t k = len / 2 + 1; k < len; ++k) {  // half: conjugates
    const cpx src = w[len - k];
    w[k].re = src.re;
    w[k].im = -src.im;
  }
  return reinterpret_cast<fft_root_table*>(w);
}

template <class Real, bool WithChain>
fft_direct_table* build_direct_table(int32_t p, const fft_root_table* root, int32_t root_length) {
  using cpx = fft_complex_t<Real>;
  if (p <= 0 || root == nullptr) return nullptr;
  auto* block = static_cast<unsigned char*>(fft_engine_alloc(fft_direct_table_bytes<Real>(p, WithChain)));
  if (block == nullptr) return nullptr;

  const cpx* w = fft_root_values<Real>(root);
  auto* entries = reinterpret_cast<cpx*>(block);
  const std::ptrdiff_t stride = root_length / p;
  for (std::ptrdiff_t k = 0; k < p; ++k) entries[k] = w[k * stride];

  if constexpr (WithChain) {
    auto* chain = reinterpret_cast<int32_t*>(block + static_cast<std::ptrdiff_t>(p) *
                                                         static_cast<std::ptrdiff_t>(sizeof(cpx)));
    for (int32_t t = 0; t < p; ++t) {
      chain[t] = 2 * t;
      chain[p + t] = 2 * t;
    }
  }
  return reinterpret_cast<fft_direct_table*>(block);
}

// Split tables of an even real length n: e entries, entry i from the root
// j = i + split_start. The forward table halves the root and lifts the
// imaginary part by one half, in extended precision; the backward table copies
// the root bit for bit.
template <class Real, bool Backward>
Real* build_split_table(int32_t n, const fft_root_table* root) {
  using cpx = fft_complex_t<Real>;
  constexpr bool paired = std::is_same_v<Real, double> && traits::split_double_paired;
  if (n <= 0 || root == nullptr) return nullptr;
  const int64_t bytes = fft_split_table_bytes<Real>(n, paired);
  auto* table = static_cast<Real*>(fft_engine_alloc(bytes));
  if (table == nullptr) return nullptr;

  const cpx* w = fft_root_values<Real>(root);
  const std::ptrdiff_t e = static_cast<std::ptrdiff_t>(fft_split_table_entries(n));
  auto entry = [&](std::ptrdiff_t i) -> cpx {
    // The root index stays inside the n-point table even for the extra entry
    // that completes an odd count in the paired layout.
    const std::ptrdiff_t j = (i + traits::split_start) % n;
    if constexpr (Backward) {
      return w[j];
    } else {
      cpx v;
      v.re = static_cast<Real>(0.5L * static_cast<long double>(w[j].re));
      v.im = static_cast<Real>(0.5L * static_cast<long double>(w[j].im) + 0.5L);
      return v;
    }
  };

  if constexpr (paired) {
    // (re i, re i+1, im i, im i+1) per pair of entries.
    const std::ptrdiff_t written = (e + 1) / 2 * 2;
    for (std::ptrdiff_t i = 0; i < written; i += 2) {
      const cpx a = entry(i);
      const cpx b = entry(i + 1);
      Real* q = table + 2 * i;
      q[0] = a.re;
      q[1] = b.re;
      q[2] = a.im;
      q[3] = b.im;
    }
    // The block has room for e + 1 entries; clear what an even e leaves over.
    const int64_t tail = bytes - static_cast<int64_t>(written) * static_cast<int64_t>(sizeof(cpx));
    if (tail > 0) std::memset(table + 2 * written, 0, static_cast<std::size_t>(tail));
  } else {
    auto* out = reinterpret_cast<cpx*>(table);
    for (std::ptrdiff_t i = 0; i < e; ++i) out[i] = entry(i);
  }
  return table;
}

}  // namespace

fft_root_table* BVR_SFX(fft_twiddles_c)(int32_t length) { return build_root_table<float>(length); }

fft_root_table* BVR_SFX(fft_twiddles_z)(int32_t length) { return build_root_table<double>(length); }

fft_direct_table* BVR_SFX(fft_factor_table_c)(int32_t p, const fft_root_table* root, int32_t root_length) {
  return build_direct_table<float, traits::direct_index_chain_single>(p, root, root_length);
}

fft_direct_table* BVR_SFX(fft_factor_table_z)(int32_t p, const fft_root_table* root, int32_t root_length) {
  return build_direct_table<double, traits::direct_index_chain_double>(p, root, root_length);
}

float* BVR_SFX(fft_real_split_twiddles_s)(int32_t n, const fft_root_table* root) {
  return build_split_table<float, false>(n, root);
}

double* BVR_SFX(fft_real_split_twiddles_d)(int32_t n, const fft_root_table* root) {
  return build_split_table<double, false>(n, root);
}

float* BVR_SFX(fft_real_split_twiddles_inv_s)(int32_t n, const fft_root_table* root) {
  return build_split_table<float, true>(n, root);
}

double* BVR_SFX(fft_real_split_twiddles_inv_d)(int32_t n, const fft_root_table* root) {
  return build_split_table<double, true>(n, root);
}

BVR_END
