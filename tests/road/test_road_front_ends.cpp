// Compute front ends: argument tests, positions, the road each request takes
// (direct call, two-dimensional drivers, multi-transform and conjugate-even
// dispatchers) and the user-thread slots.
//
// The roads are observed by storing recording functions in the dispatch cells
// and in record 0's compute slots. Real descriptors do not commit in this
// version, so their roads are checked on descriptors whose flags the build's
// own execution-flag step set and which are then marked committed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "drivers/complex/dft_drivers_complex.h"
#include "drivers/real/dft_drivers_real.h"
#include "frontends/dft_compute.h"
#include "road_support.h"
#include "services/serv_mm.h"
#include "tests/support/oracle.h"

namespace {

using bvr::dft_compute_fn;
using road_test::descriptor;

// What the last recorded call received.
struct call_record {
  int id = 0;  // which recorder ran; 0: none
  dft_descriptor_rec* record0 = nullptr;
  void* first = nullptr;   // data or input position
  void* second = nullptr;  // output position
  int32_t count = -1;
  const int32_t* strides[4] = {};
  dft_compute_fn fns[2] = {};
  void* work = nullptr;
  int calls = 0;
};
call_record last;

// Distinct statuses show which recorder answered.
enum recorder_id : int {
  rec_inplace = 101,
  rec_out = 102,
  rec_2d_complex = 103,
  rec_2d_real = 104,
  rec_cce = 105,
  rec_slot = 106,
};

int32_t record_inplace(dft_descriptor_rec* r0, void* data, int32_t count, void* work) {
  last.id = rec_inplace;
  last.record0 = r0;
  last.first = data;
  last.count = count;
  last.work = work;
  ++last.calls;
  return rec_inplace;
}

template <int Id>
int32_t record_out(dft_descriptor_rec* r0, void* in, void* out, int32_t count, void* work) {
  last.id = Id;
  last.record0 = r0;
  last.first = in;
  last.second = out;
  last.count = count;
  last.work = work;
  ++last.calls;
  return Id;
}

int32_t record_2d_complex(void* data, const int32_t* s0, const int32_t* s1, dft_compute_fn f0, dft_compute_fn f1,
                          dft_descriptor_rec* r0, void* work) {
  last.id = rec_2d_complex;
  last.first = data;
  last.strides[0] = s0;
  last.strides[1] = s1;
  last.fns[0] = f0;
  last.fns[1] = f1;
  last.record0 = r0;
  last.work = work;
  ++last.calls;
  return rec_2d_complex;
}

int32_t record_2d_real(void* in, void* out, const int32_t* i0, const int32_t* i1, const int32_t* o0, const int32_t* o1,
                       dft_descriptor_rec* r0, void* work) {
  last.id = rec_2d_real;
  last.first = in;
  last.second = out;
  last.strides[0] = i0;
  last.strides[1] = i1;
  last.strides[2] = o0;
  last.strides[3] = o1;
  last.record0 = r0;
  last.work = work;
  ++last.calls;
  return rec_2d_real;
}

int32_t record_slot(void* in, void* out, dft_descriptor_rec* r0, void* work) {
  last.id = rec_slot;
  last.first = in;
  last.second = out;
  last.record0 = r0;
  last.work = work;
  ++last.calls;
  return rec_slot;
}

// Stores the recorders in all 26 dispatch cells; the destructor empties the
// cells again, so that later calls pick the builds anew.
class recorders {
 public:
  recorders() {
    last = call_record{};
    const auto c = bvr::dft_test_complex_driver_cells();
    const auto r = bvr::dft_test_real_driver_cells();
    inplace_ = {c.backward_c, c.forward_c, c.backward_z, c.forward_z,
                r.backward_s, r.forward_s, r.backward_d, r.forward_d};
    out_ = {c.backward_c_out, c.forward_c_out, c.backward_z_out, c.forward_z_out,
            r.backward_s_out, r.forward_s_out, r.backward_d_out, r.forward_d_out};
    cce_ = {r.backward_s_cce, r.backward_d_cce, r.forward_s_cce, r.forward_d_cce};
    twod_c_ = {c.driver_2d_c, c.driver_2d_z};
    twod_r_ = {r.forward_2d_s, r.backward_2d_s, r.forward_2d_d, r.backward_2d_d};
    for (auto* cell : inplace_) cell->store(&record_inplace);
    for (auto* cell : out_) cell->store(&record_out<rec_out>);
    for (auto* cell : cce_) cell->store(&record_out<rec_cce>);
    for (auto* cell : twod_c_) cell->store(&record_2d_complex);
    for (auto* cell : twod_r_) cell->store(&record_2d_real);
  }
  ~recorders() {
    for (auto* cell : inplace_) cell->store(nullptr);
    for (auto* cell : out_) cell->store(nullptr);
    for (auto* cell : cce_) cell->store(nullptr);
    for (auto* cell : twod_c_) cell->store(nullptr);
    for (auto* cell : twod_r_) cell->store(nullptr);
  }
  recorders(const recorders&) = delete;
  recorders& operator=(const recorders&) = delete;

 private:
  std::vector<std::atomic<bvr::dft_driver_inplace_fn*>*> inplace_;
  std::vector<std::atomic<bvr::dft_driver_out_fn*>*> out_;
  std::vector<std::atomic<bvr::dft_driver_out_fn*>*> cce_;
  std::vector<std::atomic<bvr::dft_driver_2d_complex_fn*>*> twod_c_;
  std::vector<std::atomic<bvr::dft_driver_2d_real_raw_fn*>*> twod_r_;
};

// Gives a descriptor the flags of this processor's build and a workspace,
// and marks it committed, as a commit would, without planning anything.
void mark_committed(descriptor& d, int32_t share = 256) {
  dft_descriptor_rec& r0 = d.r0();
  ASSERT_EQ(road_test::exec_flags_builds[road_test::top_level()](&r0), 0);
  const int32_t users = r0.user_threads > 1 ? r0.user_threads : 1;
  r0.work_per_user = share;
  r0.workspace = bvr::serv_malloc(static_cast<uint32_t>(share * users), 0);
  ASSERT_NE(r0.workspace, nullptr);
  for (dft_descriptor_rec* r = d.h; r != nullptr; r = r->next) r->commit_status = DFTI_COMMITTED;
}

char* bytes(void* p) { return static_cast<char*>(p); }

// ---------------------------------------------------------------------------
// Argument tests.

using out_entry = int32_t (*)(DFTI_DESCRIPTOR_HANDLE*, void*, void*);
int32_t fwd_s_out(DFTI_DESCRIPTOR_HANDLE* h, void* a, void* b) {
  return dfti_compute_forward_s_out(h, static_cast<float*>(a), static_cast<float*>(b));
}
int32_t bwd_s_out(DFTI_DESCRIPTOR_HANDLE* h, void* a, void* b) {
  return dfti_compute_backward_s_out(h, static_cast<float*>(a), static_cast<float*>(b));
}
int32_t fwd_d_out(DFTI_DESCRIPTOR_HANDLE* h, void* a, void* b) {
  return dfti_compute_forward_d_out(h, static_cast<double*>(a), static_cast<double*>(b));
}
int32_t bwd_d_out(DFTI_DESCRIPTOR_HANDLE* h, void* a, void* b) {
  return dfti_compute_backward_d_out(h, static_cast<double*>(a), static_cast<double*>(b));
}
const out_entry out_entries[8] = {&dfti_compute_forward_c_out,
                                  &dfti_compute_backward_c_out,
                                  &dfti_compute_forward_z_out,
                                  &dfti_compute_backward_z_out,
                                  &fwd_s_out,
                                  &bwd_s_out,
                                  &fwd_d_out,
                                  &bwd_d_out};

using in_entry = int32_t (*)(DFTI_DESCRIPTOR_HANDLE*, void*);
int32_t fwd_s(DFTI_DESCRIPTOR_HANDLE* h, void* a) { return dfti_compute_forward_s(h, static_cast<float*>(a)); }
int32_t bwd_s(DFTI_DESCRIPTOR_HANDLE* h, void* a) { return dfti_compute_backward_s(h, static_cast<float*>(a)); }
int32_t fwd_d(DFTI_DESCRIPTOR_HANDLE* h, void* a) { return dfti_compute_forward_d(h, static_cast<double*>(a)); }
int32_t bwd_d(DFTI_DESCRIPTOR_HANDLE* h, void* a) { return dfti_compute_backward_d(h, static_cast<double*>(a)); }
const in_entry in_entries[8] = {&dfti_compute_forward_c,
                                &dfti_compute_backward_c,
                                &dfti_compute_forward_z,
                                &dfti_compute_backward_z,
                                &fwd_s,
                                &bwd_s,
                                &fwd_d,
                                &bwd_d};

TEST(RoadFrontEnds, NullPointersBadRecordsAndUncommittedDescriptors) {
  descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {5});
  std::vector<double> a(64, 1.0), b(64, 2.0);
  const std::vector<double> a0 = a, b0 = b;
  DFTI_DESCRIPTOR_HANDLE null_handle = nullptr;
  // A record that does not begin with D.
  std::vector<unsigned char> junk(sizeof(dft_descriptor_rec), 0);
  junk[0] = 'X';
  DFTI_DESCRIPTOR_HANDLE not_d = reinterpret_cast<DFTI_DESCRIPTOR_HANDLE>(junk.data());
  for (int e = 0; e < 8; ++e) {
    SCOPED_TRACE("entry " + std::to_string(e));
    // A null output wins over every handle fault.
    EXPECT_EQ(out_entries[e](&null_handle, a.data(), nullptr), DFTI_INCONSISTENT_CONFIGURATION);
    EXPECT_EQ(out_entries[e](&not_d, a.data(), nullptr), DFTI_INCONSISTENT_CONFIGURATION);
    EXPECT_EQ(out_entries[e](nullptr, a.data(), b.data()), DFTI_INCONSISTENT_CONFIGURATION);
    EXPECT_EQ(out_entries[e](&d.h, nullptr, b.data()), DFTI_INCONSISTENT_CONFIGURATION);
    EXPECT_EQ(out_entries[e](&not_d, a.data(), b.data()), DFTI_BAD_DESCRIPTOR);
    EXPECT_EQ(in_entries[e](&null_handle, a.data()), DFTI_INCONSISTENT_CONFIGURATION);
    EXPECT_EQ(in_entries[e](&d.h, nullptr), DFTI_INCONSISTENT_CONFIGURATION);
    EXPECT_EQ(in_entries[e](&not_d, a.data()), DFTI_BAD_DESCRIPTOR);
  }
  // Uncommitted: 2 from the entries of its own kind.
  EXPECT_EQ(dfti_compute_forward_z(&d.h, a.data()), DFTI_INVALID_CONFIGURATION);
  EXPECT_EQ(dfti_compute_backward_z_out(&d.h, a.data(), b.data()), DFTI_INVALID_CONFIGURATION);
  EXPECT_EQ(a, a0);
  EXPECT_EQ(b, b0);
}

// Any set entry, accepted or not, makes the next compute return 2 until the
// descriptor is committed again.
TEST(RoadFrontEnds, EverySetEntryUncommits) {
  descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {8});
  std::vector<float> data(16, 1.0f);
  const int32_t p_int = DFTI_NUMBER_OF_TRANSFORMS, p_scale = DFTI_FORWARD_SCALE, p_vec = DFTI_INPUT_STRIDES,
                p_name = DFTI_DESCRIPTOR_NAME, p_bad = 999, one = 1;
  const float fs = 1.0f;
  const double ds = 1.0;
  const int32_t vec[2] = {0, 1};
  const std::vector<std::pair<const char*, std::function<int32_t()>>> sets = {
      {"intval", [&] { return dfti_set_value_intval(&d.h, &p_int, &one); }},
      {"intval refused", [&] { return dfti_set_value_intval(&d.h, &p_bad, &one); }},
      {"sglval", [&] { return dfti_set_value_sglval(&d.h, &p_scale, &fs); }},
      {"dblval", [&] { return dfti_set_value_dblval(&d.h, &p_scale, &ds); }},
      {"intvec", [&] { return dfti_set_value_intvec(&d.h, &p_vec, vec); }},
      {"chars", [&] { return dfti_set_value_chars(&d.h, &p_name, "x", 1); }},
  };
  for (const auto& [what, set] : sets) {
    SCOPED_TRACE(what);
    ASSERT_EQ(d.commit(), 0);
    ASSERT_EQ(dfti_compute_forward_c(&d.h, data.data()), 0);
    set();
    EXPECT_EQ(dfti_compute_forward_c(&d.h, data.data()), DFTI_INVALID_CONFIGURATION);
    EXPECT_EQ(dfti_compute_backward_c_out(&d.h, data.data(), data.data()), DFTI_INVALID_CONFIGURATION);
  }
}

// ---------------------------------------------------------------------------
// Roads of committed complex descriptors.

TEST(RoadFrontEnds, DirectCallReceivesThePositionsAndTheWorkspace) {
  descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {5});
  ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, {3, 1}), 0);
  ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, {2, 1}), 0);
  ASSERT_EQ(d.commit(), 0);
  ASSERT_EQ(d.r0().direct_call, 1);
  dft_descriptor_rec& r0 = d.r0();
  r0.transform_forward_z = &record_slot;
  r0.transform_backward_z = &record_slot;
  std::vector<double> a(32), b(32);
  last = call_record{};
  EXPECT_EQ(dfti_compute_forward_z(&d.h, a.data()), rec_slot);
  EXPECT_EQ(last.first, bytes(a.data()) + 48);
  EXPECT_EQ(last.second, last.first);
  EXPECT_EQ(last.record0, &r0);
  EXPECT_EQ(last.work, r0.workspace);
  EXPECT_EQ(dfti_compute_backward_z_out(&d.h, a.data(), b.data()), rec_slot);
  EXPECT_EQ(last.first, bytes(a.data()) + 48);
  EXPECT_EQ(last.second, bytes(b.data()) + 32);
}

TEST(RoadFrontEnds, ComplexRoadsWithoutADirectCall) {
  recorders rec;
  {
    // Two transforms: the multi-transform dispatcher with the offsets applied.
    descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {5});
    ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, 2), 0);
    ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, {1, 1}), 0);
    ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, {4, 1}), 0);
    ASSERT_EQ(d.commit(), 0);
    std::vector<float> a(64), b(64);
    EXPECT_EQ(dfti_compute_backward_c(&d.h, a.data()), rec_inplace);
    EXPECT_EQ(last.first, bytes(a.data()) + 8);
    EXPECT_EQ(last.count, 2);
    EXPECT_EQ(last.work, d.r0().workspace);
    EXPECT_EQ(dfti_compute_forward_c_out(&d.h, a.data(), b.data()), rec_out);
    EXPECT_EQ(last.first, bytes(a.data()) + 8);
    EXPECT_EQ(last.second, bytes(b.data()) + 32);
    EXPECT_EQ(last.count, 2);
  }
  {
    // No transforms: neither direct road, the dispatcher with a count of 0.
    descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {4, 4});
    ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, 0), 0);
    ASSERT_EQ(d.commit(), 0);
    EXPECT_EQ(d.r0().direct_call, 0);
    EXPECT_EQ(d.r0().direct_2d_c, 0);
    std::vector<double> a(64);
    EXPECT_EQ(dfti_compute_forward_z(&d.h, a.data()), rec_inplace);
    EXPECT_EQ(last.count, 0);
  }
  {
    // Small two-dimensional, in place: the 2-D dispatcher with both records'
    // strides and functions; out of place: the multi-transform dispatcher.
    descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {4, 8});
    ASSERT_EQ(d.commit(), 0);
    ASSERT_EQ(d.r0().direct_2d_c, 1);
    std::vector<float> a(128), b(128);
    EXPECT_EQ(dfti_compute_forward_c(&d.h, a.data()), rec_2d_complex);
    EXPECT_EQ(last.first, static_cast<void*>(a.data()));
    EXPECT_EQ(last.strides[0], &d.r0().input_stride);
    EXPECT_EQ(last.strides[1], &d.rec(1).input_stride);
    EXPECT_EQ(last.fns[0], d.r0().transform_forward_c);
    EXPECT_EQ(last.fns[1], d.rec(1).transform_forward_c);
    EXPECT_EQ(last.work, d.r0().workspace);
    EXPECT_EQ(dfti_compute_backward_c(&d.h, a.data()), rec_2d_complex);
    EXPECT_EQ(last.fns[1], d.rec(1).transform_backward_c);
    EXPECT_EQ(dfti_compute_forward_c_out(&d.h, a.data(), b.data()), rec_out);
  }
}

// ---------------------------------------------------------------------------
// Roads of real descriptors.

TEST(RoadFrontEnds, RealRoads) {
  recorders rec;
  {
    // Out of place with complex-layout storage: not a conjugate-even front end.
    descriptor d(DFTI_SINGLE, DFTI_REAL, {8});
    ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
    ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, 2), 0);
    ASSERT_EQ(d.set_int(DFTI_PLACEMENT, DFTI_NOT_INPLACE), 0);
    mark_committed(d);
    std::vector<float> a(64), b(64);
    EXPECT_EQ(dfti_compute_forward_s_out(&d.h, a.data(), b.data()), rec_out);
    EXPECT_EQ(dfti_compute_backward_s_out(&d.h, a.data(), b.data()), rec_out);
    // In place it is one.
    EXPECT_EQ(dfti_compute_forward_s(&d.h, a.data()), rec_cce);
  }
  {
    // Backward in place, complex-layout storage, offsets 2 and 6: complex
    // input elements of 16 bytes, real output elements of 8.
    descriptor d(DFTI_DOUBLE, DFTI_REAL, {8});
    ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
    ASSERT_EQ(d.set_vec(DFTI_INPUT_STRIDES, {2, 1}), 0);
    ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, {6, 1}), 0);
    mark_committed(d);
    std::vector<double> a(64);
    EXPECT_EQ(dfti_compute_backward_d(&d.h, a.data()), rec_cce);
    EXPECT_EQ(last.first, bytes(a.data()) + 32);
    EXPECT_EQ(last.second, bytes(a.data()) + 48);
    EXPECT_EQ(last.count, 1);
    // Forward: real input (8 bytes), complex output (16 bytes).
    EXPECT_EQ(dfti_compute_forward_d(&d.h, a.data()), rec_cce);
    EXPECT_EQ(last.first, bytes(a.data()) + 16);
    EXPECT_EQ(last.second, bytes(a.data()) + 96);
  }
  {
    // Complex layout, CCE format, offsets 0: record 0's function, in place.
    descriptor d(DFTI_SINGLE, DFTI_REAL, {8});
    ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
    mark_committed(d);
    ASSERT_EQ(d.r0().direct_call, 1);
    d.r0().transform_backward_s = &record_slot;
    std::vector<float> a(64);
    EXPECT_EQ(dfti_compute_backward_s(&d.h, a.data()), rec_slot);
    EXPECT_EQ(last.first, static_cast<void*>(a.data()));
    EXPECT_EQ(last.second, static_cast<void*>(a.data()));
  }
  {
    // Complex layout set back to the PACK format with different offsets: the
    // direct call would ignore the output position, so commit leaves it
    // closed and the conjugate-even dispatcher does the work; the front end
    // makes the same choice when the flag is open.
    descriptor d(DFTI_SINGLE, DFTI_REAL, {8});
    ASSERT_EQ(d.set_int(DFTI_CONJUGATE_EVEN_STORAGE, DFTI_COMPLEX_COMPLEX), 0);
    ASSERT_EQ(d.set_int(DFTI_PACKED_FORMAT, DFTI_PACK_FORMAT), 0);
    ASSERT_EQ(d.set_vec(DFTI_OUTPUT_STRIDES, {3, 1}), 0);
    mark_committed(d);
    ASSERT_EQ(d.r0().direct_call, 0);
    d.r0().direct_call = 1;
    d.r0().transform_forward_s = &record_slot;
    std::vector<float> a(64);
    EXPECT_EQ(dfti_compute_forward_s(&d.h, a.data()), rec_cce);
    EXPECT_EQ(last.first, static_cast<void*>(a.data()));
    EXPECT_EQ(last.second, bytes(a.data()) + 24);
  }
  for (const int32_t second : {1, 2}) {
    // Two dimensions, one transform: second length 1 takes the 2-D backward
    // driver, otherwise the multi-transform dispatcher; forward never.
    SCOPED_TRACE(second);
    descriptor d(DFTI_DOUBLE, DFTI_REAL, {8, second});
    mark_committed(d);
    std::vector<double> a(64), b(64);
    const int32_t want = second == 1 ? rec_2d_real : rec_inplace;
    EXPECT_EQ(dfti_compute_backward_d(&d.h, a.data()), want);
    if (second == 1) {
      EXPECT_EQ(last.first, last.second);
      EXPECT_EQ(last.strides[0], &d.r0().input_stride);
      EXPECT_EQ(last.strides[1], &d.rec(1).input_stride);
      EXPECT_EQ(last.strides[2], &d.r0().input_stride);
      EXPECT_EQ(last.strides[3], &d.rec(1).input_stride);
    }
    EXPECT_EQ(dfti_compute_forward_d(&d.h, a.data()), rec_inplace);
    // The out-of-place entries need the placement that goes with them;
    // the in-place entries are then refused.
    last = {};
    EXPECT_EQ(dfti_compute_backward_d_out(&d.h, a.data(), b.data()), DFTI_INCONSISTENT_CONFIGURATION);
    EXPECT_EQ(dfti_compute_forward_d_out(&d.h, a.data(), b.data()), DFTI_INCONSISTENT_CONFIGURATION);
    EXPECT_EQ(last.first, nullptr);
    for (dft_descriptor_rec* r = d.h; r != nullptr; r = r->next) r->placement = DFTI_NOT_INPLACE;
    EXPECT_EQ(dfti_compute_backward_d(&d.h, a.data()), DFTI_INCONSISTENT_CONFIGURATION);
    EXPECT_EQ(dfti_compute_forward_d(&d.h, a.data()), DFTI_INCONSISTENT_CONFIGURATION);
    EXPECT_EQ(last.first, nullptr);
    EXPECT_EQ(dfti_compute_backward_d_out(&d.h, a.data(), b.data()), second == 1 ? rec_2d_real : rec_out);
    if (second == 1) {
      EXPECT_EQ(last.second, static_cast<void*>(b.data()));
      EXPECT_EQ(last.strides[2], &d.r0().output_stride);
      EXPECT_EQ(last.strides[3], &d.rec(1).output_stride);
    }
    EXPECT_EQ(dfti_compute_forward_d_out(&d.h, a.data(), b.data()), rec_out);
  }
}

// ---------------------------------------------------------------------------
// User-thread slots.

// A compute function that records its share and waits until released.
struct gate {
  std::mutex m;
  std::condition_variable cv;
  int arrived = 0;
  bool open = false;
  std::vector<void*> shares;
};
gate* the_gate = nullptr;

int32_t gated_slot(void*, void*, dft_descriptor_rec*, void* work) {
  std::unique_lock<std::mutex> lock(the_gate->m);
  the_gate->shares.push_back(work);
  ++the_gate->arrived;
  the_gate->cv.notify_all();
  the_gate->cv.wait(lock, [] { return the_gate->open; });
  return 0;
}

TEST(RoadUserSlots, OverlappingCallsGetTheirOwnSlotsAndShares) {
  descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {8});
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_USER_THREADS, 2), 0);
  ASSERT_EQ(d.commit(), 0);
  dft_descriptor_rec& r0 = d.r0();
  ASSERT_EQ(r0.direct_call, 0);
  gate g;
  the_gate = &g;
  r0.transform_forward_c = &gated_slot;
  std::vector<float> a(16), b(16), c(16, 3.0f);
  int32_t sa = -1, sb = -1;
  std::thread ta([&] { sa = dfti_compute_forward_c(&d.h, a.data()); });
  {
    std::unique_lock<std::mutex> lock(g.m);
    ASSERT_TRUE(g.cv.wait_for(lock, std::chrono::seconds(30), [&] { return g.arrived == 1; }));
  }
  std::thread tb([&] { sb = dfti_compute_forward_c(&d.h, b.data()); });
  {
    std::unique_lock<std::mutex> lock(g.m);
    ASSERT_TRUE(g.cv.wait_for(lock, std::chrono::seconds(30), [&] { return g.arrived == 2; }));
  }
  EXPECT_EQ(r0.user_slot_busy[0], 1);
  EXPECT_EQ(r0.user_slot_busy[1], 1);
  // A third call finds every slot busy and computes nothing.
  const std::vector<float> c0 = c;
  EXPECT_EQ(dfti_compute_forward_c(&d.h, c.data()), DFTI_NUMBER_OF_THREADS_ERROR);
  EXPECT_EQ(dfti_compute_backward_c_out(&d.h, c.data(), c.data()), DFTI_NUMBER_OF_THREADS_ERROR);
  EXPECT_EQ(c, c0);
  {
    std::lock_guard<std::mutex> lock(g.m);
    g.open = true;
  }
  g.cv.notify_all();
  ta.join();
  tb.join();
  EXPECT_EQ(sa, 0);
  EXPECT_EQ(sb, 0);
  ASSERT_EQ(g.shares.size(), 2u);
  EXPECT_EQ(g.shares[0], r0.workspace);
  EXPECT_EQ(g.shares[1], bytes(r0.workspace) + r0.work_per_user);
  EXPECT_EQ(r0.user_slot_busy[0], 0);
  EXPECT_EQ(r0.user_slot_busy[1], 0);
  // Slots free again: the next call succeeds, in slot 0.
  EXPECT_EQ(dfti_compute_forward_c(&d.h, c.data()), 0);
  EXPECT_EQ(g.shares.back(), r0.workspace);
  the_gate = nullptr;
}

// Slots held through the internal hook: every call returns 8 and touches
// nothing; once one slot is given back the call computes in it.
TEST(RoadUserSlots, AllSlotsHeldGivesEightAtOnce) {
  descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {5});
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_USER_THREADS, 3), 0);
  ASSERT_EQ(d.commit(), 0);
  dft_descriptor_rec& r0 = d.r0();
  EXPECT_EQ(bvr::dft_claim_user_slot(&r0), 0);
  EXPECT_EQ(bvr::dft_claim_user_slot(&r0), 1);
  EXPECT_EQ(bvr::dft_claim_user_slot(&r0), 2);
  EXPECT_EQ(bvr::dft_claim_user_slot(&r0), -1);
  std::vector<double> data(10, 1.0), out(10, 0.0);
  const std::vector<double> data0 = data, out0 = out;
  EXPECT_EQ(dfti_compute_forward_z(&d.h, data.data()), DFTI_NUMBER_OF_THREADS_ERROR);
  EXPECT_EQ(dfti_compute_backward_z_out(&d.h, data.data(), out.data()), DFTI_NUMBER_OF_THREADS_ERROR);
  EXPECT_EQ(data, data0);
  EXPECT_EQ(out, out0);
  bvr::dft_release_user_slot(&r0, 1);
  r0.transform_forward_z = &record_slot;
  EXPECT_EQ(dfti_compute_forward_z(&d.h, data.data()), rec_slot);
  EXPECT_EQ(last.work, bytes(r0.workspace) + r0.work_per_user);
  EXPECT_EQ(r0.user_slot_busy[1], 0);
  bvr::dft_release_user_slot(&r0, 0);
  bvr::dft_release_user_slot(&r0, 2);
}

// Without a direct call the user-slot road runs the multi-transform
// dispatcher with the slot's share.
TEST(RoadUserSlots, DispatcherRoadGetsTheShare) {
  recorders rec;
  descriptor d(DFTI_SINGLE, DFTI_COMPLEX, {5});
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_USER_THREADS, 2), 0);
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_TRANSFORMS, 3), 0);
  ASSERT_EQ(d.commit(), 0);
  dft_descriptor_rec& r0 = d.r0();
  EXPECT_EQ(bvr::dft_claim_user_slot(&r0), 0);
  std::vector<float> a(64), b(64);
  EXPECT_EQ(dfti_compute_backward_c_out(&d.h, a.data(), b.data()), rec_out);
  EXPECT_EQ(last.work, bytes(r0.workspace) + r0.work_per_user);
  EXPECT_EQ(last.count, 3);
  bvr::dft_release_user_slot(&r0, 0);
}

// Waits, for at most a while, until `count` calls are inside their compute
// function at once, then lets them all run on.
struct rendezvous {
  std::mutex m;
  std::condition_variable cv;
  int inside = 0;
  int count = 0;
  bool met = false;
};
rendezvous* the_rendezvous = nullptr;
dft_compute_fn wrapped_forward = nullptr;

int32_t meet_then_compute(void* in, void* out, dft_descriptor_rec* r, void* work) {
  {
    std::unique_lock<std::mutex> lock(the_rendezvous->m);
    if (++the_rendezvous->inside == the_rendezvous->count) the_rendezvous->met = true;
    the_rendezvous->cv.notify_all();
    the_rendezvous->cv.wait_for(lock, std::chrono::seconds(30), [] { return the_rendezvous->met; });
  }
  return wrapped_forward(in, out, r, work);
}

// Four user threads compute at once on one descriptor (all four inside the
// transform together) and get what one thread gets.
TEST(RoadUserSlots, FourThreadsComputeAtOnce) {
  constexpr int32_t n = 149;
  constexpr int threads = 4;
  descriptor d(DFTI_DOUBLE, DFTI_COMPLEX, {n});
  ASSERT_EQ(d.set_int(DFTI_NUMBER_OF_USER_THREADS, threads), 0);
  ASSERT_EQ(d.set_double(DFTI_FORWARD_SCALE, 0.25), 0);
  ASSERT_EQ(d.commit(), 0);
  std::vector<std::vector<double>> data(threads, std::vector<double>(2 * n));
  const std::vector<bvr_test::cld> x = bvr_test::random_complex(n, 99);
  for (auto& v : data) {
    for (int32_t j = 0; j < n; ++j) {
      v[2 * j] = static_cast<double>(x[j].real());
      v[2 * j + 1] = static_cast<double>(x[j].imag());
    }
  }
  std::vector<double> single = data[0];
  ASSERT_EQ(dfti_compute_forward_z(&d.h, single.data()), 0);

  rendezvous rv;
  rv.count = threads;
  the_rendezvous = &rv;
  wrapped_forward = d.r0().transform_forward_z;
  d.r0().transform_forward_z = &meet_then_compute;
  std::vector<int32_t> status(threads, -1);
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] { status[t] = dfti_compute_forward_z(&d.h, data[t].data()); });
  }
  for (auto& th : pool) th.join();
  EXPECT_TRUE(rv.met);
  for (int t = 0; t < threads; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(status[t], 0);
    EXPECT_EQ(data[t], single);
  }
  d.r0().transform_forward_z = wrapped_forward;
  the_rendezvous = nullptr;

  // And through the bound functions alone, repeatedly, from four threads.
  std::vector<std::thread> again;
  std::atomic<int> failures{0};
  for (int t = 0; t < threads; ++t) {
    again.emplace_back([&] {
      for (int i = 0; i < 50; ++i) {
        std::vector<double> v(2 * n);
        for (int32_t j = 0; j < n; ++j) {
          v[2 * j] = static_cast<double>(x[j].real());
          v[2 * j + 1] = static_cast<double>(x[j].imag());
        }
        // Four threads, four slots: a slot is always free.
        if (dfti_compute_forward_z(&d.h, v.data()) != 0 || v != single) failures.fetch_add(1);
      }
    });
  }
  for (auto& th : again) th.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
