// The batching loops and the complex drivers of every build the processor
// can run, with model one-dimensional functions instead of transforms: where
// each sequence goes, how failures are reported, what is allocated, and the
// handling of functions that work in place on their first argument only.
//
// Runs with the buffer cache switched off (BVR_MM_DISABLE, set by CTest), so
// that every allocation reaches the wrapped allocation function.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "batch/fft_batch.h"
#include "drivers/complex/dft_drivers_complex.h"
#include "drivers_test_support.h"
#include "records/dft_descriptor.h"
#include "services/serv_cpu.h"
#include "services/serv_mm.h"
#include "tests/support/allocation_hook.h"

namespace {

// ---- Allocation spy ----
void* (*real_allocate)(std::size_t) = nullptr;
void (*real_release)(void*) = nullptr;
long allocations = 0, live_blocks = 0, fail_countdown = 0;

void* counting_allocate(std::size_t size) {
  ++allocations;
  if (fail_countdown > 0 && --fail_countdown == 0) return nullptr;
  void* block = real_allocate(size);
  if (block != nullptr) ++live_blocks;
  return block;
}
void counting_release(void* block) {
  if (block != nullptr) --live_blocks;
  real_release(block);
}

// ---- Model one-dimensional functions ----
// model: out[j] = in[(j + 1) mod n] + 1 (real part); exact in every precision.
// Fails (status 7, nothing written) on the call whose number is fail_call.
long calls = 0, fail_call = -1;
bool in_place_only = false;  // work on the first argument only, as the large kernels do

template <class Real>
int32_t model(void* in, void* out, dft_descriptor_rec* r, void*) {
  const int32_t n = r->dim_length;
  if (++calls == fail_call) return 7;
  std::vector<Real> tmp(static_cast<Real*>(in), static_cast<Real*>(in) + 2 * n);
  Real* dst = static_cast<Real*>(in_place_only ? in : out);
  for (int32_t j = 0; j < n; ++j) {
    dst[2 * j] = tmp[2 * ((j + 1) % n)] + 1;
    dst[2 * j + 1] = tmp[2 * ((j + 1) % n) + 1];
  }
  return 0;
}

template <class Real>
void model_ref(const Real* in, Real* out, int32_t n) {
  for (int32_t j = 0; j < n; ++j) {
    out[2 * j] = in[2 * ((j + 1) % n)] + 1;
    out[2 * j + 1] = in[2 * ((j + 1) % n) + 1];
  }
}

// Records of a descriptor of the given lengths, default strides.
struct records {
  std::vector<dft_descriptor_rec> r;
  explicit records(std::vector<int32_t> lengths) : r(lengths.size()) {
    int32_t stride = 1, longest = 1, product = 1;
    for (const int32_t n : lengths) {
      longest = n > longest ? n : longest;
      product *= n;
    }
    for (std::size_t k = 0; k < lengths.size(); ++k) {
      dft_descriptor_rec& x = r[k];
      std::memset(&x, 0, sizeof x);
      x.magic[0] = 'D';
      x.dimension = static_cast<int32_t>(lengths.size());
      x.dim_length = lengths[k];
      int32_t lg = 0;
      while ((int32_t{1} << (lg + 1)) <= lengths[k]) ++lg;
      x.log2_length = lg;
      x.input_stride = x.output_stride = stride;
      stride *= lengths[k];
      x.max_length = longest;
      x.length_product = product;
      x.plan_kind = 1;
      x.ordering = DFTI_ORDERED;
      x.next = k + 1 < lengths.size() ? &r[k + 1] : nullptr;
      x.transform_forward_c = x.transform_backward_c = &model<float>;
      x.transform_forward_z = x.transform_backward_z = &model<double>;
    }
  }
  dft_descriptor_rec* r0() { return &r[0]; }
};

class DriverBuilds : public ::testing::Test {
 protected:
  void SetUp() override {
    const bvr_test::allocation_functions selected = bvr_test::hook_allocation({&counting_allocate, &counting_release});
    real_allocate = selected.allocate;
    real_release = selected.release;
    ASSERT_FALSE(HasFailure());
    allocations = live_blocks = fail_countdown = 0;
    calls = 0;
    fail_call = -1;
    in_place_only = false;
  }
  void TearDown() override {
    bvr_test::unhook_allocation({real_allocate, real_release});
    EXPECT_EQ(live_blocks, 0) << "a block was not released";
  }
  static int top() { return bvr::serv_cpu_level_from_cpuid(); }
};

using loop_c_fn = int32_t(float*, int32_t, bvr::dft_compute_fn, dft_descriptor_rec*, int32_t, int32_t, float*, int32_t,
                          void*);
using loop_z_fn = int32_t(double*, int32_t, bvr::dft_compute_fn, dft_descriptor_rec*, int32_t, int32_t, double*,
                          int32_t, void*);
loop_c_fn* const loop_c[5] = BVR_BUILD_TABLE(fft_batch_inp_loop_c);
loop_z_fn* const loop_z[5] = BVR_BUILD_TABLE(fft_batch_inp_loop_z);

template <class Real, class Loop>
void check_loop(Loop* loop, int level, int32_t e) {
  for (const int32_t n : {2, 3, 5}) {
    for (const int32_t count : {1, 2, 3, 5, 7, 8, 15, 17, 24, 37, 63, 100}) {
      for (const int32_t stride_sign : {1, -1}) {
        for (const int32_t distance : {1, n + 3}) {
          SCOPED_TRACE("build " + std::to_string(level) + " e " + std::to_string(e) + " n " + std::to_string(n) +
                       " count " + std::to_string(count) + " distance " + std::to_string(distance) + " sign " +
                       std::to_string(stride_sign));
          records rec({n});
          const int32_t stride = stride_sign * (distance == 1 ? count + 1 : 1);
          const int64_t reach = static_cast<int64_t>(n - 1) * (stride < 0 ? -stride : stride);
          const int64_t origin = stride < 0 ? reach : 0;
          const int64_t span = reach + static_cast<int64_t>(count - 1) * distance + 1;
          std::vector<Real> data(static_cast<std::size_t>(2 * span + 8));
          for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<Real>(i % 251) - 100;
          std::vector<Real> want = data;
          for (int32_t t = 0; t < count; ++t) {
            std::vector<Real> seq(2 * n), res(2 * n);
            for (int32_t j = 0; j < n; ++j) {
              const int64_t p = origin + static_cast<int64_t>(t) * distance + static_cast<int64_t>(j) * stride;
              seq[2 * j] = data[2 * p];
              seq[2 * j + 1] = data[2 * p + 1];
            }
            model_ref(seq.data(), res.data(), n);
            for (int32_t j = 0; j < n; ++j) {
              const int64_t p = origin + static_cast<int64_t>(t) * distance + static_cast<int64_t>(j) * stride;
              want[2 * p] = res[2 * j];
              want[2 * p + 1] = res[2 * j + 1];
            }
          }
          const int32_t width = int32_t{1} << e;
          std::vector<Real> buf(static_cast<std::size_t>(2 * n * (count < width ? count : width)));
          calls = 0;
          EXPECT_EQ(loop(data.data() + 2 * origin, stride, &model<Real>, rec.r0(), count, distance, buf.data(), e,
                         nullptr),
                    0);
          EXPECT_EQ(calls, count);
          EXPECT_TRUE(data == want);
        }
      }
    }
  }
}

// Every sequence is transformed once, in place, wherever the layout puts it,
// within a buffer of min(2^e, count) sequences.
TEST_F(DriverBuilds, InPlaceLoopsTransformEverySequenceOnce) {
  for (int level = 0; level <= top(); ++level) {
    for (const int32_t e : {3, 4}) check_loop<float>(loop_c[level], level, e);
    for (const int32_t e : {2, 3}) check_loop<double>(loop_z[level], level, e);
  }
}

// Failures are never reported as success: a failing call anywhere in a block
// ends the blocked loop with its status and leaves that block unwritten;
// the one-at-a-time path puts every sequence back and reports the first
// failure.
TEST_F(DriverBuilds, LoopsReportTheFirstFailure) {
  for (int level = 0; level <= top(); ++level) {
    SCOPED_TRACE("build " + std::to_string(level));
    const int32_t n = 4, count = 12;
    records rec({n});
    std::vector<double> data(2 * n * count);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<double>(i);
    const std::vector<double> before = data;
    std::vector<double> buf(2 * n * 4);
    // Blocks of 4 (e = 2): the second call of the second block fails.
    calls = 0;
    fail_call = 6;
    EXPECT_EQ(loop_z[level](data.data(), count, &model<double>, rec.r0(), count, 1, buf.data(), 2, nullptr), 7);
    for (int32_t t = 0; t < count; ++t) {
      const bool written = t < 4;
      double got = data[2 * t], orig = before[2 * t];
      EXPECT_EQ(got != orig, written) << "sequence " << t;
    }
    // One at a time (distance n): the first sequence fails, all go back.
    data = before;
    calls = 0;
    fail_call = 1;
    EXPECT_EQ(loop_z[level](data.data(), 1, &model<double>, rec.r0(), count, n, buf.data(), 0, nullptr), 7);
    EXPECT_EQ(calls, count);
    EXPECT_EQ(data[0], before[0]) << "the failing sequence comes back unchanged";
    EXPECT_NE(data[2 * n], before[2 * n]) << "later sequences are transformed";
  }
}

using batch_inp_c_fn = int32_t(dft_descriptor_rec*, float*, bvr::dft_compute_fn, int32_t, void*);
batch_inp_c_fn* const batch_inp_c[5] = BVR_BUILD_TABLE(fft_batch_inp_c);
using batch_oop_z_fn = int32_t(dft_descriptor_rec*, const double*, double*, bvr::dft_compute_fn, int32_t, void*);
batch_oop_z_fn* const batch_oop_z[5] = BVR_BUILD_TABLE(fft_batch_oop_z);

// Wrappers: nothing allocated or touched for a count of 0 or below; status 1
// when the buffer cannot be had; the buffer released on every exit.
TEST_F(DriverBuilds, WrappersAllocateOnceAndReleaseOnEveryExit) {
  for (int level = 0; level <= top(); ++level) {
    SCOPED_TRACE("build " + std::to_string(level));
    records rec({6});
    rec.r0()->input_stride = rec.r0()->output_stride = 5;
    rec.r0()->input_distance = rec.r0()->output_distance = 1;
    std::vector<float> data(2 * 6 * 5, 1.5f);
    std::vector<double> in(2 * 6 * 5, 2.5), out(2 * 6 * 5, -1.0);
    const std::vector<float> data_before = data;
    for (const int32_t count : {0, -3}) {
      allocations = 0;
      EXPECT_EQ(batch_inp_c[level](rec.r0(), data.data(), &model<float>, count, nullptr), 0);
      EXPECT_EQ(batch_oop_z[level](rec.r0(), in.data(), out.data(), &model<double>, count, nullptr), 0);
      EXPECT_EQ(allocations, 0);
      EXPECT_TRUE(data == data_before);
    }
    fail_countdown = 1;
    EXPECT_EQ(batch_inp_c[level](rec.r0(), data.data(), &model<float>, 5, nullptr), DFTI_MEMORY_ERROR);
    EXPECT_TRUE(data == data_before);
    allocations = 0;
    calls = 0;
    fail_call = 5;  // the last call of the block of 4 + lone: the lone sequence
    EXPECT_EQ(batch_oop_z[level](rec.r0(), in.data(), out.data(), &model<double>, 5, nullptr), 7);
    EXPECT_EQ(allocations, 1);
  }
}

using drv_out_fn = int32_t(dft_descriptor_rec*, void*, void*, int32_t, void*);
using drv_inp_fn = int32_t(dft_descriptor_rec*, void*, int32_t, void*);
drv_out_fn* const fwd_c_out[5] = BVR_BUILD_TABLE(dft_driver_forward_c_out);
drv_out_fn* const bwd_z_out[5] = BVR_BUILD_TABLE(dft_driver_backward_z_out);
drv_out_fn* const fwd_z_out[5] = BVR_BUILD_TABLE(dft_driver_forward_z_out);
drv_inp_fn* const fwd_c[5] = BVR_BUILD_TABLE(dft_driver_forward_c);
drv_inp_fn* const bwd_z[5] = BVR_BUILD_TABLE(dft_driver_backward_z);

// A function that works in place on its first argument only (the large
// power-of-two kernels, plan kind 0) still leaves its result in the output of
// an out-of-place call: one dimension with unit strides, and the rows of the
// out-of-place two-dimensional driver.
TEST_F(DriverBuilds, InPlaceOnlyFunctionsWriteTheOutput) {
  for (int level = 0; level <= top(); ++level) {
    SCOPED_TRACE("build " + std::to_string(level));
    for (const bool two_d : {false, true}) {
      records rec(two_d ? std::vector<int32_t>{8, 3} : std::vector<int32_t>{8});
      rec.r0()->plan_kind = 0;
      rec.r0()->ordering = DFTI_BACKWARD_SCRAMBLED;
      if (two_d) rec.r[1].transform_forward_z = rec.r[1].transform_forward_c = nullptr;
      in_place_only = true;
      const int32_t points = two_d ? 24 : 8;
      std::vector<double> in(2 * points), out(2 * points, -9.0);
      for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<double>(i);
      const std::vector<double> in_before = in;
      // Two dimensions with a column function that must then not be null:
      // give dimension 1 the same model, in place.
      if (two_d) rec.r[1].transform_forward_z = &model<double>;
      ASSERT_EQ(fwd_z_out[level](rec.r0(), in.data(), out.data(), 1, nullptr), 0);
      EXPECT_TRUE(in == in_before) << "input written";
      // Rows: the model of each row; columns: the model along dimension 1.
      std::vector<double> want(2 * points);
      for (int32_t row = 0; row < points / 8; ++row) model_ref(&in[16 * row], &want[16 * row], 8);
      if (two_d) {
        std::vector<double> col(6), res(6);
        for (int32_t j0 = 0; j0 < 8; ++j0) {
          for (int32_t j1 = 0; j1 < 3; ++j1) {
            col[2 * j1] = want[2 * (j0 + 8 * j1)];
            col[2 * j1 + 1] = want[2 * (j0 + 8 * j1) + 1];
          }
          model_ref(col.data(), res.data(), 3);
          for (int32_t j1 = 0; j1 < 3; ++j1) {
            want[2 * (j0 + 8 * j1)] = res[2 * j1];
            want[2 * (j0 + 8 * j1) + 1] = res[2 * j1 + 1];
          }
        }
      }
      EXPECT_TRUE(out == want) << (two_d ? "two dimensions" : "one dimension");
    }
  }
}

// Drivers: a count of 0 or below reads, writes and allocates nothing; a
// scratch buffer that cannot be had is 1 with nothing leaked; a row function
// that fails ends the two-dimensional step with its status before any column.
TEST_F(DriverBuilds, DriversCountsScratchAndFailures) {
  for (int level = 0; level <= top(); ++level) {
    SCOPED_TRACE("build " + std::to_string(level));
    fail_call = -1;
    records rec({5, 4, 3});
    std::vector<float> data(2 * 60, 0.5f), out(2 * 60, 0.25f);
    const std::vector<float> data_before = data, out_before = out;
    for (const int32_t count : {0, -1}) {
      allocations = 0;
      calls = 0;
      EXPECT_EQ(fwd_c[level](rec.r0(), data.data(), count, nullptr), 0);
      EXPECT_EQ(fwd_c_out[level](rec.r0(), data.data(), out.data(), count, nullptr), 0);
      EXPECT_EQ(allocations + calls, 0);
      EXPECT_TRUE(data == data_before && out == out_before);
    }
    // Three dimensions: the plane scratch (two-dimensional driver) is the
    // first allocation, the column buffer the one after the last plane.
    for (long k = 1; k <= 4; ++k) {
      fail_countdown = k;
      const int32_t status = fwd_c[level](rec.r0(), data.data(), 1, nullptr);
      const bool failed = fail_countdown == 0;
      fail_countdown = 0;
      if (!failed) {
        EXPECT_EQ(status, 0);
        break;
      }
      EXPECT_EQ(status, DFTI_MEMORY_ERROR) << "allocation " << k;
    }
    // A row function failing at row 3 of a 5 x 4 plane: the column function
    // is never called.
    records plane({5, 4});
    auto never = [](void*, void*, dft_descriptor_rec*, void*) -> int32_t { return 99; };
    plane.r[1].transform_backward_z = never;
    std::vector<double> z(2 * 20, 1.0);
    calls = 0;
    fail_call = 4;
    EXPECT_EQ(bwd_z[level](plane.r0(), z.data(), 1, nullptr), 7);
    EXPECT_EQ(calls, 4);
    calls = 0;
    fail_call = 4;
    std::vector<double> zo(2 * 20, 0.0);
    EXPECT_EQ(bwd_z_out[level](plane.r0(), z.data(), zo.data(), 1, nullptr), 7);
    EXPECT_EQ(calls, 4);
  }
}

}  // namespace
