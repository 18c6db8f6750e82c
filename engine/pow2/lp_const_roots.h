// Roots of unity evaluated at compile time, for the static twiddle tables of
// the large power-of-two kernels (large_pow2/) and the constant roots and
// twiddles of the short double-precision transforms (pow2_direct_z.h): the
// tables are initialised constant data generated from their definitions by
// the compiler, so no table is written at run time and no list of literals
// has to be kept in step with the code.
//
// root(k, N) gives cos(2 pi k / N) and sin(2 pi k / N) in long double. The
// angle is reduced to the first octant by the exact symmetries of the circle
// (quarter turns and the reflection at pi/4), where the Taylor series below
// converge to the last bit of long double; rounding that value once to the
// stored precision gives the correctly rounded root except in cases far below
// the tables' one-unit tolerance. Exact zeros are returned as +0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace bvr {
namespace lp_roots {

inline constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

// sin x and cos x for |x| <= pi/4.
constexpr long double sin_octant(long double x) {
  const long double x2 = x * x;
  long double term = x, sum = x;
  for (int i = 1; i < 16; ++i) {
    term *= -x2 / static_cast<long double>((2 * i) * (2 * i + 1));
    sum += term;
  }
  return sum;
}

constexpr long double cos_octant(long double x) {
  const long double x2 = x * x;
  long double term = 1.0L, sum = 1.0L;
  for (int i = 1; i < 16; ++i) {
    term *= -x2 / static_cast<long double>((2 * i - 1) * (2 * i));
    sum += term;
  }
  return sum;
}

struct cos_sin {
  long double c, s;
};

// cos and sin of 2 pi k / N (N a multiple of 8) from octant(r), the cosine
// and sine of 2 pi r / N for 0 <= r <= N/8: a reflection at pi/4 and quarter
// turns, all exact.
template <class Octant>
constexpr cos_sin reduce(int64_t k, int64_t N, const Octant& octant) {
  k %= N;
  if (k < 0) k += N;
  const int64_t quarter = N / 4;
  const int64_t turns = k / quarter;
  const int64_t r = k % quarter;
  cos_sin v = octant(2 * r <= quarter ? r : quarter - r);
  if (2 * r > quarter) v = {v.s, v.c};
  for (int64_t t = 0; t < turns; ++t) v = {-v.s, v.c};  // a quarter turn
  return {v.c == 0.0L ? 0.0L : v.c, v.s == 0.0L ? 0.0L : v.s};
}

// cos and sin of 2 pi k / N, any integer k, N >= 1.
constexpr cos_sin root(int64_t k, int64_t N) {
  // Scale so that N is a multiple of 8: the octant boundaries are integers.
  while (N % 8 != 0) {
    N *= 2;
    k *= 2;
  }
  const long double step = kTwoPi / static_cast<long double>(N);
  return reduce(k, N, [step](int64_t r) {
    return cos_sin{cos_octant(static_cast<long double>(r) * step), sin_octant(static_cast<long double>(r) * step)};
  });
}

// The roots of one N (a multiple of 8) and of its divisors, from the first
// octant of N computed once: the same values as root(), for tables of many
// roots that must stay within the compiler's budget of constant evaluation.
template <int64_t N>
struct octant_roots {
  cos_sin oct[N / 8 + 1] = {};
  constexpr octant_roots() {
    const long double step = kTwoPi / static_cast<long double>(N);
    for (int64_t r = 0; r <= N / 8; ++r)
      oct[r] = {cos_octant(static_cast<long double>(r) * step), sin_octant(static_cast<long double>(r) * step)};
  }
  // cos and sin of 2 pi k / size, size dividing N.
  constexpr cos_sin operator()(int64_t k, int64_t size) const {
    return reduce(k * (N / size), N, [this](int64_t r) { return oct[r]; });
  }
};

// The stored forms: cos 2 pi k / N and -sin 2 pi k / N, the real and
// imaginary parts of exp(-2 pi i k / N), once rounded; zeros are +0.
template <class Real>
constexpr Real stored_re(const cos_sin& v) {
  const Real x = static_cast<Real>(v.c);
  return x == Real(0) ? Real(0) : x;
}
template <class Real>
constexpr Real stored_im(const cos_sin& v) {
  const Real x = static_cast<Real>(-v.s);
  return x == Real(0) ? Real(0) : x;
}

template <class Real>
constexpr Real re(int64_t k, int64_t N) {
  return stored_re<Real>(root(k, N));
}

template <class Real>
constexpr Real im(int64_t k, int64_t N) {
  return stored_im<Real>(root(k, N));
}

// Span tables of the x87 builds' whole-vector kernels: for each span h =
// Largest, Largest/2, ..., Smallest (powers of two), three rows of h complex
// values one after the other; row a (a = 1, 2, 3) holds W^(a q), W =
// exp(-2 pi i / (4h)), in slot q - 1 for q = 1 .. h - 1, and (1, 0) in its
// last slot. span_table_at gives where the table of span h starts, counted
// in Reals.
constexpr std::size_t span_tables_reals(int64_t largest, int64_t smallest) {
  return static_cast<std::size_t>(6 * (2 * largest - smallest));
}

constexpr std::size_t span_table_at(int64_t h, int64_t largest) {
  return static_cast<std::size_t>(6 * (2 * largest - 2 * h));
}

template <class Real, int64_t Largest, int64_t Smallest>
constexpr std::array<Real, span_tables_reals(Largest, Smallest)> span_tables() {
  std::array<Real, span_tables_reals(Largest, Smallest)> t{};
  std::size_t at = 0;
  for (int64_t h = Largest; h >= Smallest; h /= 2) {
    for (int64_t a = 1; a <= 3; ++a) {
      for (int64_t q = 1; q <= h; ++q) {
        t[at++] = q < h ? re<Real>(a * q, 4 * h) : Real(1);
        t[at++] = q < h ? im<Real>(a * q, 4 * h) : Real(0);
      }
    }
  }
  return t;
}

}  // namespace lp_roots
}  // namespace bvr
