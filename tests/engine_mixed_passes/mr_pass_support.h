// Helpers of the ordered mixed-radix pass tests: the pass set of each build
// (generic, SSE, SSE2) by precision, the data and twiddle layouts each build's
// passes read, long-double references of what one pass computes, and a small
// breadth-first walk that strings the passes of a factor list into a whole
// transform.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "engine/mixed_radix/mr_passes.h"
#include "services/serv_cpu.h"
#include "tests/support/oracle.h"

namespace mrt {

using bvr_test::cld;

inline constexpr long double kPi = 3.141592653589793238462643383279502884L;
inline constexpr const char* kBuildName[3] = {"gen", "sse", "sse2"};

// Builds above the processor's level cannot run; the tests call each build
// directly, so the forced level of the suite does not matter here.
inline int runnable_level() {
  static const int level = bvr::serv_cpu_level_from_cpuid();
  return level;
}

// exp(-2 pi i num/den), or its conjugate for the inverse.
inline cld unit_root(long double num, long double den, bool fwd) {
  const long double a = 2 * kPi * num / den;
  return fwd ? cld(std::cos(a), -std::sin(a)) : cld(std::cos(a), std::sin(a));
}

// ---------------------------------------------------------------------------
// Pass sets.

template <class T>
struct pass_set {
  using first_fn = void (*)(const T*, int32_t, T*, int32_t, int32_t, const int32_t*);
  using gfirst_fn = void (*)(const T*, int32_t, T*, int32_t, int32_t, const bvr::fft_direct_table*, T*);
  using tw_fn = void (*)(const T*, T*, int32_t, int32_t, const T*);
  using gtw_fn = void (*)(const T*, T*, int32_t, int32_t, const bvr::fft_direct_table*, const T*, T*);
  first_fn first[2][6] = {};  // [0 forward, 1 inverse][radix]
  gfirst_fn gfirst[2] = {};
  tw_fn tw[2][6] = {};
  gtw_fn gtw[2] = {};
  gtw_fn last[2] = {};  // the SSE2 build's last pass (split layouts, interleaved output)
};

#define MRT_X87_SET(T, p, ns, sfx)                                              \
  [] {                                                                          \
    pass_set<T> s;                                                              \
    s.first[0][3] = &bvr::ns::fft_mr_first_radix3_fwd_##p##_##sfx;              \
    s.first[1][3] = &bvr::ns::fft_mr_first_radix3_inv_##p##_##sfx;              \
    s.first[0][5] = &bvr::ns::fft_mr_first_radix5_fwd_##p##_##sfx;              \
    s.first[1][5] = &bvr::ns::fft_mr_first_radix5_inv_##p##_##sfx;              \
    s.gfirst[0] = &bvr::fft_mr_first_generic_fwd_##p;                           \
    s.gfirst[1] = &bvr::fft_mr_first_generic_inv_##p;                           \
    s.tw[0][2] = &bvr::fft_mr_radix2_fwd_##p;                                   \
    s.tw[1][2] = &bvr::fft_mr_radix2_inv_##p;                                   \
    s.tw[0][3] = &bvr::ns::fft_mr_radix3_fwd_##p##_##sfx;                       \
    s.tw[1][3] = &bvr::ns::fft_mr_radix3_inv_##p##_##sfx;                       \
    s.tw[0][4] = &bvr::fft_mr_radix4_fwd_##p;                                   \
    s.tw[1][4] = &bvr::fft_mr_radix4_inv_##p;                                   \
    s.tw[0][5] = &bvr::ns::fft_mr_radix5_fwd_##p##_##sfx;                       \
    s.tw[1][5] = &bvr::ns::fft_mr_radix5_inv_##p##_##sfx;                       \
    s.gtw[0] = &bvr::fft_mr_generic_fwd_##p;                                    \
    s.gtw[1] = &bvr::fft_mr_generic_inv_##p;                                    \
    return s;                                                                   \
  }()

#define MRT_SIMD_SET(T, p, ns, sfx)                                             \
  [] {                                                                          \
    pass_set<T> s;                                                              \
    s.first[0][2] = &bvr::ns::fft_mr_first_radix2_fwd_##p##_##sfx;              \
    s.first[1][2] = &bvr::ns::fft_mr_first_radix2_inv_##p##_##sfx;              \
    s.first[0][3] = &bvr::ns::fft_mr_first_radix3_fwd_##p##_##sfx;              \
    s.first[1][3] = &bvr::ns::fft_mr_first_radix3_inv_##p##_##sfx;              \
    s.first[0][4] = &bvr::ns::fft_mr_first_radix4_fwd_##p##_##sfx;              \
    s.first[1][4] = &bvr::ns::fft_mr_first_radix4_inv_##p##_##sfx;              \
    s.first[0][5] = &bvr::ns::fft_mr_first_radix5_fwd_##p##_##sfx;              \
    s.first[1][5] = &bvr::ns::fft_mr_first_radix5_inv_##p##_##sfx;              \
    s.gfirst[0] = &bvr::ns::fft_mr_first_generic_fwd_##p##_##sfx;               \
    s.gfirst[1] = &bvr::ns::fft_mr_first_generic_inv_##p##_##sfx;               \
    s.tw[0][2] = &bvr::ns::fft_mr_radix2_fwd_##p##_##sfx;                       \
    s.tw[1][2] = &bvr::ns::fft_mr_radix2_inv_##p##_##sfx;                       \
    s.tw[0][3] = &bvr::ns::fft_mr_radix3_fwd_##p##_##sfx;                       \
    s.tw[1][3] = &bvr::ns::fft_mr_radix3_inv_##p##_##sfx;                       \
    s.tw[0][4] = &bvr::ns::fft_mr_radix4_fwd_##p##_##sfx;                       \
    s.tw[1][4] = &bvr::ns::fft_mr_radix4_inv_##p##_##sfx;                       \
    s.tw[0][5] = &bvr::ns::fft_mr_radix5_fwd_##p##_##sfx;                       \
    s.tw[1][5] = &bvr::ns::fft_mr_radix5_inv_##p##_##sfx;                       \
    s.gtw[0] = &bvr::ns::fft_mr_generic_fwd_##p##_##sfx;                        \
    s.gtw[1] = &bvr::ns::fft_mr_generic_inv_##p##_##sfx;                        \
    s.last[0] = &bvr::ns::fft_mr_last_fwd_##p##_##sfx;                          \
    s.last[1] = &bvr::ns::fft_mr_last_inv_##p##_##sfx;                          \
    return s;                                                                   \
  }()

template <class T>
const pass_set<T>& passes(int level);

template <>
inline const pass_set<double>& passes<double>(int level) {
  static const pass_set<double> sets[3] = {MRT_X87_SET(double, z, gen, gen), MRT_X87_SET(double, z, sse, sse),
                                           MRT_SIMD_SET(double, z, sse2, sse2)};
  return sets[level];
}
template <>
inline const pass_set<float>& passes<float>(int level) {
  static const pass_set<float> sets[3] = {MRT_X87_SET(float, c, gen, gen), MRT_X87_SET(float, c, sse, sse),
                                          MRT_SIMD_SET(float, c, sse2, sse2)};
  return sets[level];
}

// ---------------------------------------------------------------------------
// Layouts.

enum class lay { natural, pair, quad };

// Data layout of a twiddled stage with `rem` columns in the build: the SSE2
// build keeps double pairs split for even lengths (every remaining even) and
// single quads split for lengths divisible by 4 (every remaining a multiple
// of 4).
template <class T>
lay stage_layout(int level, int32_t rem) {
  if (level < 2) return lay::natural;
  if (sizeof(T) == 8) return rem % 2 == 0 ? lay::pair : lay::natural;
  return rem % 4 == 0 ? lay::quad : lay::natural;
}
// Output layout of a first pass of radix f in the build.
template <class T>
lay first_layout(int level, int32_t f) {
  if (level < 2) return lay::natural;
  if (sizeof(T) == 8) return (f == 2 || f == 4) ? lay::pair : lay::natural;
  return f == 4 ? lay::quad : lay::natural;
}

template <class T>
void store_layout(const std::vector<cld>& x, lay l, T* out) {
  const size_t n = x.size();
  for (size_t k = 0; k < n; ++k) {
    size_t re = 2 * k, im = 2 * k + 1;
    if (l == lay::pair) {
      re = 4 * (k / 2) + k % 2;
      im = re + 2;
    } else if (l == lay::quad) {
      re = 8 * (k / 4) + k % 4;
      im = re + 4;
    }
    out[re] = static_cast<T>(x[k].real());
    out[im] = static_cast<T>(x[k].imag());
  }
}
template <class T>
std::vector<cld> load_layout(const T* in, size_t n, lay l) {
  std::vector<cld> x(n);
  for (size_t k = 0; k < n; ++k) {
    size_t re = 2 * k, im = 2 * k + 1;
    if (l == lay::pair) {
      re = 4 * (k / 2) + k % 2;
      im = re + 2;
    } else if (l == lay::quad) {
      re = 8 * (k / 4) + k % 4;
      im = re + 4;
    }
    x[k] = cld(in[re], in[im]);
  }
  return x;
}

// A block of T aligned to 64 bytes (the tables and the scratch must be 16-byte
// aligned).
template <class T>
struct aligned_block {
  std::vector<unsigned char> raw;
  T* p = nullptr;
  explicit aligned_block(size_t count) : raw(count * sizeof(T) + 64, 0) {
    const auto a = (reinterpret_cast<uintptr_t>(raw.data()) + 63) & ~uintptr_t{63};
    p = reinterpret_cast<T*>(a);
  }
};

// Radix table of p roots (cos 2 pi m/p, -sin 2 pi m/p), followed by the index
// chain 2 (t mod p), t < 2p, which the SSE2 passes walk and the others ignore.
template <class T>
struct radix_table {
  aligned_block<unsigned char> block;
  explicit radix_table(int32_t p) : block(size_t(p) * 2 * sizeof(T) + size_t(2 * p) * 4) {
    T* roots = reinterpret_cast<T*>(block.p);
    for (int32_t m = 0; m < p; ++m) {
      const cld w = unit_root(m, p, true);
      roots[2 * m] = static_cast<T>(w.real());
      roots[2 * m + 1] = static_cast<T>(w.imag());
    }
    int32_t* chain = reinterpret_cast<int32_t*>(roots + 2 * p);
    for (int32_t t = 0; t < 2 * p; ++t) chain[t] = 2 * (t % p);
  }
  const bvr::fft_direct_table* get() const { return reinterpret_cast<const bvr::fft_direct_table*>(block.p); }
};

// Stage twiddles W(j, q) = exp(-2 pi i jq/(r rem)) of a stage of radix r with
// `rem` columns, in the layout that the build's pass for that radix and
// remaining reads. With `poison`, every entry of column 0 (and every slot that
// the layout leaves unused) holds a value other than 1.
template <class T>
struct stage_table {
  aligned_block<T> block;
  stage_table(int level, int32_t r, int32_t rem, bool poison) : block(size_t(2) * r * rem + 16) {
    T* t = block.p;
    const long double N = static_cast<long double>(r) * rem;
    auto W = [&](int32_t j, int32_t q) -> cld {
      if (j == 0 && poison) return cld(0.75L + 0.125L * q, -0.5L);
      return unit_root(static_cast<long double>(j) * q, N, true);
    };
    const T junk = poison ? T(9.5) : T(1);
    for (size_t i = 0; i < size_t(2) * r * rem + 16; ++i) t[i] = junk;
    const bool generic = r > 5;
    const int32_t q0 = generic ? 0 : 1;
    const int32_t legs = generic ? r : r - 1;
    auto put = [&](size_t re, size_t im, cld v) {
      t[re] = static_cast<T>(v.real());
      t[im] = static_cast<T>(v.imag());
    };
    if (level == 2 && sizeof(T) == 8 && rem % 2 == 0) {
      // Column pairs: per leg a unit of real parts and a unit of imaginary parts.
      for (int32_t j = 0; j < rem; j += 2)
        for (int32_t q = q0; q < r; ++q) {
          const size_t o = 2 * (size_t(legs) * j + 2 * size_t(q - q0));
          put(o, o + 2, W(j, q));
          put(o + 1, o + 3, W(j + 1, q));
        }
    } else if (level == 2 && sizeof(T) == 8 && r == 3) {
      // Odd remaining, radix 3: column pairs (1, 2), (3, 4), ... from slot 2.
      for (int32_t j = 1; j + 1 < rem; j += 2)
        for (int32_t q = 1; q < 3; ++q) {
          const size_t o = 4 * size_t(j) + 4 * size_t(q - 1);
          put(o, o + 2, W(j, q));
          put(o + 1, o + 3, W(j + 1, q));
        }
    } else if (level == 2 && sizeof(T) == 4 && rem % 4 == 0) {
      // Groups of four columns: per leg four real parts then four imaginary.
      for (int32_t j = 0; j < rem; j += 4)
        for (int32_t q = q0; q < r; ++q) {
          const size_t o = 8 * (size_t(legs) * (j / 4) + size_t(q - q0));
          for (int c = 0; c < 4; ++c) put(o + c, o + 4 + c, W(j + c, q));
        }
    } else if (level == 2 && sizeof(T) == 4 && !generic && rem % 4 == 2) {
      // Column pairs (0, 1), (2, 3), ...: per leg two interleaved values.
      for (int32_t j = 0; j < rem; j += 2)
        for (int32_t q = 1; q < r; ++q) {
          const size_t o = 4 * (size_t(legs) * (j / 2) + size_t(q - 1));
          put(o, o + 1, W(j, q));
          put(o + 2, o + 3, W(j + 1, q));
        }
    } else if (level == 2 && sizeof(T) == 4 && !generic && rem % 2 == 1) {
      // Odd remaining: column 0's place left out, then pairs (1, 2), ...
      for (int32_t j = 1; j + 1 < rem; j += 2)
        for (int32_t q = 1; q < r; ++q) {
          const size_t o = 2 * size_t(legs) + 4 * (size_t(legs) * (j / 2) + size_t(q - 1));
          put(o, o + 1, W(j, q));
          put(o + 2, o + 3, W(j + 1, q));
        }
    } else {
      // Column by column.
      for (int32_t j = 0; j < rem; ++j)
        for (int32_t q = q0; q < r; ++q) {
          const size_t o = 2 * (size_t(legs) * j + size_t(q - q0));
          put(o, o + 1, W(j, q));
        }
    }
  }
  const T* get() const { return block.p; }
};

// Whether the build's twiddled pass multiplies column 0 by its stored entries
// (the split and paired SSE2 layouts) rather than skipping them.
template <class T>
bool reads_column0(int level, int32_t r, int32_t rem) {
  if (level < 2) return false;
  if (sizeof(T) == 8) return rem % 2 == 0;
  return rem % 4 == 0 || (r <= 5 && rem % 4 == 2);
}

// ---------------------------------------------------------------------------
// References in long double.

// The r roots unit_root(m, r, fwd), m = 0..r-1, computed once per (r, fwd).
inline const std::vector<cld>& roots_of(size_t r, bool fwd) {
  static std::map<std::pair<size_t, bool>, std::vector<cld>> cache;
  std::vector<cld>& w = cache[{r, fwd}];
  if (w.empty()) {
    w.resize(r);
    for (size_t m = 0; m < r; ++m) w[m] = unit_root(static_cast<long double>(m), r, fwd);
  }
  return w;
}

// r-point DFT of t.
inline std::vector<cld> small_dft(const std::vector<cld>& t, bool fwd) {
  const size_t r = t.size();
  const std::vector<cld>& w = roots_of(r, fwd);
  std::vector<cld> X(r);
  for (size_t k = 0; k < r; ++k) {
    cld s = 0;
    for (size_t q = 0; q < r; ++q) s += t[q] * w[(q * k) % r];
    X[k] = s;
  }
  return X;
}

// Twiddled pass: per block of r*rem and column j, t_q = x[j + q rem] W(j, q)
// (conjugated for the inverse), r-point DFT to out[j + k rem].
inline std::vector<cld> ref_twiddled(const std::vector<cld>& x, int32_t r, int32_t rem, int32_t blocks, bool fwd) {
  std::vector<cld> out(x);
  const size_t N = size_t(r) * rem;
  for (size_t b = 0; b < size_t(blocks); ++b)
    for (size_t j = 0; j < size_t(rem); ++j) {
      std::vector<cld> t(r);
      for (size_t q = 0; q < size_t(r); ++q)
        t[q] = x[b * N + j + q * rem] * unit_root(static_cast<long double>(j * q), N, fwd);
      const auto X = small_dft(t, fwd);
      for (size_t k = 0; k < size_t(r); ++k) out[b * N + j + k * rem] = X[k];
    }
  return out;
}

// First pass: block b, leaf i: f inputs src[perm[b] + i s + t e s], f-point DFT
// to out[(b e + i) f + u].
inline std::vector<cld> ref_first(const std::vector<cld>& src, int32_t f, int32_t s, int32_t e, int32_t blocks,
                                  const std::vector<int32_t>& perm, bool fwd) {
  std::vector<cld> out(size_t(blocks) * e * f);
  for (size_t b = 0; b < size_t(blocks); ++b)
    for (size_t i = 0; i < size_t(e); ++i) {
      std::vector<cld> t(f);
      for (size_t k = 0; k < size_t(f); ++k) t[k] = src[perm[b] + i * s + k * size_t(e) * s];
      const auto X = small_dft(t, fwd);
      for (size_t u = 0; u < size_t(f); ++u) out[(b * e + i) * f + u] = X[u];
    }
  return out;
}

// ---------------------------------------------------------------------------
// Calling one pass the way the drivers do.

template <class T>
void run_first(const pass_set<T>& ps, bool fwd, int32_t f, const T* src, int32_t s, T* dst, int32_t e,
               int32_t blocks, const int32_t* perm, const bvr::fft_direct_table* table, T* scratch) {
  const int d = fwd ? 0 : 1;
  if (f <= 5 && ps.first[d][f]) {
    ps.first[d][f](src, s, dst, e, blocks, perm);
    return;
  }
  for (int32_t b = 0; b < blocks; ++b)
    ps.gfirst[d](src + 2 * ptrdiff_t{perm[b]}, s, dst + 2 * (ptrdiff_t{b} * e * f), f, e, table, scratch);
}

template <class T>
void run_twiddled(const pass_set<T>& ps, bool fwd, int32_t r, const T* src, T* dst, int32_t rem, int32_t blocks,
                  const T* tw, const bvr::fft_direct_table* table, T* scratch) {
  const int d = fwd ? 0 : 1;
  if (r <= 5) {
    ps.tw[d][r](src, dst, rem, blocks, tw);
    return;
  }
  const ptrdiff_t N = ptrdiff_t{r} * rem;
  for (int32_t b = 0; b < blocks; ++b) ps.gtw[d](src + 2 * b * N, dst + 2 * b * N, r, rem, table, tw, scratch);
}

}  // namespace mrt
