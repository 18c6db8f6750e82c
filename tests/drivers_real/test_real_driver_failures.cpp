// Failure paths of the real multi-transform drivers (in place and out of
// place, which call the two- and three-dimensional real drivers) and of the
// conjugate-even drivers of both directions (whole-batch path, staged
// per-transform path, packed in-place path with the two-dimensional and
// general multi-dimensional transforms), in every build this processor runs.
//
// Every compute slot of the committed records is swapped for a tracing one
// that logs each call (record, slot, and where its two arrays lie) and then
// calls the slot it replaced; a successful call of the driver gives the
// reference log and the points at which it allocates. Then:
//  - each of its allocations in turn fails: the driver returns 1, makes no
//    bound call after the failing allocation, and gives back every block;
//  - each bound call in turn fails with a status no driver makes itself: the
//    driver returns exactly that status, makes no later bound call, and gives
//    back every block.
// The log of a failing call must be the reference log cut at the failure, so
// no transform after the failing one can have started (a batching loop may
// finish the group of sequences of a failing call, which its own rule asks).
//
// Runs with the buffer cache switched off (BVR_MM_DISABLE, set by CTest), so
// that every request reaches the selected allocation function, which the test
// wraps with a counting, failing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "drivers/real/dft_drivers_real.h"
#include "services/serv_mm.h"
#include "tests/support/allocation_hook.h"
#include "tests/road/road_support.h"

namespace {

using road_test::descriptor;

// ---- Allocation: counted, and failing at a chosen request ----

void* (*real_allocate)(std::size_t) = nullptr;
void (*real_release)(void*) = nullptr;
long live_blocks = 0;
long allocations = 0;         // requests since the last reset
long fail_allocation = 0;     // the request with this number fails (0: none)
int call_depth = 0;           // > 0 inside a bound function
long allocations_in_calls = 0;
std::vector<std::size_t> calls_before_allocation;  // bound calls logged at each request

std::size_t logged_calls();

void* counting_allocate(std::size_t size) {
  ++allocations;
  if (call_depth > 0) ++allocations_in_calls;
  calls_before_allocation.push_back(logged_calls());
  if (allocations == fail_allocation) return nullptr;
  void* block = real_allocate(size);
  if (block != nullptr) ++live_blocks;
  return block;
}

void counting_release(void* block) {
  if (block != nullptr) --live_blocks;
  real_release(block);
}

// ---- Bound calls: traced, and failing at a chosen call ----

using compute_slot = bvr::dft_compute_fn dft_descriptor_rec::*;
constexpr compute_slot slots[] = {
    &dft_descriptor_rec::transform_forward_s, &dft_descriptor_rec::transform_backward_s,
    &dft_descriptor_rec::transform_forward_d, &dft_descriptor_rec::transform_backward_d,
    &dft_descriptor_rec::transform_forward_c, &dft_descriptor_rec::transform_backward_c,
    &dft_descriptor_rec::transform_forward_z, &dft_descriptor_rec::transform_backward_z,
};
constexpr int slot_count = sizeof(slots) / sizeof(slots[0]);

// Where a pointer lies: at a byte offset in the caller's array, or elsewhere
// (a scratch block of the driver, whose address differs from call to call).
struct place {
  bool caller;
  std::ptrdiff_t at;
  bool operator==(const place&) const = default;
};

struct bound_call {
  int record, slot;
  place in, out;
  bool operator==(const bound_call&) const = default;
};

std::string describe(const bound_call& c) {
  auto where = [](const place& p) { return p.caller ? "caller+" + std::to_string(p.at) : std::string("scratch"); };
  return "record " + std::to_string(c.record) + " slot " + std::to_string(c.slot) + " (" + where(c.in) + " -> " +
         where(c.out) + ")";
}

struct tracer {
  dft_descriptor_rec* records[3] = {};
  bvr::dft_compute_fn kept[3][slot_count] = {};
  const char* array_lo = nullptr;
  const char* array_hi = nullptr;
  std::vector<bound_call> calls;
  std::size_t fail_call = 0;  // the bound call with this number fails (0: none)
  int32_t fail_status = 0;

  place where(const void* p) const {
    const char* const c = static_cast<const char*>(p);
    if (c >= array_lo && c < array_hi) return {true, c - array_lo};
    return {false, 0};
  }
};
tracer* active = nullptr;

std::size_t logged_calls() { return active != nullptr ? active->calls.size() : 0; }

template <int Slot>
int32_t traced(void* in, void* out, dft_descriptor_rec* r, void* work) {
  tracer& t = *active;
  int k = 0;
  while (k < 3 && t.records[k] != r) ++k;
  if (k == 3 || t.kept[k][Slot] == nullptr) {
    ADD_FAILURE() << "a bound function called with a record or slot the descriptor does not bind";
    return -77;
  }
  const bvr::dft_compute_fn f = t.kept[k][Slot];
  // A bound function that itself calls a slot is one call of the driver.
  if (call_depth > 0) return f(in, out, r, work);
  t.calls.push_back({k, Slot, t.where(in), t.where(out)});
  if (t.calls.size() == t.fail_call) return t.fail_status;
  ++call_depth;
  const int32_t status = f(in, out, r, work);
  --call_depth;
  return status;
}

template <int... I>
constexpr auto traced_table(std::integer_sequence<int, I...>) {
  return std::array<bvr::dft_compute_fn, sizeof...(I)>{&traced<I>...};
}
constexpr auto traced_slots = traced_table(std::make_integer_sequence<int, slot_count>());

// ---- The calls under test ----

enum class driver { in_place, out_of_place, cce };

// One side of a transform: strides (first the offset, 0) and distance, in
// the units the descriptor takes them.
struct side {
  std::vector<int32_t> strides;
  int32_t distance;
};

struct driver_case {
  const char* name;
  driver kind;
  std::vector<int32_t> lengths;
  int32_t format;  // DFTI_CCE_FORMAT: conjugate-even data in complex storage
  int32_t placement;
  side real, ce;
  // The input lies above the output in the caller's array (the conjugate-even
  // drivers then take one transform after another), below it (their
  // whole-batch path), or both start at one place.
  enum { above, below, same } input;
  // Interleaved one-dimensional transforms go to the real batching loop as
  // one batch. That loop runs every sequence of a leftover group (and, with
  // other distances, every sequence) before it reports the first failure, so
  // of a failing bound call only the status and the released blocks are
  // checked, not the calls after it.
  bool one_batch = false;
};

constexpr int32_t transforms = 3;

const driver_case cases[] = {
    // In place: strided sequences through a scratch per transform, and the
    // two-dimensional driver per transform.
    {"in place, 1-D 12 CCS, stride 2", driver::in_place, {12}, DFTI_CCS_FORMAT, DFTI_INPLACE,
     {{0, 2}, 31}, {{0, 2}, 31}, driver_case::same},
    {"in place, 1-D 9 PACK, stride 3", driver::in_place, {9}, DFTI_PACK_FORMAT, DFTI_INPLACE,
     {{0, 3}, 28}, {{0, 3}, 28}, driver_case::same},
    {"in place, 2-D 6 x 5 CCS", driver::in_place, {6, 5}, DFTI_CCS_FORMAT, DFTI_INPLACE,
     {{0, 1, 8}, 60}, {{0, 1, 8}, 60}, driver_case::same},
    {"in place, 2-D 5 x 4 PERM, strided rows", driver::in_place, {5, 4}, DFTI_PERM_FORMAT, DFTI_INPLACE,
     {{0, 2, 11}, 47}, {{0, 2, 11}, 47}, driver_case::same},
    {"in place, 1-D 16 CCS, interleaved: one batch", driver::in_place, {16}, DFTI_CCS_FORMAT, DFTI_INPLACE,
     {{0, 3}, 1}, {{0, 3}, 1}, driver_case::same, true},
    // Out of place: strided one-dimensional sides, the two-dimensional
    // driver, and the three-dimensional one (conjugate-even side in reals).
    {"out of place, 1-D 12 CCS, both sides strided", driver::out_of_place, {12}, DFTI_CCS_FORMAT,
     DFTI_NOT_INPLACE, {{0, 2}, 25}, {{0, 3}, 45}, driver_case::above},
    {"out of place, 1-D 10 PERM, strided real side", driver::out_of_place, {10}, DFTI_PERM_FORMAT,
     DFTI_NOT_INPLACE, {{0, 3}, 31}, {{0, 1}, 11}, driver_case::below},
    {"out of place, 2-D 6 x 4 CCS", driver::out_of_place, {6, 4}, DFTI_CCS_FORMAT, DFTI_NOT_INPLACE,
     {{0, 1, 7}, 30}, {{0, 1, 8}, 50}, driver_case::above},
    {"out of place, 2-D 8 x 1 CCS, strided", driver::out_of_place, {8, 1}, DFTI_CCS_FORMAT, DFTI_NOT_INPLACE,
     {{0, 2, 17}, 19}, {{0, 2, 21}, 23}, driver_case::above},
    {"out of place, 3-D 4 x 3 x 2, complex storage", driver::out_of_place, {4, 3, 2}, DFTI_CCE_FORMAT,
     DFTI_NOT_INPLACE, {{0, 1, 5, 15}, 31}, {{0, 1, 8, 24}, 50}, driver_case::below},
    {"out of place, 3-D 5 x 2 x 3, complex storage, strided", driver::out_of_place, {5, 2, 3}, DFTI_CCE_FORMAT,
     DFTI_NOT_INPLACE, {{0, 2, 11, 23}, 70}, {{0, 2, 15, 31}, 95}, driver_case::above},
    {"out of place, 1-D 14 PACK, interleaved: one batch", driver::out_of_place, {14}, DFTI_PACK_FORMAT,
     DFTI_NOT_INPLACE, {{0, 3}, 1}, {{0, 4}, 1}, driver_case::below, true},
    {"out of place, 2-D 5 x 3 PACK, strided", driver::out_of_place, {5, 3}, DFTI_PACK_FORMAT, DFTI_NOT_INPLACE,
     {{0, 2, 11}, 40}, {{0, 3, 16}, 50}, driver_case::above},
    // Conjugate-even drivers (complex side in complex elements).
    {"cce, 1-D 10, interleaved: whole batch", driver::cce, {10}, DFTI_CCE_FORMAT, DFTI_NOT_INPLACE,
     {{0, 3}, 1}, {{0, 3}, 1}, driver_case::below},
    {"cce, 1-D 10, strided: one after another", driver::cce, {10}, DFTI_CCE_FORMAT, DFTI_NOT_INPLACE,
     {{0, 2}, 26}, {{0, 2}, 13}, driver_case::above},
    {"cce, 1-D 9, unit real stride: one after another", driver::cce, {9}, DFTI_CCE_FORMAT, DFTI_NOT_INPLACE,
     {{0, 1}, 20}, {{0, 2}, 10}, driver_case::above},
    {"cce, 2-D 6 x 4: whole batch", driver::cce, {6, 4}, DFTI_CCE_FORMAT, DFTI_NOT_INPLACE,
     {{0, 1, 6}, 24}, {{0, 1, 4}, 16}, driver_case::below},
    {"cce, 2-D 6 x 4, in-place placement: one after another", driver::cce, {6, 4}, DFTI_CCE_FORMAT, DFTI_INPLACE,
     {{0, 1, 7}, 40}, {{0, 1, 5}, 20}, driver_case::above},
    {"cce, 2-D 5 x 3, strided: one after another", driver::cce, {5, 3}, DFTI_CCE_FORMAT, DFTI_NOT_INPLACE,
     {{0, 2, 11}, 40}, {{0, 2, 7}, 20}, driver_case::above},
    {"cce, 3-D 4 x 3 x 5: whole batch", driver::cce, {4, 3, 5}, DFTI_CCE_FORMAT, DFTI_NOT_INPLACE,
     {{0, 1, 4, 12}, 60}, {{0, 1, 3, 9}, 45}, driver_case::below},
    {"cce, 3-D 4 x 3 x 5, strided: one after another", driver::cce, {4, 3, 5}, DFTI_CCE_FORMAT, DFTI_NOT_INPLACE,
     {{0, 2, 9, 27}, 140}, {{0, 1, 3, 9}, 70}, driver_case::above},
    {"cce, 3-D 4 x 3 x 1: one after another", driver::cce, {4, 3, 1}, DFTI_CCE_FORMAT, DFTI_NOT_INPLACE,
     {{0, 1, 5, 15}, 40}, {{0, 2, 7, 21}, 20}, driver_case::above},
    {"cce, 1-D 12, packed in place", driver::cce, {12}, DFTI_CCE_FORMAT, DFTI_INPLACE, {{0, 1}, 14},
     {{0, 1}, 7}, driver_case::same},
    {"cce, 2-D 6 x 4, packed in place", driver::cce, {6, 4}, DFTI_CCE_FORMAT, DFTI_INPLACE, {{0, 1, 8}, 34},
     {{0, 1, 4}, 17}, driver_case::same},
    {"cce, 3-D 4 x 3 x 2, packed in place", driver::cce, {4, 3, 2}, DFTI_CCE_FORMAT, DFTI_INPLACE,
     {{0, 1, 6, 18}, 38}, {{0, 1, 3, 9}, 19}, driver_case::same},
    {"cce, 3-D 6 x 2 x 3, packed, not-in-place placement", driver::cce, {6, 2, 3}, DFTI_CCE_FORMAT,
     DFTI_NOT_INPLACE, {{0, 1, 8, 16}, 50}, {{0, 1, 4, 8}, 25}, driver_case::same},
};

using inplace_fn = int32_t(dft_descriptor_rec*, void*, int32_t, void*);
using out_fn = int32_t(dft_descriptor_rec*, void*, void*, int32_t, void*);

// The builds of each driver: [single, double][backward, forward][level].
inplace_fn* const inplace_builds[2][2][5] = {
    {BVR_BUILD_TABLE(dft_driver_backward_s), BVR_BUILD_TABLE(dft_driver_forward_s)},
    {BVR_BUILD_TABLE(dft_driver_backward_d), BVR_BUILD_TABLE(dft_driver_forward_d)}};
out_fn* const out_builds[2][2][5] = {
    {BVR_BUILD_TABLE(dft_driver_backward_s_out), BVR_BUILD_TABLE(dft_driver_forward_s_out)},
    {BVR_BUILD_TABLE(dft_driver_backward_d_out), BVR_BUILD_TABLE(dft_driver_forward_d_out)}};
out_fn* const cce_builds[2][2][5] = {
    {BVR_BUILD_TABLE(dft_driver_backward_s_cce), BVR_BUILD_TABLE(dft_driver_forward_s_cce)},
    {BVR_BUILD_TABLE(dft_driver_backward_d_cce), BVR_BUILD_TABLE(dft_driver_forward_d_cce)}};

// A status no driver makes of its own.
constexpr int32_t scripted_status = 123;

// Reals of each of the two regions of the caller's array.
constexpr std::ptrdiff_t region = 4096;

class RealDriverFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    const bvr_test::allocation_functions selected = bvr_test::hook_allocation({&counting_allocate, &counting_release});
    real_allocate = selected.allocate;
    real_release = selected.release;
    ASSERT_FALSE(HasFailure());
  }
  void TearDown() override {
    bvr_test::unhook_allocation({real_allocate, real_release});
    active = nullptr;
  }
};

// Sets up and commits the descriptor of one case and direction; the input
// side of a forward transform is the real side.
void configure(descriptor& d, const driver_case& c, bool single, bool forward) {
  ASSERT_EQ(d.status, 0);
  if (c.format == DFTI_CCE_FORMAT) {
    ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
  } else {
    ASSERT_EQ(d.set_int(DFTI_PACKED_FORMAT, c.format), 0);
  }
  ASSERT_EQ(d.set_int(DFTI_PLACEMENT, c.placement), 0);
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, transforms), 0);
  const side& in = forward ? c.real : c.ce;
  const side& out = forward ? c.ce : c.real;
  ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, in.strides), 0);
  ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, out.strides), 0);
  ASSERT_EQ(d.set_int(DFTI_INPUT_DISTANCE, in.distance), 0);
  ASSERT_EQ(d.set_int(DFTI_OUTPUT_DISTANCE, out.distance), 0);
  ASSERT_EQ(d.commit(), 0) << (single ? "single" : "double");
}

template <class Real>
void run_case(const driver_case& c, bool forward, int level) {
  constexpr bool single = sizeof(Real) == 4;
  SCOPED_TRACE(std::string(c.name) + (single ? ", single" : ", double") + (forward ? ", forward" : ", backward") +
               ", level " + std::to_string(level));
  descriptor d(single ? DFTI_SINGLE : DFTI_DOUBLE, DFTI_REAL, c.lengths);
  configure(d, c, single, forward);
  if (::testing::Test::HasFatalFailure()) return;

  std::vector<Real> array(static_cast<std::size_t>(2 * region));
  Real* const lower = array.data();
  Real* const upper = array.data() + region;
  Real* const in = c.input == driver_case::above ? upper : lower;
  Real* const out = c.input == driver_case::below ? upper : lower;

  tracer t;
  t.array_lo = reinterpret_cast<const char*>(array.data());
  t.array_hi = reinterpret_cast<const char*>(array.data() + array.size());
  const int dims = static_cast<int>(c.lengths.size());
  for (int k = 0; k < dims; ++k) {
    t.records[k] = &d.rec(k);
    for (int s = 0; s < slot_count; ++s) {
      bvr::dft_compute_fn& slot = d.rec(k).*slots[s];
      t.kept[k][s] = slot;
      if (slot != nullptr) slot = traced_slots[s];
    }
  }
  active = &t;
  struct deactivate {
    ~deactivate() { active = nullptr; }
  } const deactivate_at_exit;

  const int p = single ? 0 : 1, f = forward ? 1 : 0;
  auto run = [&]() -> int32_t {
    for (std::size_t j = 0; j < array.size(); ++j) array[j] = static_cast<Real>(static_cast<int>(j % 7) - 3);
    t.calls.clear();
    calls_before_allocation.clear();
    allocations = 0;
    allocations_in_calls = 0;
    void* const work = d.r0().workspace;
    switch (c.kind) {
      case driver::in_place: return inplace_builds[p][f][level](d.h, in, transforms, work);
      case driver::out_of_place: return out_builds[p][f][level](d.h, in, out, transforms, work);
      case driver::cce: return cce_builds[p][f][level](d.h, in, out, transforms, work);
    }
    return -1;
  };

  // The reference: a successful call, its bound calls and its allocations.
  const long bare = live_blocks;
  fail_allocation = 0;
  t.fail_call = 0;
  ASSERT_EQ(run(), DFTI_NO_ERROR);
  EXPECT_EQ(live_blocks, bare);
  EXPECT_EQ(allocations_in_calls, 0) << "choose lengths whose bound functions do not allocate";
  const std::vector<bound_call> reference = t.calls;
  const std::vector<std::size_t> allocation_points = calls_before_allocation;
  const long requests = allocations;
  ASSERT_FALSE(reference.empty());
  // Every transform makes bound calls on data of its own: the log shows
  // which transform a call belongs to only when they all do the same work.
  ASSERT_EQ(reference.size() % transforms, 0u);

  // The log of a failing call: the reference up to the failure, then no
  // call at all. The one exception is a batching loop, which by its own rule
  // runs the rest of its group of sequences before it reports the failing
  // call: those calls (the same function on the same record, as in the
  // reference) may follow a failing bound call, but never one of a later
  // transform, and never a call after a failed allocation.
  const std::size_t per = reference.size() / transforms;
  auto check_log = [&](std::size_t length, bool group_may_finish) {
    const std::size_t n = std::min(t.calls.size(), reference.size());
    for (std::size_t j = 0; j < n; ++j) {
      if (!(t.calls[j] == reference[j])) {
        ADD_FAILURE() << "bound call " << j + 1 << " is " << describe(t.calls[j]) << ", expected "
                      << describe(reference[j]);
        return;
      }
    }
    ASSERT_GE(t.calls.size(), length);
    if (t.calls.size() == length) return;
    for (std::size_t j = length; j < t.calls.size(); ++j) {
      const bool same_group = group_may_finish && t.calls[j].record == t.calls[length - 1].record &&
                              t.calls[j].slot == t.calls[length - 1].slot;
      if (!same_group) {
        ADD_FAILURE() << "after the failure, bound call " << j + 1 << " (transform " << j / per
                      << ") started: " << describe(t.calls[j]);
        return;
      }
    }
    if (!c.one_batch && (t.calls.size() - 1) / per != (length - 1) / per) {
      ADD_FAILURE() << "after a failure in transform " << (length - 1) / per << ", transform "
                    << (t.calls.size() - 1) / per << " started";
    }
  };

  // (a) Each allocation in turn fails.
  for (long k = 1; k <= requests; ++k) {
    SCOPED_TRACE("allocation " + std::to_string(k) + " of " + std::to_string(requests) + " fails");
    fail_allocation = k;
    const int32_t status = run();
    fail_allocation = 0;
    EXPECT_EQ(status, DFTI_MEMORY_ERROR);
    EXPECT_EQ(live_blocks, bare) << "blocks not given back";
    check_log(allocation_points[static_cast<std::size_t>(k - 1)], false);
    if (::testing::Test::HasFailure()) return;
  }

  // (b) Each bound call in turn fails.
  t.fail_status = scripted_status;
  for (std::size_t m = 1; m <= reference.size(); ++m) {
    SCOPED_TRACE("bound call " + std::to_string(m) + " of " + std::to_string(reference.size()) + " fails");
    t.fail_call = m;
    const int32_t status = run();
    t.fail_call = 0;
    EXPECT_EQ(status, scripted_status);
    EXPECT_EQ(live_blocks, bare) << "blocks not given back";
    check_log(m, true);
    if (::testing::Test::HasFailure()) return;
  }
}

// The builds to run: every build this processor runs, or (the quick subset
// of the -m32 stage, where each level has its own emulated processor) the
// one the processor's level selects.
int first_level() {
#if defined(BVR_REAL_DRIVER_FAILURES_QUICK)
  return road_test::top_level();
#else
  return 0;
#endif
}

TEST_F(RealDriverFailures, EveryFailingAllocationAndBoundCallEndsTheCall) {
  for (int level = first_level(); level <= road_test::top_level(); ++level) {
    for (const driver_case& c : cases) {
      for (const bool forward : {true, false}) {
        run_case<float>(c, forward, level);
        run_case<double>(c, forward, level);
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

}  // namespace
