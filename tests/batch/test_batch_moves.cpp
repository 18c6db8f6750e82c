// Strided copies and gather/scatter kernels of every build the processor can
// run, against a model of their effect: exactly the named positions are
// written, bit for bit (signalling NaNs included), nothing else on either side
// changes, and counts of zero or below touch nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "batch/fft_copy.h"
#include "batch/fft_gather.h"
#include "batch_test_support.h"

namespace {

using batch_test::byte_array;

// A copy seen as bytes: (n, x, incx, y, incy).
using raw_copy = std::function<void(const int32_t*, const void*, const int32_t*, void*, const int32_t*)>;

// One copy entry point of one element size, with a wrapper for each of the five builds that erases
// the element type.
struct copy_under_test {
  const char* name;
  // Bytes per element, used both to size the arrays and to copy model values.
  std::size_t elem;
  // Indexed by build level 0 to 4, in the order of the table that fills it.
  raw_copy builds[5];
};

template <class T, class Fn>
raw_copy wrap_copy(Fn* fn) {
  // The lambda captures the plain function pointer, so each wrapper stays valid after the table in
  // copies() goes out of scope.
  return [fn](const int32_t* n, const void* x, const int32_t* ix, void* y, const int32_t* iy) {
    fn(n, static_cast<const T*>(x), ix, static_cast<T*>(y), iy);
  };
}

std::vector<copy_under_test> copies() {
  bvr::fft_copy_c_fn* const c[5] = BVR_BUILD_TABLE(fft_copy_c);
  bvr::fft_copy_z_fn* const z[5] = BVR_BUILD_TABLE(fft_copy_z);
  bvr::fft_copy_d_fn* const d[5] = BVR_BUILD_TABLE(fft_copy_d);
  bvr::fft_copy_s_fn* const s[5] = BVR_BUILD_TABLE(fft_copy_s);
  // Element sizes: c is two floats (8 bytes), z is two doubles (16), d is one double (8) and s is
  // one float (4). The scalar type given to wrap_copy below must match these.
  std::vector<copy_under_test> all = {{"fft_copy_c", 8, {}}, {"fft_copy_z", 16, {}}, {"fft_copy_d", 8, {}},
                                      {"fft_copy_s", 4, {}}};
  for (int l = 0; l < 5; ++l) {
    all[0].builds[l] = wrap_copy<float>(c[l]);
    all[1].builds[l] = wrap_copy<double>(z[l]);
    all[2].builds[l] = wrap_copy<double>(d[l]);
    all[3].builds[l] = wrap_copy<float>(s[l]);
  }
  return all;
}

struct copy_case {
  int32_t n, incx, incy;
  std::size_t x_offset, y_offset;  // bytes past a 64-byte boundary
};

std::vector<copy_case> copy_cases() {
  std::vector<copy_case> cases = {
      {0, 1, 1, 0, 0},    {-3, 1, 1, 0, 0},   {-3, 2, -2, 0, 0}, {1, 1, 1, 0, 0},   {1, 1, 1, 4, 12},
      {3, -1, -1, 0, 0},  {3, 1, -1, 0, 0},   {3, -2, 1, 0, 0},  {4, 0, 1, 0, 0},   {4, 0, 3, 8, 0},
      {9, 2, 2, 0, 0},    {9, -2, -2, 0, 8},  {10, -1, -1, 0, 4}, {13, 3, -5, 4, 8}, {7, -3, 2, 0, 0},
      {16, 1, 1, 0, 0},   {17, 1, 1, 0, 0},   {20, 1, 1, 0, 0},  {32, 1, 1, 0, 0},  {33, 1, 1, 0, 0},
      {40, 1, 1, 0, 0},   {33, -1, -1, 8, 8}, {40, -1, -1, 4, 0}, {256, 1, 1, 0, 0}, {256, 1, 1, 8, 0},
      {1300, 1, 1, 0, 0}, {1300, 1, 1, 4, 8}, {1300, 1, 1, 8, 4}, {1300, 1, 1, 1, 3}, {1025, 1, 1, 12, 20},
  };
  for (int32_t n = 1; n <= 15; ++n) cases.push_back({n, 1, 1, 0, 0});  // aligned unit path, every tail
  return cases;
}

TEST(BatchCopies, EveryBuildCopiesExactlyTheNamedElements) {
  for (const copy_under_test& cu : copies()) {
    for (int level = 0; level <= batch_test::top_level(); ++level) {
      for (const copy_case& c : copy_cases()) {
        SCOPED_TRACE(std::string(cu.name) + " build " + std::to_string(level) + " n " + std::to_string(c.n) +
                     " incx " + std::to_string(c.incx) + " incy " + std::to_string(c.incy) + " offsets " +
                     std::to_string(c.x_offset) + "/" + std::to_string(c.y_offset));
        // Non-positive counts still get arrays sized for four elements, so a kernel that wrongly
        // writes has bytes to change. For example, n = -3 with incx = 2 gives a seven-element
        // source.
        const int64_t n = c.n > 0 ? c.n : 4;
        // Elements from the lowest to the highest touched position. For n = 13 and inc = -5 this
        // is 12·5 + 1 = 61.
        const auto span = [&](int32_t inc) { return (n - 1) * (inc < 0 ? -inc : inc) + 1; };
        byte_array x(span(c.incx), cu.elem, c.x_offset, 1);
        byte_array y(span(c.incy), cu.elem, c.y_offset, 2);
        const std::vector<unsigned char> x_before = x.raw();
        // The model starts as an exact copy of the destination, so every position the loop below
        // does not name must come back unchanged.
        std::vector<unsigned char> want = y.raw();
        if (c.n > 0) {
          // Model: logical element i of a vector with a negative increment is
          // at (n - 1 - i)·|inc|.
          for (int64_t i = 0; i < c.n; ++i) {
            // For example, with n = 3 and incx = -1, logical element 0 is read from position 2 and
            // element 2 from position 0.
            const int64_t px = c.incx >= 0 ? i * c.incx : (c.n - 1 - i) * -c.incx;
            const int64_t py = c.incy >= 0 ? i * c.incy : (c.n - 1 - i) * -c.incy;
            // Byte offset of element py from the start of y's storage, reused as an index into the
            // model copy.
            const std::ptrdiff_t at = y.elem(py) - y.raw().data();
            std::memcpy(want.data() + at, x.elem(px), cu.elem);
          }
        }
        // Both arrays are passed by their lowest element even for negative increments, which is
        // what the model assumes.
        cu.builds[level](&c.n, x.elem(0), &c.incx, y.elem(0), &c.incy);
        EXPECT_TRUE(x.raw() == x_before) << "source changed";
        EXPECT_TRUE(y.raw() == want) << "destination differs from the model";
      }
    }
  }
}

// ---- Gather and scatter kernels ----

struct kernel_under_test {
  const char* name;
  int width;
  std::size_t elem;
  // Like copy_under_test, these erase the float/double element type. Each array slot holds one
  // build level.
  std::function<void(const void*, const int32_t*, const int32_t*, void*)> gather[5];
  std::function<void(void*, const int32_t*, const int32_t*, const void*)> scatter[5];
};

template <class T, class G, class S>
void fill_kernel(kernel_under_test& k, G* const (&g)[5], S* const (&s)[5]) {
  for (int l = 0; l < 5; ++l) {
    G* gf = g[l];
    S* sf = s[l];
    k.gather[l] = [gf](const void* u, const int32_t* st, const int32_t* n, void* b) {
      gf(static_cast<const T*>(u), st, n, static_cast<T*>(b));
    };
    k.scatter[l] = [sf](void* u, const int32_t* st, const int32_t* n, const void* b) {
      sf(static_cast<T*>(u), st, n, static_cast<const T*>(b));
    };
  }
}

std::vector<kernel_under_test> kernels() {
  std::vector<kernel_under_test> all(7);
  using gc = bvr::fft_gather_c_fn;
  using sc = bvr::fft_scatter_c_fn;
  using gz = bvr::fft_gather_z_fn;
  using sz = bvr::fft_scatter_z_fn;
  {
    gc* const g[5] = BVR_BUILD_TABLE(fft_gather16_c);
    sc* const s[5] = BVR_BUILD_TABLE(fft_scatter16_c);
    // Fields are name, block width in elements, and bytes per element; "c" kernels move 8-byte
    // complex floats.
    all[0] = {"c16", 16, 8, {}, {}};
    fill_kernel<float>(all[0], g, s);
  }
  {
    gc* const g[5] = BVR_BUILD_TABLE(fft_gather8_c);
    sc* const s[5] = BVR_BUILD_TABLE(fft_scatter8_c);
    all[1] = {"c8", 8, 8, {}, {}};
    fill_kernel<float>(all[1], g, s);
  }
  {
    gc* const g[5] = BVR_BUILD_TABLE(fft_gather4_c);
    sc* const s[5] = BVR_BUILD_TABLE(fft_scatter4_c);
    all[2] = {"c4", 4, 8, {}, {}};
    fill_kernel<float>(all[2], g, s);
  }
  {
    gc* const g[5] = BVR_BUILD_TABLE(fft_gather2_c);
    sc* const s[5] = BVR_BUILD_TABLE(fft_scatter2_c);
    all[3] = {"c2", 2, 8, {}, {}};
    fill_kernel<float>(all[3], g, s);
  }
  {
    gz* const g[5] = BVR_BUILD_TABLE(fft_gather8_z);
    sz* const s[5] = BVR_BUILD_TABLE(fft_scatter8_z);
    // "z" kernels move 16-byte complex doubles with the same field meanings.
    all[4] = {"z8", 8, 16, {}, {}};
    fill_kernel<double>(all[4], g, s);
  }
  {
    gz* const g[5] = BVR_BUILD_TABLE(fft_gather4_z);
    sz* const s[5] = BVR_BUILD_TABLE(fft_scatter4_z);
    all[5] = {"z4", 4, 16, {}, {}};
    fill_kernel<double>(all[5], g, s);
  }
  {
    gz* const g[5] = BVR_BUILD_TABLE(fft_gather2_z);
    sz* const s[5] = BVR_BUILD_TABLE(fft_scatter2_z);
    all[6] = {"z2", 2, 16, {}, {}};
    fill_kernel<double>(all[6], g, s);
  }
  return all;
}

// Gather: buffer[t·N + j] = user[t + j·s], nothing else written, the user
// array untouched. Scatter (where no two positions coincide): the reverse.
// A gather followed by the scatter leaves the user array as it was.
TEST(BatchKernels, GatherAndScatterMoveExactlyTheBlock) {
  for (const kernel_under_test& k : kernels()) {
    // The strides cover dense rows, rows with a three-element gap, reversed rows with a gap, and
    // zero, where every row falls on the same positions.
    const int32_t strides[] = {k.width, k.width + 3, -(k.width + 1), 0};
    for (int level = 0; level <= batch_test::top_level(); ++level) {
      for (const int32_t n : {-2, 0, 1, 2, 3, 4, 5, 7, 8, 13}) {
        for (const int32_t s : strides) {
          SCOPED_TRACE(std::string(k.name) + " build " + std::to_string(level) + " N " + std::to_string(n) +
                       " stride " + std::to_string(s));
          // Non-positive n is treated as one row, so the arrays still exist and must stay
          // untouched.
          const int64_t rows = n > 0 ? n : 1;
          const int64_t abs_s = s < 0 ? -s : s;
          // This covers all but the last row as whole strides, plus the width of the last row. For
          // width 4, n = 5 and s = -5, that is 4·5 + 4 = 24 elements with the origin at 20.
          const int64_t user_span = (rows - 1) * abs_s + k.width;
          // Element 0 of the block sits (rows - 1)·|s| above the lowest
          // position when the stride is negative.
          const int64_t origin = s < 0 ? (rows - 1) * abs_s : 0;
          byte_array user(user_span, k.elem, 0, 3);
          // The buffer starts 8 bytes past the boundary, so it is not aligned to the block.
          byte_array buf(k.width * rows, k.elem, 8, 4);
          const std::vector<unsigned char> user_before = user.raw();
          std::vector<unsigned char> want = buf.raw();
          // With n ≤ 0 the loop is skipped and the expected buffer equals its starting bytes, so
          // the gather must write nothing.
          for (int64_t t = 0; n > 0 && t < k.width; ++t) {
            for (int64_t j = 0; j < n; ++j) {
              // Buffer row t holds the n values at offset t of each user row, laid out one after
              // another.
              std::memcpy(want.data() + (buf.elem(t * n + j) - buf.raw().data()), user.elem(origin + t + j * s), k.elem);
            }
          }
          k.gather[level](user.elem(origin), &s, &n, buf.elem(0));
          EXPECT_TRUE(user.raw() == user_before) << "gather wrote the user array";
          EXPECT_TRUE(buf.raw() == want) << "gather differs from the model";

          // Scatter the gathered block back: the user array is unchanged.
          k.scatter[level](user.elem(origin), &s, &n, buf.elem(0));
          EXPECT_TRUE(user.raw() == user_before) << "gather then scatter changed the user array";

          if (s == 0 && n > 1) continue;  // positions coincide: no defined result
          // A buffer filled differently from the user array, so every value the scatter writes
          // differs visibly from what was there.
          byte_array src(k.width * rows, k.elem, 0, 5);
          const std::vector<unsigned char> src_before = src.raw();
          // The user array equals its starting bytes at this point, so the model starts from the
          // original contents.
          std::vector<unsigned char> want_user = user.raw();
          for (int64_t t = 0; n > 0 && t < k.width; ++t) {
            for (int64_t j = 0; j < n; ++j) {
              std::memcpy(want_user.data() + (user.elem(origin + t + j * s) - user.raw().data()),
                          src.elem(t * n + j), k.elem);
            }
          }
          // Unlike the first scatter, this one must change exactly the positions the model names.
          k.scatter[level](user.elem(origin), &s, &n, src.elem(0));
          EXPECT_TRUE(src.raw() == src_before) << "scatter wrote its buffer";
          EXPECT_TRUE(user.raw() == want_user) << "scatter differs from the model";
        }
      }
    }
  }
}

}  // namespace
