// Helpers of the scrambled-order mixed-radix tests: the digit-reversed output
// order written out from its definition, block twiddles and a whole scrambled
// plan built here from the definitions (for lengths the engine keeps ordered),
// the five builds' scrambled drivers, and data conversions.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/fft_alloc.h"
#include "engine/fft_dft_spec.h"
#include "engine/fft_factor.h"
#include "engine/fft_mixed_plan.h"
#include "engine/fft_mixed_scrambled.h"
#include "engine/fft_tables.h"
#include "records/fft_spec.h"
#include "services/bvr_builds_decl.h"
#include "tests/engine_mixed/plan_builds.h"
#include "tests/engine_mixed_passes/mr_pass_support.h"
#include "tests/support/oracle.h"

namespace scrt {

using bvr_test::cld;

inline constexpr int kBuilds = BVR_BUILD_COUNT;
inline constexpr const char* kBuildName[kBuilds] = {"gen", "sse", "sse2", "sse3", "ssse3"};

// Where the forward transform leaves X[k]: with f_0 .. f_(K+1) the factors
// (stage radices, then the last factor), position
//   P = e_0 + f_0 (e_1 + f_1 (e_2 + ... + f_K e_(K+1)))
// holds X[k] for k = e_(K+1) + f_(K+1) (e_K + f_K (... + f_1 e_0)).
// Returns k for every P.
inline std::vector<int64_t> scrambled_index(const std::vector<int32_t>& f) {
  int64_t n = 1;
  for (int32_t r : f) n *= r;
  std::vector<int64_t> k_of(static_cast<std::size_t>(n));
  std::vector<int64_t> e(f.size());
  for (int64_t P = 0; P < n; ++P) {
    int64_t rest = P;
    for (std::size_t i = 0; i < f.size(); ++i) {
      e[i] = rest % f[i];
      rest /= f[i];
    }
    int64_t k = e[0];
    for (std::size_t i = 1; i < f.size(); ++i) k = k * f[i] + e[i];
    k_of[static_cast<std::size_t>(P)] = k;
  }
  return k_of;
}

// The reference spectrum arranged in that order.
inline std::vector<cld> permuted(const std::vector<cld>& X, const std::vector<int32_t>& f) {
  const std::vector<int64_t> k_of = scrambled_index(f);
  std::vector<cld> out(X.size());
  for (std::size_t P = 0; P < X.size(); ++P) out[P] = X[static_cast<std::size_t>(k_of[P])];
  return out;
}

// Digit-reversed block index of every block of every stage: v_K(b) = b for
// b < p, v_(i-1)(r_i b + a) = v_i(b) + a q_i.
inline std::vector<std::vector<int64_t>> block_indices(const std::vector<int32_t>& f) {
  const int K = static_cast<int>(f.size()) - 2;
  int64_t n = 1;
  for (int32_t r : f) n *= r;
  std::vector<std::vector<int64_t>> v(static_cast<std::size_t>(K) + 1);
  std::vector<int64_t> q(static_cast<std::size_t>(K) + 1);
  int64_t rem = n;
  for (int i = 0; i <= K; ++i) q[i] = rem /= f[i];
  v[K].resize(static_cast<std::size_t>(q[K]));
  for (int64_t b = 0; b < q[K]; ++b) v[K][b] = b;
  for (int i = K; i > 0; --i) {
    v[i - 1].resize(static_cast<std::size_t>(q[i - 1]));
    for (int64_t b = 0; b < q[i]; ++b)
      for (int64_t a = 0; a < f[i]; ++a) v[i - 1][f[i] * b + a] = v[i][b] + a * q[i];
  }
  return v;
}

template <class Real>
struct spec_of;
template <>
struct spec_of<float> {
  using type = bvr::fft_dft_spec_s;
};
template <>
struct spec_of<double> {
  using type = bvr::fft_dft_spec_d;
};

// A scrambled plan of the factors f (stage radices, then the odd last
// factor) built here: remaining, span, block counts by the drivers' group
// limit, block twiddles w_i(b, t) = exp(-2 pi i span_i v_i(b) t/n) and radix
// tables of the generic radices.
template <class Real>
class forged_plan {
 public:
  using spec_t = typename spec_of<Real>::type;
  explicit forged_plan(const std::vector<int32_t>& f) : factors_(f), spec_(new spec_t{}) {
    const int K = static_cast<int>(f.size()) - 2;
    int64_t n = 1;
    for (int32_t r : f) n *= r;
    spec_->length = static_cast<int32_t>(n);
    spec_->mixed_flag = 1;
    spec_->second_kind_flag = 1;
    spec_->stage_last = K;
    int64_t rem = n, span = 1;
    for (int i = 0; i <= K + 1; ++i) {
      spec_->stages[i].radix = f[i];
      if (i <= K) {
        rem /= f[i];
        spec_->stages[i].remaining = static_cast<int32_t>(rem);
        spec_->stages[i].span = static_cast<int32_t>(span);
        span *= f[i];
      }
      if (f[i] > 5) {
        tables_.push_back(std::make_unique<mrt::radix_table<Real>>(f[i]));
        spec_->stages[i].radix_table = const_cast<bvr::fft_direct_table*>(tables_.back()->get());
        if (f[i] > generic_) generic_ = f[i];
      }
    }
    // Block counts: from the last stage back, a stage's radix joins the count
    // of the stages below it while its blocks hold at most the group limit
    // (and always for stage 1).
    {
      int64_t h = n / f[K + 1], g = 1;
      for (int j = K; j >= 0; --j) {
        spec_->stages[j].block_count = static_cast<int32_t>(g);
        if (h <= bvr::fft_mixed_group_limit<Real> || j == 1) g *= f[j];
        h /= f[j];
      }
    }
    const auto v = block_indices(f);
    for (int i = 0; i <= K; ++i) {
      const int32_t r = f[i];
      const int64_t q = spec_->stages[i].remaining, s = spec_->stages[i].span;
      const int32_t first = r > 5 ? 0 : 1;
      twiddles_.push_back(std::make_unique<mrt::aligned_block<Real>>(static_cast<std::size_t>(2 * q * r)));
      Real* t = twiddles_.back()->p;
      for (int64_t b = 0; b < q; ++b)
        for (int32_t l = first; l < r; ++l) {
          const cld w = mrt::unit_root(static_cast<long double>((s * v[i][b] * l) % n), n, true);
          const int64_t at = b * (r - first) + (l - first);
          t[2 * at] = static_cast<Real>(w.real());
          t[2 * at + 1] = static_cast<Real>(w.imag());
        }
      spec_->stages[i].stage_twiddles = t;
    }
    spec_->work_bytes = generic_ > 0 ? static_cast<int32_t>(generic_ * 2 * sizeof(Real) + 64) : 0;
  }
  const spec_t* get() const { return spec_.get(); }
  int32_t length() const { return spec_->length; }
  bool has_generic() const { return generic_ > 0; }
  const std::vector<int32_t>& factors() const { return factors_; }

 private:
  std::vector<int32_t> factors_;
  std::unique_ptr<spec_t> spec_;
  std::vector<std::unique_ptr<mrt::radix_table<Real>>> tables_;
  std::vector<std::unique_ptr<mrt::aligned_block<Real>>> twiddles_;
  int32_t generic_ = 0;
};

// A plan of m points made by one build's builder as the spec create makes it
// (factoriser, m-point root table, builder), torn down by the build.
template <class Real>
class built_plan {
 public:
  using spec_t = typename spec_of<Real>::type;
  built_plan(int build, int32_t m) : build_(build) {
    spec_ = static_cast<spec_t*>(bvr::fft_aligned_alloc(static_cast<int32_t>(sizeof(spec_t))));
    std::memset(spec_, 0, sizeof(spec_t));
    spec_->tag = sizeof(Real) == 4 ? bvr::fft_tag_dft_c_b : bvr::fft_tag_dft_z_b;
    spec_->length = m;
    if (mrt::builds<Real>::factorize(spec_, m) == 0) {
      status_ = -1;
      return;
    }
    spec_->mixed_flag = 1;
    spec_->second_kind_flag = 1;
    bvr::fft_root_table* root = mrt::builds<Real>::root[build](m);
    status_ = mrt::builds<Real>::plan[build](spec_, m, root, m);
    bvr::fft_aligned_free(root);
  }
  ~built_plan() { mrt::builds<Real>::teardown[build_](spec_); }
  built_plan(const built_plan&) = delete;
  built_plan& operator=(const built_plan&) = delete;
  int32_t status() const { return status_; }
  const spec_t* get() const { return spec_; }
  const spec_t* operator->() const { return spec_; }

 private:
  int build_;
  spec_t* spec_ = nullptr;
  int32_t status_ = 0;
};

// The factor list of a plan: stage radices, then the last factor.
template <class Spec>
std::vector<int32_t> plan_factors(const Spec* spec) {
  std::vector<int32_t> f;
  for (int32_t i = 0; i <= spec->stage_last + 1; ++i) f.push_back(spec->stages[i].radix);
  return f;
}

// The five builds' drivers.
template <class Real>
struct drivers {
  using spec_t = typename spec_of<Real>::type;
  using fn = void (*)(const spec_t*, const Real*, Real*, void*);
  static const fn* fwd();
  static const fn* inv();
};
template <>
inline const drivers<float>::fn* drivers<float>::fwd() {
  static constexpr fn t[kBuilds] = BVR_BUILD_TABLE(fft_mixed_fwd_scr_c);
  return t;
}
template <>
inline const drivers<float>::fn* drivers<float>::inv() {
  static constexpr fn t[kBuilds] = BVR_BUILD_TABLE(fft_mixed_inv_scr_c);
  return t;
}
template <>
inline const drivers<double>::fn* drivers<double>::fwd() {
  static constexpr fn t[kBuilds] = BVR_BUILD_TABLE(fft_mixed_fwd_scr_z);
  return t;
}
template <>
inline const drivers<double>::fn* drivers<double>::inv() {
  static constexpr fn t[kBuilds] = BVR_BUILD_TABLE(fft_mixed_inv_scr_z);
  return t;
}

template <class Real>
std::vector<Real> interleave(const std::vector<cld>& x) {
  std::vector<Real> v(2 * x.size());
  for (std::size_t k = 0; k < x.size(); ++k) {
    v[2 * k] = static_cast<Real>(x[k].real());
    v[2 * k + 1] = static_cast<Real>(x[k].imag());
  }
  return v;
}
template <class Real>
std::vector<cld> as_cld(const Real* v, std::size_t n) {
  std::vector<cld> x(n);
  for (std::size_t k = 0; k < n; ++k) x[k] = cld(v[2 * k], v[2 * k + 1]);
  return x;
}

}  // namespace scrt
