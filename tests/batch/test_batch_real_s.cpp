// The batching loop of one-dimensional real single-precision transforms in
// every build the processor runs: through the real functions that commit
// binds, against a long-double DFT mapped into each packed layout, for
// interleaved, reversed and strided sequences, both directions and both
// placements, with every float outside the written positions checked bit for
// bit; and with a model function for the block, remainder and status rules,
// the zeroed row tails, and the sizes the wrapper refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "batch/fft_batch_real_s.h"
#include "batch_test_support.h"
#include "tests/road/road_support.h"
#include "tests/support/oracle.h"

namespace {

using batch_test::byte_array;
using bvr_test::cld;

bvr::fft_batch_real_s_fn* const wrapper_builds[5] = BVR_BUILD_TABLE(fft_batch_real_s);
using loop_fn = int32_t(float*, int32_t, float*, int32_t, bvr::dft_compute_fn, dft_descriptor_rec*, int32_t, int32_t,
                        int32_t, int32_t, float*, int32_t, void*);
loop_fn* const loop_builds[5] = BVR_BUILD_TABLE(fft_batch_real_loop_s);

constexpr int32_t kMaxCount = 79;

enum class layout { ccs, pack, perm, cce };
const char* name_of(layout f) {
  switch (f) {
    case layout::ccs: return "CCS";
    case layout::pack: return "PACK";
    case layout::perm: return "PERM";
    default: return "CCE";
  }
}
bool ccs_like(layout f) { return f == layout::ccs || f == layout::cce; }

// kMaxCount random real sequences of length n (float values) and their
// spectra in long double, made once per length.
struct signals {
  std::vector<std::vector<long double>> x;
  std::vector<std::vector<cld>> X;
};
const signals& signals_of(int32_t n) {
  static std::map<int32_t, signals> cache;
  signals& s = cache[n];
  if (!s.x.empty()) return s;
  for (int32_t t = 0; t < kMaxCount; ++t) {
    std::vector<long double> x = bvr_test::random_real(n, 700u + 31u * static_cast<unsigned>(n) + t);
    std::vector<cld> c(n);
    for (int32_t j = 0; j < n; ++j) c[j] = cld(x[j] = static_cast<float>(x[j]), 0);
    s.x.push_back(x);
    s.X.push_back(bvr_test::naive_dft(c, -1));
  }
  return s;
}

// The spectrum in the packed layout: CCS and CCE R0, I0, R1, I1, ... in n + 2
// floats (the last one 0 for odd n); PACK R0, R1, I1, ... with R(n/2) last
// for even n; PERM R0, R(n/2) for even n, then R1, I1, ...
std::vector<long double> packed(layout f, const std::vector<cld>& X, int32_t n) {
  std::vector<long double> p(ccs_like(f) ? n + 2 : n, 0.0L);
  if (ccs_like(f)) {
    for (int32_t k = 0; 2 * k < n + 1; ++k) p[2 * k] = X[k].real(), p[2 * k + 1] = X[k].imag();
    if (n % 2 == 1) p[n + 1] = 0;
    return p;
  }
  p[0] = X[0].real();
  const int32_t first = f == layout::perm && n % 2 == 0 ? 2 : 1;
  for (int32_t k = 1; 2 * k < n; ++k) p[first + 2 * (k - 1)] = X[k].real(), p[first + 2 * (k - 1) + 1] = X[k].imag();
  if (n % 2 == 0) p[f == layout::perm ? 1 : n - 1] = X[n / 2].real();
  return p;
}

// A committed real single descriptor of length n in one layout and
// placement. CCE is committed with complex storage (which selects it) and
// then marked real storage, so that only the format itself asks for n + 2
// floats per sequence.
struct real_descriptor {
  road_test::descriptor d;
  layout f;
  real_descriptor(int32_t n, layout f_, bool in_place) : d(DFTI_SINGLE, DFTI_REAL, {n}), f(f_) {
    EXPECT_EQ(d.status, 0);
    switch (f) {
      case layout::ccs: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_CCS_FORMAT), 0); break;
      case layout::pack: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_PACK_FORMAT), 0); break;
      case layout::perm: EXPECT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_PERM_FORMAT), 0); break;
      case layout::cce: EXPECT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0); break;
    }
    if (!in_place) {
      EXPECT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
    }
    EXPECT_EQ(d.commit(), 0);
    if (f == layout::cce) {
      EXPECT_EQ(d.r0().packed_format, DFTI_CCE_FORMAT);
      d.r0().conjugate_even_storage = DFTI_COMPLEX_REAL;
    }
  }
  ~real_descriptor() {
    if (f == layout::cce) d.r0().conjugate_even_storage = DFTI_COMPLEX_COMPLEX;
  }
};

// One side of a call: element j of sequence t at float t·distance + j·stride
// from base(), for j below the side's length.
struct side : batch_test::strided_floats {
  side(int32_t stride, int32_t distance, int32_t count, int32_t len, unsigned seed)
      : strided_floats(count, distance, len, stride, seed, 4) {}
};

struct arrangement {
  const char* name;
  int32_t in_stride, in_distance, out_stride, out_distance;
};
// Interleaved (distance 1: the blocked path), forward and reversed, and
// strided with distances (one sequence at a time), with positive and
// negative strides; `span` is n + 2, the most floats a sequence moves.
std::vector<arrangement> arrangements(int32_t count, int32_t span) {
  return {{"interleaved", count, 1, count, 1},
          {"interleaved reversed", -count, 1, count, 1},
          {"strided 3", 3, 3 * span + 1, 3, 3 * span + 2},
          {"strided -2", -2, 2 * span, -2, 2 * span + 1}};
}

#ifdef BVR_BATCH_REAL_S_QUICK
constexpr int32_t kCounts[] = {9, 21, 79};
#else
constexpr int32_t kCounts[] = {3, 9, 21, 64, 79};
#endif

TEST(BatchRealS, TransformsEverySequenceInEveryLayout) {
  for (const int32_t n : {10, 31, 64}) {
    const signals& sig = signals_of(n);
    for (const layout f : {layout::ccs, layout::pack, layout::perm, layout::cce}) {
      for (const bool in_place : {false, true}) {
        real_descriptor rd(n, f, in_place);
        dft_descriptor_rec& rec = rd.d.r0();
        const int32_t len = ccs_like(f) ? n + 2 : n;
        for (int level = 0; level <= batch_test::top_level(); ++level) {
          for (const int32_t count : kCounts) {
            for (const arrangement& ar : arrangements(count, n + 2)) {
              for (const bool forward : {true, false}) {
                SCOPED_TRACE("build " + std::to_string(level) + " n " + std::to_string(n) + " " + name_of(f) +
                             (in_place ? " in place" : " out of place") + " count " + std::to_string(count) + " " +
                             ar.name + (forward ? " forward" : " backward"));
                const int32_t n_in = in_place || !forward ? len : n;
                const int32_t n_out = in_place || forward ? len : n;
                rec.input_stride = ar.in_stride;
                rec.input_distance = ar.in_distance;
                rec.output_stride = ar.out_stride;
                rec.output_distance = ar.out_distance;
                side in(ar.in_stride, ar.in_distance, count, n + 2, 41);
                side out_store(ar.out_stride, ar.out_distance, count, n + 2, 42);
                side& out = in_place ? in : out_store;
                for (int32_t t = 0; t < count; ++t) {
                  const std::vector<long double> src = forward ? sig.x[t] : packed(f, sig.X[t], n);
                  for (int32_t j = 0; j < n_in && j < static_cast<int32_t>(src.size()); ++j) {
                    in.at(t, j) = static_cast<float>(src[j]);
                  }
                }
                const std::vector<unsigned char> out_before = out.store.raw();
                const std::vector<unsigned char> decoy_before = out_store.store.raw();
                const bvr::dft_compute_fn fn = forward ? rec.transform_forward_s : rec.transform_backward_s;
                ASSERT_EQ(wrapper_builds[level](&rec, in.base(), out_store.base(), fn, forward ? 0 : 1, count,
                                                rec.workspace),
                          0);
                if (in_place) {
                  EXPECT_TRUE(out_store.store.raw() == decoy_before) << "in place wrote the output";
                }

                // Checked values, and the bytes every written position is
                // allowed to hold; the rest of the store keeps its bits.
                std::vector<unsigned char> expect = out_before;
                long double worst = 0;
                for (int32_t t = 0; t < count; ++t) {
                  std::vector<long double> want;
                  if (forward) {
                    want = packed(f, sig.X[t], n);
                  } else {
                    for (int32_t j = 0; j < n; ++j) want.push_back(sig.x[t][j] * n);
                  }
                  // Positions with a defined value: all of a forward result but
                  // the unwritten last float of odd-length CCS; the n reals of
                  // a backward one.
                  int32_t checked = forward ? n_out : n;
                  if (forward && ccs_like(f) && n % 2 == 1) {
                    checked = n + 1;
                    // Compared as bits: a float load on the x87 unit would
                    // quieten a signalling NaN.
                    uint32_t last = 0, before = 0;
                    std::memcpy(&last, &out.at(t, n + 1), 4);
                    std::memcpy(&before, &out_before[out.byte_of(t, n + 1)], 4);
                    if (in_place) {
                      EXPECT_EQ(last, before) << "sequence " << t << ": the unwritten float changed";
                    } else {
                      EXPECT_EQ(last, 0u) << "sequence " << t << ": the unwritten float is not zeroed";
                    }
                  }
                  long double num = 0, den = 0;
                  for (int32_t j = 0; j < checked; ++j) {
                    const long double d = static_cast<long double>(out.at(t, j)) - want[j];
                    num += d * d;
                    den += want[j] * want[j];
                  }
                  worst = std::max(worst, std::sqrt(num / den));
                  for (int32_t j = 0; j < n_out; ++j) std::memcpy(&expect[out.byte_of(t, j)], &out.at(t, j), 4);
                }
                EXPECT_LE(worst, bvr_test::accuracy_bound<float>(n))
                    << "worst sequence error " << static_cast<double>(worst);
                EXPECT_TRUE(out.store.raw() == expect) << "a float outside the written sequences changed";
              }
            }
          }
        }
      }
    }
  }
}

// ---- Control flow, with a model function ----

// Writes float 100·call + j + 1 into the first n + 1 floats of its row
// (leaving the last of n + 2 unwritten, as an odd-length CCS transform does)
// and fails at one call.
struct model_state {
  int32_t calls = 0, fail_at = -1, n = 0;
} g_model;
int32_t model_fn(void* in, void* out, dft_descriptor_rec*, void*) {
  const int32_t call = ++g_model.calls;
  if (in != out) return DFTI_BVR_INTERNAL_ERROR;
  if (call == g_model.fail_at) return DFTI_BVR_INTERNAL_ERROR;
  float* row = static_cast<float*>(out);
  for (int32_t j = 0; j <= g_model.n; ++j) row[j] = static_cast<float>(100 * call + j + 1);
  return DFTI_NO_ERROR;
}

// Forward CCS out of place, n = 10: 10 floats in and 12 out per sequence.
// A failing call in a full block ends the loop at once with its status and
// the block unscattered; failures in the remainder, in the last single
// sequence and on the one-at-a-time path are reported (the first one) after
// every sequence went back. Row tails come out as zeros from a buffer full
// of stale bits.
TEST(BatchRealS, BlocksRemaindersStatusesAndZeroedTails) {
  struct loop_case {
    int32_t count, in_distance, out_distance, fail_at;
    int32_t status, calls, scattered;  // scattered: sequences 0 .. scattered-1
  };
  const int32_t n = 10, stride = 16;
  const loop_case cases[] = {
      {21, 1, 1, -1, 0, 21, 21}, {9, 1, 1, 8, 7, 8, 0},    {9, 1, 1, 3, 7, 3, 0},    {21, 1, 1, 12, 7, 12, 8},
      {21, 1, 1, 21, 7, 21, 21}, {21, 1, 1, 17, 7, 21, 21}, {9, 1, 1, 9, 7, 9, 9},   {5, 2, 3, 2, 7, 5, 5},
      {5, 2, 3, -1, 0, 5, 5},    {3, 1, 1, -1, 0, 3, 3},
  };
  dft_descriptor_rec rec{};
  rec.dim_length = n;
  rec.placement = DFTI_NOT_INPLACE;
  rec.packed_format = DFTI_CCS_FORMAT;
  rec.conjugate_even_storage = DFTI_COMPLEX_REAL;
  for (int level = 0; level <= batch_test::top_level(); ++level) {
    for (const loop_case& c : cases) {
      SCOPED_TRACE("build " + std::to_string(level) + " count " + std::to_string(c.count) + " distances " +
                   std::to_string(c.in_distance) + "/" + std::to_string(c.out_distance) + " fail at " +
                   std::to_string(c.fail_at));
      side in(stride, c.in_distance, c.count, n + 2, 51);
      side out(-stride, c.out_distance, c.count, n + 2, 52);
      const std::vector<unsigned char> in_before = in.store.raw();
      std::vector<unsigned char> want = out.store.raw();
      byte_array stale(8 * (n + 2) + 16, 4, 0, 53);
      g_model = {0, c.fail_at, n};
      const int32_t status = loop_builds[level](in.base(), stride, out.base(), -stride, &model_fn, &rec, c.count,
                                                c.in_distance, c.out_distance, 0,
                                                reinterpret_cast<float*>(stale.elem(0)), 3, nullptr);
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(g_model.calls, c.calls);
      EXPECT_TRUE(in.store.raw() == in_before) << "the input changed";
      for (int32_t t = 0; t < c.scattered; ++t) {
        const int32_t call = t + 1;
        for (int32_t j = 0; j < n + 2; ++j) {
          const float v = j <= n && call != c.fail_at ? static_cast<float>(100 * call + j + 1) : 0.0f;
          if (call == c.fail_at && j < n) continue;  // a failed row goes back as gathered
          std::memcpy(&want[out.byte_of(t, j)], &v, 4);
        }
      }
      if (c.fail_at > 0 && c.fail_at <= c.scattered) {
        // The failed call left the gathered input in its row.
        for (int32_t j = 0; j < n; ++j) {
          std::memcpy(&want[out.byte_of(c.fail_at - 1, j)], &in.at(c.fail_at - 1, j), 4);
        }
      }
      EXPECT_TRUE(out.store.raw() == want) << "output differs";
    }
  }
}

// The wrapper: no call at all for count 0 or below, and status 1 without a
// call when its buffer's size does not fit 32 bits.
TEST(BatchRealS, WrapperRefusesNothingToDoAndOversizedBuffers) {
  struct wrapper_case {
    int32_t n, count, status;
  };
  const wrapper_case cases[] = {{10, 0, 0}, {10, -3, 0}, {300000000, 8, DFTI_MEMORY_ERROR},
                                {600000000, 1, DFTI_MEMORY_ERROR}, {10, 9, 0}};
  for (int level = 0; level <= batch_test::top_level(); ++level) {
    for (const wrapper_case& c : cases) {
      SCOPED_TRACE("build " + std::to_string(level) + " n " + std::to_string(c.n) + " count " + std::to_string(c.count));
      dft_descriptor_rec rec{};
      rec.dim_length = c.n;
      rec.placement = DFTI_NOT_INPLACE;
      rec.packed_format = DFTI_PACK_FORMAT;
      rec.input_stride = rec.output_stride = 16;
      rec.input_distance = rec.output_distance = 1;
      const int32_t moved = c.count > 0 && c.n == 10 ? c.count : 1;
      side in(16, 1, moved, 10, 61);
      side out(16, 1, moved, 10, 62);
      const std::vector<unsigned char> in_before = in.store.raw();
      const std::vector<unsigned char> out_before = out.store.raw();
      g_model = {0, -1, 9};
      EXPECT_EQ(wrapper_builds[level](&rec, in.base(), out.base(), &model_fn, 0, c.count, nullptr), c.status);
      const bool runs = c.status == 0 && c.count > 0;
      EXPECT_EQ(g_model.calls, runs ? c.count : 0);
      EXPECT_TRUE(in.store.raw() == in_before);
      if (!runs) {
        EXPECT_TRUE(out.store.raw() == out_before) << "output written";
      }
    }
  }
}

}  // namespace
