// Linked against the shared library: the 33 exports, exactly, resolve by name,
// and a transform runs from create to free through names resolved at run time.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "brevantix.h"

namespace {

const std::set<std::string> expected_exports = {
    "DftiErrorMessage",
    "dfti_commit_descriptor_external",
    "dfti_compute_backward_c",
    "dfti_compute_backward_c_out",
    "dfti_compute_backward_d",
    "dfti_compute_backward_d_out",
    "dfti_compute_backward_s",
    "dfti_compute_backward_s_out",
    "dfti_compute_backward_z",
    "dfti_compute_backward_z_out",
    "dfti_compute_forward_c",
    "dfti_compute_forward_c_out",
    "dfti_compute_forward_d",
    "dfti_compute_forward_d_out",
    "dfti_compute_forward_s",
    "dfti_compute_forward_s_out",
    "dfti_compute_forward_z",
    "dfti_compute_forward_z_out",
    "dfti_create_descriptor_1d",
    "dfti_create_descriptor_highd",
    "dfti_error_class_external",
    "dfti_error_message_external",
    "dfti_free_descriptor_external",
    "dfti_get_value_chars",
    "dfti_get_value_dblval",
    "dfti_get_value_intval",
    "dfti_get_value_intvec",
    "dfti_get_value_sglval",
    "dfti_set_value_chars",
    "dfti_set_value_dblval",
    "dfti_set_value_intval",
    "dfti_set_value_intvec",
    "dfti_set_value_sglval",
};

TEST(RoadExports, TheListHoldsExactlyTheThirtyThreeExports) {
  // If the list file cannot be opened, getline fails at once, lines stays 0 and the checks below
  // fail instead of passing vacuously.
  std::ifstream in(BVR_EXPORTS_LIST);
  std::set<std::string> listed;
  int lines = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank lines and lines starting with '#' are skipped. Every other line is counted, so a
    // duplicate export makes lines exceed 33 while the set stays the same.
    if (line.empty() || line[0] == '#') continue;
    ++lines;
    listed.insert(line);
  }
  EXPECT_EQ(expected_exports.size(), 33u);
  EXPECT_EQ(lines, 33);
  EXPECT_EQ(listed, expected_exports);
}

TEST(RoadExports, EveryExportResolvesByName) {
  // RTLD_NOLOAD returns a handle only if the library is already loaded, which holds because the
  // test is linked against it; nullptr here means it is not in the process.
  void* lib = dlopen(BVR_SHARED_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  for (const std::string& name : expected_exports) {
    EXPECT_NE(dlsym(lib, name.c_str()), nullptr) << name;
  }
  // These internal names must not resolve, so the library exports no more than the list.
  for (const char* hidden :
       {"dft_commit", "dft_commit_check", "dft_compute_forward_z", "dft_driver_forward_z", "dft_lock_user_slots"}) {
    EXPECT_EQ(dlsym(lib, hidden), nullptr) << hidden;
  }
  dlclose(lib);
}

TEST(RoadExports, TransformThroughNamesResolvedAtRunTime) {
  void* lib = dlopen(BVR_SHARED_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  using create_fn =
      int32_t (*)(DFTI_DESCRIPTOR_HANDLE*, const int32_t*, const int32_t*, const int32_t*, const int32_t*);
  using handle_fn = int32_t (*)(DFTI_DESCRIPTOR_HANDLE*);
  using compute_out_fn = int32_t (*)(DFTI_DESCRIPTOR_HANDLE*, void*, void*);
  using set_dbl_fn = int32_t (*)(DFTI_DESCRIPTOR_HANDLE*, const int32_t*, const double*);
  // Each dlsym result is cast to a pointer type whose arguments are all passed by pointer,
  // matching the other exports' calling style.
  auto create = reinterpret_cast<create_fn>(dlsym(lib, "dfti_create_descriptor_1d"));
  auto commit = reinterpret_cast<handle_fn>(dlsym(lib, "dfti_commit_descriptor_external"));
  auto forward = reinterpret_cast<compute_out_fn>(dlsym(lib, "dfti_compute_forward_z_out"));
  auto set_dbl = reinterpret_cast<set_dbl_fn>(dlsym(lib, "dfti_set_value_dblval"));
  auto release = reinterpret_cast<handle_fn>(dlsym(lib, "dfti_free_descriptor_external"));
  // If any name fails to resolve, the test stops here before calling through a null pointer.
  ASSERT_TRUE(create && commit && forward && set_dbl && release);

  // The transform of a unit impulse at 1 is exp(-2 pi i k / n), times the scale.
  const int32_t precision = DFTI_DOUBLE, domain = DFTI_COMPLEX, one = 1, n = 11, placement = DFTI_PLACEMENT,
                not_inplace = DFTI_NOT_INPLACE, scale_param = DFTI_FORWARD_SCALE;
  const double scale = 2.0;
  DFTI_DESCRIPTOR_HANDLE h = nullptr;
  ASSERT_EQ(create(&h, &precision, &domain, &one, &n), 0);
  // Placement is set through the linked symbol rather than a resolved one, which is why the output
  // buffer is separate from the input.
  ASSERT_EQ(dfti_set_value_intval(&h, &placement, &not_inplace), 0);
  ASSERT_EQ(set_dbl(&h, &scale_param, &scale), 0);
  ASSERT_EQ(commit(&h), 0);
  // The data is interleaved as real then imaginary, so 2n doubles. The output starts at -1 so that
  // any element left unwritten fails the checks.
  std::vector<double> in(2 * n, 0.0), out(2 * n, -1.0);
  // Sets the real part of element 1, giving a unit impulse at index 1.
  in[2] = 1.0;
  ASSERT_EQ(forward(&h, in.data(), out.data()), 0);
  const double pi = std::acos(-1.0);
  for (int32_t k = 0; k < n; ++k) {
    // For example, with k = 1 and n = 11 the expected output is 2·cos(0.5712) ≈ 1.683 and
    // −2·sin(0.5712) ≈ −1.081.
    EXPECT_NEAR(out[2 * k], scale * std::cos(2 * pi * k / n), 1e-14) << k;
    EXPECT_NEAR(out[2 * k + 1], -scale * std::sin(2 * pi * k / n), 1e-14) << k;
  }
  ASSERT_EQ(release(&h), 0);
  // A successful free also sets the caller's handle to nullptr.
  EXPECT_EQ(h, nullptr);
  dlclose(lib);
}

}  // namespace
