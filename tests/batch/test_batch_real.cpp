// Batching of real double-precision transforms and the column pass of
// two-dimensional real transforms: the kernels of every build against a model
// of their moves, the loops and wrappers around the bound one-dimensional real
// functions against the long-double reference mapped into each packed layout
// (canaries in every gap), their status rules with a scripted transform, and
// the column pass around a bound complex transform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "batch/fft_batch.h"
#include "batch/fft_batch_real.h"
#include "batch/fft_gather.h"
#include "batch_test_support.h"
#include "tests/road/road_support.h"
#include "tests/support/oracle.h"
#include "tests/support/packed_layout.h"

namespace {

using batch_test::byte_array;
using bvr_test::cld;
using road_test::descriptor;

#ifdef BVR_BATCH_REAL_QUICK
constexpr bool quick = true;
#else
constexpr bool quick = false;
#endif

constexpr int32_t scratch_align[5] = {bvr::gen::build_traits::scratch_align, bvr::sse::build_traits::scratch_align,
                                      bvr::sse2::build_traits::scratch_align, bvr::sse3::build_traits::scratch_align,
                                      bvr::ssse3::build_traits::scratch_align};

// ---- Kernels ----

// One kernel of one width and every build, seen through a common shape:
// (user, stride, n, buffer); the real kernels get the spacing bound in.
struct kernel_under_test {
  std::string name;
  int width;
  std::size_t value_bytes;  // 8 for a real value, 16 for a complex column value
  std::function<void(int level, const void*, const int32_t*, const int32_t*, int32_t, void*)> gather;
  std::function<void(int level, void*, const int32_t*, const int32_t*, int32_t, const void*)> scatter;
};

std::vector<kernel_under_test> kernels() {
  using gd = bvr::fft_gather_d_fn;
  using sd = bvr::fft_scatter_d_fn;
  using gz = bvr::fft_gather_z_fn;
  using sz = bvr::fft_scatter_z_fn;
  std::vector<kernel_under_test> all;
  auto real = [&](int k, std::vector<gd*> g, std::vector<sd*> s) {
    all.push_back({"d" + std::to_string(k), k, 8,
                   [g](int l, const void* u, const int32_t* st, const int32_t* n, int32_t sp, void* b) {
                     g[l](static_cast<const double*>(u), st, n, sp, static_cast<double*>(b));
                   },
                   [s](int l, void* u, const int32_t* st, const int32_t* n, int32_t sp, const void* b) {
                     s[l](static_cast<double*>(u), st, n, sp, static_cast<const double*>(b));
                   }});
  };
  auto cols = [&](int k, std::vector<gz*> g, std::vector<sz*> s) {
    all.push_back({"cols" + std::to_string(k), k, 16,
                   [g](int l, const void* u, const int32_t* st, const int32_t* n, int32_t, void* b) {
                     g[l](static_cast<const double*>(u), st, n, static_cast<double*>(b));
                   },
                   [s](int l, void* u, const int32_t* st, const int32_t* n, int32_t, const void* b) {
                     s[l](static_cast<double*>(u), st, n, static_cast<const double*>(b));
                   }});
  };
#define BVR_REAL_K(K) real(K, BVR_BUILD_TABLE(fft_gather##K##_d), BVR_BUILD_TABLE(fft_scatter##K##_d));
#define BVR_COLS_K(K) cols(K, BVR_BUILD_TABLE(fft_gather##K##_cols_d), BVR_BUILD_TABLE(fft_scatter##K##_cols_d));
  BVR_REAL_K(2) BVR_REAL_K(3) BVR_REAL_K(4) BVR_REAL_K(5) BVR_REAL_K(6) BVR_REAL_K(7) BVR_REAL_K(8)
  BVR_COLS_K(1) BVR_COLS_K(2) BVR_COLS_K(3) BVR_COLS_K(4) BVR_COLS_K(5) BVR_COLS_K(6) BVR_COLS_K(7) BVR_COLS_K(8)
#undef BVR_REAL_K
#undef BVR_COLS_K
  return all;
}

// Real kernels: user double t + j·s, buffer double t·spacing + j. Column
// kernels: user doubles j·s + 2t and + 1, buffer complex value t·N + j.
// Gather then scatter leaves the user array as it was; a scatter from a
// fresh buffer writes exactly the named positions; nothing else changes on
// either side, bit for bit (signalling NaN patterns included).
TEST(BatchRealKernels, GatherAndScatterMoveExactlyTheBlock) {
  for (const kernel_under_test& k : kernels()) {
    const bool col = k.value_bytes == 16;
    // Strides in doubles: rows of the block apart, with gaps, reversed, and 0.
    const int32_t row = col ? 2 * k.width : k.width;
    const int32_t strides[] = {row, row + 3, -(row + 1), 0};
    for (int level = 0; level <= batch_test::top_level(); ++level) {
      for (const int32_t n : {-1, 0, 1, 2, 3, 4, 5, 9}) {
        for (const int32_t s : strides) {
          const int32_t spacing = n + (col ? 0 : 3);  // real slots with a gap between them
          SCOPED_TRACE(k.name + " build " + std::to_string(level) + " N " + std::to_string(n) + " stride " +
                       std::to_string(s));
          const int64_t rows = n > 0 ? n : 1;
          const int64_t abs_s = s < 0 ? -s : s;
          const int64_t origin = s < 0 ? (rows - 1) * abs_s : 0;  // element 0 of row 0, in doubles
          byte_array user((rows - 1) * abs_s + row, 8, 0, 3);
          const int64_t buf_values = col ? k.width * rows : (k.width - 1) * (rows + 3) + rows;
          byte_array buf(buf_values, k.value_bytes, 8, 4);
          // Byte offsets of value (t, j) on both sides.
          auto user_at = [&](int64_t t, int64_t j) {
            return user.elem(origin + j * s + (col ? 2 * t : t)) - user.raw().data();
          };
          auto buf_at = [&](int64_t t, int64_t j) {
            return buf.elem(col ? t * n + j : t * spacing + j) - buf.raw().data();
          };
          const std::vector<unsigned char> user_before = user.raw();
          std::vector<unsigned char> want = buf.raw();
          for (int64_t t = 0; t < k.width; ++t)
            for (int64_t j = 0; j < n; ++j)
              std::memcpy(want.data() + buf_at(t, j), user.raw().data() + user_at(t, j), k.value_bytes);
          k.gather(level, user.elem(origin), &s, &n, spacing, buf.elem(0));
          EXPECT_TRUE(user.raw() == user_before) << "gather wrote the user array";
          EXPECT_TRUE(buf.raw() == want) << "gather differs from the model";
          k.scatter(level, user.elem(origin), &s, &n, spacing, buf.elem(0));
          EXPECT_TRUE(user.raw() == user_before) << "gather then scatter changed the user array";

          if (s == 0 && n > 1) continue;  // positions coincide
          byte_array src(buf_values, k.value_bytes, 0, 5);
          std::vector<unsigned char> want_user = user.raw();
          auto src_at = [&](int64_t t, int64_t j) {
            return src.elem(col ? t * n + j : t * spacing + j) - src.raw().data();
          };
          for (int64_t t = 0; t < k.width; ++t)
            for (int64_t j = 0; j < n; ++j)
              std::memcpy(want_user.data() + user_at(t, j), src.raw().data() + src_at(t, j), k.value_bytes);
          const std::vector<unsigned char> src_before = src.raw();
          k.scatter(level, user.elem(origin), &s, &n, spacing, src.elem(0));
          EXPECT_TRUE(src.raw() == src_before) << "scatter wrote its buffer";
          EXPECT_TRUE(user.raw() == want_user) << "scatter differs from the model";
        }
      }
    }
  }
}

// ---- The loops around the bound real transforms ----

using bvr_test::complex_pairs;
using bvr_test::layout;
using bvr_test::name_of;
using bvr_test::packed;

// Sequence t of length n: random reals (float values) and their spectrum.
struct real_case {
  std::vector<long double> x;
  std::vector<cld> X;
};
const real_case& sequence(int32_t n, int32_t t) {
  static std::map<std::pair<int32_t, int32_t>, real_case> cache;
  real_case& c = cache[{n, t}];
  if (c.x.empty()) {
    c.x = bvr_test::random_real(static_cast<std::size_t>(n), 900u + static_cast<unsigned>(n * 131 + t));
    std::vector<cld> z(static_cast<std::size_t>(n));
    for (int32_t j = 0; j < n; ++j) z[j] = cld(c.x[j] = static_cast<float>(c.x[j]), 0);
    c.X = bvr_test::reference_dft(z, -1);
  }
  return c;
}

// Where the sequences lie: element j of sequence t at origin + t·distance +
// j·stride, for `span` = N + 2 elements per sequence on either side.
struct arrangement {
  const char* name;
  std::function<int32_t(int32_t count)> stride;
  std::function<int32_t(int32_t span)> distance;
};
const arrangement arrangements[] = {
    {"apart", [](int32_t) { return 1; }, [](int32_t span) { return span + 3; }},
    {"interleaved", [](int32_t count) { return count; }, [](int32_t) { return 1; }},
    {"interleaved reversed", [](int32_t count) { return -count; }, [](int32_t) { return 1; }},
    {"stride 3", [](int32_t) { return 3; }, [](int32_t span) { return 3 * span + 2; }},
    {"stride -2", [](int32_t) { return -2; }, [](int32_t span) { return 2 * span + 1; }},
};

struct geometry {
  int32_t stride, distance;
  int64_t origin, size;
  int64_t at(int32_t t, int32_t j) const { return origin + int64_t{t} * distance + int64_t{j} * stride; }
};
geometry place(const arrangement& a, int32_t count, int32_t span) {
  geometry g{a.stride(count), a.distance(span), 0, 0};
  const int64_t reach = int64_t{span - 1} * (g.stride < 0 ? -g.stride : g.stride);
  g.origin = g.stride < 0 ? reach : 0;
  g.size = reach + int64_t{count - 1} * g.distance + 1;
  return g;
}

// A canary that no result equals (a signalling NaN pattern, compared as bits).
double canary() {
  const uint64_t bits = 0x7ff4000000c0ffeeull;
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}
bool same_bits(double a, double b) { return std::memcmp(&a, &b, 8) == 0; }

struct request {
  int32_t n;
  layout format;
  bool backward, in_place;
};

// A committed one-dimensional real double descriptor of the request.
void configure(descriptor& d, const request& q) {
  ASSERT_EQ(d.status, 0);
  if (q.format == layout::cce) {
    ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
  } else {
    const int32_t pf[] = {DFTI_CCS_FORMAT, DFTI_PACK_FORMAT, DFTI_PERM_FORMAT};
    ASSERT_EQ(d.set_int(DFTI_PACKED_FORMAT, pf[static_cast<int>(q.format)]), 0);
  }
  if (!q.in_place) {
    ASSERT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
  }
  ASSERT_EQ(d.commit(), 0);
}

// Runs `call` (which transforms `count` sequences of the arrays) and checks
// every sequence against the reference mapped into the layout, the places a
// layout leaves open (0 after a forward CCS/CCE transform out of place, the
// caller's value in place), and the canaries of every other position.
void check_batch(const request& q, int32_t count, const arrangement& arr,
                 const std::function<int32_t(double* in, const geometry& gi, double* out, const geometry& go)>& call) {
  const int32_t n = q.n, span = n + 2;
  const bool wide = complex_pairs(q.format);
  const int32_t g_len = wide && (q.in_place || q.backward) ? span : n;
  const int32_t f_len = wide && (q.in_place || !q.backward) ? span : n;
  const geometry gi = place(arr, count, span), go = place(arr, count, span);
  std::vector<double> in(static_cast<std::size_t>(gi.size), canary());
  std::vector<double> out(static_cast<std::size_t>(go.size), canary());
  for (int32_t t = 0; t < count; ++t) {
    const real_case& c = sequence(n, t);
    const std::vector<long double> src = q.backward ? packed(q.format, c.X) : c.x;
    for (int32_t j = 0; j < g_len; ++j)
      in[gi.at(t, j)] = j < static_cast<int32_t>(src.size()) ? static_cast<double>(src[j]) : 1e300;
  }
  const std::vector<double> in_before = in;
  ASSERT_EQ(call(in.data(), gi, q.in_place ? in.data() : out.data(), go), 0);
  const std::vector<double>& res = q.in_place ? in : out;
  const geometry& gr = q.in_place ? gi : go;

  std::vector<bool> named(res.size(), false);
  long double num = 0, den = 0;
  for (int32_t t = 0; t < count; ++t) {
    const real_case& c = sequence(n, t);
    std::vector<long double> want;
    if (q.backward) {
      for (const long double v : c.x) want.push_back(v * n);
    } else {
      want = packed(q.format, c.X);
    }
    for (int32_t j = 0; j < f_len; ++j) {
      const int64_t p = gr.at(t, j);
      named[p] = true;
      if (j < static_cast<int32_t>(want.size()) && (!q.backward || j < n)) {
        const long double d = static_cast<long double>(res[p]) - want[j];
        num += d * d;
        den += want[j] * want[j];
      } else if (!q.backward) {
        // Past the spectrum: in place the caller's value, out of place 0.
        const double open = q.in_place ? in_before[p] : 0.0;
        EXPECT_TRUE(same_bits(res[p], open)) << "sequence " << t << " place " << j << " holds " << res[p];
      }
    }
  }
  const long double err = std::sqrt(num / den);
  EXPECT_LE(err, bvr_test::accuracy_bound<double>(static_cast<std::size_t>(n), 8.0L)) << "relative RMS error";
  for (std::size_t p = 0; p < res.size(); ++p)
    if (!named[p] && !same_bits(res[p], q.in_place ? in_before[p] : canary())) {
      ADD_FAILURE() << "position " << p << " outside every sequence changed";
      break;
    }
  if (!q.in_place) {
    EXPECT_TRUE(std::memcmp(in.data(), in_before.data(), in.size() * 8) == 0) << "input changed";
  }
}

std::vector<request> requests() {
  std::vector<request> all;
  const std::vector<int32_t> lengths = quick ? std::vector<int32_t>{10, 37} : std::vector<int32_t>{10, 37, 64};
  for (const int32_t n : lengths)
    for (const layout f : {layout::ccs, layout::pack, layout::perm, layout::cce})
      for (const bool backward : {false, true})
        for (const bool in_place : {false, true}) {
          // Conjugate-even data in complex layout reaches the loop out of place only.
          if (f == layout::cce && in_place) continue;
          all.push_back({n, f, backward, in_place});
        }
  return all;
}

const std::vector<int32_t> counts = quick ? std::vector<int32_t>{3, 9, 21} : std::vector<int32_t>{3, 9, 21, 64, 79};

// The loop of every build in its caller's buffer (filled with a value no
// transform produces), and the wrapper of every build with the arrangement in
// a copy of record 0.
TEST(BatchRealLoop, EveryLayoutAndArrangementMatchesTheReference) {
  for (const request& q : requests()) {
    descriptor d(DFTI_DOUBLE, DFTI_REAL, {q.n});
    configure(d, q);
    if (HasFatalFailure()) return;
    const bvr::dft_compute_fn fn = q.backward ? d.r0().transform_backward_d : d.r0().transform_forward_d;
    bvr::fft_batch_real_loop_d_fn* const loops[5] = BVR_BUILD_TABLE(fft_batch_real_loop_d);
    bvr::fft_batch_real_d_fn* const wrappers[5] = BVR_BUILD_TABLE(fft_batch_real_d);
    for (int level = 0; level <= batch_test::top_level(); ++level) {
      for (const int32_t count : counts) {
        for (const arrangement& arr : arrangements) {
          const std::string what = std::string("n ") + std::to_string(q.n) + " " + name_of(q.format) +
                                   (q.backward ? " backward" : " forward") + (q.in_place ? " in place" : " apart") +
                                   " build " + std::to_string(level) + " count " + std::to_string(count) + " " +
                                   arr.name;
          SCOPED_TRACE(what);
          const int32_t shift = bvr::fft_batch_exponent_z(count, q.n);
          check_batch(q, count, arr, [&](double* in, const geometry& gi, double* out, const geometry& go) {
            std::vector<double> buf(static_cast<std::size_t>(q.n + 2) * 8, 777.0);
            return loops[level](in + gi.origin, gi.stride, out + go.origin, go.stride, fn, &d.r0(), count,
                                gi.distance, go.distance, q.backward ? 1 : 0, buf.data(), shift, nullptr);
          });
          check_batch(q, count, arr, [&](double* in, const geometry& gi, double* out, const geometry& go) {
            dft_descriptor_rec rec = d.r0();
            rec.input_stride = gi.stride;
            rec.input_distance = gi.distance;
            rec.output_stride = go.stride;
            rec.output_distance = go.distance;
            return wrappers[level](&rec, in + gi.origin, out + go.origin, fn, q.backward ? 1 : 0, count, nullptr);
          });
        }
      }
    }
  }
}

// ---- Status rules and block choice, with a scripted transform ----

// The scripted transform: adds 1 to the first N points of its slot (one
// double each, two for a complex transform), records the slot's address, and
// returns the status scripted for its call.
struct script {
  std::map<int32_t, int32_t> status_of_call;
  std::vector<uintptr_t> slots;
  int32_t doubles_per_point = 1;
};
script* current = nullptr;
int32_t scripted(void* in, void* out, dft_descriptor_rec* record, void*) {
  EXPECT_EQ(in, out);
  auto* v = static_cast<double*>(out);
  for (int32_t j = 0; j < record->dim_length * current->doubles_per_point; ++j) v[j] += 1.0;
  const int32_t call = static_cast<int32_t>(current->slots.size());
  current->slots.push_back(reinterpret_cast<uintptr_t>(out));
  const auto it = current->status_of_call.find(call);
  return it == current->status_of_call.end() ? 0 : it->second;
}

dft_descriptor_rec pack_record(int32_t n) {
  dft_descriptor_rec rec{};
  rec.dim_length = n;
  rec.packed_format = DFTI_PACK_FORMAT;
  rec.placement = DFTI_NOT_INPLACE;
  return rec;
}

// Which sequences come back transformed, and the status, for failures in
// full blocks (the first failing call ends the call, its block unwritten), in
// the leftover group and on the lone last sequence (written whatever the
// status) and on the one-at-a-time path (every sequence written; the first
// failure reported).
TEST(BatchRealLoop, StatusRules) {
  struct status_case {
    const char* name;
    int32_t count, shift, distance;
    std::map<int32_t, int32_t> fails;
    int32_t want_status, want_calls, written;  // sequences 0 .. written-1 come back
  };
  const status_case cases[] = {
      {"no failure", 11, 2, 1, {}, 0, 11, 11},
      {"second slot of the first block", 8, 2, 1, {{1, 7}}, 7, 2, 0},
      {"last slot of the second block", 11, 2, 1, {{7, 5}}, 5, 8, 4},
      {"two failures in the leftover group", 11, 2, 1, {{9, 6}, {10, 9}}, 6, 11, 11},
      {"lone last sequence", 9, 2, 1, {{8, 3}}, 3, 9, 9},
      {"blocks of eight", 19, 3, 1, {{12, 4}}, 4, 13, 8},
      {"one at a time", 5, 2, 12, {{1, 7}, {3, 8}}, 7, 5, 5},
  };
  const int32_t n = 9;
  bvr::fft_batch_real_loop_d_fn* const loops[5] = BVR_BUILD_TABLE(fft_batch_real_loop_d);
  for (int level = 0; level <= batch_test::top_level(); ++level) {
    for (const status_case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " build " + std::to_string(level));
      dft_descriptor_rec rec = pack_record(n);
      const int32_t stride = c.distance == 1 ? c.count : 1;
      const std::size_t size = static_cast<std::size_t>(c.distance == 1 ? c.count * n : c.count * c.distance);
      std::vector<double> in(size), out(size, -1.0);
      for (std::size_t i = 0; i < size; ++i) in[i] = static_cast<double>(i);
      std::vector<double> buf(static_cast<std::size_t>(n + 2) * 8);
      script s{c.fails, {}};
      current = &s;
      EXPECT_EQ(loops[level](in.data(), stride, out.data(), stride, scripted, &rec, c.count, c.distance, c.distance, 0,
                             buf.data(), c.shift, nullptr),
                c.want_status);
      EXPECT_EQ(static_cast<int32_t>(s.slots.size()), c.want_calls);
      for (int32_t t = 0; t < c.count; ++t)
        for (int32_t j = 0; j < n; ++j) {
          const std::size_t p = static_cast<std::size_t>(c.distance == 1 ? t + j * stride : t * c.distance + j);
          ASSERT_EQ(out[p], t < c.written ? in[p] + 1.0 : -1.0) << "sequence " << t << " element " << j;
        }
    }
  }
  current = nullptr;
}

// The wrappers: the block width from the count and N (seen as the number of
// distinct slots), slot 0 aligned for the build, nothing done for a count
// below 0, a size that does not fit refused with status 1.
TEST(BatchRealWrapper, BlocksBufferAndLimits) {
  struct width_case {
    int32_t count, n, slots;
  };
  const width_case cases[] = {{16384, 32, 4}, {16385, 32, 8}, {5, 33, 5}, {3, 10, 3}, {1, 10, 1}, {0, 10, 0}, {-1, 10, 0}};
  bvr::fft_batch_real_d_fn* const wrappers[5] = BVR_BUILD_TABLE(fft_batch_real_d);
  for (int level = 0; level <= batch_test::top_level(); ++level) {
    for (const width_case& c : cases) {
      SCOPED_TRACE("build " + std::to_string(level) + " count " + std::to_string(c.count) + " n " +
                   std::to_string(c.n));
      dft_descriptor_rec rec = pack_record(c.n);
      rec.input_stride = rec.output_stride = c.count > 0 ? c.count : 1;
      rec.input_distance = rec.output_distance = 1;
      const std::size_t size = static_cast<std::size_t>(c.count > 0 ? c.count : 1) * c.n;
      std::vector<double> in(size, 2.0), out(size, 0.0);
      script s{{}, {}};
      current = &s;
      EXPECT_EQ(wrappers[level](&rec, in.data(), out.data(), scripted, 0, c.count, nullptr), 0);
      const std::set<uintptr_t> slots(s.slots.begin(), s.slots.end());
      EXPECT_EQ(static_cast<int32_t>(slots.size()), c.slots);
      EXPECT_EQ(static_cast<int32_t>(s.slots.size()), c.count > 0 ? c.count : 0);
      if (!slots.empty()) {
        EXPECT_EQ(*slots.begin() % static_cast<uintptr_t>(scratch_align[level]), 0u);
        EXPECT_EQ(out.back(), 3.0);
      }
    }
    // (N + 2)·B·8 + 1024 bytes beyond the 32-bit range, and N + 2 itself.
    for (const int32_t n : {int32_t{300000000}, std::numeric_limits<int32_t>::max() - 1}) {
      dft_descriptor_rec rec = pack_record(n);
      script s{{}, {}};
      current = &s;
      double one = 0;
      EXPECT_EQ(wrappers[level](&rec, &one, &one, scripted, 0, 8, nullptr), DFTI_MEMORY_ERROR) << "n " << n;
      EXPECT_TRUE(s.slots.empty());
    }
  }
  current = nullptr;
}

// ---- Column pass ----

// Rows of N0 packed reals, N1 rows; the complex columns (bins 1 .. (N0-1)/2)
// go through the complex transform of record 1, every other position stays
// as it was. Forward in place with a = b, backward from one array to another
// (b = 1 for CCS of odd N0); element strides 1 (blocks of eight columns) and
// 2 (one column at a time); row strides with gaps, and reversed.
TEST(BatchColumnPass, ComplexColumnsMatchTheReference) {
  struct shape {
    int32_t n0, n1;
  };
  const shape shapes[] = {{8, 6}, {7, 5}, {8, 5}, {7, 6}, {19, 4}, {34, 3}, {4, 2}, {2, 5}};
  bvr::fft_cols_2d_d_fn* const passes[5] = BVR_BUILD_TABLE(fft_cols_2d_d);
  for (const shape& sh : shapes) {
    descriptor cd(DFTI_DOUBLE, DFTI_COMPLEX, {sh.n1});
    ASSERT_EQ(cd.status, 0);
    ASSERT_EQ(cd.commit(), 0);
    dft_descriptor_rec r0{};
    r0.dim_length = sh.n0;
    r0.next = &cd.r0();
    const int32_t m = (sh.n0 - 1) / 2;
    for (const layout f : {layout::ccs, layout::pack, layout::perm}) {
      const int32_t a = f == layout::ccs ? 2 : f == layout::pack ? 1 : (sh.n0 % 2 == 0 ? 2 : 1);
      for (const bool backward : {false, true}) {
        const int32_t b = backward && f == layout::ccs && sh.n0 % 2 == 1 ? 1 : a;
        const bvr::dft_compute_fn fn = backward ? cd.r0().transform_backward_z : cd.r0().transform_forward_z;
        for (const int32_t e_in : {1, 2})
          for (const int32_t e_out : {1, 2})
            for (const int32_t row_sign : {1, -1}) {
              if (!backward && e_in != e_out) continue;  // in place: one set of strides
              for (int level = 0; level <= batch_test::top_level(); ++level) {
                SCOPED_TRACE("N0 " + std::to_string(sh.n0) + " N1 " + std::to_string(sh.n1) + " " + name_of(f) +
                             (backward ? " backward" : " forward") + " element strides " + std::to_string(e_in) +
                             "/" + std::to_string(e_out) + " row sign " + std::to_string(row_sign) + " build " +
                             std::to_string(level));
                const int32_t width = sh.n0 + 2;  // a CCS row
                const int32_t s_in = row_sign * (width * e_in + 3), s_out = row_sign * (width * e_out + 5);
                auto size_of = [&](int32_t s) { return static_cast<std::size_t>((sh.n1 - 1) * std::abs(s) + width * 2 + 1); };
                auto origin = [&](int32_t s) { return s < 0 ? static_cast<std::ptrdiff_t>((sh.n1 - 1) * -s) : 0; };
                std::vector<double> in(size_of(s_in)), out_arr(size_of(s_out));
                const std::vector<long double> r = bvr_test::random_real(in.size() + out_arr.size(), 77u);
                for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<double>(r[i]);
                for (std::size_t i = 0; i < out_arr.size(); ++i) out_arr[i] = static_cast<double>(r[in.size() + i]);
                std::vector<double>& out = backward ? out_arr : in;
                const int32_t s_o = backward ? s_out : s_in, e_o = backward ? e_out : e_in;
                std::vector<double> want = out;
                const std::vector<double> in_before = in;
                std::vector<bool> column(out.size(), false);
                for (int32_t t = 0; t < m; ++t) {
                  std::vector<cld> col(static_cast<std::size_t>(sh.n1));
                  for (int32_t j = 0; j < sh.n1; ++j) {
                    const std::ptrdiff_t p = origin(s_in) + j * s_in + (a + 2 * t) * e_in;
                    col[j] = cld(in_before[p], in_before[p + e_in]);
                  }
                  const std::vector<cld> X = bvr_test::naive_dft(col, backward ? 1 : -1);
                  for (int32_t j = 0; j < sh.n1; ++j) {
                    const std::ptrdiff_t p = origin(s_o) + j * s_o + (b + 2 * t) * e_o;
                    want[p] = static_cast<double>(X[j].real());
                    want[p + e_o] = static_cast<double>(X[j].imag());
                    column[p] = column[p + e_o] = true;
                  }
                }
                std::vector<double> buffer(static_cast<std::size_t>(2 * 8 * sh.n1), 777.0);
                const int32_t ei = e_in, si = s_in;
                EXPECT_EQ(passes[level](in.data() + origin(s_in), out.data() + origin(s_o), &ei, &si, &e_o, &s_o, &r0,
                                        fn, buffer.data(), nullptr, a, b, m),
                          0);
                long double num = 0, den = 0;
                for (std::size_t p = 0; p < out.size(); ++p) {
                  if (column[p]) {
                    num += (static_cast<long double>(out[p]) - want[p]) * (out[p] - want[p]);
                    den += static_cast<long double>(want[p]) * want[p];
                  } else {
                    ASSERT_TRUE(same_bits(out[p], want[p])) << "position " << p << " outside the columns changed";
                  }
                }
                if (den > 0) {
                  EXPECT_LE(std::sqrt(num / den), bvr_test::accuracy_bound<double>(static_cast<std::size_t>(sh.n1)));
                }
                if (backward) {
                  EXPECT_TRUE(in == in_before) << "the input changed";
                }
              }
            }
      }
    }
  }
}

// A failing column transform: its status comes back unchanged, the blocks
// (or columns) before it stay written, its own block is not, and nothing
// later is gathered.
TEST(BatchColumnPass, FailureEndsThePass) {
  struct fail_case {
    int32_t elem_stride, fail_call, want_calls, written_columns;
  };
  // M = 9: a block of eight, then one column.
  const fail_case cases[] = {{1, 2, 3, 0}, {1, 8, 9, 8}, {2, 1, 2, 1}, {1, -1, 9, 9}};
  const int32_t n0 = 19, n1 = 4, m = 9;
  bvr::fft_cols_2d_d_fn* const passes[5] = BVR_BUILD_TABLE(fft_cols_2d_d);
  for (int level = 0; level <= batch_test::top_level(); ++level) {
    for (const fail_case& c : cases) {
      SCOPED_TRACE("build " + std::to_string(level) + " stride " + std::to_string(c.elem_stride) + " fail at " +
                   std::to_string(c.fail_call));
      dft_descriptor_rec r1 = pack_record(n1);
      dft_descriptor_rec r0 = pack_record(n0);
      r0.next = &r1;
      script s{{}, {}, 2};
      if (c.fail_call >= 0) s.status_of_call[c.fail_call] = 11;
      current = &s;
      const int32_t e = c.elem_stride, rs = (n0 + 2) * e;
      std::vector<double> data(static_cast<std::size_t>(rs * n1), 0.0);
      std::vector<double> buffer(static_cast<std::size_t>(2 * 8 * n1));
      EXPECT_EQ(passes[level](data.data(), data.data(), &e, &rs, &e, &rs, &r0, scripted, buffer.data(), nullptr, 2, 2,
                              m),
                c.fail_call >= 0 ? 11 : 0);
      EXPECT_EQ(static_cast<int32_t>(s.slots.size()), c.want_calls);
      for (int32_t t = 0; t < m; ++t)
        for (int32_t j = 0; j < n1; ++j)
          EXPECT_EQ(data[static_cast<std::size_t>(j * rs + (2 + 2 * t) * e)], t < c.written_columns ? 1.0 : 0.0)
              << "column " << t << " row " << j;
    }
  }
  current = nullptr;
}

}  // namespace
