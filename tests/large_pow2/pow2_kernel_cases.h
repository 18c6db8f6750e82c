// Shared cases and checks of the large power-of-two kernel tests: the input
// and the expected transforms of one order, the table block that a build's
// own builder fills, the builds the processor runs, and the checks of a
// composed transform and of a bit reversal. With long-double FFTW the whole
// spectrum of a random vector is checked; without it (the 32-bit stage) a
// random spectrum as well and the defining sums at a spread of positions.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "services/serv_cpu.h"
#include "tests/support/oracle.h"

namespace bvr_test {

inline uint32_t rev_bits(uint32_t v, int bits) {
  uint32_t r = 0;
  for (int b = 0; b < bits; ++b) r |= ((v >> b) & 1u) << (bits - 1 - b);
  return r;
}

struct pow2_order_case {
  int m;
  std::vector<cld> x;         // forward input
  std::vector<cld> spectrum;  // backward input, natural order
  std::vector<uint32_t> checked;
  std::vector<cld> fwd_want, bwd_want;  // at the checked positions, unscaled
};

inline const pow2_order_case& pow2_case_of(int m) {
  static std::map<int, std::unique_ptr<pow2_order_case>> cache;
  std::unique_ptr<pow2_order_case>& c = cache[m];
  if (c) return *c;
  c = std::make_unique<pow2_order_case>();
  c->m = m;
  const size_t n = size_t{1} << m;
#ifdef BVR_HAVE_FFTW
  const oracle_case& o = cached_oracle(n, 77u + m);
  c->x = o.x;
  c->spectrum = o.fwd;
  for (size_t k = 0; k < n; ++k) c->checked.push_back(static_cast<uint32_t>(k));
  c->fwd_want = o.fwd;
  c->bwd_want = o.x;
  for (cld& v : c->bwd_want) v *= static_cast<long double>(n);
#else
  c->x = random_complex(n, 77u + m);
  c->spectrum = random_complex(n, 177u + m);
  for (size_t k = 0; k < n; k += n / 61) c->checked.push_back(static_cast<uint32_t>(k));
  c->checked.push_back(static_cast<uint32_t>(n - 1));
  const long double pi = 3.141592653589793238462643383279502884L;
  std::vector<cld> w(n);
  for (size_t t = 0; t < n; ++t) {
    const long double a = 2 * pi * static_cast<long double>(t) / static_cast<long double>(n);
    w[t] = cld(std::cos(a), -std::sin(a));
  }
  for (uint32_t k : c->checked) {
    long double fr = 0, fi = 0, br = 0, bi = 0;
    size_t idx = 0;
    for (size_t j = 0; j < n; ++j) {
      const long double wr = w[idx].real(), wi = w[idx].imag();
      fr += c->x[j].real() * wr - c->x[j].imag() * wi;
      fi += c->x[j].imag() * wr + c->x[j].real() * wi;
      br += c->spectrum[j].real() * wr + c->spectrum[j].imag() * wi;
      bi += c->spectrum[j].imag() * wr - c->spectrum[j].real() * wi;
      idx = (idx + k) & (n - 1);
    }
    c->fwd_want.push_back(cld(fr, fi));
    c->bwd_want.push_back(cld(br, bi));
  }
#endif
  return *c;
}

// Relative RMS error of got at the checked positions; `map` turns a checked
// index into the position of got that holds it.
template <class Real, class Map>
long double pow2_error_at(const Real* got, const std::vector<uint32_t>& checked, const std::vector<cld>& want,
                          long double scale, Map map) {
  std::vector<Real> picked;
  picked.reserve(2 * checked.size());
  for (uint32_t k : checked) {
    picked.push_back(got[2 * static_cast<size_t>(map(k))]);
    picked.push_back(got[2 * static_cast<size_t>(map(k)) + 1]);
  }
  return rel_rms_error(picked.data(), want, scale);
}

// The spectrum of a case in bit-reversed order, interleaved, at v.
template <class Real>
void put_scrambled(Real* v, const pow2_order_case& oc) {
  const size_t n = oc.spectrum.size();
  for (size_t p = 0; p < n; ++p) {
    const cld& s = oc.spectrum[rev_bits(static_cast<uint32_t>(p), oc.m)];
    v[2 * p] = static_cast<Real>(s.real());
    v[2 * p + 1] = static_cast<Real>(s.imag());
  }
}

// The builds of a kernel table that this processor runs (field `level`).
template <class K, std::size_t N>
std::vector<const K*> pow2_runnable_builds(const K (&builds)[N]) {
  std::vector<const K*> out;
  for (const K& k : builds)
    if (k.level <= bvr::serv_cpu_level_from_cpuid()) out.push_back(&k);
  return out;
}

// A table block of order m built by the build's own builder (fields
// desc_bytes, twiddles, desc_base of K), at an address 24 bytes past a 64-byte
// boundary so that the kernel base lies inside it, with a copy of its bytes
// to show that the kernels never write it. One block per build and order.
struct pow2_table_block {
  std::vector<unsigned char> storage, snapshot;
  const unsigned char* base;
  bool unchanged() const { return storage == snapshot; }
};
template <class K>
const pow2_table_block& pow2_block_of(const K& k, int m) {
  static std::map<std::pair<int, int>, std::unique_ptr<pow2_table_block>> cache;
  std::unique_ptr<pow2_table_block>& b = cache[{k.level, m}];
  if (b) return *b;
  b = std::make_unique<pow2_table_block>();
  const int32_t order = m;
  b->storage.assign(static_cast<size_t>(k.desc_bytes(order)) + 64, 0);
  void* block = b->storage.data() + (64 - reinterpret_cast<uintptr_t>(b->storage.data()) % 64) + 24;
  k.twiddles(&order, block);
  b->base = k.desc_base(block);
  b->snapshot = b->storage;
  return *b;
}

struct pow2_transform_case {
  int m;
  double scale;
  size_t offset;  // bytes past a 64-byte boundary: 0 or 8
};

// A composed transform of order tc.m: forward(v, scale) takes natural order
// and leaves the spectrum in bit-reversed order, backward(v, scale) takes
// bit-reversed input and leaves natural order, each scaled once. Both are
// compared with the reference (error bound `factor` log2(n) eps), nothing is
// written outside the vector nor into the table block, and a vector 8 bytes
// past a 16-byte boundary gives the bits of an aligned one.
template <class Real, class Fwd, class Bwd>
void pow2_check_transforms(const pow2_transform_case& tc, const pow2_table_block& t, long double factor,
                           Fwd forward, Bwd backward) {
  const pow2_order_case& oc = pow2_case_of(tc.m);
  const size_t n = size_t{1} << tc.m;
  const Real scale = static_cast<Real>(tc.scale);
  const long double bound = accuracy_bound<Real>(n, factor);

  canary_buffer<Real> fwd(2 * n, 16, tc.offset);
  const std::vector<Real> x = to_interleaved<Real>(oc.x);
  std::memcpy(fwd.data(), x.data(), x.size() * sizeof(Real));
  forward(fwd.data(), scale);
  EXPECT_TRUE(fwd.guards_intact());
  const long double fe =
      pow2_error_at(fwd.data(), oc.checked, oc.fwd_want, scale, [&](uint32_t p) { return rev_bits(p, tc.m); });
  EXPECT_LE(fe, bound) << "forward";

  canary_buffer<Real> bwd(2 * n, 16, tc.offset);
  put_scrambled(bwd.data(), oc);
  backward(bwd.data(), scale);
  EXPECT_TRUE(bwd.guards_intact());
  const long double be = pow2_error_at(bwd.data(), oc.checked, oc.bwd_want, scale, [](uint32_t p) { return p; });
  EXPECT_LE(be, bound) << "backward";
  EXPECT_TRUE(t.unchanged()) << "table block written";

  if (tc.offset % 16 != 0) {
    canary_buffer<Real> af(2 * n, 16, 0), ab(2 * n, 16, 0);
    std::memcpy(af.data(), x.data(), x.size() * sizeof(Real));
    forward(af.data(), scale);
    EXPECT_EQ(std::memcmp(af.data(), fwd.data(), 2 * n * sizeof(Real)), 0) << "forward, aligned and misaligned";
    put_scrambled(ab.data(), oc);
    backward(ab.data(), scale);
    EXPECT_EQ(std::memcmp(ab.data(), bwd.data(), 2 * n * sizeof(Real)), 0) << "backward, aligned and misaligned";
  }
}

// pow2_check_transforms for every runnable build of `builds` and every case
// up to max_order, the composed transforms given as forward(k, v, m, t, s)
// and backward(k, v, m, t, s) for the build's kernels k and table block t.
template <class Real, class K, std::size_t N, class Fwd, class Bwd>
void pow2_check_builds(const K (&builds)[N], const std::vector<pow2_transform_case>& cases, int max_order,
                       long double factor, Fwd forward, Bwd backward) {
  for (const K* k : pow2_runnable_builds(builds)) {
    for (const pow2_transform_case& tc : cases) {
      if (tc.m > max_order) continue;
      SCOPED_TRACE(testing::Message() << k->name << " order " << tc.m << " scale " << tc.scale << " offset "
                                      << tc.offset);
      const pow2_table_block& t = pow2_block_of(*k, tc.m);
      pow2_check_transforms<Real>(
          tc, t, factor, [&](Real* v, Real s) { forward(*k, v, tc.m, t, s); },
          [&](Real* v, Real s) { backward(*k, v, tc.m, t, s); });
    }
  }
}

// A bit reversal of order m at `offset` bytes past a 64-byte boundary:
// position i receives the value of position rev_m(i), every bit pattern kept
// (quiet NaNs with the index in their payload), and twice restores the vector.
// permute(v) runs the routine on the vector of Real at v.
template <class Real, class Perm>
void pow2_check_bitrev(int m, size_t offset, Perm permute) {
  using Bits = std::conditional_t<sizeof(Real) == 4, uint32_t, uint64_t>;
  const Bits nan = sizeof(Real) == 4 ? Bits(0x7fc00000u) : Bits(0x7ff8000000000000u);
  const uint64_t n = uint64_t{1} << m;
  canary_buffer<Bits> v(2 * n, 16, offset);
  for (uint64_t i = 0; i < 2 * n; ++i) v.data()[i] = nan | static_cast<Bits>(i);
  Real* data = reinterpret_cast<Real*>(v.data());
  permute(data);
  uint64_t wrong = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const Bits from = rev_bits(static_cast<uint32_t>(i), m);
    if (v.data()[2 * i] != (nan | (2 * from)) || v.data()[2 * i + 1] != (nan | (2 * from + 1))) ++wrong;
  }
  EXPECT_EQ(wrong, 0u);
  permute(data);
  for (uint64_t i = 0; i < 2 * n; ++i)
    if (v.data()[i] != (nan | static_cast<Bits>(i))) ++wrong;
  EXPECT_EQ(wrong, 0u) << "twice";
  EXPECT_TRUE(v.guards_intact());
}

}  // namespace bvr_test
