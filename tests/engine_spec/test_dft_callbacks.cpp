// The descriptor compute callbacks of every build: the engine's result with
// the record's scale of the callback's direction and precision applied (none
// for 1.0 and for a scale that is not a number), in place and out of place,
// and the DFTI status for each engine outcome.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/engine_spec/spec_test_support.h"

namespace {

using namespace spec_test;

// A zero-filled record with the scales at 1.
struct record {
  record() {
    std::memset(&rec, 0, sizeof rec);
    rec.forward_scale_s = rec.backward_scale_s = 1.0f;
    rec.forward_scale_d = rec.backward_scale_d = 1.0;
  }
  dft_descriptor_rec rec;
};

// The record's spec field that a kind's callbacks read.
void set_spec(dft_descriptor_rec& r, const kind_rec<float>& kind, spec_of<float>* spec) {
  (kind.second ? r.spec_c_b : r.spec_c) = spec;
}
void set_spec(dft_descriptor_rec& r, const kind_rec<double>& kind, spec_of<double>* spec) {
  (kind.second ? r.spec_z_b : r.spec_z) = spec;
}
// The scale of a precision and direction; the other precision's field of the
// same direction and the other direction's fields get decoys that must not
// be applied.
void set_scale(dft_descriptor_rec& r, float, bool forward, double value) {
  (forward ? r.forward_scale_s : r.backward_scale_s) = static_cast<float>(value);
  (forward ? r.forward_scale_d : r.backward_scale_d) = 4.0;
  (forward ? r.backward_scale_s : r.forward_scale_s) = 8.0f;
}
void set_scale(dft_descriptor_rec& r, double, bool forward, double value) {
  (forward ? r.forward_scale_d : r.backward_scale_d) = value;
  (forward ? r.forward_scale_s : r.backward_scale_s) = 4.0f;
  (forward ? r.backward_scale_d : r.forward_scale_d) = 8.0;
}

template <class Real>
std::vector<Real> input_of(int32_t n) {
  std::vector<Real> x(2 * static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<Real>(std::sin(0.7 * double(i) + 0.3));
  return x;
}

// Scale 1, 0.5, 0.25, 2 and NaN: the output equals the engine's result
// multiplied by the scale (bit for bit: these factors are exact), or the
// engine's result itself for 1 and NaN.
template <class Real>
void check_scaling(const kind_rec<Real>& kind) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double scales[] = {1.0, 0.5, 0.25, 2.0, nan};
  for (int b = 0; b <= top_build(); ++b)
    for (int32_t n : {3, 8, 12, 5, 149}) {
      owned_spec<Real> spec(kind, b, n);
      ASSERT_EQ(spec.status(), 0);
      const std::vector<Real> x = input_of<Real>(n);
      for (bool forward : {true, false}) {
        std::vector<Real> engine(x.size());
        const auto entry = forward ? kind.fwd[b] : kind.inv[b];
        ASSERT_EQ(entry(x.data(), engine.data(), spec.get(), nullptr), 0);
        const auto callback = forward ? kind.cb_fwd[b] : kind.cb_bwd[b];
        for (double scale : scales)
          for (bool in_place : {false, true}) {
            SCOPED_TRACE(::testing::Message() << kBuildNames[b] << " kind " << kind.name << " n " << n
                                              << (forward ? " forward" : " backward") << " scale " << scale
                                              << (in_place ? " in place" : " out of place"));
            record r;
            r.rec.dim_length = n;
            set_spec(r.rec, kind, spec.get());
            set_scale(r.rec, Real(), forward, scale);
            std::vector<Real> in = x, out(x.size(), Real(-1));
            std::vector<unsigned char> workspace(static_cast<std::size_t>(spec->work_bytes) + 64);
            Real* dst = in_place ? in.data() : out.data();
            alloc_spy spy;
            ASSERT_EQ(callback(in.data(), dst, &r.rec, workspace.data()), DFTI_NO_ERROR);
            EXPECT_EQ(spy.allocations(), 0) << "the workspace share is passed on";
            const Real factor = std::isnan(scale) ? Real(1) : static_cast<Real>(scale);
            for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(dst[i], engine[i] * factor) << i;
            if (!in_place) {
              EXPECT_EQ(in, x) << "the input changed";
            }
          }
      }
    }
}

TEST(DftCallbacks, ScaleOfTheDirectionAndPrecision) {
  check_scaling(kKindC);
  check_scaling(kKindCB);
  check_scaling(kKindZ);
  check_scaling(kKindZB);
}

// Engine failures: a null spec or a spec of another kind give 7, an engine
// allocation failure 1; the output is multiplied by a scale other than 1 all
// the same.
template <class Real>
void check_statuses(const kind_rec<Real>& kind, const kind_rec<Real>& other) {
  for (int b = 0; b <= top_build(); ++b) {
    SCOPED_TRACE(std::string(kBuildNames[b]) + " kind " + kind.name);
    owned_spec<Real> wrong(other, b, 5);
    owned_spec<Real> direct(kind, b, 149);
    ASSERT_EQ(wrong.status(), 0);
    ASSERT_EQ(direct.status(), 0);
    struct status_case {
      spec_of<Real>* spec;
      int32_t n;
      bool fail_allocation;
      int32_t want;
    };
    const status_case table[] = {
        {nullptr, 5, false, DFTI_BVR_INTERNAL_ERROR},
        {wrong.get(), 5, false, DFTI_BVR_INTERNAL_ERROR},
        {direct.get(), 149, true, DFTI_MEMORY_ERROR},
    };
    for (const status_case& c : table)
      for (bool forward : {true, false})
        for (double scale : {0.5, 1.0}) {
          record r;
          r.rec.dim_length = c.n;
          set_spec(r.rec, kind, c.spec);
          set_scale(r.rec, Real(), forward, scale);
          std::vector<Real> in(2 * static_cast<std::size_t>(c.n), Real(3)), out(in.size(), Real(8));
          const auto callback = forward ? kind.cb_fwd[b] : kind.cb_bwd[b];
          alloc_spy spy(c.fail_allocation ? 0 : -1);
          EXPECT_EQ(callback(in.data(), out.data(), &r.rec, nullptr), c.want) << "n " << c.n << " scale " << scale;
          for (Real v : out) ASSERT_EQ(v, Real(8 * scale)) << "n " << c.n << " scale " << scale;
          for (Real v : in) ASSERT_EQ(v, Real(3));
        }
  }
}

TEST(DftCallbacks, EngineStatusesMapToDftiStatuses) {
  check_statuses(kKindC, kKindCB);
  check_statuses(kKindCB, kKindC);
  check_statuses(kKindZ, kKindZB);
  check_statuses(kKindZB, kKindZ);
}

}  // namespace
