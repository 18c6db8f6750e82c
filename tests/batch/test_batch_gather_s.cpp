// The real single-precision gather and scatter kernels (sequence kernels of
// widths 2 to 16, column kernels of widths 1 to 16) of every build against a
// plain loop over their mapping, and the column pass of two-dimensional real
// transforms against a long-double DFT of each complex column.
#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "batch/fft_cols_2d_s.h"
#include "batch/fft_gather_s.h"
#include "batch_test_support.h"
#include "tests/road/road_support.h"
#include "tests/support/oracle.h"

namespace {

using batch_test::byte_array;

// One kernel pair seen through its mapping: `words` consecutive floats per
// element, element (t, j) at float user(t, j) of the user block and float
// buf(t, j) of the buffer.
struct kernel_pair {
  std::string name;
  int width;
  int words;
  std::function<int64_t(int64_t, int64_t)> user, buf;
  std::function<void(const float*, float*)> gather;
  std::function<void(float*, const float*)> scatter;
};

// Gather: exactly the mapped buffer floats change, to their user floats; the
// user block stays. Gather then scatter restores the user block. Scatter of
// a random buffer: the plain loop in ascending j (ascending t within one j),
// so that coinciding positions keep the largest j; the buffer stays.
void check_pair(const kernel_pair& k, int32_t n) {
  const int64_t rows = n > 0 ? n : 1;
  int64_t lo = 0, hi = 0, buf_hi = 0;
  for (int64_t t = 0; t < k.width; ++t) {
    for (int64_t j = 0; j < rows; ++j) {
      lo = std::min(lo, k.user(t, j));
      hi = std::max(hi, k.user(t, j) + k.words);
      buf_hi = std::max(buf_hi, k.buf(t, j) + k.words);
    }
  }
  byte_array user(hi - lo, 4, 0, 11);
  byte_array buf(buf_hi, 4, 4, 12);
  auto u_at = [&](int64_t pos) { return user.elem(pos - lo) - user.raw().data(); };
  auto b_at = [&](int64_t pos) { return buf.elem(pos) - buf.raw().data(); };
  float* block = reinterpret_cast<float*>(user.elem(-lo));
  float* buffer = reinterpret_cast<float*>(buf.elem(0));

  const std::vector<unsigned char> user_before = user.raw();
  std::vector<unsigned char> want = buf.raw();
  for (int64_t j = 0; j < n; ++j) {
    for (int64_t t = 0; t < k.width; ++t) {
      std::memcpy(&want[b_at(k.buf(t, j))], &user_before[u_at(k.user(t, j))], 4 * k.words);
    }
  }
  k.gather(block, buffer);
  EXPECT_TRUE(user.raw() == user_before) << "gather wrote the user array";
  EXPECT_TRUE(buf.raw() == want) << "gather differs from the plain loop";
  k.scatter(block, buffer);
  EXPECT_TRUE(user.raw() == user_before) << "gather then scatter changed the user array";

  byte_array src(buf_hi, 4, 8, 13);
  const std::vector<unsigned char> src_before = src.raw();
  std::vector<unsigned char> want_user = user.raw();
  for (int64_t j = 0; j < n; ++j) {
    for (int64_t t = 0; t < k.width; ++t) {
      std::memcpy(&want_user[u_at(k.user(t, j))], src.elem(k.buf(t, j)), 4 * k.words);
    }
  }
  k.scatter(block, reinterpret_cast<float*>(src.elem(0)));
  EXPECT_TRUE(src.raw() == src_before) << "scatter wrote its buffer";
  EXPECT_TRUE(user.raw() == want_user) << "scatter differs from the plain loop";
}

constexpr int32_t kLengths[] = {-1, 0, 1, 2, 3, 4, 5, 7, 8, 9};

TEST(BatchGatherS, SequenceKernelsMoveTheirRowsLikeAPlainLoop) {
  bvr::fft_gather_s_fn* gathers[17][5] = {};
  bvr::fft_scatter_s_fn* scatters[17][5] = {};
#define BVR_FILL(K)                                                 \
  {                                                                 \
    bvr::fft_gather_s_fn* const g[5] = BVR_BUILD_TABLE(fft_gather##K##_s);   \
    bvr::fft_scatter_s_fn* const s[5] = BVR_BUILD_TABLE(fft_scatter##K##_s); \
    for (int l = 0; l < 5; ++l) gathers[K][l] = g[l], scatters[K][l] = s[l]; \
  }
  BVR_WIDTHS_2_16(BVR_FILL)
#undef BVR_FILL
  for (int level = 0; level <= batch_test::top_level(); ++level) {
    for (int32_t w = 2; w <= 16; ++w) {
      for (const int32_t n : kLengths) {
        // Dense, spread, negative, overlapping (1) and coinciding (0) sequences.
        for (const int32_t s : {w, w + 3, -(w + 2), 1, 0}) {
          const int32_t p = n + 2;
          SCOPED_TRACE("build " + std::to_string(level) + " width " + std::to_string(w) + " N " +
                       std::to_string(n) + " stride " + std::to_string(s));
          kernel_pair k{"seq", w, 1, [s](int64_t t, int64_t j) { return t + j * s; },
                        [p](int64_t t, int64_t j) { return t * p + j; },
                        [&](const float* u, float* b) { gathers[w][level](u, &s, &n, p, b); },
                        [&](float* u, const float* b) { scatters[w][level](u, &s, &n, p, b); }};
          check_pair(k, n);
        }
      }
    }
  }
}

TEST(BatchGatherS, ColumnKernelsMoveComplexColumnsLikeAPlainLoop) {
  bvr::fft_gather_cols_s_fn* gathers[17][5] = {};
  bvr::fft_scatter_cols_s_fn* scatters[17][5] = {};
#define BVR_FILL(K)                                                       \
  {                                                                       \
    bvr::fft_gather_cols_s_fn* const g[5] = BVR_BUILD_TABLE(fft_gather##K##_cols_s);   \
    bvr::fft_scatter_cols_s_fn* const s[5] = BVR_BUILD_TABLE(fft_scatter##K##_cols_s); \
    for (int l = 0; l < 5; ++l) gathers[K][l] = g[l], scatters[K][l] = s[l];           \
  }
  BVR_WIDTHS_1_16(BVR_FILL)
#undef BVR_FILL
  for (int level = 0; level <= batch_test::top_level(); ++level) {
    for (int32_t w = 1; w <= 16; ++w) {
      for (const int32_t n : kLengths) {
        for (const int32_t s : {2 * w, 2 * w + 3, -(2 * w + 3), 1, 0}) {
          SCOPED_TRACE("build " + std::to_string(level) + " width " + std::to_string(w) + " N " +
                       std::to_string(n) + " stride " + std::to_string(s));
          kernel_pair k{"cols", w, 2, [s](int64_t t, int64_t j) { return j * s + 2 * t; },
                        [n](int64_t t, int64_t j) { return 2 * (t * n + j); },
                        [&](const float* u, float* b) { gathers[w][level](u, &s, &n, b); },
                        [&](float* u, const float* b) { scatters[w][level](u, &s, &n, b); }};
          check_pair(k, n);
        }
      }
    }
  }
}

// ---- Column pass ----

bvr::fft_cols_2d_s_fn* const cols_builds[5] = BVR_BUILD_TABLE(fft_cols_2d_s);

// A two-dimensional real array of N0 x N1 floats: element (i0, i1) at
// i0·d + i1·s.
using array2d = batch_test::strided_floats;

// Flips the sign bit: a negation that keeps every other bit, NaNs included.
void negate_into(void* dst, const void* src) {
  uint32_t u;
  std::memcpy(&u, src, 4);
  u ^= 0x80000000u;
  std::memcpy(dst, &u, 4);
}

// A column callback that negates its column and fails at one call, counting
// calls: the control flow without arithmetic.
struct negate_state {
  int calls = 0, fail_at = -1, n = 0;
} g_negate;
int32_t negate_column(void* in, void* out, dft_descriptor_rec*, void*) {
  if (++g_negate.calls == g_negate.fail_at) return DFTI_BVR_INTERNAL_ERROR;
  const float* x = static_cast<const float*>(in);
  float* y = static_cast<float*>(out);
  for (int j = 0; j < 2 * g_negate.n; ++j) negate_into(&y[j], &x[j]);
  return DFTI_NO_ERROR;
}

// The complex DFT of dimension 1 over the (N0 - 1)/2 complex columns of a
// real array, against the long-double DFT of each column: blocked (unit
// dimension-0 strides) and per-column paths, in and out of place, with the
// columns starting at a = 1 (PACK, PERM) or a = 2 (CCS). Every float outside
// the output columns keeps its bits.
TEST(BatchColsS, ColumnPassTransformsEveryComplexColumn) {
  struct shape {
    int32_t n0, n1;
  };
  struct strides {
    int32_t d_in, s_in, d_out, s_out;
    bool in_place;
  };
  for (const shape sh : {shape{8, 6}, shape{7, 5}, shape{8, 5}, shape{7, 6}, shape{64, 32}}) {
    road_test::descriptor col(DFTI_SINGLE, DFTI_COMPLEX, {sh.n1});
    ASSERT_EQ(col.commit(), 0);
    dft_descriptor_rec rec0{};
    rec0.next = &col.r0();
    const int32_t q = (sh.n0 - 1) / 2;
    const int32_t rowlen = sh.n0 + 2;
    const strides layouts[] = {{1, rowlen, 1, rowlen, true},        {1, rowlen + 3, 1, -rowlen, false},
                               {2, 2 * rowlen, 1, rowlen, false},   {1, rowlen, 2, -2 * rowlen, false},
                               {-1, -rowlen, -1, -rowlen, true}};
    for (int level = 0; level <= batch_test::top_level(); ++level) {
      for (const strides& st : layouts) {
        for (const int32_t a : {1, 2}) {
          for (const bool forward : {true, false}) {
            SCOPED_TRACE("build " + std::to_string(level) + " N0 " + std::to_string(sh.n0) + " N1 " +
                         std::to_string(sh.n1) + " d " + std::to_string(st.d_in) + "/" + std::to_string(st.d_out) +
                         " s " + std::to_string(st.s_in) + "/" + std::to_string(st.s_out) + " a " +
                         std::to_string(a) + (forward ? " forward" : " backward"));
            array2d in(rowlen, st.d_in, sh.n1, st.s_in, 21);
            array2d out_store(rowlen, st.d_out, sh.n1, st.s_out, 22);
            array2d& out = st.in_place ? in : out_store;
            const int32_t b = st.in_place ? a : 3 - a;
            for (int32_t i0 = 0; i0 < rowlen; ++i0) {
              for (int32_t i1 = 0; i1 < sh.n1; ++i1) {
                in.at(i0, i1) = static_cast<float>(((i0 * 7 + i1 * 13) % 17) / 8.0 - 1.0);
              }
            }
            std::vector<std::vector<bvr_test::cld>> want(q);
            for (int32_t t = 0; t < q; ++t) {
              std::vector<bvr_test::cld> c(sh.n1);
              for (int32_t j = 0; j < sh.n1; ++j) c[j] = {in.at(a + 2 * t, j), in.at(a + 2 * t + 1, j)};
              want[t] = bvr_test::naive_dft(c, forward ? -1 : 1);
            }
            std::vector<unsigned char> expect_bytes = out.store.raw();
            std::vector<float> buffer(16 * 2 * static_cast<std::size_t>(sh.n1));
            const bvr::dft_compute_fn fn = forward ? col.r0().transform_forward_c : col.r0().transform_backward_c;
            ASSERT_EQ(cols_builds[level](in.base(), out.base(), &st.d_in, &st.s_in, &st.d_out, &st.s_out, &rec0, fn,
                                         buffer.data(), col.r0().workspace, a, b, q),
                      0);
            long double worst = 0;
            for (int32_t t = 0; t < q; ++t) {
              std::vector<float> got(2 * sh.n1);
              for (int32_t j = 0; j < sh.n1; ++j) {
                got[2 * j] = out.at(b + 2 * t, j);
                got[2 * j + 1] = out.at(b + 2 * t + 1, j);
                for (const int w : {0, 1}) {
                  const auto pos = out.byte_of(b + 2 * t + w, j);
                  std::memcpy(&expect_bytes[pos], &got[2 * j + w], 4);
                }
              }
              worst = std::max(worst, bvr_test::rel_rms_error(got.data(), want[t]));
            }
            EXPECT_LE(worst, bvr_test::accuracy_bound<float>(sh.n1)) << "worst column error " << static_cast<double>(worst);
            EXPECT_TRUE(out.store.raw() == expect_bytes) << "a float outside the output columns changed";
          }
        }
      }
    }
  }
}

// Blocks and remainders (q = 15, 16, 17, 40), q = 0, and the status rule: the
// first failing call is returned at once, the columns before its block (or,
// per column, before it) are written, everything from there on is untouched.
TEST(BatchColsS, BlocksRemaindersAndFailures) {
  struct pass_case {
    int32_t q, d, fail_at;  // fail_at: 1-based call that fails, -1 none
    int32_t written;        // output columns written
  };
  const pass_case cases[] = {{0, 1, -1, 0},  {15, 1, -1, 15}, {16, 1, -1, 16}, {17, 1, -1, 17}, {40, 1, -1, 40},
                             {40, 1, 22, 16}, {40, 1, 16, 0}, {40, 1, 40, 32}, {17, 1, 17, 16}, {9, 2, 5, 4},
                             {9, 2, -1, 9}};
  const int32_t n1 = 5;
  dft_descriptor_rec rec1{};
  rec1.dim_length = n1;
  dft_descriptor_rec rec0{};
  rec0.next = &rec1;
  for (int level = 0; level <= batch_test::top_level(); ++level) {
    for (const pass_case& c : cases) {
      SCOPED_TRACE("build " + std::to_string(level) + " q " + std::to_string(c.q) + " d " + std::to_string(c.d) +
                   " fail at " + std::to_string(c.fail_at));
      const int32_t rowlen = 2 * c.q + 3;
      const int32_t s_in = rowlen * c.d, s_out = -(rowlen + 1);
      array2d in(rowlen, c.d, n1, s_in, 31);
      array2d out(rowlen, 1, n1, s_out, 32);
      const std::vector<unsigned char> in_before = in.store.raw();
      const std::vector<unsigned char> out_before = out.store.raw();
      g_negate = {0, c.fail_at, n1};
      std::vector<float> buffer(32 * n1);
      const int32_t one = 1, a = 2, b = 1;
      const int32_t status = cols_builds[level](in.base(), out.base(), &c.d, &s_in, &one, &s_out, &rec0,
                                                &negate_column, buffer.data(), nullptr, a, b, c.q);
      EXPECT_EQ(status, c.fail_at > 0 && c.fail_at <= c.q ? DFTI_BVR_INTERNAL_ERROR : DFTI_NO_ERROR);
      EXPECT_TRUE(in.store.raw() == in_before);
      std::vector<unsigned char> want = out_before;
      for (int32_t t = 0; t < c.written; ++t) {
        for (int32_t j = 0; j < n1; ++j) {
          for (const int w : {0, 1}) {
            const auto pos = out.byte_of(b + 2 * t + w, j);
            negate_into(&want[pos], &in.at(a + 2 * t + w, j));
          }
        }
      }
      EXPECT_TRUE(out.store.raw() == want) << "output columns differ";
    }
  }
}

}  // namespace
